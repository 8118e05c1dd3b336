// libFuzzer target of the blocks items travel in: the input read as a "Shell IDList Array"
// and as a DROPFILES block, and the lists a block gives turned into paths. Nothing may read
// outside the bytes or fail other than by refusing.
#include <cstdint>
#include <string>

#include "platform/win/shell/ShellItems.h"
#include "platform/win/shell/TransferBlocks.h"

using namespace win;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The block in memory of its own size, so reading past it is caught.
  const std::string block(reinterpret_cast<const char*>(data), size);
  if (const auto lists = ReadIdListArray(block.data(), block.size()))
    for (const std::string& list : *lists) PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(list.data()));
  ReadDropFiles(block.data(), block.size());
  return 0;
}
