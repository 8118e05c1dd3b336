/*
 * Runs a folder tree inside a pop-up and hands the chosen folder to a combo box. PrepareRollDown
 * activates the tree and browses to the path set beforehand; mouse moves and keys then change the
 * tree's selection, and DoRollUp reads that selection as the answer. Tree and drop-down point at
 * each other: the tree asks for the style, the path and the auto-scroll state, and reports
 * expanding and collapsing by a posted message. The path lasts for one opening, so without a new
 * SetPath the next one starts at the desktop.
 */
#include "explorer/PopupExplorer.h"

#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Windows.h"
#include "shell/StandardFolders.h"

namespace vet {

using namespace gui;
using namespace win;
using vt::PVirtualNode;

namespace {

// How far beyond the list the cursor goes before auto-scroll runs fast.
constexpr int FastScrollDistance = 20;

}  // namespace

// --- The tree ---

TPopupExplorerTree::TPopupExplorerTree(TComponent* AOwner) : TVirtualExplorerTree(AOwner) {
  // The base constructor reaches only its own defaults.
  ApplyDefaultOptions();
  SetIndent(10);
  // Added after ApplyDefaultOptions, which replaces the whole folder option set and would drop
  // this flag.
  TreeOptions()->SetVETFolderOptions(TreeOptions()->VETFolderOptions() + TVETFolderOptions{toNoUseVETColorsProp});
}

// Replaces whole option sets, so flags added earlier are lost. The paint set has no buttons or
// tree lines, which matches the drop-down's starting style, cbsClassic; SetComboBoxStyle skips an
// unchanged style and relies on that match.
void TPopupExplorerTree::ApplyDefaultOptions() {
  TVirtualExplorerTreeOptions* options = TreeOptions();
  options->SetAutoOptions({vt::toAutoScroll, vt::toAutoScrollOnExpand});
  options->SetMiscOptions({});
  options->SetPaintOptions({vt::toHideFocusRect, vt::toPopupMode, vt::toShowBackground, vt::toUseBlendedImages});
  options->SetSelectionOptions({vt::toDisableDrawSelection});
  options->SetVETFolderOptions({toFoldersExpandable});
  options->SetVETImageOptions({toImages});
  options->SetVETShellOptions({});
  options->SetVETMiscOptions({toBrowseExecuteFolder, toBrowseExecuteZipFolder});
  options->SetVETSyncOptions({toCollapseTargetFirst, toSelectTarget});
}

// With this style set, Windows would cut overlapping sibling windows out of the tree's drawing,
// and Paint could not fill the corner under a transparent size grip.
void TPopupExplorerTree::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style &= ~WS_CLIPSIBLINGS;
}

void TPopupExplorerTree::Paint() {
  if (!FDropDown) return inherited::Paint();
  FDropDown->PaintTreeUnderGrip(Canvas(), [this] { inherited::Paint(); });
}

// Posted rather than sent, so the drop-down reacts after the tree has finished the expansion or
// collapse still under way.
void TPopupExplorerTree::TellDropDown() {
  if (FDropDown && FDropDown->HandleAllocated()) PostMessageW(FDropDown->WindowHandle(), WM_DROPDOWN_TREECHANGED, 0, 0);
}

void TPopupExplorerTree::DoCollapsed(PVirtualNode Node) {
  inherited::DoCollapsed(Node);
  TellDropDown();
}

void TPopupExplorerTree::DoExpanded(PVirtualNode Node) {
  inherited::DoExpanded(Node);
  TellDropDown();
}

void TPopupExplorerTree::DoEnumFolder(shell::TNamespace* Namespace, bool& AllowAsChild) {
  inherited::DoEnumFolder(Namespace, AllowAsChild);
  // The filter only narrows what the base class allowed; an item already refused stays refused.
  if (!AllowAsChild || !FDropDown || FDropDown->ComboBoxStyle() != cbsClassic) return;
  shell::TCommonPIDLManager& pidls = *shell::GlobalPIDLManager;
  const shell::PItemIDList pidl = Namespace->AbsolutePIDL();
  // An absolute PIDL of two IDs, such as a drive under My Computer, passes at once. One of three,
  // such as a folder on that drive, passes only if the drop-down's path starts with it.
  AllowAsChild = pidls.ItemIDCount(pidl) < 3 || (FDropDown->Path() && pidls.StartsWithPIDL(FDropDown->Path(), pidl));
}

bool TPopupExplorerTree::BrowseToPath(shell::PItemIDList PIDL, bool ExpandTarget, bool SelectTarget, bool SetFocus,
                                      bool, bool ExpandPath) {
  bool result;
  {
    TUpdateScope update(this);
    SetActive(true);
    // The classic filter depends on the drop-down's path, so children read for another path could
    // lack folders needed now.
    if (PVirtualNode first = GetFirstNode()) ResetNode(first);
    result = inherited::BrowseToPath(PIDL, ExpandTarget, SelectTarget, SetFocus, false, ExpandPath);
    SetFocusedNode(nullptr);
    if (shell::TNamespace* drives = shell::SpecialFolderDrives)
      if (PVirtualNode node = WalkToPIDL(drives->AbsolutePIDL(), false, true, false, true)) SetNodeExpanded(node, true);
  }
  // Runs after the update scope has closed, and only if the target's node was really loaded.
  if (PVirtualNode target = FindLoadedNodeByPIDL(PIDL)) ScrollNodeIntoView(target, false, false);
  return result;
}

void TPopupExplorerTree::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FDropDown) return;
  const int height = ClientHeight();
  if (Y < 0 || Y > height) {
    // With a height of 136, Y from 137 to 156 scrolls slowly and 157 or more fast; above the list,
    // -1 to -20 is slow and -21 fast.
    const bool up = Y < 0, fast = up ? Y < -FastScrollDistance : Y > height + FastScrollDistance;
    FDropDown->SetAutoScrollDirection(up);
    // Started again only when idle or when the speed changes, so further moves at the same
    // distance leave the running scroll alone.
    if (!FDropDown->AutoScrollActive() || !(FDropDown->DropDownState() & (fast ? dsFastScroll : dsSlowScroll)))
      FDropDown->StartAutoScroll(fast);
  } else {
    FDropDown->StopAutoScroll(true);
  }
  const TPoint last = FDropDown->LastMousePos();
  // Windows also sends mouse moves when the content shifts under a resting cursor. Comparing with
  // the last position keeps those from overriding a selection made by key.
  if (!FDropDown->AutoScrollActive() && (last.x != X || last.y != Y)) {
    PVirtualNode node = NodeAtPoint(X, Y);
    if (node && node != GetFirstSelectedNode()) {
      TUpdateScope update(this);
      UnselectAll();
      SetNodeSelected(node, true);
      SetFocusedNode(node);
    }
  }
  FDropDown->SetLastMousePos({X, Y});
}

void TPopupExplorerTree::WMLButtonDown(TMessage& Message) {
  vt::TNodeHitInfo hit;
  GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, hit);
  if (hit.HitNode && hit.HitPositions.Contains(vt::hpOnButton)) ToggleNodeExpansion(hit.HitNode);
  // Capture keeps moves and the release coming here when the cursor leaves the tree, which is how
  // MouseMove sees a Y outside the list during a drag.
  SetCapture(Handle());
}

void TPopupExplorerTree::WMLButtonUp(TMessage& Message) {
  if (FDropDown) FDropDown->StopAutoScroll(true);
  vt::TNodeHitInfo hit;
  GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, hit);
  // Ends the capture taken in WMLButtonDown before any early return, so it is given up even when
  // the release hits no node.
  if (GetCapture() == WindowHandle()) ReleaseCapture();
  if (!hit.HitNode || !FDropDown) return;
  if (FDropDown->ComboBoxStyle() == cbsVETEnhanced) {
    const vt::TNodeHitPositions parts{vt::hpOnLabel, vt::hpOnImage, vt::hpOnStateImage, vt::hpOnCheckBox};
    if (hit.HitPositions.Contains(vt::hpOnButton) || (hit.HitPositions * parts).Empty()) return;
  }
  FDropDown->RollUp(true);
}

void TPopupExplorerTree::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_MOUSEACTIVATE) {
    // The click still reaches the tree, but the pop-up does not become the active window.
    Message.Result = MA_NOACTIVATE;
    return;
  }
  inherited::Dispatch(Message);
}

// --- The drop-down ---

TPopupExplorerDropDown::TPopupExplorerDropDown(TComponent* AOwner) : TPopupTreeDropDown(AOwner, true) {}

TPopupExplorerDropDown::~TPopupExplorerDropDown() { FreePath(); }

TPopupExplorerTree* TPopupExplorerDropDown::CreateTree() { return new TPopupExplorerTree(this); }

TPopupExplorerTree* TPopupExplorerDropDown::Tree() {
  if (FTree) return FTree;
  // Stored before HostTree runs, so a call to Tree() during hosting gets this tree instead of
  // creating a second one.
  FTree = CreateTree();
  FTree->SetDropDown(this);
  HostTree(FTree);
  FTree->SetFileObjects({shell::foFolders, shell::foHidden});
  return FTree;
}

// Leaves FPath nil, so SetPath, DoRollUp and the destructor can each call it whether or not a path
// is held.
void TPopupExplorerDropDown::FreePath() { shell::GlobalPIDLManager->FreeAndNilPIDL(FPath); }

void TPopupExplorerDropDown::SetPath(shell::PItemIDList PIDL) {
  FreePath();
  FPath = shell::GlobalPIDLManager->DuplicatePIDL(PIDL);
}

void TPopupExplorerDropDown::SetComboBoxStyle(TComboBoxStyle Value) {
  if (Value == FComboBoxStyle) return;
  FComboBoxStyle = Value;
  vt::TStringTreeOptions* options = Tree()->TreeOptions();
  const vt::TVTPaintOptions enhanced{vt::toShowButtons, vt::toShowTreeLines};
  options->SetPaintOptions(Value == cbsVETEnhanced ? options->PaintOptions() + enhanced
                                                   : options->PaintOptions() - enhanced);
}

// Goes by the cursor's position and ignores the window passed in. A combo box without a window
// handle owns nothing.
bool TPopupExplorerDropDown::OwnsWindow(HWND) {
  if (!FComboBox || !FComboBox->HandleAllocated()) return false;
  POINT cursor;
  GetCursorPos(&cursor);
  const TPoint p = FComboBox->ScreenToClient(cursor);
  const TRect button = FComboBox->ButtonRect();
  return PtInRect(&button, p);
}

void TPopupExplorerDropDown::PrepareRollDown() {
  inherited::PrepareRollDown();
  TPopupExplorerTree* tree = Tree();
  tree->SetActive(true);
  if (FPath) {
    tree->BrowseToPath(FPath, true, FSelectCurrentFolder, false, false, true);
    // BrowseToPath has just scrolled to the target; with no folder to be selected, the list opens
    // at its top instead.
    if (!FSelectCurrentFolder) tree->ScrollNodeIntoView(tree->GetFirstNode(), false);
  } else if (shell::TNamespace* desktop = shell::SpecialFolderDesktop) {
    tree->BrowseToPath(desktop->AbsolutePIDL(), FSelectCurrentFolder, true, false, false, true);
  }
  // BrowseToPath leaves no node focused, so the focus is set last, to match the selection that
  // arrow keys start from.
  tree->SetFocusedNode(tree->GetFirstSelectedNode());
}

void TPopupExplorerDropDown::DoRollUp(bool Selected) {
  FreePath();
  TPopupExplorerTree* tree = Tree();
  // The selection has to be read before SetActive(false), because closing empties the tree and the
  // node's namespace goes with it.
  if (Selected && FComboBox)
    if (shell::TNamespace* ns = tree->NodeNamespace(tree->GetFirstSelectedNode())) FComboBox->SelectNamespace(ns);
  tree->SetActive(false);
  inherited::DoRollUp(Selected);
}

void TPopupExplorerDropDown::HandleDropDownKey(UINT Msg, WPARAM Key, LPARAM KeyData, bool& Handled) {
  if (Msg != WM_KEYDOWN || Key == VK_RETURN || Key == VK_ESCAPE) return;  // the loop closes for these
  // Tab acts as Down, so it moves through the list rather than closing it as an unlisted key
  // would.
  if (Key == VK_TAB) Key = VK_DOWN;
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_ADD:
    case VK_SUBTRACT: {
      TPopupExplorerTree* tree = Tree();
      if (!tree->GetFirstSelectedNode()) {
        tree->SetNodeSelected(tree->GetFirstNode(), true);
        return;
      }
      // Sent, not posted: the tree has already moved its selection when the next lines scroll to
      // it and refresh the bar.
      SendMessageW(tree->Handle(), WM_KEYDOWN, Key, KeyData);
      tree->ScrollNodeIntoView(tree->GetFirstSelectedNode(), false,
                               tree->TreeOptions()->VETMiscOptions().Contains(toAutoScrollHorz));
      UpdateScrollBar();
      Handled = true;
      return;
    }
    // Any other key closes the list without a choice, and DoRollUp then leaves the combo box
    // untouched.
    default:
      RollUp(false);
      Handled = true;
  }
}

// These defaults have to agree with the values set in code: Indent 10 in the tree's constructor,
// DefaultNodeHeight 17 in HostTree, DropDownCount 8 in the base drop-down's constructor.
QUORVEX_PUBLISHED_DEF(TPopupExplorerOptions,
    QUORVEX_PROPERTY(AnimationSpeed).Default(200), QUORVEX_PROPERTY(AutoScrollTimeFast).Default(10),
    QUORVEX_PROPERTY(AutoScrollTimeSlow).Default(200), QUORVEX_PROPERTY(Background),
    QUORVEX_PROPERTY(BackgroundOffsetX).Default(0), QUORVEX_PROPERTY(BackgroundOffsetY).Default(0),
    QUORVEX_PROPERTY(Color).Type(gui::ColorTypeInfo()).Default(gui::clWindow),
    QUORVEX_PROPERTY(ComboBoxStyle).Default(cbsClassic),
    QUORVEX_PROPERTY(DefaultNodeHeight).Default(17), QUORVEX_PROPERTY(DropDownCount).Default(8),
    QUORVEX_PROPERTY(Indent).Default(10), QUORVEX_PROPERTY(OnEnumFolder),
    QUORVEX_PROPERTY(OnRollDown), QUORVEX_PROPERTY(OnRollUp),
    QUORVEX_PROPERTY(Options).Default(DefaultPopupListOptions))

}  // namespace vet
