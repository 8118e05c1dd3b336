// The class library's controls and menus on one form: an edit, a tree, a menu bar and the
// tree's pop-up menu. "Names > Add" (or "Add" in the tree's pop-up menu) adds the edit's text
// to the tree. The edit's text is UTF-8, the tree's UTF-16: gui::Utf8ToWide converts.
//
//   forms_example [--once]
//
// Opens on the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory display).
// --once adds the edit's text through the menu, paints once, prints what it shows and ends.
#include <array>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"

namespace gui {

// The modules this program starts, in order; each is finalised in reverse at the end.
std::span<const TModule> ProgramModules() {
  static const std::array modules = {FormsModule, vt::TreeControlModule};
  return modules;
}

}  // namespace gui

namespace {

// A menu item with its caption ("&" marks the access key) and what choosing it does.
gui::TMenuItem* Item(gui::TComponent* Owner, std::string_view Caption, gui::TNotifyEvent OnClick = {}) {
  auto* item = new gui::TMenuItem(Owner);
  item->SetCaption(Caption);
  item->OnClick = std::move(OnClick);
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  gui::SetCommandLine(argc, argv);
  const bool once = argc == 2 && std::string_view(argv[1]) == "--once";
  if (argc > 2 || (argc == 2 && !once)) {
    std::fprintf(stderr, "usage: forms_example [--once]\n");
    return 1;
  }
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    gui::InitializeModules();
    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetCaption("Names");
    form->SetBounds(100, 100, 320, 360);

    auto* edit = new gui::TEdit(form);
    edit->SetParent(form);
    edit->SetAlign(gui::alTop);
    edit->SetText("Andr\xC3\xA9");  // UTF-8, as every std::string of the library

    std::vector<std::u16string> names;  // UTF-16, as the tree's texts
    auto* tree = new vt::TVirtualStringTree(form);
    tree->SetParent(form);
    tree->SetAlign(gui::alClient);
    tree->OnGetText = [&names](vt::TBaseVirtualTree*, vt::PVirtualNode Node, vt::TColumnIndex, vt::TVSTTextType,
                               std::u16string& CellText) { CellText = names[Node->Index]; };

    const gui::TNotifyEvent add = [&](gui::TObject*) {
      names.push_back(gui::Utf8ToWide(edit->Text()));
      tree->SetRootNodeCount(uint32_t(names.size()));
    };
    auto* menu = new gui::TMainMenu(form);
    gui::TMenuItem* namesMenu = Item(form, "&Names");
    gui::TMenuItem* addItem = Item(form, "&Add", add);
    namesMenu->Add(addItem);
    namesMenu->Add(Item(form, "E&xit", [form](gui::TObject*) { form->Close(); }));
    menu->Items()->Add(namesMenu);
    form->SetMenu(menu);

    auto* popup = new gui::TPopupMenu(form);
    popup->Items()->Add(Item(form, "&Add", add));
    tree->SetPopupMenu(popup);

    if (once) {
      form->Show();
      addItem->Click();
      gui::Application->ProcessMessages();
      std::printf("forms: %u name%s, the last %s\n", tree->RootNodeCount(), names.size() == 1 ? "" : "s",
                  gui::WideToUtf8(names.back()).c_str());
    } else {
      gui::Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "forms_example: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
