// Renaming items in place: which columns may be edited, the shell rename with the stored
// settings following the new name, and the editor opened again on a name the shell refused.
#include "explorer/ExplorerTree.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "tree/TreeColumns.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;
using vt::TColumnIndex;

vt::TColumnIndex TCustomVirtualExplorerTree::NameColumn() {
  return Header()->Columns()->Count() > 0 ? 0 : vt::NoColumn;
}

void TCustomVirtualExplorerTree::DoEditing(PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
  if (Allowed && Column >= 0) {
    const TVETColumn* column = ExplorerColumn(Column);
    const TColumnDetails details = column ? column->ColumnDetails() : cdCustom;
    if (FColumnDetails == cdShellColumns)
      Allowed = Column == 0 || (Column >= FShellColumnCount && details == cdCustom);
    else
      Allowed = details == cdFileName || details == cdCustom;
  }
  if (TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) Allowed = false;
  inherited::DoEditing(Node, Column, Allowed);
}

void TCustomVirtualExplorerTree::DoNewText(PVirtualNode Node, TColumnIndex Column, const std::u16string& Text) {
  if (TreeStates().Contains(vt::tsEditPending)) win::MessageBeep(0);
  const TVETColumn* column = Column >= 0 ? ExplorerColumn(Column) : nullptr;
  const bool applicationColumn = FColumnDetails == cdShellColumns
                                     ? Column >= FShellColumnCount
                                     : column && column->ColumnDetails() == cdCustom;
  if (applicationColumn) return inherited::DoNewText(Node, Column, Text);
  // An edit ended with the name as shown changes nothing: a name that is not UTF-8 is shown
  // with U+FFFD and would lose its bytes.
  if (Text == GetCellText(Node, Column)) return;
  shell::TNamespace* ns = NodeNamespace(Node);
  if (!ns) return;
  TRootNodeStorage* storage = GetRootNodeStorage();
  TNodeStorage* record = storage && storage->HasData() ? storage->FindNode(ns->AbsolutePIDL(), false) : nullptr;
  // The user typed the name into this tree: a refusal is told there, with its reason, then
  // edited again.
  if (!ns->RenameItem(Text, Handle())) {
    FReEditNode = Node;
    win::PostMessageA(Handle(), WM_VETREEDITNODE, reinterpret_cast<win::WPARAM>(Node), 0);
    return;
  }
  ns->FlushCache();
  // Check states and column layouts stored for the old name belong to the new one.
  if (record) storage->Rename(record, ns->AbsolutePIDL());
  InvalidateNode(Node);
  inherited::DoNewText(Node, Column, Text);
}

void TCustomVirtualExplorerTree::WMReEditNode(TMessage& Message) {
  // The node may have gone meanwhile (a refresh, a change list); its address proves nothing.
  PVirtualNode node = std::exchange(FReEditNode, nullptr);
  if (!node || reinterpret_cast<win::WPARAM>(node) != Message.WParam) return;
  win::MessageBeep(0);
  EditNode(node, NameColumn());
}

}  // namespace vet
