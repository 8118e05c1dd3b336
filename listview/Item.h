#pragma once
// TBriskItem: an item in one group's TBriskItems. Answers the state protocol through the
// control's item events, keeps the selection manager and check count current, and paints
// through a painter chosen for the control's view style.
#include <memory>

#include "listview/CollectionItem.h"

namespace lv {

class TBriskGroup;
class TBriskColumn;
class TBriskViewItem;
class TBriskSelectionGroup;

class TBriskItem : public TBriskCollectionItem {
  QUORVEX_CLASS(TBriskItem, TBriskCollectionItem)

public:
  explicit TBriskItem(TBriskCollection* ACollection);
  ~TBriskItem() override;

  TBriskGroup* OwnerGroup() const;
  // The painter for the current view style: from DoItemCustomView, else the default class;
  // a painter of another class is replaced.
  TBriskViewItem* View();
  // Position in the group grid's row (ColumnPos) or column (RowPos); -1 for an invisible item
  // and for a grid without cells.
  int ColumnPos() const;
  int RowPos() const;
  int VisibleIndexInGroup() const { return FVisibleIndexInGroup; }
  void SetVisibleIndexInGroup(int Value) { FVisibleIndexInGroup = Value; }
  // The painter's rectangles for the item and Column (nil: the item's own); zeros without a
  // painter.
  void ItemRectArray(TBriskColumn* Column, gui::TCanvas* Canvas, TBriskRectArrayObject& RectArray);
  // The painter's rectangle of Kind (TBriskRectKind) in Column.
  gui::TRect ItemRect(TBriskColumn* Column, int Kind);
  // Paints the item's cell of Column on Canvas through the painter.
  void Paint(TBriskColumn* Column, bool Force, const gui::TRect& Rect, gui::TCanvas* Canvas);

  TBriskSelectionGroup* SelectionGroup() const { return FSelectionGroup; }
  // Takes one reference of Value (nil drops the current one).
  void SetSelectionGroup(TBriskSelectionGroup* Value);
  void ReleaseSelectionGroup() { SetSelectionGroup(nullptr); }

  int StateImageIndex() const { return GetStateImageIndexes(0); }
  void SetStateImageIndex(int Value) { SetStateImageIndexes(0, Value); }

  // The control's state image list.
  gui::TCustomImageList* GetDefaultStateImageList() const;
  virtual gui::TClass GetDefaultViewClass() const;
  virtual int GetColumnKey(int) const { return 0; }
  virtual int GetStateImageIndexes(int Column) const = 0;
  virtual gui::TCustomImageList* GetStateImageList(int Column) const = 0;
  virtual void SetStateImageIndexes(int Column, int Value) = 0;
  virtual void SetColumnKey(int, int) {}

  bool AllowDrag(gui::TPoint Point) override;
  bool CaptionHitTest(gui::TPoint Point) override;
  bool SelectionHitRect(const gui::TRect& Rect, bool ImageOnly) override;
  bool SelectionHitPoint(gui::TPoint Point, bool ImageOnly) override;
  int GetIndex() const override { return CachedIndex(); }
  // Repaints the item's cell and whatever its painter marks with it.
  void InvalidateItem(bool ImmediateUpdate) override;
  // Scrolls the item into view: 0 to the top, 1 centred, 2 to the bottom, 3 just enough.
  void MakeVisible(int Position) override;
  // Then the application's part.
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
  void CheckCleared() override;
  void EnableSet() override;
  void EnableCleared() override;
  void FocusSet() override;
  void FocusCleared() override;
  void GhostedSet() override;
  void GhostedCleared() override { GhostedSet(); }
  void HighlightSet() override { InvalidateItem(true); }
  void HighlightCleared() override { InvalidateItem(true); }
  void HotSet(gui::TPoint MousePos) override;
  void HotCleared() override;
  void SelectionSet() override;
  void SelectionCleared() override;
  void VisibilitySet() override;
  void VisibilityCleared() override;
  void Initialize() override;

private:
  // The repaint after a selection or focus change: the whole control when selections are
  // merged, else the item.
  void RepaintSelection();

  // Right after the collection item's cell: a layout pass writes them together.
  int FVisibleIndexInGroup = -1;
  TBriskSelectionGroup* FSelectionGroup = nullptr;
  std::unique_ptr<TBriskViewItem> FView;
};

}  // namespace lv
