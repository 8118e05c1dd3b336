/*
 * Places the column headers of a list view side by side, works out the header's height and tracks
 * the hot and pressed columns. Two orders exist: the collection's index order, used for stepping
 * from column to column, and the display order by Position, which a rebuild sorts out before it
 * hands out rectangles. A structural change in the columns triggers that rebuild. Hit tests read
 * the stored rectangles, so they reflect the last rebuild.
 */
#include "listview/Header.h"

#include <algorithm>

#include "listview/AccessibleManagers.h"
#include "listview/Column.h"
#include "listview/ViewClasses.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/user/Paint.h"
#include "shell/drawing/ControlQueries.h"

namespace lv {

// The header passes itself while it is still being constructed, so its pointer is just stored here
// and not used.
TBriskColumns::TBriskColumns(TCustomBriskListview* AOwner, TBriskHeader* AHeader)
    : TBriskCollection(AOwner), FHeader(AHeader) {
  SetItemClass(TBriskColumn::StaticClass());
}

TBriskColumn* TBriskColumns::Columns(int Index) const { return static_cast<TBriskColumn*>(Items(Index)); }

void TBriskColumns::DoStructureChange() { FHeader->Rebuild(false); }

TBriskColumn* TBriskColumns::ColumnByPoint(gui::TPoint Point) const {
  // Hidden columns are tested as well, but a rebuild gives them rectangles without width, which
  // contain no point.
  for (int i = 0; i < Count(); ++i)
    if (win::PtInRect(&Items(i)->DisplayRect(), Point)) return Columns(i);
  return nullptr;
}

TBriskHeader::TBriskHeader(TCustomBriskListview* AOwner)
    : TBriskOwnedPersistent(AOwner),
      FColumns(std::make_unique<TBriskColumns>(AOwner, this)),
      FFont(std::make_unique<gui::TFont>()) {}

TBriskHeader::~TBriskHeader() {
  // The accessible manager was created with a pointer to this header, so it is detached first.
  // FPositions holds plain pointers into the collection and is emptied before the columns go.
  DetachAccessible(FAccessible.Get());
  FPositions.clear();
  FColumns.reset();
}

void TBriskHeader::CreateAccessible() {
  if (!FAccessible) FAccessible = static_cast<gui::TInterfacedObject*>(new TBriskHeaderAccessibleManager(this));
}

TBriskColumn* TBriskHeader::FirstColumn() const { return FColumns->Count() ? FColumns->Columns(0) : nullptr; }

TBriskColumn* TBriskHeader::NextColumn(TBriskColumn* Column) const {
  // Without a column, next becomes the count, so the result is nullptr rather than the first
  // column.
  const int next = Column ? Column->Index() + 1 : FColumns->Count();
  return next < FColumns->Count() ? FColumns->Columns(next) : nullptr;
}

// First by index, which need not be the leftmost on screen, since that depends on Position.
TBriskColumn* TBriskHeader::FirstVisibleColumn() const {
  TBriskColumn* column = FirstColumn();
  while (column && !column->Visible()) column = NextColumn(column);
  return column;
}

void TBriskHeader::RebuildPositions() {
  FPositions.clear();
  for (int i = 0; i < FColumns->Count(); ++i) FPositions.push_back(FColumns->Columns(i));
  // The stable sort keeps columns with equal positions in index order: positions 2, 0, 0 give the
  // columns 1, 2, 0.
  std::stable_sort(FPositions.begin(), FPositions.end(),
                   [](TBriskColumn* a, TBriskColumn* b) { return a->Position() < b->Position(); });
}

// Summed in 64 bits and kept within the coordinate range: many wide columns add up beyond 32.
int TBriskHeader::TotalWidth() const {
  int64_t width = 0;
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Columns(i)->Visible()) width += FColumns->Columns(i)->Width();
  return win::gdi::ClampCoord(width);
}

void TBriskHeader::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

// With automatic sizing FHeight is the minimum. For FHeight 20 and a margin of 6, a font 16 high
// gives 22, while one 13 high gives 19 and so leaves 20.
int TBriskHeader::CalcHeight() const {
  if (!FAutoSize) return FHeight;
  TCustomBriskListview* owner = OwnerListview();
  gui::TCanvas* canvas = owner && owner->HandleAllocated() ? shell::PrepareControlCanvas(owner) : nullptr;
  // The screen's device context stands in until the control has a window handle. It is declared
  // before the selected font, so the font is deselected before the context is released.
  const win::WindowDc screen(nullptr, canvas ? nullptr : win::GetDC(nullptr));
  const win::HDC dc = canvas ? canvas->Handle() : screen.get();
  int height = FHeight;
  const win::SelectedObject font(dc, FFont->Handle());
  win::TEXTMETRICW metrics{};
  if (win::GetTextMetricsW(dc, &metrics) && FAutoSizeMargin + metrics.tmHeight > FHeight)
    height = FAutoSizeMargin + metrics.tmHeight;
  return height;
}

int TBriskHeader::RuntimeHeight() const {
  // A hidden header, or one not in view, takes no height.
  return FVisible && OwnerListview() && OwnerListview()->HeaderInView() ? CalcHeight() : 0;
}

gui::TRect TBriskHeader::HeaderRect() const {
  return {0, 0, OwnerListview() ? OwnerListview()->ClientWidth() : 0, RuntimeHeight()};
}

void TBriskHeader::SetHotColumn(TBriskColumn* Value) {
  if (Value == FHotColumn) return;
  // The old column is told before the new one, and FHotColumn changes after both calls, so it
  // still names the old column while they run.
  if (FHotColumn) FHotColumn->SetHot(false, {0, 0});
  if (Value) Value->SetHot(true, {0, 0});
  FHotColumn = Value;
}

void TBriskHeader::SetDropDownHotColumn(TBriskColumn* Value) {
  if (Value == FDropDownHotColumn) return;
  if (FDropDownHotColumn) {
    TBriskColumnDropDownButton* button = FDropDownHotColumn->DropDownButton();
    // Clears the three lowest state bits and keeps the rest: 0x0B becomes 0x08. The new column
    // below gets bit 0x01 added to its state.
    button->SetState(uint8_t(button->State() & ~0x07));
    FDropDownHotColumn->InvalidateItem(true);
  }
  FDropDownHotColumn = Value;
  if (Value) {
    Value->DropDownButton()->SetState(uint8_t(Value->DropDownButton()->State() | 0x01));
    Value->InvalidateItem(true);
  }
}

void TBriskHeader::SetPressedColumn(TBriskColumn* Value) {
  if (Value == FPressedColumn) return;
  FPressedColumn = Value;
  // While updates are being held back, the new value is stored without invalidating anything.
  if (OwnerListview() && OwnerListview()->UpdateCount() == 0 && FirstColumn()) FirstColumn()->InvalidateItem(false);
}

// Columns side by side in display order, the hidden ones without width.
void TBriskHeader::Rebuild(bool) {
  RebuildPositions();
  std::vector<TBriskCollectionItem*>& visible = FColumns->VisibleList();
  visible.clear();
  int64_t x = 0;  // as in TotalWidth
  for (TBriskColumn* column : FPositions) {
    // The left edge is taken before x moves on. Widths 100, a hidden 50 and 80 give 0 to 100, 100
    // to 100 and 100 to 180. The sum itself stays unclamped, and just the stored edges are
    // limited.
    const int left = win::gdi::ClampCoord(x);
    x += column->Visible() ? column->Width() : 0;
    column->SetDisplayRect({left, 0, win::gdi::ClampCoord(x), FHeight});
    if (column->Visible()) visible.push_back(column);
  }
}

}  // namespace lv

