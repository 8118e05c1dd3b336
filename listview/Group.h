#pragma once
// TBriskGroup: a group of the control's TBriskGroups with its own TBriskItems. Checking,
// enabling and showing a group carries over to its items; it can be expanded and collapsed.
#include <memory>
#include <vector>

#include "listview/CollectionItem.h"

namespace lv {

class TBriskItem;
class TBriskItems;
class TBriskMargin;
class TBriskViewGroup;
class TBriskGridGroup;

class TBriskGroup : public TBriskCollectionItem {
  QUORVEX_CLASS(TBriskGroup, TBriskCollectionItem)

public:
  // Expanded, with an empty item collection, and checked.
  explicit TBriskGroup(TBriskCollection* ACollection);
  ~TBriskGroup() override;

  TBriskItems* Items() const { return FItems.get(); }
  int ItemCount() const;
  // The visible items in display order, kept by the grid layouts.
  std::vector<TBriskItem*>& VisibleItems() { return FVisibleItems; }
  int VisibleCount() const { return int(FVisibleItems.size()); }
  // nil outside 0 .. VisibleCount - 1.
  TBriskItem* VisibleItem(int Index) const;
  // The first item, visible or not, whose DisplayRect holds Point.
  TBriskItem* ItemByPoint(gui::TPoint Point) const;

  bool Expanded() const { return FExpanded; }
  // Nothing when unchanged or when the group paint info forbids expanding; else raises the
  // accessibility state event, tells the control and rebuilds the layout.
  virtual void SetExpanded(bool Value);

  // The layout object and painter for the current view style, replaced when the style
  // changes.
  TBriskGridGroup* Grid();
  TBriskViewGroup* View();
  virtual gui::TClass GetDefaultGridClass() const;
  virtual gui::TClass GetDefaultViewClass() const;

  TBriskPaintInfoBaseGroup* GroupPaintInfo() const;
  TBriskMargin* MarginTop() const;
  TBriskMargin* MarginBottom() const;
  TBriskMargin* MarginLeft() const;
  TBriskMargin* MarginRight() const;
  bool CanExpand() const { return GroupPaintInfo()->CanExpand; }
  int ExpandGlyphIndent() const { return GroupPaintInfo()->ExpandGlyphIndent; }
  bool BarBlended() const { return GroupPaintInfo()->BarBlended; }
  gui::TColor BarColor() const { return GroupPaintInfo()->BarColor; }
  gui::TColor BarFadeColor() const { return GroupPaintInfo()->BarFadeColor; }
  bool BarEnabled() const { return GroupPaintInfo()->BarEnabled; }
  bool BarFullWidth() const { return GroupPaintInfo()->BarFullWidth; }
  int BarIndent() const { return GroupPaintInfo()->BarIndent; }
  int BarLength() const { return GroupPaintInfo()->BarLength; }
  int BarMargin() const { return GroupPaintInfo()->BarMargin; }
  uint8_t BarRadius() const { return GroupPaintInfo()->BarRadius; }
  int BarThickness() const { return GroupPaintInfo()->BarThickness; }
  // The margins' strips of DisplayRect; empty while the margin does not show.
  gui::TRect BoundsRectTopMargin() const;
  gui::TRect BoundsRectBottomMargin() const;
  // DisplayRect less the four margins; the second form never turns inside out.
  gui::TRect ClientRect() const;
  gui::TRect ClientRectNormal() const;

  gui::TCustomImageList* GetDefaultImageList(int ImageSize) const override;
  bool CaptionHitTest(gui::TPoint Point) override;
  bool SelectionHitRect(const gui::TRect& Rect, bool ImageOnly) override;
  bool SelectionHitPoint(gui::TPoint Point, bool ImageOnly) override;
  // Then the group's "Items" data and the application's part.
  void ReadFromStream(gui::TStream& Stream, int& Version) override;
  void WriteToStream(gui::TStream& Stream, int Version) override;

protected:
  void BeforeDestruction() override;
  bool CanChangeBold(bool) override { return true; }
  bool CanChangeCheck(bool) override { return Enabled(); }
  bool CanChangeEnable(bool) override { return true; }
  bool CanChangeFocus(bool) override { return false; }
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
  void FocusSet() override {}
  void FocusCleared() override {}
  void GhostedSet() override { InvalidateItem(false); }
  void GhostedCleared() override { InvalidateItem(false); }
  void HighlightSet() override {}
  void HighlightCleared() override {}
  void HotSet(gui::TPoint MousePos) override;
  void HotCleared() override;
  void SelectionSet() override;
  void SelectionCleared() override { SelectionSet(); }
  void VisibilitySet() override;
  void VisibilityCleared() override;
  void Initialize() override;

private:
  // Every item (or every visible one) through a flag setter.
  void ForEachItem(bool VisibleOnly, void (TBriskCollectionItem::*Setter)(bool), bool Value);

  bool FExpanded = true;
  std::unique_ptr<TBriskGridGroup> FGrid;
  std::unique_ptr<TBriskItems> FItems;
  std::unique_ptr<TBriskViewGroup> FView;
  std::vector<TBriskItem*> FVisibleItems;
};

}  // namespace lv
