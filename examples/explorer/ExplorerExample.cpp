// An explorer tree rooted at the home folder: the folders below it, listed through the shell
// namespace, expanded on demand and kept up to date as they change on disk (the tree's
// toChangeNotifierThread option, with the change notifier's module started).
//
//   explorer_example [--once]
//
// Opens on the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory display).
// --once paints the window once, prints what it shows and ends.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <string_view>

#include "explorer/ExplorerTree.h"
#include "explorer/VirtualExplorerTree.h"
#include "platform/display/Display.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/kernel/PathText.h"
#include "shell/ShellModules.h"
#include "tree/TreeGlobals.h"

namespace gui {

// The modules this program starts, in order; each is finalised in reverse at the end.
std::span<const TModule> ProgramModules() {
  static const std::array modules = {
      shell::CommonResourcesModule,       // column titles, size units and other texts of the shell
      shell::CommonUtilitiesModule,       // the shell's entry points and its item ID list manager
      shell::CommonDataObjectModule,      // the clipboard formats the tree's drags and copies carry
      shell::ThreadManagerModule,         // ends the thread that fetches icons, at shut-down
      shell::ShellUtilitiesModule,        // the desktop folder and the comparison of item ID lists
      shell::CommonObjectsModule,         // the system image lists and the shared drawing objects
      shell::VirtualResourcesModule,      // the texts of folders, groups and change kinds
      shell::VirtualShellNotifierModule,  // the change notifier that keeps the tree in step with the disk
      vet::ExplorerTreeModule,            // the trees' shared change dispatcher and enumeration threads
      FormsModule,                        // the application object, the screen and the forms
      vt::TreeControlModule,              // the trees' shared lock, image strips and clipboard formats
  };
  return modules;
}

}  // namespace gui

int main(int argc, char** argv) {
  gui::SetCommandLine(argc, argv);
  const bool once = argc == 2 && std::string_view(argv[1]) == "--once";
  if (argc > 2 || (argc == 2 && !once)) {
    std::fprintf(stderr, "usage: explorer_example [--once]\n");
    return 1;
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    std::fprintf(stderr, "explorer_example: HOME is not set\n");
    return 1;
  }
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    gui::InitializeModules();
    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetCaption("Home folder");
    form->SetBounds(100, 100, 420, 480);

    auto* tree = new vet::TVirtualExplorerTree(form);
    tree->SetParent(form);
    tree->SetAlign(gui::alClient);
    tree->SetRootFolderCustomPath(win::PosixPathToWide(home));
    // Without this option the tree shows each folder as it was when it was listed.
    tree->TreeOptions()->SetVETMiscOptions(tree->TreeOptions()->VETMiscOptions() + vet::TVETMiscOptions{vet::toChangeNotifierThread});
    tree->SetActive(true);

    if (once) {
      form->Show();
      gui::Application->ProcessMessages();
      const uint32_t shown = tree->VisibleCount();
      std::printf("explorer: %s, %u node%s shown\n", home, shown, shown == 1 ? "" : "s");
    } else {
      gui::Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "explorer_example: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
