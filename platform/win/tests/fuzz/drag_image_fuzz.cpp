// libFuzzer target of the drag image a data object carries: the input read as the stored
// record, and a record read back written again unchanged. Nothing may read outside the bytes
// or fail other than by refusing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win/user/DragImage.h"

using namespace win;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string block(reinterpret_cast<const char*>(data), size);
  if (const auto image = DecodeDragImage(block.data(), block.size()))
    if (EncodeDragImage(*image) != block) std::abort();
  return 0;
}
