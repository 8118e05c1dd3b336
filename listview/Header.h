#pragma once
// TBriskHeader: the control's column header, with the column collection and the columns the
// mouse is over or presses.
#include <memory>
#include <vector>

#include "listview/Collection.h"

namespace gui {
class TCustomImageList;
}

namespace lv {

class TBriskColumn;

class TBriskColumns : public TBriskCollection {
  QUORVEX_CLASS(TBriskColumns, TBriskCollection)

public:
  TBriskColumns(TCustomBriskListview* AOwner, TBriskHeader* AHeader);
  TBriskColumn* Columns(int Index) const;
  gui::TClass FamilyClass() const override;
  TBriskHeader* Header() const { return FHeader; }
  // Brings the header's display order up to the columns' positions.
  void DoStructureChange() override;

private:
  TBriskHeader* FHeader;
};

class TBriskHeader : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskHeader, TBriskOwnedPersistent)

public:
  explicit TBriskHeader(TCustomBriskListview* AOwner);
  ~TBriskHeader() override;

  TBriskColumns* Columns() const { return FColumns.get(); }
  // nil when there is no column.
  TBriskColumn* FirstColumn() const;
  TBriskColumn* NextColumn(TBriskColumn* Column) const;
  TBriskColumn* FirstVisibleColumn() const;
  // The columns by Position.
  const std::vector<TBriskColumn*>& Positions() const { return FPositions; }
  void RebuildPositions();
  // Sum of the visible columns' widths.
  int TotalWidth() const;

  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  bool Visible() const { return FVisible; }
  // A change rebuilds the layout.
  void SetVisible(bool Value);
  // Height while the view shows a visible header, else 0.
  int RuntimeHeight() const;
  bool ShowInAllViews() const { return FShowInAllViews; }
  void SetShowInAllViews(bool Value) { FShowInAllViews = Value; }
  gui::TCustomImageList* Images() const { return FImages; }
  void SetImages(gui::TCustomImageList* Value) { FImages = Value; }

  TBriskColumn* HotTrackedColumn() const { return FHotTrackedColumn; }
  // The old hot column loses Hot, the new one gains it.
  void SetHotTrackedColumn(TBriskColumn* Value);
  TBriskColumn* PressedColumn() const { return FPressedColumn; }
  // Repaints the header.
  void SetPressedColumn(TBriskColumn* Value);
  TBriskColumn* DropDownHoverColumn() const { return FDropDownHoverColumn; }
  void SetDropDownHoverColumn(TBriskColumn* Value) { FDropDownHoverColumn = Value; }
  // The header's own layout rebuild (column rectangles) after a column change.
  void Rebuild(bool Force);

private:
  std::unique_ptr<TBriskColumns> FColumns;
  std::vector<TBriskColumn*> FPositions;
  int FHeight = 20;
  bool FVisible = true;
  bool FShowInAllViews = false;
  gui::TCustomImageList* FImages = nullptr;
  TBriskColumn* FHotTrackedColumn = nullptr;
  TBriskColumn* FPressedColumn = nullptr;
  TBriskColumn* FDropDownHoverColumn = nullptr;
};

}  // namespace lv
