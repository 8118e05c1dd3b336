// Popup menus: the node's menu asked of the application up the parent chain, shown at the
// click point, and the context-menu message.
#include "platform/win/user/Timers.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::WMContextMenu(TMessage& Message) {
  // A context menu drops whatever the press left waiting.
  StopTimer(EditTimer);
  DoStateChange({}, {tsClearPending, tsEditPending, tsOLEDragPending, tsLibDragPending});
  if (!FStates.Contains(tsPopupMenuShown)) inherited::Dispatch(Message);
}

TPopupMenu* TBaseVirtualTree::DoGetPopupMenu(PVirtualNode Node, TColumnIndex Column, TPoint Position) {
  if (!OnGetPopupMenu) return nullptr;
  TPopupMenu* menu = nullptr;
  bool askParent = true;
  if (!Node || Node == FRoot) {
    OnGetPopupMenu(this, nullptr, NoColumn, Position, askParent, menu);
    return menu;
  }
  for (; Node != FRoot && !menu && askParent; Node = Node->Parent)
    OnGetPopupMenu(this, Node, Column, Position, askParent, menu);
  return menu;
}

void TBaseVirtualTree::DoPopupMenu(PVirtualNode Node, TColumnIndex Column, TPoint Position) {
  TPopupMenu* menu = DoGetPopupMenu(Node, Column, Position);
  if (!menu) return;
  DoStateChange({tsPopupMenuShown});
  StopTimer(EditTimer);
  menu->SetPopupComponent(this);
  const TPoint screen = ClientToScreen(Position);
  menu->Popup(screen.x, screen.y);
}

bool TBaseVirtualTree::HasPopupMenu(PVirtualNode Node, TColumnIndex Column, TPoint Position) {
  return PopupMenu() || DoGetPopupMenu(Node, Column, Position);
}

}  // namespace vt
