#pragma once
// TBriskColumn: a column of the control's header. Its state changes go to the control's
// column events; its Width, Position and SortDirection re-lay-out the header and the view.
#include <cstdint>
#include <memory>

#include "listview/CollectionItem.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/TypInfo.h"

namespace lv {

class TBriskHeader;
class TBriskViewColumn;
class TBriskColumnDropDownButton;

enum TBriskSortDirection : uint8_t { esdNone, esdAscending, esdDescending };
QUORVEX_ENUM_NAMES(TBriskSortDirection, esdNone, esdAscending, esdDescending)

// The widest a column can be: the platform's coordinate range, so that a column's edges
// stay coordinates.
inline constexpr int MaxColumnWidth = win::gdi::kCoordLimit;

// The column's streamed fields, taken and given as they stand: no repaint, no re-layout,
// no clamping but of Width, which SetStoredFields bounds as SetWidth does. A column stream
// refuses a Position outside 0..count - 1 (TBriskColumns).
struct TBriskColumnFields {
  gui::TAlignment Alignment;
  bool AutoSizeOnDblClk, AutoSortOnClick, AutoSpring, AutoToggleSortGlyph;
  int Position;
  TBriskSortDirection SortDirection;
  uint8_t StoredByte;
  bool Clickable;
  int Width;
  gui::TColor BkGndColor;
};

class TBriskColumn : public TBriskCollectionItem {
  QUORVEX_CLASS(TBriskColumn, TBriskCollectionItem)

public:
  // 50 wide, placed after the columns already in the collection.
  explicit TBriskColumn(TBriskCollection* ACollection);
  ~TBriskColumn() override;

  TBriskHeader* Header() const;
  TBriskViewColumn* View();
  virtual gui::TClass GetDefaultViewClass() const;

  gui::TAlignment Alignment() const { return FAlignment; }
  // A change repaints the column.
  void SetAlignment(gui::TAlignment Value);
  bool AutoSizeOnDblClk() const { return FAutoSizeOnDblClk; }
  void SetAutoSizeOnDblClk(bool Value) { FAutoSizeOnDblClk = Value; }
  bool AutoSortOnClick() const { return FAutoSortOnClick; }
  void SetAutoSortOnClick(bool Value) { FAutoSortOnClick = Value; }
  bool AutoSpring() const { return FAutoSpring; }
  void SetAutoSpring(bool Value) { FAutoSpring = Value; }
  bool AutoToggleSortGlyph() const { return FAutoToggleSortGlyph; }
  void SetAutoToggleSortGlyph(bool Value) { FAutoToggleSortGlyph = Value; }
  gui::TColor BkGndColor() const { return FBkGndColor; }
  // A change repaints the whole control.
  void SetBkGndColor(gui::TColor Value);
  // The header colour of the column's paint settings: its own, else the control's shared
  // ones (which every column without its own then shows).
  gui::TColor Color() const;
  void SetColor(gui::TColor Value);
  bool Clickable() const { return FClickable; }
  void SetClickable(bool Value) { FClickable = Value; }
  TBriskColumnDropDownButton* DropDownButton() const { return FDropDownButton.get(); }
  // The byte the column keeps and streams without reading it.
  uint8_t StoredByte() const { return FStoredByte; }
  void SetStoredByte(uint8_t Value) { FStoredByte = Value; }

  int Position() const { return FPosition; }
  // Clamped to the column collection; the columns in between shift by one place.
  void SetPosition(int Value);
  TBriskSortDirection SortDirection() const { return FSortDirection; }
  void SetSortDirection(TBriskSortDirection Value);
  int Width() const { return FWidth; }
  // Clamped to 0..MaxColumnWidth.
  void SetWidth(int Value);
  TBriskColumnFields StoredFields() const;
  void SetStoredFields(const TBriskColumnFields& Fields);

  // The width of the widest caption of this column over every item of every group.
  virtual void AutoSizeToFit();

  // The control's column paint settings.
  uint8_t ImagePosition() const;
  uint8_t SortGlyphAlign() const;
  int SortGlyphIndent() const;
  uint8_t HeaderStyle() const;

  gui::TCustomImageList* GetDefaultImageList(int ImageSize) const override;
  bool CaptionHitTest(gui::TPoint Point) override;
  bool SelectionHitRect(const gui::TRect& Rect, bool ImageOnly) override;
  bool SelectionHitPoint(gui::TPoint Point, bool ImageOnly) override;
  // Repaints the whole header strip.
  void InvalidateItem(bool ImmediateUpdate) override;
  void MakeVisible(int Position) override;
  // Then the column's fields (by the record's version) and the application's part.
  void ReadFromStream(gui::TStream& Stream, int& Version) override;
  void WriteToStream(gui::TStream& Stream, int Version) override;

protected:
  void BeforeDestruction() override;
  bool CanChangeBold(bool) override { return true; }
  bool CanChangeCheck(bool NewValue) override;
  bool CanChangeEnable(bool NewValue) override;
  bool CanChangeFocus(bool NewValue) override;
  bool CanChangeHot(bool) override { return true; }
  bool CanChangeSelection(bool NewValue) override;
  bool CanChangeVisibility(bool NewValue) override;
  TBriskPaintInfoBasic* GetDefaultPaintInfo() const override;
  void Freeing() override;
  void BoldSet() override { InvalidateItem(false); }
  void BoldCleared() override { InvalidateItem(false); }
  void CheckSet() override;
  void CheckCleared() override { CheckSet(); }
  void EnableSet() override;
  void EnableCleared() override { EnableSet(); }
  void FocusSet() override;
  void FocusCleared() override { FocusSet(); }
  void GhostedSet() override { InvalidateItem(false); }
  void GhostedCleared() override { InvalidateItem(false); }
  void HighlightSet() override {}
  void HighlightCleared() override {}
  void HotSet(gui::TPoint) override {}
  void HotCleared() override {}
  void SelectionSet() override;
  void SelectionCleared() override { SelectionSet(); }
  void VisibilitySet() override;
  void VisibilityCleared() override { VisibilitySet(); }
  void Initialize() override;

private:
  gui::TAlignment FAlignment = gui::taLeftJustify;
  bool FAutoSizeOnDblClk = true;
  bool FAutoSortOnClick = true;
  bool FAutoSpring = false;
  bool FAutoToggleSortGlyph = true;
  gui::TColor FBkGndColor;
  bool FClickable = true;
  std::unique_ptr<TBriskColumnDropDownButton> FDropDownButton;
  int FPosition = 0;
  TBriskSortDirection FSortDirection = esdNone;
  uint8_t FStoredByte = 0;
  std::unique_ptr<TBriskViewColumn> FView;
  int FWidth = 50;
};

// The column's index; 0, the caption's, for nil.
inline int ColumnIndex(const TBriskColumn* Column) { return Column ? Column->Index() : 0; }

}  // namespace lv
