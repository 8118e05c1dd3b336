/*
 * Builds the header's column menu afresh at each popup and carries out the clicks on its items. A
 * column item flips its column's visibility at once; the "More ..." item runs the settings dialog,
 * whose rows go back to the header through ApplySettings, both for live updates and on OK. The
 * header is saved to a stream before the dialog opens, so that any other ending can load it back.
 */
#include "explorer/ColumnMenu.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "explorer/ColumnSettingsDialog.h"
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
  // A caption enters the set only when its column gets an item, so a left-out column does not keep
  // a later one with the same caption out. With any other column source all columns are listed and
  // "More ..." does not appear.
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
    // Index 0 is also a real column; Click tells the line apart with IsLine.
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
  // The index is tested against the present count, since the columns may have changed after the
  // menu was built.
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
  } else if (tree && FColumnIndex < -1) {
    ShowSettings(tree);
  }
  inherited::Click();
}

namespace {

// The tree's columns in display order.
std::vector<int> DisplayOrder(vt::TVirtualTreeColumns* Columns) {
  // The result maps position to column index: columns 0, 1, 2 at positions 2, 0, 1 give 1, 2, 0.
  std::vector<int> order(size_t(Columns->Count()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [Columns](int a, int b) { return Columns->ItemAt(a)->Position() < Columns->ItemAt(b)->Position(); });
  return order;
}

// Frees a dialog the way a form is freed, also when the dialog ends by an exception.
struct TFormFree {
  void operator()(gui::TCustomForm* Form) const {
    // A unique_ptr would otherwise delete the form without the BeforeDestruction call.
    Form->BeforeDestruction();
    delete Form;
  }
};

}  // namespace

void TColumnMenuItem::ShowSettings(TCustomVirtualExplorerTree* Tree) {
  vt::TVirtualTreeColumns* columns = Tree->Header()->Columns();
  gui::TMemoryStream saved;
  const std::unique_ptr<TFormColumnSettings, TFormFree> form(gui::NewForm<TFormColumnSettings>(this));
  vt::TVirtualStringTree* list = form->VSTColumnNames;
  // One row per caption, in display order; captionless columns are not listed.
  list->BeginUpdate();
  try {
    std::set<std::u16string> listed;
    for (int index : DisplayOrder(columns)) {
      vt::TVirtualTreeColumn* column = columns->ItemAt(index);
      // Of several columns with one caption the first in display order gets the row; ApplySettings
      // leaves the others' position, width and visibility alone.
      if (column->Text().empty() || !listed.insert(column->Text()).second) continue;
      form->AddColumn(column->Text(), column->Options().Contains(vt::coVisible), column->Width(), index);
    }
  } catch (...) {
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
  // Saved before the callback is bound, so the stream holds the header without a live update;
  // rewound because loading reads from the current position.
  Tree->Header()->SaveHeaderToStream(saved);
  saved.SetPosition(0);
  form->OnLiveUpdate = gui::TNotifyEvent::Bind(this, &TColumnMenuItem::LiveUpdate);
  if (form->ShowModal() == gui::mrOk) {
    // The rows belong to the form, so they are applied before it is freed on return.
    ApplySettings(Tree, list);
    Tree->StorePersistentColumns();
    Tree->DoColumnUserChangedVisiblility();
    return;
  }
  // Undoes every live update.
  Tree->BeginUpdate();
  try {
    Tree->Header()->LoadHeaderFromStream(saved);
  } catch (...) {
    Tree->EndUpdate();
    throw;
  }
  Tree->EndUpdate();
  Tree->Invalidate();
}

void TColumnMenuItem::ApplySettings(TCustomVirtualExplorerTree* Tree, vt::TBaseVirtualTree* List) {
  vt::TVirtualTreeColumns* columns = Tree->Header()->Columns();
  const int count = columns->Count();
  // Pointers into the list's node data; the list must not change until the widths are written.
  std::vector<const TColumnData*> rows;
  std::vector<bool> isListed(size_t(count), false);
  for (vt::PVirtualNode node = List->GetFirstChildNode(nullptr); node; node = List->GetNextSiblingNode(node)) {
    const auto* data = static_cast<const TColumnData*>(List->GetNodeUserData(node));
    // A column that went away since the list was made is left alone.
    if (data->ColumnIndex < 0 || data->ColumnIndex >= count || isListed[size_t(data->ColumnIndex)]) continue;
    // Each column enters rows once, so the marked slots and the rows are equal in number and next
    // stays within rows.
    isListed[size_t(data->ColumnIndex)] = true;
    rows.push_back(data);
  }
  // The listed columns take the display slots they hold between them, in list order.
  std::vector<int> order = DisplayOrder(columns);
  // With order 0, 1, 2, 3, column 1 unlisted and rows 3, 0, 2, the result is 3, 1, 0, 2.
  size_t next = 0;
  for (int& slot : order)
    if (isListed[size_t(slot)]) slot = rows[next++]->ColumnIndex;
  Tree->BeginUpdate();
  try {
    // Moving each column to its place from the left leaves the places before it untouched.
    for (int position = 0; position < count; ++position)
      columns->ItemAt(order[size_t(position)])->SetPosition(vt::TColumnPosition(position));
    for (const TColumnData* row : rows) {
      vt::TVirtualTreeColumn* column = columns->ItemAt(row->ColumnIndex);
      vt::TVTColumnOptions options = column->Options();
      if (row->Visible)
        options.Include(vt::coVisible);
      else
        options.Exclude(vt::coVisible);
      column->SetOptions(options);
      column->SetWidth(row->Width);
    }
  } catch (...) {
    Tree->EndUpdate();
    throw;
  }
  Tree->EndUpdate();
}

void TColumnMenuItem::LiveUpdate(gui::TObject* Sender) {
  // Does nothing unless the sender is the settings form and the item belongs to a column menu.
  auto* form = dynamic_cast<TFormColumnSettings*>(Sender);
  if (TCustomVirtualExplorerTree* tree = Tree(); tree && form) ApplySettings(tree, form->VSTColumnNames);
}

}  // namespace vet
