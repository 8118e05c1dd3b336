// A folder's items listed through the shell namespace: the folder becomes a namespace object,
// its children are enumerated, and their display names fill a list box.
//
//   shell_example FOLDER [--once]
//
// Opens on the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory display).
// --once paints the window once, prints what it shows and ends.
#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gui/controls/ListBox.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/kernel/Unicode.h"
#include "shell/Namespace.h"
#include "shell/PathRoutines.h"
#include "shell/ShellModules.h"

namespace gui {

// The modules this program starts, in order; each is finalised in reverse at the end.
std::span<const TModule> ProgramModules() {
  static const std::array modules = {
      shell::CommonResourcesModule,  // the texts the namespace objects report (types, sizes)
      shell::CommonUtilitiesModule,  // the shell's entry points
      shell::ShellUtilitiesModule,   // the desktop folder, the item ID list manager and comparisons
      shell::CommonObjectsModule,    // the system image lists and the shared drawing objects
      FormsModule,                   // the application object, the screen and the forms
  };
  return modules;
}

}  // namespace gui

namespace {

// The display names of the folder's items (hidden ones left out), sorted.
std::vector<std::string> FolderItems(const std::string& Folder) {
  std::unique_ptr<shell::TNamespace> folder(shell::TNamespace::CreateFromFileName(shell::ParsingNameOfArgument(Folder)));
  // A file's enumeration would list the folder that holds it.
  if (!folder->IsFolder()) throw gui::Exception(Folder + " is not a folder");
  std::vector<std::string> names;
  folder->EnumerateChildren(
      nullptr, true, true, false,
      [&names](win::HWND, shell::PItemIDList APIDL, shell::TNamespace* AParent, void*, bool&) {
        // The child takes the relative PIDL over and frees it with itself.
        std::unique_ptr<shell::TNamespace> child(shell::TNamespace::CreateFromPIDL(APIDL, AParent));
        names.push_back(win::Utf16ToUtf8(child->DisplayNameInFolder()));
        return true;
      },
      nullptr);
  std::ranges::sort(names);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  gui::SetCommandLine(argc, argv);
  const bool once = argc == 3 && std::string_view(argv[2]) == "--once";
  // The folder comes first: an option in its place (--once alone) names none.
  if (argc < 2 || argc > 3 || (argc == 3 && !once) || std::string_view(argv[1]).starts_with("--")) {
    std::fprintf(stderr, "usage: shell_example FOLDER [--once]\nFOLDER: the folder whose items are listed\n");
    return 1;
  }
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    gui::InitializeModules();
    const std::vector<std::string> items = FolderItems(argv[1]);
    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetCaption(argv[1]);
    form->SetBounds(100, 100, 360, 400);

    auto* list = new gui::TListBox(form);
    list->SetParent(form);
    list->SetAlign(gui::alClient);
    for (const std::string& name : items) list->Items()->Add(name);

    if (once) {
      form->Show();
      gui::Application->ProcessMessages();
      std::printf("shell: %s, %zu items\n", argv[1], items.size());
    } else {
      gui::Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shell_example: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
