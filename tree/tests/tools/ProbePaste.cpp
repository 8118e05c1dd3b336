/*
 * Wraps a file's bytes in a data object that offers them as CF_VIRTUALTREE and drops it on an
 * empty tree; PrintFilledTree does the printing.
 */
#include "tree/tests/tools/ProbePaste.h"

#include <map>

#include "platform/win/tests/ComTestSupport.h"
#include "tree/StringTree.h"
#include "tree/TreeErrors.h"
#include "tree/TreeGlobals.h"
#include "tree/tests/tools/ProbeCommands.h"
#include "tree/tests/tools/ProbeStreams.h"

namespace vt::probe {

int PasteBlock(const std::string& BlockPath) {
  // Read outside the callback, so a refusal of the file itself is not caught and wrapped a second
  // time.
  const std::string bytes = ReadFileBytes(BlockPath);
  win::test::BytesDataObject::Counts counts;  // outlives the object
  return PrintFilledTree(BlockPath, [&](TVirtualStringTree* Tree) {
    win::ComPtr<win::IDataObject> dropped = win::Make<win::test::BytesDataObject>(
        std::map<win::UINT, std::string>{{TreeGlobals().CF_VIRTUALTREE, bytes}}, &counts);
    Tree->ProcessDroppedData(nullptr, dropped.Get(), false, amAddChildLast, nullptr);
  });
}

}  // namespace vt::probe
