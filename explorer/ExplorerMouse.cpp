// The explorer tree's mouse buttons, Alt key and focus: a double click executes the item (with
// Alt it shows the selection's properties), a press on an expand button is told apart for
// DoExpanding, and the right button drags nodes.
#include "explorer/ExplorerTree.h"
#include "platform/win/user/Input.h"

namespace vet {
using vt::PVirtualNode;

namespace {

// While the tree's own button handling runs, whether the press was on an expand button.
struct TButtonClickScope {
  TButtonClickScope(bool& Flag, const vt::TNodeHitInfo& Hit) : Flag(Flag) {
    Flag = Hit.HitPositions.Contains(vt::hpOnButton);
  }
  ~TButtonClickScope() { Flag = false; }
  bool& Flag;
};

constexpr win::LPARAM AltContextBit = win::LPARAM(1) << 29;

}  // namespace

void TCustomVirtualExplorerTree::WMLButtonDown(gui::TMessage& Message) {
  vt::TNodeHitInfo hit;
  GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, hit);
  const TButtonClickScope scope(FButtonClick, hit);
  inherited::WMLButtonDown(Message);
}

void TCustomVirtualExplorerTree::WMLButtonDblClk(gui::TMessage& Message) {
  if (FAltKeyDown) {
    ShowSelectionProperties();
    return;
  }
  vt::TNodeHitInfo hit;
  GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, hit);
  DoTreeDblClick(gui::mbLeft, Message.Pos());
  {
    const TButtonClickScope scope(FButtonClick, hit);
    inherited::WMLButtonDblClk(Message);
  }
  PVirtualNode selected = GetFirstSelectedNode();
  if (!selected || selected != hit.HitNode) return;
  const bool onItem = hit.HitPositions.Contains(vt::hpOnLabel) || hit.HitPositions.Contains(vt::hpOnImage);
  const bool fullRow = TreeOptions()->VETMiscOptions().Contains(toExecuteOnDblClkFullRow) &&
                       TreeOptions()->SelectionOptions().Contains(vt::toFullRowSelect) &&
                       hit.HitPositions.Contains(vt::hpOnItem);
  if (onItem || fullRow) DoShellExecute(selected);
}

void TCustomVirtualExplorerTree::WMRButtonDblClk(gui::TMessage& Message) { DoTreeDblClick(gui::mbRight, Message.Pos()); }

// Dragging with the right button starts an OLE drag once the mouse went the system's distance.
void TCustomVirtualExplorerTree::WMRButtonDown(gui::TMessage& Message) {
  // The clicked node is selected for the shell's menu, which opens when the button comes up.
  FContextMenuManager->RightClick(Message.XPos(), Message.YPos(), false, false);
  inherited::WMRButtonDown(Message);
  FLastClickPos = Message.Pos();
  vt::TNodeHitInfo hit;
  GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, hit);
  const vt::TVirtualTreeStates states = TreeStates();
  const bool buttonDown = states.Contains(vt::tsLeftButtonDown) || states.Contains(vt::tsMiddleButtonDown) ||
                          states.Contains(vt::tsRightButtonDown);
  if (buttonDown && DoDragAllowed(hit.HitNode, hit.HitColumn)) BeginNodeDrag(false, -1);
}

void TCustomVirtualExplorerTree::WMRButtonUp(gui::TMessage& Message) {
  inherited::WMRButtonUp(Message);
  FContextMenuManager->RightClick(Message.XPos(), Message.YPos(), false, true);
  win::ReleaseCapture();
}

void TCustomVirtualExplorerTree::DoTreeDblClick(gui::TMouseButton Button, gui::TPoint Position) {
  if (OnTreeDblClick) OnTreeDblClick(this, NodeAtPoint(Position.x, Position.y), Button, Position);
}

void TCustomVirtualExplorerTree::ShowSelectionProperties() {
  shell::TNamespaceArray items;
  if (shell::TNamespace* first = FirstSelectedNamespace(items)) first->ShowPropertiesMulti(this, items, true, false);
}

// --- Keys and focus ---

// The menu key goes to the default handling, which asks for the context menu from the keyboard.
void TCustomVirtualExplorerTree::WMKeyDown(gui::TMessage& Message) {
  if (!FocusedNode()) SetFocusedNode(GetFirstNode());
  if (Message.WParam == win::VK_APPS)
    DefaultHandler(Message);
  else
    inherited::WMKeyDown(Message);
}

void TCustomVirtualExplorerTree::WMSysKeyDown(gui::TMessage& Message) {
  if (Message.LParam & AltContextBit) FAltKeyDown = true;
  inherited::Dispatch(Message);
}

void TCustomVirtualExplorerTree::WMSysKeyUp(gui::TMessage& Message) {
  inherited::Dispatch(Message);
  FAltKeyDown = false;
}

// Alt+Enter shows the selection's properties; Enter never reaches the default handling.
void TCustomVirtualExplorerTree::WMSysChar(gui::TMessage& Message) {
  if (Message.WParam != win::VK_RETURN) return inherited::Dispatch(Message);
  if (FAltKeyDown) ShowSelectionProperties();
  Message.Result = 0;
}

// The focus a running drag takes away leaves the tree's drag state alone.
void TCustomVirtualExplorerTree::WMKillFocus(gui::TMessage& Message) {
  if (TreeStates().Contains(vt::tsOLEDragging))
    DefaultHandler(Message);
  else
    inherited::WMKillFocus(Message);
  FAltKeyDown = false;
}

}  // namespace vet
