/*
 * Gives the commands their file access, where a failure becomes a refusal naming the path, and a
 * form on a headless display to hold a tree. Modules are initialized before the form is made.
 */
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"
#include "tree/tests/tools/ProbeCommands.h"

namespace vt::probe {

std::string ReadFileBytes(const std::string& Path) { return display::ReadProbeInput(Path, MaxInputBytes); }

void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  if (!display::WriteFileBytes(Path, Bytes)) display::RefuseInput(Path, "cannot write");
}

TProbeHost::TProbeHost() {
  const gui::TModule modules[] = {gui::FormsModule, TreeControlModule};
  gui::InitializeModules(modules);
  FForm = new gui::TForm(nullptr);
}

TProbeHost::~TProbeHost() {
  // Runs while the form is still whole. The form must go before FSession, which is destroyed after
  // this body.
  FForm->BeforeDestruction();
  delete FForm;
}

TVirtualStringTree* TProbeHost::MakeTree(int Width, int Height, bool Window) {
  // The form leaves room around the tree: 400 x 300 gives a form of 440 x 360.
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
