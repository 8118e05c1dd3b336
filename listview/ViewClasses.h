#pragma once
// The painters and helper objects items, groups and columns pick by view style: the
// group and column painters, and the class tables of item painters (ItemViews.h) and grid
// layouts (GridLayouts.h).
#include <cstdint>
#include <vector>

#include "listview/GridLayouts.h"
#include "listview/Group.h"
#include "listview/ItemViews.h"
#include "listview/ModelPersistent.h"
#include "listview/ViewItem.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Published.h"

namespace gui {
class TCanvas;
class TPopupMenu;
class TStream;
}

namespace lv {

class TBriskItem;
class TBriskColumn;
class TBriskCellSize;

// The parts of a group a group painter lays out and paints one at a time. The whole group
// (and none) lay out only the margin and the inner area.
enum TBriskMarginKind : int { emkNone = 0, emkHeader = 1, emkFooter = 2, emkLeft = 3, emkRight = 4, emkWhole = 5 };

// Lays out and paints a group's margins: the header with expand button, check box, image,
// caption and band; the footer; the side brackets. The operations stand in slot order.
class TBriskViewGroup : public TBriskOwnedPersistentView {
  QUORVEX_CLASS(TBriskViewGroup, TBriskOwnedPersistentView)

public:
  using TBriskOwnedPersistentView::TBriskOwnedPersistentView;

  // A hook for descendants; nothing in the model asks it.
  virtual int DefaultHook() { return 0; }
  // The larger width and height of the two expand glyphs; 0 x 0 when either is missing.
  virtual void ExpandGlyphExtent(TBriskGroup* Group, int& Width, int& Height);
  // The custom size of a custom-drawn image, else the group image list's; 0 x 0 without an
  // image.
  virtual void ImageExtent(TBriskGroup* Group, int& Width, int& Height);
  // The rectangles of one margin (MarginRect) of Group.
  virtual void Layout(TBriskGroup* Group, int MarginKind, TBriskRectArrayObject& Rects, const gui::TRect& MarginRect);
  // The group font on a clear brush, highlighted for the focused group of a focused control,
  // bold for a bold group; the control may change it.
  virtual void PrepareFont(TBriskGroup* Group, gui::TCanvas* Canvas);
  // Paints the margin MarginRect of MarginKind of Group (nothing for an empty margin),
  // leaving the canvas's pen, brush and font as they were: Layout, then PaintBackground,
  // PaintBefore, PaintCheckBox (header only), PaintSelection, PaintFocusRect, PaintCaption,
  // PaintBar, PaintExpandButton, PaintImage and PaintAfter, each given the margin's record.
  virtual void Paint(TBriskGroup* Group, int MarginKind, gui::TCanvas* Canvas, const gui::TRect& MarginRect);
  virtual void PaintAfter(TBriskGroup*, gui::TCanvas*, const TBriskRectArrayObject&, const gui::TRect&, int) {}
  virtual void PaintBefore(TBriskGroup*, gui::TCanvas*, const TBriskRectArrayObject&, const gui::TRect&, int) {}
  virtual void PaintBar(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                        const gui::TRect& MarginRect, int MarginKind);
  virtual void PaintBackground(TBriskGroup*, gui::TCanvas*, const TBriskRectArrayObject&, const gui::TRect&, int) {}
  virtual void PaintCheckBox(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                             const gui::TRect& MarginRect, int MarginKind);
  virtual void PaintExpandButton(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                 const gui::TRect& MarginRect, int MarginKind);
  virtual void PaintFocusRect(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                              const gui::TRect& MarginRect, int MarginKind);
  virtual void PaintImage(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                          const gui::TRect& MarginRect, int MarginKind);
  virtual void PaintSelection(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                              const gui::TRect& MarginRect, int MarginKind);
  virtual void PaintCaption(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                            const gui::TRect& MarginRect, int MarginKind);
  // Hooks for descendants; nothing in the model asks them.
  virtual int QueryHookA() { return 0; }
  virtual int QueryHookB() { return 0; }
  // The hit tests a group hands to its painter: no part of a group's margins selects it.
  virtual bool CaptionHitTest(TBriskGroup*, gui::TPoint) { return false; }
  virtual bool SelectionHitRect(TBriskGroup*, const gui::TRect&, bool) { return false; }
  virtual bool SelectionHitPoint(TBriskGroup*, gui::TPoint, bool) { return false; }
};

// Lays out and paints one header cell in the classic style. The operations stand in slot
// order.
class TBriskViewColumn : public TBriskOwnedPersistentView {
  QUORVEX_CLASS(TBriskViewColumn, TBriskOwnedPersistentView)

public:
  using TBriskOwnedPersistentView::TBriskOwnedPersistentView;

  // A hook for descendants; nothing in the model asks it.
  virtual int DefaultHook() { return 0; }
  // Measures the column's caption into Rect, as DrawTextWide measures: at most the column
  // paint info's CaptionLines lines, aligned as the column is, a caption wider than Rect
  // keeping its own width from Rect's left. On Canvas in the header font, or without one on
  // a canvas of its own: the control's window when it has one, else the screen's.
  virtual void MeasureCaption(TBriskColumn* Column, gui::TCanvas* Canvas, gui::TRect& Rect);
  // The rectangle of Kind (TBriskRectKind) of the column's layout.
  virtual gui::TRect ItemRect(TBriskColumn* Column, int Kind);
  // The column's rectangles in content coordinates; the cell is the column's DisplayRect.
  virtual void Layout(TBriskColumn* Column, TBriskRectArrayObject& Rects);
  // The header font, bold for a bold column.
  virtual void PrepareFont(TBriskColumn* Column, gui::TCanvas* Canvas);
  // Paints the header cell of Column (the canvas keeps its clipping): Layout, then
  // PaintBefore, PaintBackground, PaintImage (at ViewImageSize), PaintCaption (with the
  // column paint info's CaptionLines), PaintSortGlyph, PaintHook, PaintCheckBox,
  // PaintDropMark, PaintDropDownButton and PaintAfter.
  virtual void Paint(TBriskColumn* Column, gui::TCanvas* Canvas, uint8_t PaintMode);
  virtual void PaintAfter(TBriskColumn*, gui::TCanvas*, const TBriskRectArrayObject&) {}
  virtual void PaintBefore(TBriskColumn*, gui::TCanvas*, const TBriskRectArrayObject&) {}
  virtual void PaintBackground(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects);
  virtual void PaintCheckBox(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects);
  virtual void PaintDropDownButton(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects);
  virtual void PaintDropMark(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects);
  // Between the sort glyph and the check box, for descendants.
  virtual void PaintHook(TBriskColumn*, gui::TCanvas*, const TBriskRectArrayObject&) {}
  // The header list's image, whatever ImageSize (the size this painter shows).
  virtual void PaintImage(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                          int ImageSize);
  // The image size header cells show (TBriskImageSize): small.
  virtual int ViewImageSize() { return isSmall; }
  virtual void PaintSortGlyph(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects);
  virtual void PaintCaption(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects, int Lines);
  // One record per header column in display order (one when there are none), as the item
  // painters size theirs.
  virtual void SizeRectArrays(TBriskRectArrayObjectArray& Array);
  // Hooks for descendants; nothing in the model asks them.
  virtual int QueryHookA() { return 0; }
  virtual int QueryHookB() { return 0; }
  // The hit tests a column hands to its painter: none selects it.
  virtual bool CaptionHitTest(TBriskColumn*, gui::TPoint) { return false; }
  virtual bool SelectionHitRect(TBriskColumn*, const gui::TRect&, bool) { return false; }
  virtual bool SelectionHitPoint(TBriskColumn*, gui::TPoint, bool) { return false; }
};

// The drop-down button of a column header.
class TBriskColumnDropDownButton : public TBriskPersistent {
  QUORVEX_CLASS(TBriskColumnDropDownButton, TBriskPersistent)

public:
  explicit TBriskColumnDropDownButton(TBriskColumn* AColumn) : FColumn(AColumn) {}
  TBriskColumn* Column() const { return FColumn; }
  // A change of these three repaints the column.
  bool AlwaysShow() const { return FAlwaysShow; }
  void SetAlwaysShow(bool Value) { Change(FAlwaysShow, Value); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { Change(FEnabled, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { Change(FVisible, Value); }
  // The menu the button drops down; not owned.
  gui::TPopupMenu* Menu() const { return FMenu; }
  void SetMenu(gui::TPopupMenu* Value) { FMenu = Value; }
  // Hot and pressed bits, kept by the header.
  uint8_t State() const { return FState; }
  void SetState(uint8_t Value) { FState = Value; }
  // Five bytes: AlwaysShow, Enabled, AlwaysShow again (read back last), State, Visible.
  void ReadFromStream(gui::TStream& Stream);
  void WriteToStream(gui::TStream& Stream) const;

  QUORVEX_PUBLISHED_DECL

private:
  void Change(bool& Field, bool Value);

  bool FAlwaysShow = false;
  bool FEnabled = true;
  gui::TPopupMenu* FMenu = nullptr;
  TBriskColumn* FColumn;
  uint8_t FState = 0;
  bool FVisible = false;
};

// The class of each view style, in TBriskViewStyle order.
extern const gui::TClass ItemViewClasses[BriskViewStyleCount];
extern const gui::TClass GroupGridClasses[BriskViewStyleCount];

}  // namespace lv
