#include "explorer/ColumnMenu.h"

#include <set>
#include <string>

#include "explorer/ExplorerTree.h"
#include "platform/win/kernel/Unicode.h"
#include "tree/TreeColumns.h"

namespace vet {

TColumnMenu::TColumnMenu(TCustomVirtualExplorerTree* Tree) : TPopupMenu(Tree), FTree(Tree) {}

void TColumnMenu::Popup(int X, int Y) {
  RebuildItems();
  inherited::Popup(X, Y);
}

void TColumnMenu::RebuildItems() {
  Items()->Clear();
  vt::TVirtualTreeColumns* columns = FTree->Header()->Columns();
  const bool shellColumns = FTree->ColumnDetails() == cdShellColumns;
  shell::TNamespace* root = FTree->RootNamespace();
  std::set<std::u16string> listed;
  bool more = false;
  for (int i = 0; i < columns->Count(); ++i) {
    vt::TVirtualTreeColumn* column = columns->ItemAt(i);
    const std::u16string& caption = column->Text();
    if (shellColumns) {
      // The rest are for the settings dialog.
      const bool secondary = root && (root->ColumnState(i) & shell::csSecondaryUI);
      if (secondary || Items()->Count() >= FTree->ColumnMenuItemCount() || caption.empty() ||
          listed.count(caption)) {
        more = true;
        continue;
      }
      listed.insert(caption);
    }
    auto* item = new TColumnMenuItem(this, i);
    item->SetCaption(win::Utf16ToUtf8(caption));
    item->SetChecked(column->Options().Contains(vt::coVisible));
    Items()->Add(item);
  }
  if (more) {
    auto* separator = new TColumnMenuItem(this, 0);
    separator->SetCaption("-");
    Items()->Add(separator);
    auto* moreItem = new TColumnMenuItem(this, TColumnMenuItem::MoreIndex);
    moreItem->SetCaption("More ...");
    Items()->Add(moreItem);
  }
}

TColumnMenuItem::TColumnMenuItem(gui::TComponent* AOwner, int ColumnIndex)
    : TMenuItem(AOwner), FColumnIndex(ColumnIndex) {}

TCustomVirtualExplorerTree* TColumnMenuItem::Tree() const {
  const auto* menu = dynamic_cast<const TColumnMenu*>(Owner());
  return menu ? menu->Tree() : nullptr;
}

void TColumnMenuItem::Click() {
  TCustomVirtualExplorerTree* tree = Tree();
  if (tree && FColumnIndex >= 0 && !IsLine() && FColumnIndex < tree->Header()->Columns()->Count()) {
    vt::TVirtualTreeColumn* column = tree->Header()->Columns()->ItemAt(FColumnIndex);
    vt::TVTColumnOptions options = column->Options();
    if (Checked())
      options.Exclude(vt::coVisible);
    else
      options.Include(vt::coVisible);
    column->SetOptions(options);
    tree->StorePersistentColumns();
    tree->DoColumnUserChangedVisiblility();
  }
  inherited::Click();
}

}  // namespace vet
