/*
 * Keeps the state of one list column and passes its changes on to the control that owns it.
 * Setters store the value, then repaint the header strip or the control, or rebuild the layout,
 * depending on what the value affects. Painting geometry and hit tests go to a view object that is
 * created on demand and replaced when the wanted view class changes. Permission checks and change
 * notices are routed to the owner's column events. A column may have no owner, so methods that
 * need one test for it first.
 */
#include "listview/Column.h"

#include <algorithm>

#include "listview/AccessibleManagers.h"
#include "listview/ControlObjects.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/OwnerEvents.h"
#include "listview/PaintInfo.h"
#include "listview/ViewClasses.h"
#include "shell/drawing/CheckBounds.h"
#include "shell/drawing/ControlQueries.h"
#include "shell/drawing/TextDrawing.h"

namespace lv {

TBriskColumn::TBriskColumn(TBriskCollection* ACollection)
    : TBriskCollectionItem(ACollection),
      FBkGndColor(gui::clNone),
      FDropDownButton(std::make_unique<TBriskColumnDropDownButton>(this)),
      FPosition(ACollection ? ACollection->Count() : 0) {
  CreateAccessible(TBriskColumnAccessibleManager::StaticClass());
}

TBriskColumn::~TBriskColumn() = default;

// Clears the places in the owner that may still point at this column: focus, hot, drop-down hot,
// edit and pressed. This must happen while the owner can still be reached, so the base class runs
// last. Without an owner only the destroying flag is set before the base call.
void TBriskColumn::BeforeDestruction() {
  Include(esosDestroying);
  if (TCustomBriskListview* owner = OwnerListview()) {
    if (owner->Selection()->FocusedColumnRef() == this) owner->Selection()->SetFocusedColumn(nullptr);
    TBriskHeader* header = owner->Header();
    if (header->HotColumn() == this) header->SetHotColumn(nullptr);
    if (header->DropDownHotColumn() == this) header->SetDropDownHotColumn(nullptr);
    if (owner->EditManager()->Column == this) owner->EditManager()->Column = nullptr;
    if (header->PressedColumn() == this) header->SetPressedColumn(nullptr);
    // The collection has already let go of the column.
    header->RebuildPositions();
  }
  TBriskCollectionItem::BeforeDestruction();
}

TBriskHeader* TBriskColumn::Header() const { return OwnerListview() ? OwnerListview()->Header() : nullptr; }

gui::TClass TBriskColumn::GetDefaultViewClass() const { return TBriskViewColumn::StaticClass(); }

// The view class is asked for on each call, so a handler may switch painters at run time. A
// pointer kept from an earlier call dies once the class changes; fetch it afresh instead of
// storing it.
TBriskViewColumn* TBriskColumn::View() {
  gui::TClass viewClass = nullptr;
  TCustomBriskListview* owner = OwnerListview();
  if (owner) owner->DoColumnCustomView(this, viewClass);
  if (!viewClass) viewClass = GetDefaultViewClass();
  if (!FView || FView->ClassType() != viewClass) {
    // Drops the old painter before the new one is built, so two never exist together, and a failed
    // creation leaves null, which makes the next call try again.
    FView.reset();
    FView.reset(viewClass->CreateWith<TBriskViewColumn>(owner));
  }
  return FView.get();
}

void TBriskColumn::SetAlignment(gui::TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  InvalidateItem(false);
}

void TBriskColumn::SetBkGndColor(gui::TColor Value) {
  if (Value == FBkGndColor) return;
  FBkGndColor = Value;
  TCustomBriskListview* owner = OwnerListview();
  // Repaints the whole client area, since a column's background is not confined to the header
  // strip. Nothing is requested without a window or while an update is open.
  if (owner && owner->WindowHandle() && owner->UpdateCount() == 0) shell::InvalidateControlRect(owner, nullptr, false);
}

gui::TColor TBriskColumn::Color() const {
  const auto* info = dynamic_cast<const TBriskPaintInfoColumn*>(PaintInfo());
  return info ? info->Color() : gui::clBtnFace;
}

void TBriskColumn::SetColor(gui::TColor Value) {
  if (auto* info = dynamic_cast<TBriskPaintInfoColumn*>(PaintInfo())) info->SetColor(Value);
}

// Moves the column and closes the gap it leaves, keeping positions distinct. With columns at 0, 1,
// 2 and 3, moving the last to 1 gives low 1, high 3 and shift 1: those at 1 and 2 go to 2 and 3,
// then this one takes 1.
void TBriskColumn::SetPosition(int Value) {
  TBriskCollection* columns = Collection();
  if (!columns) return;
  Value = std::clamp(Value, 0, std::max(columns->Count() - 1, 0));
  if (columns->Count() == 1) {
    FPosition = 0;
    return;
  }
  if (Value != FPosition) {
    const int low = std::min(Value, FPosition), high = std::max(Value, FPosition);
    const int shift = FPosition < Value ? -1 : 1;
    for (TBriskCollectionItem* item : columns->List()) {
      auto* column = static_cast<TBriskColumn*>(item);
      if (column != this && column->FPosition >= low && column->FPosition <= high) column->FPosition += shift;
    }
    FPosition = Value;
  }
  // Runs even when the clamped position equals the old one, so the call can serve to force a
  // structure change.
  columns->DoStructureChange();
}

void TBriskColumn::SetSortDirection(TBriskSortDirection Value) {
  if (Value == FSortDirection) return;
  FSortDirection = Value;
  InvalidateItem(false);
  TCustomBriskListview* owner = OwnerListview();
  // Clearing the direction only repaints. A real direction also focuses the column, and does so
  // before the sort starts.
  if (Value == esdNone || !owner) return;
  owner->Selection()->SetFocusedColumn(this);
  if (owner->Sort()->AutoSort && FAutoSortOnClick) owner->Sort()->SortAll(false);
}

void TBriskColumn::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = std::clamp(Value, 0, MaxColumnWidth);
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  owner->Header()->Rebuild(false);
  // In the report views the scrollable width is the header's total width, which is right only
  // after the rebuild above.
  if (owner->View() == elsReport || owner->View() == elsReportThumb) {
    gui::TRect view = owner->Scrollbars()->ViewRect();
    view.right = owner->Header()->TotalWidth();
    owner->Scrollbars()->SetViewRect(view, true);
  }
}

// Measures item texts only, not the column's own caption. A text 60 wide with a 16 wide first
// image and an indent of 4 needs 60 + 8 + 16 + 4 = 88, plus check box and spacing if the column
// has one.
void TBriskColumn::AutoSizeToFit() {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  gui::TCanvas* canvas = shell::PrepareControlCanvas(owner);
  const int column = Index();
  int widest = 0;
  TBriskGroups* groups = owner->Groups();
  for (int g = 0; g < groups->Count(); ++g) {
    TBriskItems* items = groups->Groups(g)->Items();
    for (int i = 0; i < items->Count(); ++i) {
      TBriskItem* item = items->Items(i);
      TBriskViewItem* view = item->View();
      // The font is prepared first and the paint event comes second, so a font the handler sets is
      // the one measured.
      view->PrepareFont(item, column, canvas, false);
      owner->DoItemPaintText(item, column, canvas);
      int width = shell::TextExtentOnCanvas(item->GetCaptions(column), canvas).cx + 8;
      int imageHeight = 0, imageWidth = 0;
      view->ImageExtent(item, this, 0, imageHeight, imageWidth);
      if (imageWidth > 0) width += imageWidth + ImageIndent();
      view->ImageExtent(item, this, 1, imageHeight, imageWidth);
      if (imageWidth > 0) width += imageWidth;
      if (CheckKind() != 0 && shell::CheckBoundManager)
        width += gui::RectWidth(shell::CheckBoundManager->GetCheckBounds(CheckExtent())) + CheckSpacing();
      widest = std::max(widest, width);
    }
  }
  // Holds the groups in one update while the width changes. The catch block closes it too, so a
  // throwing call cannot leave the groups locked.
  groups->BeginUpdate();
  try {
    SetWidth(widest);
    if (owner->Selection()->ReportRowSelect) groups->Rebuild(true);
  } catch (...) {
    groups->EndUpdate(true);
    throw;
  }
  groups->EndUpdate(true);
}

namespace {

// Reads the control's shared settings directly, not through PaintInfo() as Color does. A column
// without an owner gets one static set of defaults, so the reference stays valid either way.
const TBriskPaintInfoColumn& ColumnPaintInfo(const TBriskColumn& Column) {
  static const TBriskPaintInfoColumn defaults;
  return Column.OwnerListview() ? *Column.OwnerListview()->PaintInfoColumn() : defaults;
}

}  // namespace

uint8_t TBriskColumn::ImagePosition() const { return ColumnPaintInfo(*this).ImagePosition; }
uint8_t TBriskColumn::SortGlyphAlign() const { return ColumnPaintInfo(*this).SortGlyphAlign; }
int TBriskColumn::SortGlyphIndent() const { return ColumnPaintInfo(*this).SortGlyphIndent; }
uint8_t TBriskColumn::HeaderStyle() const { return ColumnPaintInfo(*this).HeaderStyle; }

gui::TCustomImageList* TBriskColumn::GetDefaultImageList(int) const { return Header() ? Header()->Images() : nullptr; }

bool TBriskColumn::CaptionHitTest(gui::TPoint Point) { return View()->CaptionHitTest(this, Point); }
bool TBriskColumn::SelectionHitRect(const gui::TRect& Rect, bool ImageOnly) {
  return View()->SelectionHitRect(this, Rect, ImageOnly);
}
bool TBriskColumn::SelectionHitPoint(gui::TPoint Point, bool ImageOnly) {
  return View()->SelectionHitPoint(this, Point, ImageOnly);
}

// The strip spans the full client width because a change in one column is not tracked to its own
// rectangle.
void TBriskColumn::InvalidateItem(bool ImmediateUpdate) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner || owner->UpdateCount() > 0 || !owner->WindowHandle()) return;
  const gui::TRect strip{0, 0, owner->ClientWidth(), owner->Header()->RuntimeHeight()};
  shell::InvalidateControlRect(owner, &strip, ImmediateUpdate);
}

void TBriskColumn::MakeVisible(int Position) {
  TCustomBriskListview* owner = OwnerListview();
  if (!Visible() || !owner || !owner->WindowHandle()) return;
  TBriskRectArrayObject rects;
  View()->Layout(this, rects);
  const gui::TRect b = rects.CellBounds;
  const gui::TRect v = owner->ViewportRect();
  // A column already wholly inside the viewport causes no scrolling, whatever Position asks for.
  if (v.left <= b.left && b.right <= v.right) return;
  TBriskScrollManager* scroll = owner->Scrollbars();
  const int vw = gui::RectWidth(v), bw = gui::RectWidth(b);
  switch (Position) {
    case 0:
    case 3:
      if (b.left > v.left) scroll->SetOffsetX(b.left);
      break;
    case 1:
      // Centres the column: left edge 400, width 100 and a viewport 200 wide give 400 - 50 = 350,
      // leaving 50 on both sides. A column as wide as the viewport or wider is not centred.
      if (vw > bw) scroll->SetOffsetX(b.left - (vw - bw) / 2);
      break;
    case 2:
      // Lines up the right edges: a right edge at 500 and a viewport 200 wide give 300.
      scroll->SetOffsetX(b.right - vw);
      break;
    default:
      break;
  }
}

// The requested value is not passed on; these five checks hand over only the column and the event
// to ask.
bool TBriskColumn::CanChangeCheck(bool) { return AskOwner(this, &TCustomBriskListview::DoColumnCheckChanging); }
bool TBriskColumn::CanChangeEnable(bool) { return AskOwner(this, &TCustomBriskListview::DoColumnEnableChanging); }
bool TBriskColumn::CanChangeFocus(bool) { return AskOwner(this, &TCustomBriskListview::DoColumnFocusChanging); }
bool TBriskColumn::CanChangeSelection(bool) { return AskOwner(this, &TCustomBriskListview::DoColumnSelectionChanging); }
bool TBriskColumn::CanChangeVisibility(bool) {
  return AskOwner(this, &TCustomBriskListview::DoColumnVisibilityChanging);
}

TBriskPaintInfoBasic* TBriskColumn::GetDefaultPaintInfo() const {
  return OwnerListview() ? OwnerListview()->PaintInfoColumn() : nullptr;
}

// The header routes the matching Cleared methods for check, enable, focus and selection here as
// well, so a handler must read the column to learn the new state.
void TBriskColumn::Freeing() { TellOwner(this, &TCustomBriskListview::DoColumnFreeing); }
void TBriskColumn::CheckSet() { TellOwner(this, &TCustomBriskListview::DoColumnCheckChanged); }
void TBriskColumn::EnableSet() { TellOwner(this, &TCustomBriskListview::DoColumnEnableChanged); }
void TBriskColumn::FocusSet() { TellOwner(this, &TCustomBriskListview::DoColumnFocusChanged); }
void TBriskColumn::SelectionSet() { TellOwner(this, &TCustomBriskListview::DoColumnSelectionChanged); }
void TBriskColumn::Initialize() { TellOwner(this, &TCustomBriskListview::DoColumnInitialize); }

void TBriskColumn::VisibilitySet() {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  owner->BeginUpdate();
  owner->DoColumnVisibilityChanged(this);
  owner->EndUpdate(false);
}

}  // namespace lv
