#pragma once
// The two halves of the tree's key-down handling (internal to the tree's sources): the
// navigation keys, which move the focus and then share one selection step, and every other
// key, which runs a command or goes to the incremental search.
#include "platform/gui/controls/Controls.h"
#include "platform/win/user/Input.h"
#include "tree/BaseVirtualTree.h"

namespace vt {

// Backspace, Tab and Page Up through Down.
constexpr bool IsNavigationKey(win::WORD Key) {
  return Key == win::VK_BACK || Key == win::VK_TAB || (Key >= win::VK_PRIOR && Key <= win::VK_DOWN);
}

class TKeyNavigation {
public:
  TKeyNavigation(TBaseVirtualTree& Tree, win::WORD Key, gui::TShiftState Shift);
  // Moves the focus (or scrolls) for the key, then applies the selection rules.
  void Run();

private:
  // False when the key ends without the selection step.
  bool HomeOrEnd();
  void PageUpOrDown(bool Up);
  void PageColumns(bool Back);
  void PageNodes(bool Up);
  void UpOrDown(bool Up);
  void LeftOrRight(bool Left);
  void Backspace();
  void Tab();
  void UpdateSelection();

  TBaseVirtualTree& T;
  const win::WORD FKey;
  const gui::TShiftState FShift;
  const bool FGrid, FExtendedFocus;
  bool FExtend = false, FRangeSelect = false, FNeedInvalidate = false, FClearSelection = false;
  PVirtualNode FLastFocused = nullptr;
  int FDirection = 1;  // -1 in right-to-left layout
};

class TKeyCommands {
public:
  TKeyCommands(TBaseVirtualTree& Tree, gui::TShiftState Shift);
  void Run(win::WORD Key);

private:
  // "*", "+", "-" and "/" typed anywhere on the keyboard act as the keypad's keys.
  static win::WORD KeypadOperator(win::WORD Key);
  bool ClipboardKey(win::WORD Key);
  void ExpandOrCollapse(bool Expand, bool Subtree);
  void Escape();
  void Space();
  void PopupMenu();
  void Help();
  void Edit();
  void ToSearch();

  TBaseVirtualTree& T;
  const gui::TShiftState FShift;
};

}  // namespace vt
