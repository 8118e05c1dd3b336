/*
 * Carries a group's state changes to its items and to the owning control, and supplies the layout
 * object, painter and margins the group is shown with. Flag hooks such as CheckSet and
 * VisibilityCleared pass a change down through the items' own setters, and several of them also
 * raise the control's group events. Geometry starts from DisplayRect, which the layout passes
 * store, and takes its margins from GroupPaintInfo. Much of the code also copes with a group that
 * has no owner, by doing less or falling back to defaults.
 */
#include "listview/Group.h"

#include <algorithm>

#include "listview/AccessibleManagers.h"
#include "listview/Item.h"
#include "listview/OwnerEvents.h"
#include "listview/PaintInfo.h"
#include "listview/ViewClasses.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/WinEvents.h"

namespace lv {

// FItems is built in the initializer list, so it already exists when the body's calls reach hooks
// such as CheckSet, which walk it. A null collection gives the items a null owner.
TBriskGroup::TBriskGroup(TBriskCollection* ACollection)
    : TBriskCollectionItem(ACollection),
      FItems(std::make_unique<TBriskItems>(ACollection ? ACollection->OwnerListview() : nullptr, this)) {
  CreateAccessible(TBriskGroupAccessibleManager::StaticClass());
  SetChecked(true);
}

TBriskGroup::~TBriskGroup() = default;

void TBriskGroup::BeforeDestruction() {
  // Set before anything is torn down, so code reached from the calls below can tell that the group
  // is going away.
  Include(esosDestroying);
  SetSelected(false);
  SetFocused(false);
  // The items go while their group is still whole; the emptied collection goes with the group.
  FItems->Clear(true);
  TBriskCollectionItem::BeforeDestruction();
}

int TBriskGroup::ItemCount() const { return FItems->Count(); }

TBriskItem* TBriskGroup::VisibleItem(int Index) const {
  return Index >= 0 && Index < VisibleCount() ? FVisibleItems[size_t(Index)] : nullptr;
}

// Tests the rectangles stored by the last layout pass, in collection order. PtInRect leaves out
// the right and bottom edges, so a point on the border of two adjoining cells belongs to the later
// one, and a rectangle without width or height never matches.
TBriskItem* TBriskGroup::ItemByPoint(gui::TPoint Point) const {
  for (int i = 0; i < FItems->Count(); ++i)
    if (win::PtInRect(&FItems->Items(i)->DisplayRect(), Point)) return FItems->Items(i);
  return nullptr;
}

void TBriskGroup::SetExpanded(bool Value) {
  // CanExpand guards both directions: a group that may not expand cannot be collapsed either.
  if (Value == FExpanded || !CanExpand()) return;
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) {
    FExpanded = Value;
    return;
  }
  owner->BeginUpdate();
  try {
    if (owner->WindowHandle())
      win::NotifyWinEvent(win::EVENT_OBJECT_STATECHANGE, owner->WindowHandle(), win::OBJID_CLIENT, win::CHILDID_SELF);
    // Changed before the events and the rebuild, so handlers and the layout passes both read the
    // new state.
    FExpanded = Value;
    Value ? owner->DoGroupExpand(this) : owner->DoGroupCollapse(this);
    owner->RebuildGroups(true);
  } catch (...) {
    // A throwing handler must not leave the control's update open. The flag is not rolled back:
    // the group keeps the new Expanded value.
    owner->EndUpdate(true);
    throw;
  }
  owner->EndUpdate(true);
}

gui::TClass TBriskGroup::GetDefaultGridClass() const {
  TCustomBriskListview* owner = OwnerListview();
  // The view style indexes a table, so it is range-checked first. A null answer makes Grid() drop
  // its layout object.
  return owner && owner->View() < BriskViewStyleCount ? GroupGridClasses[owner->View()] : nullptr;
}

gui::TClass TBriskGroup::GetDefaultViewClass() const { return TBriskViewGroup::StaticClass(); }

// The control's event picks the class first, then the default for the view style. This is asked on
// every call, and a different class destroys the old object, so a returned pointer should not be
// kept across a view change.
TBriskGridGroup* TBriskGroup::Grid() {
  gui::TClass gridClass = nullptr;
  if (TCustomBriskListview* owner = OwnerListview()) owner->DoGroupCustomGrid(this, owner->View(), gridClass);
  if (!gridClass) gridClass = GetDefaultGridClass();
  if (!gridClass) {
    FGrid.reset();
  } else if (!FGrid || FGrid->ClassType() != gridClass) {
    FGrid.reset();
    FGrid.reset(gridClass->CreateWith<TBriskGridGroup>(this));
  }
  return FGrid.get();
}

TBriskViewGroup* TBriskGroup::View() {
  gui::TClass viewClass = nullptr;
  TCustomBriskListview* owner = OwnerListview();
  if (owner) owner->DoGroupCustomView(this, owner->View(), viewClass);
  if (!viewClass) viewClass = GetDefaultViewClass();
  // Unlike Grid() there is no branch for a null class, so an override of GetDefaultViewClass must
  // return one.
  if (!FView || FView->ClassType() != viewClass) {
    FView.reset();
    FView.reset(viewClass->CreateWith<TBriskViewGroup>(owner));
  }
  return FView.get();
}

// Paint info of the group's own counts only if it is of the group type; otherwise the control's is
// used. The static defaults are shared by all groups without an owner, so writing to them would
// affect each of those.
TBriskPaintInfoBaseGroup* TBriskGroup::GroupPaintInfo() const {
  if (auto* own = dynamic_cast<TBriskPaintInfoBaseGroup*>(OwnPaintInfo())) return own;
  if (OwnerListview()) return OwnerListview()->PaintInfoGroup();
  static TBriskPaintInfoBaseGroup defaults;
  return &defaults;
}

TBriskMargin* TBriskGroup::MarginTop() const { return GroupPaintInfo()->HeaderMargin(); }
TBriskMargin* TBriskGroup::MarginBottom() const { return GroupPaintInfo()->FooterMargin(); }
TBriskMargin* TBriskGroup::MarginLeft() const { return GroupPaintInfo()->LeftMargin(); }
TBriskMargin* TBriskGroup::MarginRight() const { return GroupPaintInfo()->RightMargin(); }

namespace {

// The strip of Group's rectangle that Margin takes at the top or the bottom.
gui::TRect MarginStrip(const TBriskGroup& Group, TBriskMargin* Margin, bool Top) {
  TCustomBriskListview* owner = Group.OwnerListview();
  if (!Margin->Visible() || !owner || !owner->ShowGroupMargins()) return {};
  // For DisplayRect {0, 100, 400, 300} with left 5, right 10 and a top margin of 20, the top strip
  // is {5, 100, 390, 120}; a bottom margin of 8 gives {5, 292, 390, 300}.
  gui::TRect r = Group.DisplayRect();
  r.left += Group.MarginLeft()->RuntimeSize();
  r.right -= Group.MarginRight()->RuntimeSize();
  if (Top)
    r.bottom = r.top + Margin->RuntimeSize();
  else
    r.top = r.bottom - Margin->RuntimeSize();
  return r;
}

}  // namespace

gui::TRect TBriskGroup::BoundsRectTopMargin() const { return MarginStrip(*this, MarginTop(), true); }
gui::TRect TBriskGroup::BoundsRectBottomMargin() const { return MarginStrip(*this, MarginBottom(), false); }

gui::TRect TBriskGroup::ClientRect() const {
  const gui::TRect& r = DisplayRect();
  return {r.left + MarginLeft()->RuntimeSize(), r.top + MarginTop()->RuntimeSize(),
          r.right - MarginRight()->RuntimeSize(), r.bottom - MarginBottom()->RuntimeSize()};
}

gui::TRect TBriskGroup::ClientRectNormal() const {
  gui::TRect r = ClientRect();
  // With a height of 30 and margins of 20 and 15, the bottom lands 5 above the top; it is moved
  // back to the top, leaving an empty rectangle.
  r.bottom = std::max(r.bottom, r.top);
  r.right = std::max(r.right, r.left);
  return r;
}

gui::TCustomImageList* TBriskGroup::GetDefaultImageList(int) const {
  return OwnerListview() ? OwnerListview()->ImagesGroup() : nullptr;
}

bool TBriskGroup::CaptionHitTest(gui::TPoint Point) { return View()->CaptionHitTest(this, Point); }
bool TBriskGroup::SelectionHitRect(const gui::TRect& Rect, bool ImageOnly) {
  return View()->SelectionHitRect(this, Rect, ImageOnly);
}
bool TBriskGroup::SelectionHitPoint(gui::TPoint Point, bool ImageOnly) {
  return View()->SelectionHitPoint(this, Point, ImageOnly);
}

bool TBriskGroup::CanChangeSelection(bool) { return AskOwner(this, &TCustomBriskListview::DoGroupSelectionChanging); }
bool TBriskGroup::CanChangeVisibility(bool) {
  return AskOwner(this, &TCustomBriskListview::DoGroupVisibilityChanging);
}

TBriskPaintInfoBasic* TBriskGroup::GetDefaultPaintInfo() const {
  return OwnerListview() ? OwnerListview()->PaintInfoGroup() : nullptr;
}

void TBriskGroup::Freeing() { TellOwner(this, &TCustomBriskListview::DoGroupFreeing); }

void TBriskGroup::ForEachItem(bool VisibleOnly, void (TBriskCollectionItem::*Setter)(bool), bool Value) {
  for (int i = 0; i < FItems->Count(); ++i)
    if (!VisibleOnly || FItems->Items(i)->Visible()) (FItems->Items(i)->*Setter)(Value);
}

// Checks visible items only, whereas CheckCleared also unchecks the hidden ones.
void TBriskGroup::CheckSet() {
  ForEachItem(true, &TBriskCollectionItem::SetChecked, true);
  InvalidateItem(false);
}

void TBriskGroup::CheckCleared() {
  ForEachItem(false, &TBriskCollectionItem::SetChecked, false);
  InvalidateItem(false);
}

// Items do not get back an earlier state of their own: one disabled individually is enabled along
// with the rest.
void TBriskGroup::EnableSet() {
  ForEachItem(false, &TBriskCollectionItem::SetEnabled, true);
  InvalidateItem(false);
}

void TBriskGroup::EnableCleared() {
  ForEachItem(false, &TBriskCollectionItem::SetEnabled, false);
  InvalidateItem(false);
}

void TBriskGroup::HotSet(gui::TPoint MousePos) {
  if (OwnerListview()) OwnerListview()->DoGroupHotTrack(this, ehsEnable, MousePos);
  InvalidateItem(true);
}

void TBriskGroup::HotCleared() {
  if (OwnerListview()) OwnerListview()->DoGroupHotTrack(this, ehsDisable, {0, 0});
  InvalidateItem(true);
}

// SelectionCleared calls this too, so the control gets the same event for both changes.
void TBriskGroup::SelectionSet() { TellOwner(this, &TCustomBriskListview::DoGroupSelectionChanged); }

// The control is told before the items are shown, while VisibilityCleared hides them before
// telling it.
void TBriskGroup::VisibilitySet() {
  TellOwner(this, &TCustomBriskListview::DoGroupVisibilityChanged);
  ForEachItem(false, &TBriskCollectionItem::SetVisible, true);
}

void TBriskGroup::VisibilityCleared() {
  ForEachItem(false, &TBriskCollectionItem::SetVisible, false);
  TellOwner(this, &TCustomBriskListview::DoGroupVisibilityChanged);
}

void TBriskGroup::Initialize() { TellOwner(this, &TCustomBriskListview::DoGroupInitialize); }

}  // namespace lv
