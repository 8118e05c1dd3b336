/*
 * Links an item's state to the control: the CanChange methods put the question to the control's
 * events, and the Set and Cleared methods update the selection manager and check count, raise the
 * changed event and repaint. Layout, hit tests and painting go to the painter that View() keeps
 * for the current style, and both repainting and scrolling start from the rectangles it computes.
 * An item may have no control, so the state handlers test OwnerListview() or go through helpers.
 * During teardown BeforeDestruction sets the destroying flag first, and several handlers read it
 * to skip their repaint.
 */
#include "listview/Item.h"

#include <cmath>

#include "listview/AccessibleManagers.h"
#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/Group.h"
#include "listview/Header.h"
#include "listview/OwnerEvents.h"
#include "listview/PaintInfo.h"
#include "listview/ViewClasses.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "shell/drawing/ControlQueries.h"
#include "shell/drawing/PainterRects.h"

namespace lv {

TBriskItem::TBriskItem(TBriskCollection* ACollection) : TBriskCollectionItem(ACollection) {
  CreateAccessible(TBriskItemAccessibleManager::StaticClass());
}

// Does nothing when the group was already dropped, for example by VisibilityCleared, because
// SetSelectionGroup returns early when the pointer does not change.
TBriskItem::~TBriskItem() { ReleaseSelectionGroup(); }

// Clears the pointers to this item held by the control's drag, edit, selection and search objects,
// which would otherwise dangle. Each is compared first, so a pointer to another item stays.
void TBriskItem::BeforeDestruction() {
  // Set before anything else, so that handlers run by the steps below find Destroying() true.
  Include(esosDestroying);
  if (TCustomBriskListview* owner = OwnerListview()) {
    if (owner->DragSelect()->MarkerItem == this) owner->DragSelect()->MarkerItem = nullptr;
    if (owner->EditManager()->Item == this) owner->EditManager()->Item = nullptr;
    TBriskSelectionManager* selection = owner->Selection();
    if (selection->AnchorItem() == this) selection->SetAnchorItem(nullptr);
    if (selection->FocusedItem() == this) selection->SetFocusedItem(nullptr);
    TBriskIncrementalSearch* search = owner->IncrementalSearch();
    if (search->SearchItem() == this) search->SetSearchItem(nullptr);
    if (search->LastSearchItem == this) search->LastSearchItem = nullptr;
  }
  // Done here and not in the destructor, where virtual calls no longer reach derived classes.
  SetVisible(false);
  TBriskCollectionItem::BeforeDestruction();
}

// The cast gives null for a collection of another class as well as for no collection, so callers
// must expect an item without a group.
TBriskGroup* TBriskItem::OwnerGroup() const {
  const auto* items = dynamic_cast<const TBriskItems*>(Collection());
  return items ? items->OwnerGroup() : nullptr;
}

gui::TCustomImageList* TBriskItem::GetDefaultStateImageList() const {
  return OwnerListview() ? OwnerListview()->ImagesState() : nullptr;
}

gui::TClass TBriskItem::GetDefaultViewClass() const {
  TCustomBriskListview* owner = OwnerListview();
  // The range test keeps the view style inside the ItemViewClasses table; a style past its end
  // gets the base painter.
  if (!owner || owner->View() >= BriskViewStyleCount) return TBriskViewItem::StaticClass();
  return ItemViewClasses[owner->View()];
}

TBriskViewItem* TBriskItem::View() {
  gui::TClass viewClass = nullptr;
  // viewClass goes in as null, so a handler that leaves it alone gets the default class.
  if (TCustomBriskListview* owner = OwnerListview()) owner->DoItemCustomView(this, owner->View(), viewClass);
  if (!viewClass) viewClass = GetDefaultViewClass();
  // The classes are compared for identity: a painter of a derived class is replaced too. Replacing
  // destroys the old painter, so don't keep a pointer from View() across a later call.
  if (!FView || FView->ClassType() != viewClass) {
    FView.reset();
    FView.reset(viewClass->CreateWith<TBriskViewItem>(OwnerGroup()));
  }
  return FView.get();
}

namespace {

// Position of the item along a grid axis of Cells cells.
int GridPos(const TBriskItem& Item, int Cells) {
  // The test on Cells also prevents a modulo by zero. Visible index 7 with 3 cells gives 7 % 3 =
  // 1.
  if (!Item.Visible() || Cells <= 0) return -1;
  return Item.VisibleIndexInGroup() % Cells;
}

}  // namespace

int TBriskItem::ColumnPos() const {
  TBriskGroup* group = OwnerGroup();
  TBriskGridGroup* grid = group ? group->Grid() : nullptr;
  return GridPos(*this, grid ? grid->CellColumns() : 0);
}

int TBriskItem::RowPos() const {
  TBriskGroup* group = OwnerGroup();
  TBriskGridGroup* grid = group ? group->Grid() : nullptr;
  return GridPos(*this, grid ? grid->CellRows() : 0);
}

void TBriskItem::ItemRectArray(TBriskColumn* Column, gui::TCanvas* Canvas, TBriskRectArrayObject& RectArray) {
  // The caption is looked up by the column's Index, not by its display position.
  if (TBriskViewItem* view = View())
    view->Layout(this, Column, RectArray, Column ? GetCaptions(Column->Index()) : Caption(), Canvas);
  else
    RectArray = {};
}

gui::TRect TBriskItem::ItemRect(TBriskColumn* Column, int Kind) { return View()->ItemRect(this, Column, Kind); }

void TBriskItem::Paint(TBriskColumn* Column, bool Force, const gui::TRect& Rect, gui::TCanvas* Canvas) {
  View()->Paint(this, Column, Force, Rect, Canvas);
}

void TBriskItem::SetSelectionGroup(TBriskSelectionGroup* Value) {
  if (Value == FSelectionGroup) return;
  TBriskSelectionGroup* previous = FSelectionGroup;
  // The field changes before the old group is released, so the item no longer points to a group
  // that the release may end. The early return above keeps the count unchanged for the same group.
  FSelectionGroup = Value;
  if (Value) Value->AddRef();
  if (previous) previous->Release();
}

bool TBriskItem::AllowDrag(gui::TPoint Point) { return View()->AllowDrag(this, Point); }
bool TBriskItem::CaptionHitTest(gui::TPoint Point) { return View()->CaptionHitTest(this, Point); }
bool TBriskItem::SelectionHitRect(const gui::TRect& Rect, bool ImageOnly) {
  return View()->SelectionHitRect(this, Rect, ImageOnly);
}
bool TBriskItem::SelectionHitPoint(gui::TPoint Point, bool ImageOnly) {
  return View()->SelectionHitPoint(this, Point, ImageOnly);
}

void TBriskItem::InvalidateItem(bool ImmediateUpdate) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner || !owner->WindowHandle()) return;
  TBriskScrollManager* scroll = owner->Scrollbars();
  // The client area is brought into content coordinates because DisplayRect is kept in those. An
  // item outside it returns before the costlier layout.
  gui::TRect overlap = scroll->MapWindowToContent(owner->ClientRect(), true);
  if (!win::IntersectRect(&overlap, &overlap, &DisplayRect())) return;
  TBriskRectArrayObject rects;
  ItemRectArray(nullptr, owner->ViewCanvas(), rects);
  // The union covers what the painter marks outside the cell; the result goes back to window
  // coordinates for the invalidation.
  const gui::TRect area = scroll->MapContentToWindow(win::RectUnion(rects.InvalidateArea, DisplayRect()), true);
  shell::InvalidateControlRect(owner, &area, ImmediateUpdate);
}

void TBriskItem::MakeVisible(int Position) {
  TCustomBriskListview* owner = OwnerListview();
  if (!Visible() || !owner || !owner->WindowHandle()) return;
  // The bars first: a list that just grew may only now need one, which takes client room
  // and moves the cells that flow across it. The cell is taken after that.
  owner->Scrollbars()->UpdateScrollBars(false, true);
  TBriskRectArrayObject rects;
  ItemRectArray(owner->Header()->FirstVisibleColumn(), owner->ViewCanvas(), rects);
  const gui::TRect b = rects.CellBounds;
  const gui::TRect v = owner->ViewportRect();
  // An item already wholly in the viewport stays put, even when Position asks for top or centre.
  if (shell::RectContainsRect(v, b)) return;
  const int h = owner->Header()->RuntimeHeight();
  const int cw = owner->ClientWidth(), ch = owner->ClientHeight();
  TBriskScrollManager* scroll = owner->Scrollbars();
  switch (Position) {
    case 0:
      scroll->SetOffsetY(b.top);
      scroll->SetOffsetX(b.left);
      break;
    case 1:
      // The header height h is taken off because content starts below the header. With ch 300, h
      // 20 and an item 40 high, the top goes 150 - 20 - 20 = 110 below the header, so its middle
      // is at 150 in the client area.
      scroll->SetOffsetY(b.top - int(std::nearbyint(ch / 2.0 - gui::RectHeight(b) / 2.0 - h)));
      scroll->SetOffsetX(b.left - int(std::nearbyint(cw / 2.0 - gui::RectWidth(b) / 2.0)));
      break;
    case 2:
      // With b.bottom 500, h 20 and ch 300 the offset is 220: the item ends 280 below the header,
      // at the client's lower edge.
      scroll->SetOffsetY(b.bottom + h - ch);
      scroll->SetOffsetX(b.right - cw);
      break;
    case 3:
      // The lower edge is tested first, so an item that sticks out at both ends is aligned by its
      // bottom.
      if (v.bottom < b.bottom)
        scroll->SetOffsetY(b.bottom + h - ch);
      else if (b.top < v.top)
        scroll->SetOffsetY(b.top);
      // Sideways, either overhang aligns the left edge, so the start of a wide item is what shows.
      if (v.right < b.right || b.left < v.left) scroll->SetOffsetX(b.left);
      break;
    default:
      break;
  }
}

bool TBriskItem::CanChangeCheck(bool) {
  // A disabled item refuses without the event being raised.
  return Enabled() && AskOwner(this, &TCustomBriskListview::DoItemCheckChanging);
}
bool TBriskItem::CanChangeEnable(bool) { return AskOwner(this, &TCustomBriskListview::DoItemEnableChanging); }
bool TBriskItem::CanChangeFocus(bool) { return AskOwner(this, &TCustomBriskListview::DoItemFocusChanging); }
bool TBriskItem::CanChangeSelection(bool) { return AskOwner(this, &TCustomBriskListview::DoItemSelectionChanging); }

bool TBriskItem::CanChangeVisibility(bool NewValue) {
  TBriskGroup* group = OwnerGroup();
  // An item can't be shown inside a hidden group, and the event is not asked. Hiding is not
  // restricted this way.
  if (NewValue && group && !group->Visible()) return false;
  return AskOwner(this, &TCustomBriskListview::DoItemVisibilityChanging);
}

TBriskPaintInfoBasic* TBriskItem::GetDefaultPaintInfo() const {
  return OwnerListview() ? OwnerListview()->PaintInfoItem() : nullptr;
}

void TBriskItem::Freeing() { TellOwner(this, &TCustomBriskListview::DoItemFreeing); }

void TBriskItem::CheckSet() {
  if (TCustomBriskListview* owner = OwnerListview()) {
    // Counted before the event, so a handler reads a CheckedCount that includes this item.
    ++owner->CheckManager()->CheckedCount;
    owner->DoItemCheckChanged(this);
  }
  InvalidateItem(false);
}

void TBriskItem::CheckCleared() {
  if (TCustomBriskListview* owner = OwnerListview()) {
    // The count goes down even while the item is being destroyed; only the repaint is skipped.
    --owner->CheckManager()->CheckedCount;
    owner->DoItemCheckChanged(this);
  }
  if (!Destroying()) InvalidateItem(false);
}

void TBriskItem::EnableSet() {
  TellOwner(this, &TCustomBriskListview::DoItemEnableChanged);
  InvalidateItem(false);
}

void TBriskItem::EnableCleared() {
  // A disabled item leaves its merged selection group before the event is raised.
  ReleaseSelectionGroup();
  TellOwner(this, &TCustomBriskListview::DoItemEnableChanged);
  if (!Destroying()) InvalidateItem(false);
}

void TBriskItem::RepaintSelection() {
  TCustomBriskListview* owner = OwnerListview();
  if (owner && owner->Selection()->MergeSelections) {
    // The groups are rebuilt before the repaint, so that painting finds the new ones.
    owner->Selection()->BuildSelectionGroups(false);
    shell::InvalidateControlRect(owner, nullptr, false);
  } else {
    InvalidateItem(false);
  }
}

void TBriskItem::FocusSet() {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  // The event comes before the manager learns of the new focused item; in FocusCleared the manager
  // is updated first.
  owner->DoItemFocusChanged(this);
  owner->Selection()->SetFocusedItem(this);
  RepaintSelection();
}

void TBriskItem::FocusCleared() {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  // Another item may already hold the focus, and its entry must not be wiped.
  if (owner->Selection()->FocusedItem() == this) owner->Selection()->SetFocusedItem(nullptr);
  owner->DoItemFocusChanged(this);
  if (Destroying()) return;
  // The painter marks a focused item's area; repaint that one.
  Include(esosFocused);
  // The flag is back only for this call, which lays the item out as focused; it must be off again
  // afterwards, or the item would stay focused.
  InvalidateItem(false);
  Exclude(esosFocused);
  if (owner->Selection()->MergeSelections) shell::InvalidateControlRect(owner, nullptr, false);
}

void TBriskItem::GhostedSet() {
  if (!Destroying()) InvalidateItem(false);
}

void TBriskItem::HotSet(gui::TPoint MousePos) {
  if (OwnerListview()) OwnerListview()->DoItemHotTrack(this, ehsEnable, MousePos);
  InvalidateItem(true);
}

void TBriskItem::HotCleared() {
  // Leaving has no mouse position to pass on, so handlers get (0, 0).
  if (OwnerListview()) OwnerListview()->DoItemHotTrack(this, ehsDisable, {0, 0});
  InvalidateItem(true);
}

void TBriskItem::SelectionSet() {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  // The manager is updated before the event, so a handler sees the new selection.
  owner->Selection()->ItemSelected(this);
  owner->DoItemSelectionChanged(this);
  RepaintSelection();
}

void TBriskItem::SelectionCleared() {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  owner->Selection()->ItemUnselected(this);
  owner->DoItemSelectionChanged(this);
  if (!Destroying()) RepaintSelection();
}

void TBriskItem::VisibilitySet() {
  if (TCustomBriskListview* owner = OwnerListview()) {
    // The groups are rebuilt before the event is raised.
    owner->RebuildGroups(false);
    owner->DoItemVisibilityChanged(this);
  }
}

void TBriskItem::VisibilityCleared() {
  ReleaseSelectionGroup();
  // Hiding shares the rebuild and the event with showing, so a handler must read the item's state
  // to tell them apart.
  VisibilitySet();
}

void TBriskItem::Initialize() {
  // The event runs before the flag is set here.
  TellOwner(this, &TCustomBriskListview::DoItemInitialize);
  Include(esosInitialized);
}

}  // namespace lv
