#include "listview/Header.h"

#include <algorithm>

#include "listview/Column.h"

namespace lv {

TBriskColumns::TBriskColumns(TCustomBriskListview* AOwner, TBriskHeader* AHeader)
    : TBriskCollection(AOwner), FHeader(AHeader) {
  SetItemClass(TBriskColumn::StaticClass());
}

TBriskColumn* TBriskColumns::Columns(int Index) const { return static_cast<TBriskColumn*>(Items(Index)); }

void TBriskColumns::DoStructureChange() { FHeader->Rebuild(false); }

TBriskHeader::TBriskHeader(TCustomBriskListview* AOwner)
    : TBriskOwnedPersistent(AOwner), FColumns(std::make_unique<TBriskColumns>(AOwner, this)) {}

TBriskHeader::~TBriskHeader() {
  FPositions.clear();
  FColumns.reset();
}

TBriskColumn* TBriskHeader::FirstColumn() const { return FColumns->Count() ? FColumns->Columns(0) : nullptr; }

TBriskColumn* TBriskHeader::NextColumn(TBriskColumn* Column) const {
  const int next = Column ? Column->Index() + 1 : FColumns->Count();
  return next < FColumns->Count() ? FColumns->Columns(next) : nullptr;
}

TBriskColumn* TBriskHeader::FirstVisibleColumn() const {
  TBriskColumn* column = FirstColumn();
  while (column && !column->Visible()) column = NextColumn(column);
  return column;
}

void TBriskHeader::RebuildPositions() {
  FPositions.clear();
  for (int i = 0; i < FColumns->Count(); ++i) FPositions.push_back(FColumns->Columns(i));
  std::stable_sort(FPositions.begin(), FPositions.end(),
                   [](TBriskColumn* a, TBriskColumn* b) { return a->Position() < b->Position(); });
}

int TBriskHeader::TotalWidth() const {
  int width = 0;
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Columns(i)->Visible()) width += FColumns->Columns(i)->Width();
  return width;
}

void TBriskHeader::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

int TBriskHeader::RuntimeHeight() const {
  return FVisible && OwnerListview() && OwnerListview()->HeaderInView() ? FHeight : 0;
}

void TBriskHeader::SetHotTrackedColumn(TBriskColumn* Value) {
  if (Value == FHotTrackedColumn) return;
  if (FHotTrackedColumn) FHotTrackedColumn->SetHot(false, {0, 0});
  if (Value) Value->SetHot(true, {0, 0});
  FHotTrackedColumn = Value;
}

void TBriskHeader::SetPressedColumn(TBriskColumn* Value) {
  if (Value == FPressedColumn) return;
  FPressedColumn = Value;
  if (OwnerListview() && OwnerListview()->UpdateCount() == 0 && FirstColumn()) FirstColumn()->InvalidateItem(false);
}

// Columns side by side in display order, the hidden ones without width.
void TBriskHeader::Rebuild(bool) {
  RebuildPositions();
  int x = 0;
  for (TBriskColumn* column : FPositions) {
    const int width = column->Visible() ? column->Width() : 0;
    column->SetDisplayRect({x, 0, x + width, FHeight});
    x += width;
  }
}

}  // namespace lv

