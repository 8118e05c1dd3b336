#include "tree/tests/tools/ProbePaste.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "platform/win/tests/ComTestSupport.h"
#include "tree/StringTree.h"
#include "tree/TreeErrors.h"
#include "tree/TreeGlobals.h"
#include "tree/tests/tools/ProbeStreams.h"

namespace vt::probe {

int PasteBlock(const std::string& BlockPath) {
  std::ifstream file(BlockPath, std::ios::binary);
  std::ostringstream bytes;
  if (file) bytes << file.rdbuf();
  if (!file || file.bad()) {
    std::cerr << "vt_probe: cannot read " << BlockPath << "\n";
    return 1;
  }
  win::test::BytesDataObject::Counts counts;  // outlives the object
  return PrintFilledTree([&](TVirtualStringTree* Tree) {
    win::ComPtr<win::IDataObject> dropped = win::Make<win::test::BytesDataObject>(
        std::map<win::UINT, std::string>{{TreeGlobals().CF_VIRTUALTREE, bytes.str()}}, &counts);
    Tree->ProcessDroppedData(nullptr, dropped.Get(), false, amAddChildLast, nullptr);
  });
}

}  // namespace vt::probe
