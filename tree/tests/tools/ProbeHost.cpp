#include <fstream>
#include <sstream>

#include "platform/gui/Forms.h"
#include "platform/gui/ModuleInit.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"
#include "tree/tests/tools/ProbeCommands.h"

namespace vt::probe {

std::string ReadFileBytes(const std::string& Path) {
  std::ifstream file(Path, std::ios::binary);
  std::ostringstream bytes;
  if (file) bytes << file.rdbuf();
  if (!file || file.bad()) throw EProbeUsage("cannot read " + Path);
  return bytes.str();
}

void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream file(Path, std::ios::binary | std::ios::trunc);
  file << Bytes;
  file.close();
  if (!file) throw EProbeUsage("cannot write " + Path);
}

TProbeHost::TProbeHost() {
  const gui::TModule modules[] = {gui::FormsModule, TreeControlModule};
  gui::InitializeModules(modules);
  FForm = new gui::TForm(nullptr);
}

TProbeHost::~TProbeHost() {
  FForm->BeforeDestruction();
  delete FForm;
}

TVirtualStringTree* TProbeHost::MakeTree(int Width, int Height, bool Window) {
  FForm->SetBounds(0, 0, Width + 40, Height + 60);
  auto* tree = new TVirtualStringTree(FForm);
  tree->SetBounds(10, 10, Width, Height);
  if (Window) {
    tree->SetParent(FForm);
    FForm->Show();
    tree->HandleNeeded();
    FSession.PumpUntilIdle();
  }
  return tree;
}

}  // namespace vt::probe
