/*
 * Shows the shell's context menu for nodes of the explorer tree and keeps the tree's selection in
 * order around it. RightClick with After false notes the selection and focus and selects the
 * clicked node; with After true it restores the old selection or makes the new one lasting, then
 * clears the notes. In between, ShowMenuAtPoint opens the menu for the noted node, while
 * ShowMenuForSelection takes the first selected node instead. Both end in ShowMenuFor, whose
 * callbacks pass commands on to the tree. FMenuNode ties menu messages to the right namespace, so
 * NodeFreed has to hear of nodes that go away.
 */
#include "explorer/ContextMenuManager.h"

#include "explorer/ExplorerTree.h"

namespace vet {
using namespace win;
using vt::PVirtualNode;

namespace {

// An item that cannot be queried counts as no separator.
bool IsSeparator(HMENU Menu, int Position) {
  MENUITEMINFOW info;
  info.fMask = MIIM_FTYPE;
  return GetMenuItemInfoW(Menu, UINT(Position), TRUE, &info) && (info.fType & MFT_SEPARATOR);
}

// A flag for a scope, cleared again also when an exception passes.
struct TFlagScope {
  explicit TFlagScope(bool& Flag) : Flag(Flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  // Copying is ruled out because a copy's destructor would clear the flag while the first scope
  // still runs.
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;
  bool& Flag;
};

}  // namespace

bool TContextMenuManager::HitOpensNodeMenu(const vt::TNodeHitInfo& Hit) const {
  // With the full-row option this is true even where no node was hit, so the caller has to check
  // HitNode itself.
  if (FOwner->TreeOptions()->VETShellOptions().Contains(toFullRowContextMenuActivate)) return true;
  // Column 0 and the negative "no column" values pass. Touching either the label or the image is
  // enough, as the intersection only has to be non-empty.
  return Hit.HitNode && Hit.HitColumn <= 0 &&
         !(Hit.HitPositions * vt::TNodeHitPositions{vt::hpOnLabel, vt::hpOnImage}).Empty();
}

void TContextMenuManager::RightClick(int X, int Y, bool ScreenCoordinates, bool After) {
  TCustomVirtualExplorerTree* tree = FOwner;
  const TVETMiscOptions misc = tree->TreeOptions()->VETMiscOptions();
  if (After) {
    if (!FRenaming) {
      if (misc.Contains(toRightButtonSelect)) {
        // Selected again with the flag clear, so linked controls hear of the node.
        if (PVirtualNode first = tree->GetFirstSelectedNode()) {
          FTemporarySelection = false;
          tree->SetNodeSelected(first, false);
          tree->SetNodeSelected(first, true);
        }
      } else if (FSelectionTaken && (!FPreviousSelection || !tree->GetNodeSelected(FPreviousSelection))) {
        // Reached only if the click took over the selection and the earlier node is not selected
        // now. With A selected and B right-clicked, B is deselected and A is selected and focused
        // again. If nothing was selected before, the selection ends up empty and only the focus
        // returns.
        tree->ClearSelection();
        if (FPreviousSelection) tree->SetNodeSelected(FPreviousSelection, true);
        if (FPreviousFocus) tree->SetFocusedNode(FPreviousFocus);
      }
    }
    Reset();
    return;
  }

  // Starts clean, so a click that misses leaves FMenuNode null and nothing for the After pass to
  // restore.
  Reset();
  gui::TPoint point{X, Y};
  if (ScreenCoordinates) point = tree->ScreenToClient(point);
  vt::TNodeHitInfo hit;
  tree->GetHitTestInfoAt(point.x, point.y, true, hit);
  if (!hit.HitNode || !HitOpensNodeMenu(hit)) return;
  FTemporarySelection = true;
  FMenuNode = hit.HitNode;
  FPreviousSelection = tree->GetFirstSelectedNode();
  // With nothing selected, the focused node is still remembered, so that the focus can return
  // without a selection.
  FPreviousFocus = FPreviousSelection ? FPreviousSelection : tree->FocusedNode();
  // A click on a node already selected leaves a multiple selection whole, so the menu applies to
  // all of it. FSelectionTaken stays false and the After pass restores nothing.
  if (tree->GetNodeSelected(hit.HitNode)) return;
  // Here the right click is meant to select for good, so the clicked node itself takes the place
  // of the earlier one.
  if (misc.Contains(toRightButtonSelect)) FPreviousSelection = FPreviousFocus = hit.HitNode;
  FSelectionTaken = true;
  tree->ClearSelection();
  tree->SetNodeSelected(hit.HitNode, true);
  tree->SetFocusedNode(hit.HitNode);
}

// The result tells whether a menu was put up, not whether a command was chosen: ShowMenuFor
// returns true either way.
bool TContextMenuManager::ShowMenuAtPoint(gui::TPoint Point) {
  shell::TNamespace* ns = FOwner->NodeNamespace(FMenuNode);
  return FEnabled && ns && ShowMenuFor(ns, Point);
}

bool TContextMenuManager::ShowMenuForSelection() {
  PVirtualNode first = FOwner->GetFirstSelectedNode();
  shell::TNamespace* ns = FOwner->NodeNamespace(first);
  if (!FEnabled || !ns) return false;
  // Set before the menu opens, because HandleMenuMessage and MenuSelect find the namespace through
  // it.
  FMenuNode = first;
  return ShowMenuFor(ns, NodeMenuPoint(first));
}

// Gives the middle of the node's image in screen coordinates. With the text at 40 and images 16
// wide, the image starts at 22 and x is 30 before the conversion. Without images x is the text's
// left edge.
gui::TPoint TContextMenuManager::NodeMenuPoint(PVirtualNode Node) {
  if (!Node) return {0, 0};
  const gui::TRect text = FOwner->GetNodeDisplayRect(Node, vt::NoColumn, true);
  gui::TCustomImageList* images = FOwner->Images();
  // The image stands just left of the text, 2 pixels apart.
  const int imageLeft = images ? text.left - images->Width() - 2 : text.left;
  return FOwner->ClientToScreen({imageLeft + (images ? images->Width() / 2 : 0), (text.top + text.bottom) / 2});
}

bool TContextMenuManager::ShowMenuFor(shell::TNamespace* Namespace, gui::TPoint Point) {
  // Set for as long as the menu call runs; MenuSelect ignores messages outside that time.
  TFlagScope showing(FMenuShowing);
  TCustomVirtualExplorerTree* tree = FOwner;
  const shell::TContextMenuCmdCallback command = gui::Bind(this, &TContextMenuManager::BeforeCommand);
  const shell::TContextMenuShowCallback show = gui::Bind(this, &TContextMenuManager::MenuShow);
  const shell::TContextMenuAfterCmdCallback after = gui::Bind(this, &TContextMenuManager::AfterCommand);
  if (tree->SelectedCount() == 1) {
    Namespace->ShowContextMenu(tree, &Point, command, show, after, tree->ShellContextSubMenu(),
                               tree->ShellContextSubMenuCaption());
  } else {
    shell::TNamespaceArray items;
    tree->SelectedNamespaces(items);
    // Items of several folders get the multi-parent menu: one item cannot be renamed from it,
    // and it offers shortcuts only where the tree allows them.
    const bool shortcuts = !tree->TreeOptions()->VETMiscOptions().Contains(toRemoveContextMenuShortCut);
    Namespace->ShowContextMenuMulti(tree, items, command, show, after, &Point, tree->ShellContextSubMenu(),
                                    tree->ShellContextSubMenuCaption(), Namespace, true, false, shortcuts);
  }
  return true;
}

void TContextMenuManager::HandleMenuMessage(UINT Msg, WPARAM WParam, LRESULT& Result, LPARAM LParam) {
  // Without a namespace Result keeps the value the caller gave it.
  if (shell::TNamespace* ns = FOwner->NodeNamespace(FMenuNode)) ns->HandleMenuMessage(Msg, WParam, LParam, Result);
}

void TContextMenuManager::MenuSelect(WPARAM WParam, HMENU Menu) {
  shell::TNamespace* ns = FOwner->NodeNamespace(FMenuNode);
  if (!FMenuShowing || !ns) return;
  const int item = LOWORD(WParam);
  const UINT flags = HIWORD(WParam);
  // The menu closing (flags 0xFFFF, no menu) is no item of it.
  if (flags == 0xFFFF && !Menu) return;
  // For an item with a submenu the low word is its position, which is what GetSubMenu takes; for
  // others it is the command's identifier.
  FOwner->DoContextMenuItemChange(ns, item, (flags & MF_POPUP) ? GetSubMenu(Menu, item) : nullptr,
                                  (flags & MF_MOUSESELECT) != 0);
}

// A command can remove nodes while the menu call is still running, so the After pass must not find
// pointers to freed ones. With FPreviousSelection cleared it just empties the selection.
void TContextMenuManager::NodeFreed(PVirtualNode Node) {
  if (FMenuNode == Node) FMenuNode = nullptr;
  if (FPreviousSelection == Node) FPreviousSelection = nullptr;
  if (FPreviousFocus == Node) FPreviousFocus = nullptr;
}

void TContextMenuManager::Reset() {
  FMenuNode = FPreviousSelection = FPreviousFocus = nullptr;
  FSelectionTaken = FRenaming = FTemporarySelection = false;
}

void TContextMenuManager::BeforeCommand(shell::TNamespace* Namespace, const std::u16string& Verb, int MenuItemID,
                                        bool& Handled) {
  Handled = FOwner->DoContextMenuCmd(Namespace, Verb, MenuItemID, Handled);
}

void TContextMenuManager::AfterCommand(shell::TNamespace* Namespace, const std::u16string& Verb, int MenuItemID,
                                       bool Successful) {
  FOwner->DoContextMenuAfterCmd(Namespace, Verb, MenuItemID, Successful);
}

void TContextMenuManager::MenuShow(shell::TNamespace* Namespace, HMENU Menu, bool& Allow) {
  // Done before the tree is asked, so that DoContextMenuShow gets the menu with the item already
  // gone.
  if (FOwner->TreeOptions()->VETMiscOptions().Contains(toRemoveContextMenuShortCut))
    RemoveShortcutItem(Namespace, Menu);
  Allow = FOwner->DoContextMenuShow(Namespace, Menu, Allow);
}

void TContextMenuManager::RemoveShortcutItem(shell::TNamespace* Namespace, HMENU Menu) {
  const int count = GetMenuItemCount(Menu);
  for (int i = 0; i < count; ++i) {
    const UINT id = GetMenuItemID(Menu, i);
    // Separators have the identifier 0 and submenus 0xFFFFFFFF; neither has a verb to ask for.
    if (id == 0 || id == 0xFFFFFFFFu || Namespace->VerbName(int(id)) != u"link") continue;
    // In "open, separator, link, separator, properties" i is 2. After the deletion positions 1 and
    // 2 are both separators, so position 1 goes too. The count is from before the deletion, so i
    // == count - 1 means the link was the last item.
    DeleteMenu(Menu, UINT(i), MF_BYPOSITION);
    // The separator before it goes when nothing or another separator follows.
    if (i > 0 && IsSeparator(Menu, i - 1) && (i == count - 1 || IsSeparator(Menu, i)))
      DeleteMenu(Menu, UINT(i - 1), MF_BYPOSITION);
    // Stops at the first match; count and i no longer fit the shortened menu.
    return;
  }
}

}  // namespace vet
