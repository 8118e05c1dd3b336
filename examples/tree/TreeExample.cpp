// A virtual string tree of a million nodes in a window. The tree stores no text: it asks
// OnGetText for the text of each node it paints, so only the rows on screen cost anything.
//
//   tree_example [--once]
//
// Opens on the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory display).
// --once paints the window once, prints what it shows and ends.
#include <cstdio>
#include <array>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "platform/display/Display.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"

namespace gui {

// The modules this program starts, in order; each is finalised in reverse at the end.
std::span<const TModule> ProgramModules() {
  static const std::array modules = {
      FormsModule,            // the application object, the screen and the forms
      vt::TreeControlModule,  // the trees' shared lock, image strips and clipboard formats
  };
  return modules;
}

}  // namespace gui

namespace {

constexpr uint32_t kNodes = 1'000'000;

// The rows of the tree that lie in its client area.
int RowsOnScreen(vt::TVirtualStringTree& Tree) {
  int rows = 0;
  for (vt::PVirtualNode node = Tree.GetTopNode(); node; node = Tree.GetNextVisibleNode(node)) {
    if (Tree.GetNodeDisplayRect(node, vt::NoColumn, false).top >= Tree.ClientHeight()) break;
    ++rows;
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  gui::SetCommandLine(argc, argv);
  const bool once = argc == 2 && std::string_view(argv[1]) == "--once";
  if (argc > 2 || (argc == 2 && !once)) {
    std::fprintf(stderr, "usage: tree_example [--once]\n");
    return 1;
  }
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    gui::InitializeModules();
    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetCaption("A million nodes");
    form->SetBounds(100, 100, 360, 480);

    auto* tree = new vt::TVirtualStringTree(form);
    tree->SetParent(form);
    tree->SetAlign(gui::alClient);
    tree->OnGetText = [](vt::TBaseVirtualTree*, vt::PVirtualNode Node, vt::TColumnIndex, vt::TVSTTextType,
                         std::u16string& CellText) {
      const std::string text = "Node " + std::to_string(Node->Index + 1);
      CellText.assign(text.begin(), text.end());
    };
    tree->SetRootNodeCount(kNodes);

    if (once) {
      form->Show();
      gui::Application->ProcessMessages();
      std::printf("tree: %u nodes, %d visible\n", tree->RootNodeCount(), RowsOnScreen(*tree));
    } else {
      gui::Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tree_example: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
