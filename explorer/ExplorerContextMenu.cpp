// The explorer tree's context menus: the shell's menu of the clicked or selected items
// through the context-menu manager, the class library's popup menus beside it, the menu
// messages owner-drawn shell menus need, and the hooks that report the menu to the tree's
// events.
#include "explorer/ContextMenuManager.h"
#include "explorer/ExplorerTree.h"
#include "platform/win/user/Messages.h"
#include "shell/WideStrings.h"

namespace vet {
using namespace gui;
using namespace win;
using vt::PVirtualNode;

bool TCustomVirtualExplorerTree::HasPopupMenu(PVirtualNode Node, vt::TColumnIndex Column, TPoint Point) {
  return inherited::HasPopupMenu(Node, Column, Point) ||
         (TreeOptions()->VETShellOptions().Contains(toContextMenus) && NodeNamespace(Node));
}

TPopupMenu* TCustomVirtualExplorerTree::DoGetPopupMenu(PVirtualNode Node, vt::TColumnIndex Column, TPoint Point) {
  TPopupMenu* menu = inherited::DoGetPopupMenu(Node, Column, Point);
  if (menu && TreeOptions()->VETShellOptions().Contains(toContextMenus)) {
    // The shell's menu is shown over a node's text and images.
    vt::TNodeHitInfo hit;
    GetHitTestInfoAt(Point.x, Point.y, true, hit);
    if (hit.HitNode &&
        !(hit.HitPositions * vt::TNodeHitPositions{vt::hpOnLabel, vt::hpOnImage, vt::hpOnStateImage}).Empty())
      menu = nullptr;
  }
  if (menu) menu->SetPopupComponent(this);
  return menu;
}

int TCustomVirtualExplorerTree::ShowBackgroundMenu(TPoint) { return 0; }

void TCustomVirtualExplorerTree::SetContextMenusEnabled(bool Value) { FContextMenuManager->SetEnabled(Value); }

void TCustomVirtualExplorerTree::WMContextMenu(TMessage& Message) {
  if (TreeStates().Contains(vt::tsOLEDragging) || TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) {
    Message.Result = 1;
    return;
  }
  const TPoint screen = Message.Pos();
  const bool fromKeyboard = screen.x == -1 && screen.y == -1;
  const TPoint client = ScreenToClient(screen);
  vt::TNodeHitInfo hit;
  GetHitTestInfoAt(client.x, client.y, true, hit);
  if (!fromKeyboard) {
    if (!FContextMenuManager->HitOpensNodeMenu(hit))
      Message.Result = ShowBackgroundMenu(screen);
    else if (FContextMenuManager->ShowMenuAtPoint(screen))
      Message.Result = 1;
    inherited::WMContextMenu(Message);
    return;
  }
  if (FContextMenuManager->ShowMenuForSelection()) {
    Message.Result = 1;
  } else if (!FContextMenuManager->MenuNode()) {
    // The class library's menu opens over the selected node rather than the corner.
    if (PVirtualNode first = GetFirstSelectedNode()) {
      const TPoint at = FContextMenuManager->NodeMenuPoint(first);
      Message.LParam = MAKELPARAM(at.x, at.y);
    }
  }
  inherited::WMContextMenu(Message);
  FContextMenuManager->Reset();
}

void TCustomVirtualExplorerTree::WMMenuMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM: inherited::Dispatch(Message); break;
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR: DefaultHandler(Message); break;
    case WM_MENUSELECT:
      FContextMenuManager->MenuSelect(Message.WParam, reinterpret_cast<HMENU>(Message.LParam));
      return;
  }
  FContextMenuManager->HandleMenuMessage(Message.Msg, Message.WParam, Message.Result, Message.LParam);
}

// --- The manager's reports ---

bool TCustomVirtualExplorerTree::DoContextMenuShow(shell::TNamespace* Namespace, HMENU Menu, bool& Allow) {
  Allow = true;
  if (OnContextMenuShow) OnContextMenuShow(this, Namespace, Menu, Allow);
  return Allow;
}

bool TCustomVirtualExplorerTree::DoContextMenuCmd(shell::TNamespace* Namespace, const std::u16string& Verb,
                                                  int MenuItemID, bool& Handled) {
  Handled = false;
  if (OnContextMenuCmd) OnContextMenuCmd(this, Namespace, Verb, MenuItemID, Handled);
  if (!Handled && Verb == u"rename") {
    // The tree edits the node itself; the shell's own rename never runs.
    Handled = true;
    if (SelectedCount() == 1) {
      // The selection stays on the edited node when the right button comes up.
      FContextMenuManager->SetRenaming(true);
      EditNode(GetFirstSelectedNode(), NameColumn());
    }
  }
  return Handled;
}

void TCustomVirtualExplorerTree::DoContextMenuItemChange(shell::TNamespace* Namespace, int MenuItemID, HMENU SubMenuID,
                                                         bool MouseSelect) {
  if (OnContextMenuItemChange) OnContextMenuItemChange(this, Namespace, MenuItemID, SubMenuID, MouseSelect);
}

void TCustomVirtualExplorerTree::DoContextMenuAfterCmd(shell::TNamespace* Namespace, const std::u16string& Verb,
                                                       int MenuItemID, bool Successful) {
  if (OnContextMenuAfterCmd) OnContextMenuAfterCmd(this, Namespace, Verb, MenuItemID, Successful);
  if (!Successful) return;
  // The shell put the items on the clipboard: they carry the mark as if the tree had.
  const std::u16string verb = shell::LowerCaseW(Verb);
  if (verb == u"cut")
    MarkCutNodes();
  else if (verb == u"copy")
    MarkCopiedNodes();
}

}  // namespace vet
