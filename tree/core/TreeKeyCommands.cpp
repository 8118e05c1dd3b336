// Keys other than navigation: Escape, the Space check click, select all, the clipboard keys,
// the popup menu key, the keypad's expand and collapse keys, help, editing; any other
// printable key goes to the incremental search with the character that follows.
#include "platform/gui/forms/Forms.h"
#include "tree/TreeColumns.h"
#include "tree/core/KeyHandling.h"

namespace vt {
using namespace gui;
using namespace win;

TKeyCommands::TKeyCommands(TBaseVirtualTree& Tree, TShiftState Shift) : T(Tree), FShift(Shift) {}

WORD TKeyCommands::KeypadOperator(WORD Key) {
  BYTE state[256];
  GetKeyboardState(state);
  state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;  // Ctrl+"+" still means "+"
  WCHAR text[4];
  if (ToUnicode(Key, MapVirtualKeyW(Key, MAPVK_VK_TO_VSC), state, text, 4, 0) != 1) return Key;
  switch (text[0]) {
    case u'*': return VK_MULTIPLY;
    case u'+': return VK_ADD;
    case u'-': return VK_SUBTRACT;
    case u'/': return VK_DIVIDE;
  }
  return Key;
}

void TKeyCommands::Run(WORD Key) {
  if (ClipboardKey(Key)) return;
  Key = KeypadOperator(Key);
  const bool ctrl = FShift.Contains(ssCtrl);
  switch (Key) {
    case VK_ESCAPE: return Escape();
    case VK_SPACE: return Space();
    case 'A':
      if (ctrl)
        T.SelectAllNodes(true);
      else if (!FShift.Contains(ssAlt))
        ToSearch();
      return;
    case VK_APPS: return PopupMenu();
    case VK_MULTIPLY:
    case VK_DIVIDE: return ExpandOrCollapse(Key == VK_MULTIPLY, true);
    case VK_ADD:
    case VK_SUBTRACT: return ExpandOrCollapse(Key == VK_ADD, false);
    case VK_F1: return Help();
    case VK_F2: return Edit();
  }
  if (!ctrl && !FShift.Contains(ssAlt) && Key >= VK_SPACE) ToSearch();
}

// While searching the keys belong to the search. Star and slash expand or collapse the
// focused node's subtree; plus and minus the focused node, with Ctrl and Shift every node,
// and with Ctrl alone they fit the columns to their content or take that back.
void TKeyCommands::ExpandOrCollapse(bool Expand, bool Subtree) {
  PVirtualNode focused = T.FFocusedNode;
  const bool ctrl = FShift.Contains(ssCtrl);
  if (T.FStates.Contains(tsIncrementalSearching)) {
    ToSearch();
  } else if (Subtree) {
    if (focused) Expand ? T.FullExpand(focused) : T.FullCollapse(focused);
  } else if (ctrl && FShift.Contains(ssShift)) {
    Expand ? T.FullExpand(nullptr) : T.FullCollapse(nullptr);
  } else if (ctrl) {
    if (Expand)
      T.Header()->FitColumnsToContent(true, smaUseColumnOption, -1, -1);
    else
      T.Header()->RevertColumnWidths();
  } else if (focused && focused->Flags.Contains(nfExpanded) != Expand) {
    T.ToggleNodeExpansion(focused);
  }
}

// Ctrl+C or Ctrl+Insert copies, Ctrl+X or Shift+Delete cuts, Ctrl+V or Shift+Insert pastes.
bool TKeyCommands::ClipboardKey(WORD Key) {
  const bool ctrl = FShift == TShiftState{ssCtrl}, shift = FShift == TShiftState{ssShift};
  if ((ctrl && Key == 'C') || (ctrl && Key == VK_INSERT))
    T.CopyToClipboard();
  else if ((ctrl && Key == 'X') || (shift && Key == VK_DELETE))
    T.CutToClipboard();
  else if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT))
    T.PasteFromClipboard();
  else
    return false;
  return true;
}

void TKeyCommands::Escape() {
  if (T.FStates.Contains(tsDrawSelPending) || T.FStates.Contains(tsDrawSelecting)) {
    T.DoStateChange({}, {tsDrawSelPending, tsDrawSelecting});
    T.Invalidate();
  } else if (T.FStates.Contains(tsEditing)) {
    T.CancelEditNode();
  }
}

// Shows the box pressed; the key's release commits the click (WMKeyUp).
void TKeyCommands::Space() {
  PVirtualNode node = T.FFocusedNode;
  if (!T.TreeOptionsObject()->MiscOptions().Contains(toCheckSupport) || !node || node->CheckType == ctNone) {
    ToSearch();
    return;
  }
  if (T.FStates.Contains(tsKeyCheckPending) || T.FStates.Contains(tsMouseCheckPending) ||
      node->Flags.Contains(nfDisabled))
    return;
  TCheckState state = T.ComputeNextCheckState(node->CheckType, node->CheckState);
  if (!T.DoChecking(node, state)) return;
  T.DoStateChange({tsKeyCheckPending});
  T.FCheckNode = node;
  T.FPendingCheckState = state;
  node->CheckState = PressedCheckState(node->CheckState);
  T.InvalidateNode(node);
}

// The focused node's menu, at the middle of its text.
void TKeyCommands::PopupMenu() {
  PVirtualNode node = T.FFocusedNode;
  if (!node) return;
  const TColumnIndex column = T.FFocusedColumn;
  const TRect r = T.GetNodeDisplayRect(node, column, true, false, false);
  TVirtualTreeColumns* columns = T.Header()->Columns();
  const int limit = columns->ColumnIndexValid(column) ? columns->ItemAt(column)->Width() : T.ClientWidth();
  const int width = std::min(T.DoGetNodeWidth(node, column), limit);
  T.DoPopupMenu(node, column, TPoint{r.left + width / 2, (r.top + r.bottom) / 2});
}

// The first help context the nodes (from the focused one up) or the controls (from the tree
// out) give; only trees that ask their nodes show help at all.
void TKeyCommands::Help() {
  if (!T.OnGetHelpContext) return;
  int context = 0;
  for (PVirtualNode node = T.FFocusedNode; node && node != T.FRoot && context == 0; node = node->Parent)
    T.OnGetHelpContext(&T, node, 0, context);
  for (TControl* control = &T; control && context == 0; control = control->Parent()) context = control->HelpContext();
  if (context != 0) Application->HelpContext(context);
}

void TKeyCommands::Edit() {
  PVirtualNode node = T.FFocusedNode;
  if (!FShift.Empty() || !node || !T.CanEditNode(node, T.FFocusedColumn)) return;
  T.FEditColumn = T.FFocusedColumn;
  T.DoEdit();
}

// The WM_CHAR that follows carries the character.
void TKeyCommands::ToSearch() { T.DoStateChange({tsIncrementalSearchPending}); }

}  // namespace vt
