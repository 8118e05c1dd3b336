#pragma once
// TBriskHeader: the control's column header, with the column collection and the columns the
// mouse is over or presses.
#include <memory>
#include <vector>

#include "listview/BriskCollection.h"
#include "platform/win/com/ComPtr.h"

namespace gui {
class TCustomImageList;
class TFont;
}

namespace lv {

class TBriskColumn;

class TBriskColumns : public TBriskCollection {
  QUORVEX_CLASS(TBriskColumns, TBriskCollection)

public:
  TBriskColumns(TCustomBriskListview* AOwner, TBriskHeader* AHeader);
  TBriskColumn* Columns(int Index) const;
  // The first column, visible or not, whose DisplayRect holds Point.
  TBriskColumn* ColumnByPoint(gui::TPoint Point) const;
  gui::TClass FamilyClass() const override;
  TBriskHeader* Header() const { return FHeader; }
  // Brings the header's display order up to the columns' positions.
  void DoStructureChange() override;

protected:
  // A stored position outside 0..count - 1 is refused: the positions are the display order.
  void CheckReadItems(const std::vector<TBriskCollectionItem*>& Items) const override;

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
  // The last column in display order; nil when there is none.
  TBriskColumn* LastPositionedColumn() const { return FPositions.empty() ? nullptr : FPositions.back(); }
  void RebuildPositions();
  // Sum of the visible columns' widths.
  int TotalWidth() const;

  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  // With AutoSize the header grows to the font's text height plus AutoSizeMargin.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  int AutoSizeMargin() const { return FAutoSizeMargin; }
  void SetAutoSizeMargin(int Value) { FAutoSizeMargin = Value; }
  gui::TFont* Font() const { return FFont.get(); }
  // Height, or with AutoSize the font's text height plus the margin when that is more.
  int CalcHeight() const;
  // (0, 0, client width, RuntimeHeight).
  gui::TRect HeaderRect() const;
  bool Visible() const { return FVisible; }
  // A change rebuilds the layout.
  void SetVisible(bool Value);
  // CalcHeight while the view shows a visible header, else 0.
  int RuntimeHeight() const;
  bool ShowInAllViews() const { return FShowInAllViews; }
  void SetShowInAllViews(bool Value) { FShowInAllViews = Value; }
  gui::TCustomImageList* Images() const { return FImages; }
  void SetImages(gui::TCustomImageList* Value) { FImages = Value; }

  TBriskColumn* HotColumn() const { return FHotColumn; }
  // The old hot column loses Hot, the new one gains it.
  void SetHotColumn(TBriskColumn* Value);
  TBriskColumn* PressedColumn() const { return FPressedColumn; }
  // Repaints the header.
  void SetPressedColumn(TBriskColumn* Value);
  // The column whose drop-down button is under the mouse: the old button loses its hot and
  // pressed bits, the new one gets the hot bit; both repaint.
  TBriskColumn* DropDownHotColumn() const { return FDropDownHotColumn; }
  void SetDropDownHotColumn(TBriskColumn* Value);
  // Bit 0: a column is being dragged.
  uint8_t DragState = 0;
  // The header's own layout rebuild (column rectangles, the visible columns in display order)
  // after a column change.
  void Rebuild(bool Force);
  // The header's accessibility object, made when the control makes its own.
  win::IUnknown* Accessible() const { return FAccessible.Get(); }
  void CreateAccessible();

private:
  win::ComPtr<win::IUnknown> FAccessible;
  std::unique_ptr<TBriskColumns> FColumns;
  std::vector<TBriskColumn*> FPositions;
  int FHeight = 20;
  bool FVisible = true;
  bool FShowInAllViews = false;
  gui::TCustomImageList* FImages = nullptr;
  bool FAutoSize = false;
  int FAutoSizeMargin = 8;
  std::unique_ptr<gui::TFont> FFont;
  TBriskColumn* FHotColumn = nullptr;
  TBriskColumn* FPressedColumn = nullptr;
  TBriskColumn* FDropDownHotColumn = nullptr;
};

}  // namespace lv
