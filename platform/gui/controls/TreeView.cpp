/*
 * Keeps a tree of node objects and mirrors it in the system's tree-view window while that window
 * exists. A node's FItemId names its window item, and the item's lParam points back to the node.
 * Edits go to the objects and are sent on to the window; DestroyWnd saves selection and expansion
 * into the objects, and CreateWnd builds the items again from them. The user's actions arrive in
 * CNNotify, which asks the Can methods for leave and then reports what happened. FQuiet is raised
 * around work whose notifications must not reach the event handlers.
 */
#include "platform/gui/controls/TreeView.h"

#include <algorithm>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

[[noreturn]] void IndexError(int Index) { throw EListError("List index out of bounds (%d)", {Index}); }

// Counts a node and everything under it.
int Weight(const TTreeNode* Node) {
  int n = 1;
  for (int i = 0; i < Node->Count(); ++i) n += Weight(Node->Item(i));
  return n;
}

}  // namespace

// ---- TTreeNode ------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* Owner, TTreeNode* Parent) : FOwner(Owner), FParent(Parent) {}
TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

// Copies the node's fields into one item record, of which the window takes only those named in
// Mask. A node without a window item needs nothing sent, because InsertWindowItem reads the same
// fields later.
void TTreeNode::UpdateWindowItem(UINT Mask) {
  TCustomTreeView* tree = TreeView();
  if (!FItemId || !tree->HandleAllocated()) return;
  const std::u16string text = Utf8ToUtf16(FText);
  TVITEMW item{};
  item.mask = Mask | TVIF_HANDLE;
  item.hItem = FItemId;
  item.pszText = const_cast<char16_t*>(text.c_str());
  item.iImage = FImageIndex;
  item.iSelectedImage = FSelectedIndex;
  item.cChildren = HasChildren() ? 1 : 0;
  SendMessageW(tree->WindowHandle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeNode::SetText(std::string_view Value) {
  FText = Value;
  UpdateWindowItem(TVIF_TEXT);
}

void TTreeNode::SetImageIndex(int Value) {
  FImageIndex = Value;
  UpdateWindowItem(TVIF_IMAGE);
}

void TTreeNode::SetSelectedIndex(int Value) {
  FSelectedIndex = Value;
  UpdateWindowItem(TVIF_SELECTEDIMAGE);
}

// The flag alone is enough, so a node can show an expand button before its children have been
// added.
bool TTreeNode::HasChildren() const { return FHasChildren || !FChildren.empty(); }

void TTreeNode::SetHasChildren(bool Value) {
  FHasChildren = Value;
  UpdateWindowItem(TVIF_CHILDREN);
}

bool TTreeNode::Expanded() const {
  TCustomTreeView* tree = TreeView();
  // The window knows the state while it exists; FExpanded answers when there is none.
  if (!FItemId || !tree->HandleAllocated()) return FExpanded;
  TVITEMW item{};
  item.mask = TVIF_STATE | TVIF_HANDLE;
  item.hItem = FItemId;
  item.stateMask = TVIS_EXPANDED;
  SendMessageW(tree->WindowHandle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.state & TVIS_EXPANDED;
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

// Expands or collapses one node, and with Recurse everything below it. A refusal by CanExpand or
// CanCollapse stops only this node; the recursion still goes on to its children.
void TTreeNode::ExpandItem(bool Expand, bool Recurse) {
  TCustomTreeView* tree = TreeView();
  if (Expand ? tree->CanExpand(this) : tree->CanCollapse(this)) {
    FExpanded = Expand;
    if (FItemId && tree->HandleAllocated()) {
      // The events are raised directly by the calls around this block, so notifications from the
      // window are muted to keep them from firing twice.
      ++tree->FQuiet;
      SendMessageW(tree->WindowHandle(), TVM_EXPAND, Expand ? TVE_EXPAND : TVE_COLLAPSE,
                   reinterpret_cast<LPARAM>(FItemId));
      --tree->FQuiet;
    }
    if (Expand) tree->Expand(this);
    else tree->Collapse(this);
  }
  if (!Recurse) return;
  // Goes by index and reads the size again each round, because handlers may add children while the
  // loop runs, which would invalidate iterators.
  for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->ExpandItem(Expand, true);
}

void TTreeNode::Expand(bool Recurse) { ExpandItem(true, Recurse); }
void TTreeNode::Collapse(bool Recurse) { ExpandItem(false, Recurse); }

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool Value) {
  if (Value) TreeView()->SetSelected(this);
  else if (Selected()) TreeView()->SetSelected(nullptr);
}

TTreeNode* TTreeNode::getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }

TTreeNode* TTreeNode::getNextSibling() const {
  const auto& siblings = FOwner->SiblingsOf(FParent);
  const size_t i = size_t(Index()) + 1;
  return i < siblings.size() ? siblings[i].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  const int i = Index();
  return i > 0 ? FOwner->SiblingsOf(FParent)[size_t(i - 1)].get() : nullptr;
}

// Steps through the tree from top to bottom: the first child, else the next sibling of the node or
// of its nearest ancestor that has one. With roots A and B, and A1 and A2 under A, the order is A,
// A1, A2, B, then nullptr.
TTreeNode* TTreeNode::GetNext() const {
  if (TTreeNode* child = getFirstChild()) return child;
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* sibling = n->getNextSibling()) return sibling;
  return nullptr;
}

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

// Searches the siblings one by one, so the cost grows with their number; getNextSibling,
// getPrevSibling and GetNext pay it too.
int TTreeNode::Index() const {
  const auto& siblings = FOwner->SiblingsOf(FParent);
  const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& s) { return s.get() == this; });
  return int(it - siblings.begin());
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FChildren[size_t(Index)].get();
}

// The node is freed by this call and must not be used afterwards.
void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::MakeVisible() {
  TCustomTreeView* tree = TreeView();
  if (FItemId && tree->HandleAllocated())
    SendMessageW(tree->WindowHandle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItemId));
}

// ---- TTreeNodes -----------------------------------------------------------------------

TTreeNodes::~TTreeNodes() = default;

// Gives the list itself and not a copy, so insertions and removals through it change the tree. A
// null Parent stands for the top level.
std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* Parent) {
  return Parent ? Parent->FChildren : FRoots;
}

// The common path of the adding methods. Position must lie between 0 and the number of siblings,
// which the callers see to by passing 0, the size or an existing index.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, size_t Position, std::string_view S) {
  auto& siblings = SiblingsOf(Parent);
  auto owned = std::make_unique<TTreeNode>(this, Parent);
  TTreeNode* node = owned.get();
  node->FText = S;
  siblings.insert(siblings.begin() + ptrdiff_t(Position), std::move(owned));
  ++FCount;
  // Also updates the parent's window item, so that its expand button appears.
  if (Parent && !Parent->FHasChildren) Parent->SetHasChildren(true);
  // If the parent has no item yet, the node waits: InsertWindowItem brings in the whole subtree
  // when the parent is inserted.
  if (FOwner->HandleAllocated() && (!Parent || Parent->FItemId)) {
    TTreeNode* before = node->getPrevSibling();
    FOwner->InsertWindowItem(node, before ? before->FItemId : TVI_FIRST);
  }
  return node;
}

// Appends at the end of Sibling's level, not directly after it; a null Sibling means the top
// level.
TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, std::string_view S) {
  TTreeNode* parent = Sibling ? Sibling->FParent : nullptr;
  return InsertAt(parent, SiblingsOf(parent).size(), S);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, std::string_view S) {
  return InsertAt(Parent, SiblingsOf(Parent).size(), S);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, std::string_view S) { return InsertAt(Parent, 0, S); }

// Puts the new node in front of Sibling, or at the end of the top level without one.
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, std::string_view S) {
  if (!Sibling) return Add(nullptr, S);
  return InsertAt(Sibling->FParent, size_t(Sibling->Index()), S);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node || Node->FOwner != this) return;
  // The window lets go first: its notifications may still look at the node.
  if (Node->FItemId && FOwner->HandleAllocated())
    SendMessageW(FOwner->WindowHandle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->FItemId));
  // The saved selection may be the node or lie anywhere under it; left in place, it would point to
  // freed memory when CreateWnd restores it.
  for (const TTreeNode* p = FOwner->FSavedSelection; p; p = p->FParent)
    if (p == Node) FOwner->FSavedSelection = nullptr;
  // Counted while the subtree is still whole: a node with two leaves takes off 3.
  FCount -= Weight(Node);
  auto& siblings = SiblingsOf(Node->FParent);
  const auto it = siblings.begin() + Node->Index();
  // Taken out of the list before it is freed, so the list is in order again when the node and its
  // subtree go at the end of the method.
  std::unique_ptr<TTreeNode> gone = std::move(*it);
  siblings.erase(it);
}

void TTreeNodes::Clear() {
  if (FOwner->HandleAllocated()) {
    // The window is emptied before the nodes are freed, since its items point to them. Selection
    // changes on the way are muted, but CNNotify still clears each FItemId.
    ++FOwner->FQuiet;
    SendMessageW(FOwner->WindowHandle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    --FOwner->FQuiet;
  }
  FOwner->FSavedSelection = nullptr;
  FRoots.clear();
  FCount = 0;
}

void TTreeNodes::BeginUpdate() {
  // Calls nest, and only the outermost one turns drawing off.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageW(FOwner->WindowHandle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  // A surplus call is ignored, and inner calls only count down.
  if (FUpdateCount == 0 || --FUpdateCount > 0 || !FOwner->HandleAllocated()) return;
  SendMessageW(FOwner->WindowHandle(), WM_SETREDRAW, TRUE, 0);
  // Changes made while drawing was off have not been painted.
  FOwner->Invalidate();
}

TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index < 0 || Index >= FCount) IndexError(Index);
  TTreeNode* node = GetFirstNode();
  // Walks from the first node on each call, so going through the whole tree is cheaper with
  // GetNext.
  for (int i = 0; i < Index; ++i) node = node->GetNext();
  return node;
}

// ---- TCustomTreeView ------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner), FTreeNodes(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  // Clicks arrive as NM_CLICK and NM_DBLCLK from the window.
  FControlStyle.Exclude(csClickEvents);
  FImageChangeLink.OnChange = [this](TObject*) { UpdateImages(); };
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  DestroyComponents();
  // Destroying the window first keeps its deletion notifications away from freed nodes.
  if (HandleAllocated()) {
    // Not lowered again, as the object is going away; FItemId is still cleared by the deletion
    // notifications while the nodes are alive.
    ++FQuiet;
    DestroyWindowHandle();
  }
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_TREEVIEWA);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  // These flags are fixed at creation here, which is why SetStyleFlag recreates the window.
  Params.Style |= (FShowButtons ? TVS_HASBUTTONS : 0) | (FShowLines ? TVS_HASLINES : 0) |
                  (FShowRoot ? TVS_LINESATROOT : 0) | (FHideSelection ? 0 : TVS_SHOWSELALWAYS) |
                  (FRowSelect ? TVS_FULLROWSELECT : 0) | TVS_DISABLEDRAGDROP;
}

void TCustomTreeView::CreateWnd() {
  inherited::CreateWnd();
  UpdateColors();
  UpdateImages();
  // Restoring expansion and selection is no action of the user's, so no events are raised for it.
  ++FQuiet;
  InsertWindowItems(nullptr);
  // Possible only after the insertion, which gives the node its FItemId.
  if (FSavedSelection)
    SendMessageW(WindowHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FSavedSelection->FItemId));
  FSavedSelection = nullptr;
  --FQuiet;
}

void TCustomTreeView::DestroyWnd() {
  // Selection and expansion are read while the window can still answer. Once it is gone the item
  // handles mean nothing, so they are cleared at the end.
  FSavedSelection = Selected();
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->GetNext()) n->FExpanded = n->Expanded();
  ++FQuiet;
  inherited::DestroyWnd();
  --FQuiet;
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->GetNext()) n->FItemId = nullptr;
}

void TCustomTreeView::InsertWindowItem(TTreeNode* Node, HTREEITEM After) {
  const std::u16string text = Utf8ToUtf16(Node->FText);
  TVINSERTSTRUCTW is{};
  is.hParent = Node->FParent ? Node->FParent->FItemId : TVI_ROOT;
  is.hInsertAfter = After;
  is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
  is.item.pszText = const_cast<char16_t*>(text.c_str());
  is.item.iImage = Node->FImageIndex;
  is.item.iSelectedImage = Node->FSelectedIndex;
  is.item.cChildren = Node->HasChildren() ? 1 : 0;
  // The address stays valid while the sibling lists grow, because they hold the nodes through
  // unique_ptr.
  is.item.lParam = reinterpret_cast<LPARAM>(Node);
  Node->FItemId = reinterpret_cast<HTREEITEM>(SendMessageW(WindowHandle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&is)));
  InsertWindowItems(Node);
}

// The children of Parent (top-level nodes for nil), then their expanded state.
void TCustomTreeView::InsertWindowItems(TTreeNode* Parent) {
  auto& nodes = FTreeNodes->SiblingsOf(Parent);
  for (auto& n : nodes) InsertWindowItem(n.get(), TVI_LAST);
  // Done after the children are in, as an item without children has nothing to expand.
  if (Parent && Parent->FExpanded)
    SendMessageW(WindowHandle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Parent->FItemId));
}

TTreeNode* TCustomTreeView::NodeOf(HTREEITEM Item) const {
  if (!Item || !HandleAllocated()) return nullptr;
  TVITEMW item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = Item;
  return SendMessageW(WindowHandle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))
             ? reinterpret_cast<TTreeNode*>(item.lParam)
             : nullptr;
}

TTreeNode* TCustomTreeView::Selected() const {
  if (!HandleAllocated()) return FSavedSelection;
  return NodeOf(reinterpret_cast<HTREEITEM>(SendMessageW(WindowHandle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (!HandleAllocated()) {
    FSavedSelection = Value;
    return;
  }
  // Not muted by FQuiet, so a selection made by code goes through CanChange and Change like the
  // user's.
  SendMessageW(WindowHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->FItemId : nullptr));
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  if (!HandleAllocated()) return nullptr;
  TVHITTESTINFO hit{{X, Y}, 0, nullptr};
  SendMessageW(WindowHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // Only the icon and the label count; the expand button, the indent and the space beside the
  // label give nullptr.
  return hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL) ? NodeOf(hit.hItem) : nullptr;
}

void TCustomTreeView::SetStyleFlag(bool& Flag, bool Value) {
  if (Flag == Value) return;
  Flag = Value;
  // DestroyWnd and CreateWnd carry the nodes, selection and expansion over to the new window.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  LinkImageList(this, FImages, Value, FImageChangeLink);
  UpdateImages();
}

void TCustomTreeView::UpdateColors() {
  if (!HandleAllocated()) return;
  SendMessageW(WindowHandle(), TVM_SETBKCOLOR, 0, LPARAM(ColorToRGB(Color())));
  SendMessageW(WindowHandle(), TVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
}

void TCustomTreeView::UpdateImages() {
  if (!HandleAllocated()) return;
  HIMAGELIST list = FImages ? FImages->Handle() : nullptr;
  SendMessageW(WindowHandle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // Forgotten first, so that UpdateImages sends a null list and the window drops the old handle.
    FImages = nullptr;
    UpdateImages();
  }
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  OnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) { OnChange(this, Node); }

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  OnExpanding(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) { OnExpanded(this, Node); }

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) { OnCollapsed(this, Node); }

void TCustomTreeView::CNNotify(TMessage& Message) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
  const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(Message.LParam);
  switch (hdr->code) {
    case NM_CLICK: Click(); return;
    case NM_DBLCLK: DblClick(); return;
    case TVN_DELETEITEMW:
      // Handled ahead of the FQuiet test, because the item handle must be dropped even when events
      // are muted.
      if (TTreeNode* node = reinterpret_cast<TTreeNode*>(nm->itemOld.lParam)) node->FItemId = nullptr;
      return;
  }
  if (FQuiet || ComponentState().Contains(csDestroying)) return;
  switch (hdr->code) {
    case TVN_SELCHANGINGW:
      // A nonzero result refuses the change, hence the negation. The node is null when the
      // selection is being cleared.
      Message.Result = !CanChange(reinterpret_cast<TTreeNode*>(nm->itemNew.lParam));
      return;
    case TVN_SELCHANGEDW: Change(reinterpret_cast<TTreeNode*>(nm->itemNew.lParam)); return;
    case TVN_ITEMEXPANDINGW: {
      auto* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
      Message.Result = !(nm->action == TVE_EXPAND ? CanExpand(node) : CanCollapse(node));
      return;
    }
    case TVN_ITEMEXPANDEDW: {
      auto* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
      // Stored before the event, so the field already matches what the handler is told.
      node->FExpanded = nm->action == TVE_EXPAND;
      if (node->FExpanded) Expand(node);
      else Collapse(node);
      return;
    }
  }
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY && Message.LParam) {
    CNNotify(Message);
    return;
  }
  inherited::Dispatch(Message);
  // Comes after the inherited handling, so the colours sent are those in force once it has run.
  if (Message.Msg == CM_COLORCHANGED || Message.Msg == CM_FONTCHANGED) UpdateColors();
}

QUORVEX_PUBLISHED_DEF(TTreeView, QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Enabled).Default(true),
                                 QUORVEX_PROPERTY(HideSelection).Default(true), QUORVEX_PROPERTY(Images),
                                 QUORVEX_PROPERTY(ReadOnly).Default(false), QUORVEX_PROPERTY(RowSelect).Default(false),
                                 QUORVEX_PROPERTY(ShowButtons).Default(true), QUORVEX_PROPERTY(ShowLines).Default(true),
                                 QUORVEX_PROPERTY(ShowRoot).Default(true), QUORVEX_PROPERTY(TabOrder),
                                 QUORVEX_PROPERTY(TabStop).Default(true), QUORVEX_PROPERTY(Visible).Default(true),
                                 QUORVEX_EVENT(OnChange), QUORVEX_EVENT(OnChanging), QUORVEX_EVENT(OnClick),
                                 QUORVEX_EVENT(OnCollapsed), QUORVEX_EVENT(OnCollapsing), QUORVEX_EVENT(OnDblClick),
                                 QUORVEX_EVENT(OnExpanded), QUORVEX_EVENT(OnExpanding))

}  // namespace gui
