/*
 * Keeps the tree header's settings and height and works out which part of it to repaint. The
 * header lies in the non-client area above the tree's client area, so its rectangles start in
 * window coordinates and are moved to client ones for repainting and hit tests, and a new height
 * makes Windows recalculate the frame. While the tree loads, the main and sort column are stored
 * unchecked, and Loaded then fixes column positions and clamps the main column. The dispatchers
 * pass decisions to the tree's event handlers and hand back their answers.
 */
#include "tree/TreeHeader.h"

#include <algorithm>

#include "platform/win/Kernel.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTDragImage.h"

namespace vt {
using namespace gui;
using namespace win;

// --- Fixed-area constraints ---

void TVTFixedAreaConstraints::SetPercent(int Index, uint8_t Value) {
  Value = std::min<uint8_t>(Value, 100);
  if (FPercent[Index] == Value) return;
  FPercent[Index] = Value;
  // Maxima are 0 and 1, their minima 2 and 3.
  if (Index < 2) {
    // Lowering a maximum pulls its minimum down: with maximum 50 and minimum 30, setting the
    // maximum to 20 makes both 20. A maximum of 0 means no limit and leaves the minimum alone.
    if (Value > 0 && FPercent[Index + 2] > Value) FPercent[Index + 2] = Value;
  } else if (FPercent[Index - 2] != 0 && Value > FPercent[Index - 2]) {
    // Raising a minimum lifts a maximum that is set: 60 against a maximum of 50 makes both 60.
    FPercent[Index - 2] = Value;
  }
  FHeader->ConstraintsChanged();
}

void TVTFixedAreaConstraints::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TVTFixedAreaConstraints*>(Source);
  if (!source) return inherited::Assign(Source);
  // Copied as a whole instead of through SetPercent, because the source's pairs already fit
  // together; the header is then told once, not once per value.
  std::copy(std::begin(source->FPercent), std::end(source->FPercent), std::begin(FPercent));
  FHeader->ConstraintsChanged();
}

const TPersistent* TVTFixedAreaConstraints::GetOwner() const { return FHeader; }

// --- The header ---

TVTHeader::TVTHeader(TComponent* AOwner)
    : FOwner(static_cast<TBaseVirtualTree*>(AOwner)),
      FFont(std::make_unique<TFont>()),
      FFixedAreaConstraints(std::make_unique<TVTFixedAreaConstraints>(this)) {
  FFont->OnChange = TNotifyEvent([this](TObject*) { RepaintHeader(); });
  FImageChangeLink.OnChange = Bind(this, &TVTHeader::HeaderImagesChanged);
  FDragImage = std::make_unique<TVTDragImage>(FOwner);
  FDragImage->SetOpacity(140);
  FDragImage->SetBiasBefore(-50);
  FDragImage->SetBiasAfter(0);
  FDragImage->SetFadeOut(false);
}

TVTHeader::~TVTHeader() {
  // The columns go while FColumns is still set. reset() makes the pointer null before it deletes,
  // so a Columns() call during that deletion would create a new collection.
  if (FColumns) FColumns->ClearColumns();
  FColumns.reset();
  LinkImageList(FOwner, FImages, nullptr, FImageChangeLink);
}

TVirtualTreeColumns* TVTHeader::Columns() const {
  // Made on first use, even for const callers, so merely asking for the count creates the
  // collection.
  if (!FColumns) FColumns.reset(ColumnsClass()->CreateWith<TVirtualTreeColumns>(const_cast<TVTHeader*>(this)));
  return FColumns.get();
}

void TVTHeader::SetColumns(const TVirtualTreeColumns* Value) { Columns()->Assign(Value); }

bool TVTHeader::TreeLoading() const { return FOwner->ComponentState().Contains(csLoading); }

void TVTHeader::HeaderImagesChanged(TObject*) {
  if (!FOwner->ComponentState().Contains(csDestroying)) RepaintHeader();
}

void TVTHeader::SetAutoSizeIndex(int Value) {
  if (FAutoSizeIndex == Value) return;
  FAutoSizeIndex = Value;
  if (FOptions.Contains(hoAutoResize)) Columns()->FitAutoSizeColumn(false);
}

void TVTHeader::SetBackground(TColor Value) {
  if (FBackground == Value) return;
  FBackground = Value;
  RepaintHeader();
}

void TVTHeader::SetDefaultHeight(int Value) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  Value = std::clamp(Value, FMinHeight, std::max(FMinHeight, FMaxHeight));
  // The height follows the default only while both are equal, so this is tested before
  // FDefaultHeight changes. With both at 17, a new default of 20 moves the height too; a height of
  // 30 would stay.
  if (FHeight == FDefaultHeight) SetHeight(Value);
  FDefaultHeight = Value;
}

void TVTHeader::SetFont(const TFont* Value) {
  FFont->Assign(Value);
  // A font set explicitly ends the use of the tree's font.
  FParentFont = false;
}

void TVTHeader::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  // Copies the tree's font at once; switching the flag off keeps the font as it is.
  if (FParentFont) FFont->Assign(FOwner->Font());
}

// Before the window exists the value waits unclamped for ApplyFixedAreaConstraints. The height
// percentages are of the tree's total height and win over MinHeight and MaxHeight.
void TVTHeader::SetHeight(int Value) {
  if (!FOwner->HandleAllocated()) {
    FHeight = Value;
    FStates.Include(hstNeedScaling);
    return;
  }
  // The header is outside the client area, so the two heights add up. A client height of 383 and a
  // header of 17 make 400; MaxHeightPercent 10 then caps the header at 40, and a request for 60
  // gives 40.
  const int total = FOwner->ClientHeight() + FHeight;
  const int maxPct = FFixedAreaConstraints->MaxHeightPercent(), minPct = FFixedAreaConstraints->MinHeightPercent();
  const int maxPx = total * maxPct / 100, minPx = total * minPct / 100;
  int lower = FMinHeight, upper = FMaxHeight;
  // Percentages may cross the pixel limits: with MinHeight 50 and a cap of 40 the lower bound
  // drops to 40.
  if (maxPct > 0) lower = std::min(lower, maxPx);
  if (minPct > 0) upper = std::max(upper, minPx);
  Value = std::min(std::max(Value, lower), upper);
  if (minPct > 0) Value = std::max(Value, minPx);
  if (maxPct > 0) Value = std::min(Value, maxPx);
  if (Value == FHeight) return;
  FHeight = Value;
  if (!TreeLoading() && !FStates.Contains(hstScaling)) RefreshHeaderFrame();
  FOwner->Invalidate();
  UpdateWindow(FOwner->Handle());
}

void TVTHeader::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  LinkImageList(FOwner, FImages, Value, FImageChangeLink);
  if (!TreeLoading()) RepaintHeader();
}

void TVTHeader::SetMainColumn(TColumnIndex Value) {
  // The columns may not have been read yet, so the index cannot be checked here.
  if (TreeLoading()) {
    FMainColumn = Value;
    return;
  }
  const int count = Columns()->Count();
  // An index out of range moves to the nearest column: with three columns, 7 becomes 2.
  Value = count == 0 ? NoColumn : std::clamp(Value, 0, count - 1);
  if (Value == FMainColumn) return;
  FMainColumn = Value;
  FOwner->MainColumnChanged();
  // Without extended focus the focused column follows the main column.
  if (!FOwner->TreeOptionsObject()->SelectionOptions().Contains(toExtendedFocus)) FOwner->SetFocusedColumn(Value);
  FOwner->Invalidate();
}

void TVTHeader::SetMaxHeight(int Value) {
  FMaxHeight = std::max(Value, FMinHeight);
  // Setting the present height again brings it within the new limits; once the window exists, a
  // height that already fits changes nothing.
  SetHeight(FHeight);
}

void TVTHeader::SetMinHeight(int Value) {
  FMinHeight = std::clamp(Value, 0, FMaxHeight);
  SetHeight(FHeight);
}

void TVTHeader::SetOptions(TVTHeaderOptions Value) {
  const TVTHeaderOptions old = FOptions;
  FOptions = Value;
  const auto changed = [&](TVTHeaderOption o) { return old.Contains(o) != Value.Contains(o); };
  if (changed(hoAutoResize) && HasColumns()) {
    Columns()->FitAutoSizeColumn(false);
    if (FOwner->HandleAllocated()) {
      FOwner->RefreshHorizontalScrollBar(false);
      if (Value.Contains(hoAutoResize)) FOwner->Invalidate();
    }
  }
  if (TreeLoading() || !FOwner->HandleAllocated()) return;
  // Showing or hiding the header changes the size of the non-client area, so the frame has to be
  // recalculated; a repaint alone would keep the old client area.
  if (changed(hoVisible)) RefreshHeaderFrame();
  RepaintHeader();
  FOwner->Invalidate();
}

void TVTHeader::SetSortColumn(TColumnIndex Value) {
  if (TreeLoading())
    FSortColumn = Value;
  else
    DoSetSortColumn(Value);
}

void TVTHeader::SetSortDirection(TSortDirection Value) {
  if (FSortDirection == Value) return;
  FSortDirection = Value;
  RepaintHeader();
  if (FOwner->TreeOptionsObject()->AutoOptions().Contains(toAutoSort) && FOwner->UpdateCount() == 0)
    FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TVTHeader::SetStyle(TVTHeaderStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (!TreeLoading()) RepaintHeader();
}

void TVTHeader::DoSetSortColumn(TColumnIndex Value) {
  Value = std::clamp(Value, NoColumn, Columns()->Count() - 1);
  if (Value == FSortColumn) return;
  // The old column is redrawn before the field changes and the new one after, so both cells show
  // the right sort state.
  if (FSortColumn >= 0) RepaintHeader(FSortColumn);
  FSortColumn = Value;
  if (FSortColumn >= 0) RepaintHeader(FSortColumn);
  if (FOwner->TreeOptionsObject()->AutoOptions().Contains(toAutoSort) && FOwner->UpdateCount() == 0)
    FOwner->SortTree(FSortColumn, FSortDirection, true);
}

TColumnIndex TVTHeader::GetMainColumn() const { return Columns()->Count() == 0 ? NoColumn : FMainColumn; }

bool TVTHeader::ColumnAllowsFocus(TColumnIndex Column) const {
  return Columns()->ColumnIndexValid(Column) && Columns()->ItemAt(Column)->Options().Contains(coAllowFocus);
}

void TVTHeader::ClampMainColumn() {
  const int count = Columns()->Count();
  FMainColumn = count == 0 ? NoColumn : std::clamp(FMainColumn, 0, count - 1);
}

TShiftState TVTHeader::KeyShiftState() {
  TShiftState shift;
  // A negative result means the high bit is set, that is, the key is down.
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
  return shift;
}

namespace {

// R moved from the tree window's coordinates to its client coordinates.
TRect WindowToClient(HWND Window, TRect R) {
  RECT window{};
  GetWindowRect(Window, &window);
  POINT origin{0, 0};
  ClientToScreen(Window, &origin);
  // Shifts by the distance between the window's corner and the client area's. With corners at
  // (100, 50) and (102, 69) the shift is (-2, -19), so a header from row 2 to 19 of the window
  // becomes -17 to 0: in client coordinates the header has negative y.
  OffsetRect(&R, window.left - origin.x, window.top - origin.y);
  return R;
}

}  // namespace

void TVTHeader::RepaintHeader(TColumnIndex Column, bool ExpandToBorder) {
  if (!FOptions.Contains(hoVisible) || !FOwner->HandleAllocated()) return;
  const TRect header = FOwner->HeaderRect();
  TRect r = header;
  // An index that names no column leaves r as the whole header.
  if (Columns()->ColumnIndexValid(Column)) {
    const TVirtualTreeColumn* column = Columns()->ItemAt(Column);
    r = column->HeaderCellRect();
    // Fixed columns do not scroll, so just the others move by the scroll offset.
    if (!column->Options().Contains(coFixed)) r = RectOffset(r, -FOwner->EffectiveOffsetX(), 0);
    const bool rightToLeft = FOwner->UseRightToLeftAlignment();
    if (rightToLeft) r = RectOffset(r, FOwner->ComputeRTLOffset(false), 0);
    // A new width moves the columns after this one, so the area runs on to the header's end on
    // that side: the right, or the left when reading right to left.
    if (ExpandToBorder) {
      if (FOptions.Contains(hoFullRepaintOnResize)) {
        r.left = header.left;
        r.right = header.right;
      } else if (rightToLeft) {
        r.left = header.left;
      } else {
        r.right = header.right;
      }
    }
  }
  r = WindowToClient(FOwner->Handle(), r);
  RedrawWindow(FOwner->Handle(), &r, nullptr,
               RDW_INVALIDATE | RDW_VALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_FRAME);
}

void TVTHeader::RefreshHeaderFrame() {
  if (!FOwner->HandleAllocated()) return;
  // Done first, so the rectangle is current when SWP_FRAMECHANGED makes Windows ask for the client
  // area again. The window is neither moved nor resized.
  FOwner->UpdateHeaderRect();
  SetWindowPos(FOwner->Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING | SWP_NOSIZE |
                   SWP_NOZORDER);
}

TRect TVTHeader::ClientHeaderRect() const {
  if (!FOwner->HandleAllocated()) return {};
  return WindowToClient(FOwner->Handle(), FOwner->HeaderRect());
}

bool TVTHeader::PointInHeader(TPoint P) const {
  const TRect r = ClientHeaderRect();
  return PtInRect(&r, P);
}

bool TVTHeader::PointOnHeightSplitter(TPoint P) const {
  // In client coordinates the header's lower edge is near 0, so this quick test spares the
  // rectangle work for points farther away.
  if (P.y < -2 || P.y > 2 || !FOptions.Contains(hoVisible) || !FOwner->HandleAllocated()) return false;
  TRect r = FOwner->HeaderRect();
  r.bottom += 2;
  r = WindowToClient(FOwner->Handle(), r);
  return PtInRect(&r, P);
}

void TVTHeader::ConstraintsChanged() {
  // Without a window the limits cannot be worked out yet, so the flag keeps the request open.
  FStates.Include(hstNeedScaling);
  if (FOwner->HandleAllocated()) ApplyFixedAreaConstraints();
}

// --- Dispatchers ---

void TVTHeader::DoAfterAutoFitColumn(TColumnIndex Column) { FOwner->OnAfterAutoFitColumn(this, Column); }
void TVTHeader::DoAfterColumnWidthTracking(TColumnIndex Column) { FOwner->OnAfterColumnWidthTracking(this, Column); }
void TVTHeader::DoAfterHeaderHeightTracking() { FOwner->OnAfterHeaderHeightTracking(this); }

bool TVTHeader::DoBeforeAutoFitColumn(TColumnIndex Column, TSmartAutoFitType SmartAutoFitType) {
  // Set before the call, so the answer is yes when no handler objects.
  bool allowed = true;
  FOwner->OnBeforeAutoFitColumn(this, Column, SmartAutoFitType, allowed);
  return allowed;
}

void TVTHeader::DoBeforeColumnWidthTracking(TColumnIndex Column, TShiftState Shift) {
  FOwner->OnBeforeColumnWidthTracking(this, Column, Shift);
}

void TVTHeader::DoBeforeHeaderHeightTracking(TShiftState Shift) {
  FOwner->OnBeforeHeaderHeightTracking(this, Shift);
}

bool TVTHeader::DoColumnWidthDblClickResize(TColumnIndex Column, TPoint P, TShiftState Shift) {
  bool allowed = true;
  FOwner->OnColumnWidthDblClickResize(this, Column, Shift, P, allowed);
  return allowed;
}

bool TVTHeader::DoColumnWidthTracking(TColumnIndex Column, TShiftState Shift, TPoint& TrackPoint, TPoint P) {
  bool allowed = true;
  // TrackPoint returns to the caller with the handler's changes, while P is a copy and does not.
  FOwner->OnColumnWidthTracking(this, Column, Shift, TrackPoint, P, allowed);
  return allowed;
}

TPopupMenu* TVTHeader::DoGetPopupMenu(TColumnIndex Column, TPoint P) {
  TPopupMenu* menu = nullptr;
  bool askParent = true;
  // The null node marks a request that belongs to no node. The sender is the tree here, not the
  // header.
  FOwner->OnGetPopupMenu(FOwner, nullptr, Column, P, askParent, menu);
  return menu;
}

bool TVTHeader::DoHeaderHeightTracking(TPoint& P, TShiftState Shift) {
  bool allowed = true;
  FOwner->OnHeaderHeightTracking(this, P, Shift, allowed);
  return allowed;
}

bool TVTHeader::DoHeaderHeightDblClickResize(TPoint& P, TShiftState Shift) {
  bool allowed = true;
  FOwner->OnHeaderHeightDblClickResize(this, P, Shift, allowed);
  return allowed;
}

bool TVTHeader::DoSplitterResizeQuery(TPoint P, TColumnIndex Column, bool Allowed) {
  FOwner->OnCanSplitterResizeColumn(this, P, Column, Allowed);
  return Allowed;
}

// --- The frame's hooks ---

void TVTHeader::ForgetComponent(TComponent* AComponent) {
  // Clearing the fields keeps later painting and popups from using a component the header has to
  // forget.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TVTHeader::Loaded() {
  Columns()->FixPositions();
  // SetMainColumn stored the index unchecked during loading; by now the columns are there to clamp
  // it against.
  ClampMainColumn();
  if (FOwner->TreeOptionsObject()->AutoOptions().Contains(toAutoBidiColumnOrdering))
    Columns()->ReorderByDirection(FOwner->UseRightToLeftAlignment());
}

void TVTHeader::ChangeScale(int M, int D) {
  if (M == D) return;
  // MulDiv rounds to the nearest: 17 scaled from 96 to 144 is 25.5 and becomes 26. The field is
  // set directly, so the height limits are not applied here.
  FHeight = win::MulDiv(FHeight, M, D);
  FDefaultHeight = win::MulDiv(FDefaultHeight, M, D);
  // A font taken from the tree is not scaled here.
  if (!FParentFont) FFont->SetSize(win::MulDiv(FFont->Size(), M, D));
}

void TVTHeader::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TVTHeader*>(Source);
  if (!source) return inherited::Assign(Source);
  SetAutoSizeIndex(source->FAutoSizeIndex);
  SetBackground(source->FBackground);
  // Columns come before the main and sort column, whose setters clamp to the column count.
  SetColumns(source->Columns());
  SetFont(source->FFont.get());
  FFixedAreaConstraints->Assign(source->FFixedAreaConstraints.get());
  SetHeight(source->FHeight);
  SetImages(source->FImages);
  SetMainColumn(source->GetMainColumn());
  SetOptions(source->FOptions);
  // Has to follow SetFont, which always clears FParentFont; the other way round the copied flag
  // would be lost.
  SetParentFont(source->FParentFont);
  FPopupMenu = source->FPopupMenu;
  SetSortColumn(source->FSortColumn);
  SetSortDirection(source->FSortDirection);
  SetStyle(source->FStyle);
  ApplyFixedAreaConstraints();
}

const TPersistent* TVTHeader::GetOwner() const { return FOwner; }

QUORVEX_PUBLISHED_DEF(TVTFixedAreaConstraints,
    QUORVEX_PROPERTY(MaxHeightPercent).Default(0), QUORVEX_PROPERTY(MaxWidthPercent).Default(0),
    QUORVEX_PROPERTY(MinHeightPercent).Default(0), QUORVEX_PROPERTY(MinWidthPercent).Default(0))

QUORVEX_PUBLISHED_DEF(TVTHeader,
    QUORVEX_PROPERTY(AutoSizeIndex), QUORVEX_PROPERTY(Background).Type(gui::ColorTypeInfo()).Default(gui::clBtnFace),
    // The tree writes the columns as its own "Columns".
    QUORVEX_PROPERTY(Columns).Stored(false),
    QUORVEX_PROPERTY(DefaultHeight), QUORVEX_PROPERTY(Font).Stored(QUORVEX_STORED(IsFontStored)),
    QUORVEX_READONLY(FixedAreaConstraints),
    QUORVEX_PROPERTY(Height).Default(17), QUORVEX_PROPERTY(Images),
    QUORVEX_PROPERTY(MainColumn).Stored(QUORVEX_STORED(HasColumns)), QUORVEX_PROPERTY(MaxHeight).Default(10000),
    QUORVEX_PROPERTY(MinHeight).Default(10), QUORVEX_PROPERTY(Options).Default(DefaultHeaderOptions),
    QUORVEX_PROPERTY(ParentFont).Default(false), QUORVEX_PROPERTY(PopupMenu),
    QUORVEX_PROPERTY(SortColumn).Default(-1), QUORVEX_PROPERTY(SortDirection).Default(sdAscending),
    QUORVEX_PROPERTY(Style).Default(hsThickButtons))

}  // namespace vt
