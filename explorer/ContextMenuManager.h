#pragma once
// TContextMenuManager: one per explorer tree. A right click on a node selects it for the time
// of the shell's context menu and gives the earlier selection back afterwards; the manager
// opens the shell menu of the clicked or selected items, reports its callbacks to the tree,
// relays the menu messages owner-drawn shell menus need, and tells the tree while a menu is
// open (change lists then wait).
#include <string>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/user/Menus.h"
#include "tree/TreeTypes.h"

namespace shell {
class TNamespace;
}
namespace vt {
struct TNodeHitInfo;
}

namespace vet {

class TCustomVirtualExplorerTree;

class TContextMenuManager {
public:
  explicit TContextMenuManager(TCustomVirtualExplorerTree* Owner) : FOwner(Owner) {}
  TContextMenuManager(const TContextMenuManager&) = delete;
  TContextMenuManager& operator=(const TContextMenuManager&) = delete;

  // The node the menu is for; nil when none.
  vt::PVirtualNode MenuNode() const { return FMenuNode; }
  // Follows the tree's toContextMenus.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // A shell context menu is open.
  bool MenuShowing() const { return FMenuShowing; }
  // The right click selected the clicked node: selection changes are not passed on to
  // linked controls meanwhile.
  bool TemporarySelection() const { return FTemporarySelection; }
  // Set while the tree starts editing for the menu's rename command: the selection then stays.
  bool Renaming() const { return FRenaming; }
  void SetRenaming(bool Value) { FRenaming = Value; }

  // Whether a hit opens a node's menu: on a node's text or normal image in the main column,
  // or anywhere with toFullRowContextMenuActivate.
  bool HitOpensNodeMenu(const vt::TNodeHitInfo& Hit) const;
  // The right button went down (After false: the clicked node is selected for the menu) or
  // up (After true: the earlier selection comes back, or, with toRightButtonSelect, the
  // clicked node keeps it).
  void RightClick(int X, int Y, bool ScreenCoordinates, bool After);
  // A menu opened with the mouse at Point (screen) for the pressed node; false unless Enabled
  // and that node has an item.
  bool ShowMenuAtPoint(gui::TPoint Point);
  // A menu opened from the keyboard for the selection; false unless Enabled and a node is
  // selected.
  bool ShowMenuForSelection();
  // Where a keyboard menu opens (screen): the middle of the node's image; (0, 0) for nil.
  gui::TPoint NodeMenuPoint(vt::PVirtualNode Node);
  // Owner-draw menu messages, for the shell menu of the menu node.
  void HandleMenuMessage(win::UINT Msg, win::WPARAM WParam, win::LRESULT& Result, win::LPARAM LParam);
  // WM_MENUSELECT while a shell menu is open: the tree's DoContextMenuItemChange (not for
  // the notice that the menu closed).
  void MenuSelect(win::WPARAM WParam, win::HMENU Menu);
  // The tree frees Node: the manager forgets it.
  void NodeFreed(vt::PVirtualNode Node);
  void Reset();

private:
  bool ShowMenuFor(shell::TNamespace* Namespace, gui::TPoint Point);
  // The shell menu's callbacks.
  void BeforeCommand(shell::TNamespace* Namespace, const std::u16string& Verb, int MenuItemID, bool& Handled);
  void AfterCommand(shell::TNamespace* Namespace, const std::u16string& Verb, int MenuItemID, bool Successful);
  void MenuShow(shell::TNamespace* Namespace, win::HMENU Menu, bool& Allow);
  // Deletes the menu's "link" item, and a separator left doubled or trailing by it.
  static void RemoveShortcutItem(shell::TNamespace* Namespace, win::HMENU Menu);

  TCustomVirtualExplorerTree* FOwner;
  vt::PVirtualNode FMenuNode = nullptr;
  vt::PVirtualNode FPreviousSelection = nullptr;
  vt::PVirtualNode FPreviousFocus = nullptr;
  bool FSelectionTaken = false;  // the press selected the clicked node in place of the selection
  bool FRenaming = false;
  bool FEnabled = false;
  bool FTemporarySelection = false;
  bool FMenuShowing = false;
};

}  // namespace vet
