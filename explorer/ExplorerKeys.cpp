// The explorer's keys on top of the tree's: the clipboard keys through the shell, Esc for the
// cut and copy marks, Space for the selection, Ctrl with the paging and arrow keys moving
// among siblings only, Delete to the trash, keypad "/" collapsing, F3 and F5 reading the
// shell again.
#include "explorer/ExplorerTree.h"
#include "platform/win/user/Input.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;

bool TCustomVirtualExplorerTree::DoKeyAction(win::WORD& CharCode, TShiftState& Shift) {
  if (!inherited::DoKeyAction(CharCode, Shift)) return false;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  // A command the explorer ran is not run again by the tree's own key handling (a second
  // paste would copy the files twice): the key is spent.
  const auto spent = [&CharCode] {
    CharCode = 0;
    return true;
  };
  switch (CharCode) {
    case win::VK_ESCAPE:
      CancelCut();
      Invalidate();
      return true;
    case win::VK_SPACE:
      if (PVirtualNode focused = FocusedNode(); focused && !shift && !Shift.Contains(ssAlt))
        SetNodeSelected(focused, !(GetNodeSelected(focused) && ctrl));
      return true;
    case win::VK_PRIOR:
      if (!ctrl) return true;
      PageSiblings(true);
      return false;
    case win::VK_NEXT:
      if (!ctrl) return true;
      PageSiblings(false);
      return false;
    case win::VK_UP:
    case win::VK_DOWN:
      if (!ctrl) return true;
      if (PVirtualNode focused = FocusedNode()) {
        if (PVirtualNode sibling = CharCode == win::VK_UP ? GetPreviousSiblingNode(focused) : GetNextSiblingNode(focused))
          SetFocusedNode(sibling);
      } else {
        SetFocusedNode(GetFirstNode());
      }
      return false;
    case win::VK_INSERT:
      // Consumed whatever it does, so Insert alone never reaches the tree.
      if (!TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) {
        if (shift)
          PasteFromClipboard();
        else if (ctrl)
          CopyToClipboard();
      }
      return false;
    case win::VK_DELETE:
      DeleteSelectedItems(0);
      return spent();
    case 'A':
      if (!shift || !ctrl) return true;
      InvertSelection(false);
      return false;
    case 'C':
      if (!ctrl) return true;
      CopyToClipboard();
      return spent();
    case 'V':
      if (!ctrl) return true;
      PasteFromClipboard();
      return spent();
    case 'X':
      if (!ctrl) return true;
      CutToClipboard();
      return spent();
    case win::VK_DIVIDE:
      if (PVirtualNode focused = FocusedNode()) {
        const TBusyScope busy(this);
        FullCollapse(focused);
      }
      return spent();
    case win::VK_F3: ReloadNode(GetFirstSelectedNode()); return true;
    case win::VK_F5:
      RefreshTree(TreeOptions()->VETMiscOptions().Contains(toRestoreTopNodeOnRefresh));
      return true;
  }
  return true;
}

void TCustomVirtualExplorerTree::PageSiblings(bool Up) {
  PVirtualNode focused = FocusedNode();
  if (!focused) return SetFocusedNode(GetFirstNode());
  PVirtualNode top = GetTopNode();
  if (Up) {
    if (top != focused) return SetFocusedNode(top);
    SetOffsetY(OffsetY() + ClientHeight());
    return SetFocusedNode(GetTopNode());
  }
  PVirtualNode bottom = BottomVisibleNode();
  if (bottom != focused && focused != GetLastChildNode(RootNode())) return SetFocusedNode(bottom);
  const int before = OffsetY();
  SetOffsetY(OffsetY() - ClientHeight());
  if (PVirtualNode newTop = GetTopNode())
    ScrollNodeIntoView(newTop, false, TreeOptions()->VETMiscOptions().Contains(toAutoScrollHorz));
  SetFocusedNode(OffsetY() == before ? GetLastChildNode(RootNode()) : BottomVisibleNode());
}

PVirtualNode TCustomVirtualExplorerTree::BottomVisibleNode() {
  PVirtualNode top = GetTopNode();
  if (!top) return nullptr;
  // The walk counts the top node's height twice: the node found is the last sibling that
  // still fits a page below the top.
  int sum = int(GetNodeHeight(top));
  PVirtualNode node = top;
  while (node && sum < ClientHeight()) {
    sum += int(GetNodeHeight(node));
    node = GetNextSiblingNode(node);
  }
  if (!node) return GetLastChildNode(top->Parent);
  if (node == GetLastChildNode(node->Parent)) return node;
  PVirtualNode previous = GetPreviousSiblingNode(node);
  return previous ? previous : node;
}

}  // namespace vet
