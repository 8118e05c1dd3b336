// The keyboard: which keys the window wants from the dialog manager, the key-down handling
// (the application's say first, then navigation or a command), and the Space check click
// that the key's release commits.
#include "platform/win/user/controls/StdControls.h"
#include "tree/BaseVirtualTree.h"
#include "tree/core/KeyHandling.h"

namespace vt {
using namespace gui;
using namespace win;

void TBaseVirtualTree::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FWantTabs ? DLGC_WANTTAB : 0);
}

void TBaseVirtualTree::WMKeyDown(TMessage& Message) {
  inherited::Dispatch(Message);  // OnKeyDown, which may swallow the key
  WORD key = WORD(Message.WParam);
  if (key == 0) return;
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  if (!DoKeyAction(key, shift)) return;
  if (FStates.Contains(tsKeyCheckPending) && key != VK_SPACE) {
    DoStateChange({}, {tsKeyCheckPending});
    if (FCheckNode) {
      FCheckNode->CheckState = ReleasedCheckState(FCheckNode->CheckState);
      InvalidateNode(FCheckNode);
    }
    FCheckNode = nullptr;
  }
  if (IsNavigationKey(key))
    TKeyNavigation(*this, key, shift).Run();
  else
    TKeyCommands(*this, shift).Run(key);
}

void TBaseVirtualTree::WMKeyUp(TMessage& Message) {
  inherited::Dispatch(Message);
  if (Message.WParam != VK_SPACE || !FStates.Contains(tsKeyCheckPending)) return;
  DoStateChange({}, {tsKeyCheckPending});
  PVirtualNode node = FCheckNode;
  FCheckNode = nullptr;
  if (!node) return;  // freed while the key was down
  InvalidateNode(node);  // before the handlers, which may free the node
  if (node == FFocusedNode)
    DoCheckClick(node, FPendingCheckState);
  else
    node->CheckState = ReleasedCheckState(node->CheckState);
}

}  // namespace vt
