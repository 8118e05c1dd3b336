// The layouts of the item painters: the rectangles of an item's cell in each view style.
#include <algorithm>
#include <cmath>

#include "listview/CheckGlyph.h"
#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/ItemViews.h"
#include "listview/TextFlags.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "shell/drawing/PainterRects.h"
#include "shell/drawing/TextDrawing.h"

namespace lv {

namespace {

// The selection around a caption; none around no caption.
gui::TRect Grown(const gui::TRect& Caption) { return win::IsRectEmpty(&Caption) ? gui::TRect{} : win::RectInflated(Caption, 2, 2); }

// Top of an object Height high centred vertically in R.
int CentredTop(const gui::TRect& R, int Height) { return R.top + (gui::RectHeight(R) - Height) / 2; }

// What every layout does first; false when there is nothing to lay out (no item, or a
// hidden column).
bool StartLayout(TBriskViewItem* View, TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects,
                 gui::TCanvas* Canvas) {
  // Both refusals come before Rects is cleared, so the caller's rectangles then keep their earlier
  // values.
  if (!Item) return false;
  // The item is initialised on its first layout, before its check box, images and details are
  // read.
  if (!Item->Initialized()) Item->SetInitialized(true);
  if (Column && Column->Position() < 0) return false;
  Rects = {};
  // The font must be on the canvas before any text is measured. No column counts as position 0.
  if (Canvas) View->PrepareFont(Item, Column ? Column->Position() : 0, Canvas, Item->Selected());
  return true;
}

// Text measured into Area (replaced by the used rectangle) on Canvas; nothing without one.
void Measure(gui::TCanvas* Canvas, const std::u16string& Text, gui::TRect& Area, unsigned Flags, int Lines) {
  // Without a canvas Area stays as the caller set it, usually the whole space offered to the text.
  if (!Canvas) return;
  win::RECT r = Area;
  shell::DrawTextWide(Canvas->Handle(), Text, r, Flags | shell::TextMeasureOnly, Lines);
  Area = r;
}

// The check box at Left and Top, or the zero-width strip at Left from Top to Bottom.
gui::TRect CheckRect(TBriskItem* Item, bool HasCheck, int Left, int Top, int Bottom, bool Centre, const gui::TRect& Cell) {
  // The strip keeps Left as its right edge, so whatever follows the check box starts there without
  // a special case. A real box at Left 10 with spacing 2 and a glyph 13 wide runs from 12 to 25.
  if (!HasCheck) return {Left, Top, Left, Bottom};
  const gui::TSize size = CheckGlyphSize(Item->CheckExtent());
  const int left = Left + Item->CheckSpacing();
  const int top = Centre ? CentredTop(Cell, size.cy) : Top;
  return {left, top, left + size.cx, top + size.cy};
}

int Round(double Value) { return int(std::lrint(Value)); }

}  // namespace

// Works downwards: the image centred at the top, then the check box and the label side by side
// below it. Each rectangle is built from earlier ones, so the order of the steps matters.
void TBriskViewIconItem::Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects,
                                const std::u16string& Caption, gui::TCanvas* Canvas) {
  if (!StartLayout(this, Item, Column, Rects, Canvas)) return;
  int h = 0, w = 0;
  // The height comes before the width in the results.
  ImageExtent(Item, Column, 0, h, w);
  const gui::TRect& d = Item->DisplayRect();
  Rects.CellBounds = {d.left + 1, d.top, d.right, d.bottom};
  // A reference into Rects, like image below: it follows later changes, and CellBounds must be
  // filled before it is read.
  const gui::TRect& cell = Rects.CellBounds;
  // For a cell from 1 to 101 and an image 32 wide, x is 1 + (100 - 32) / 2 = 35.
  const int x = cell.left + (gui::RectWidth(cell) - w) / 2, top = cell.top + 2;
  Rects.ImageArea = {x, top, x + w, top + h + 4};
  const gui::TRect& image = Rects.ImageArea;
  // The 0 passed as Bottom is not used, since it only matters without a check box.
  Rects.CheckArea = Item->CheckKind() != 0 ? CheckRect(Item, true, cell.left, image.bottom + 1, 0, false, cell)
                                          : gui::TRect{cell.left, image.bottom, cell.left, cell.bottom};
  Rects.LabelArea = {Rects.CheckArea.right, image.bottom + 1, cell.right, cell.bottom};
  Rects.CaptionArea = Rects.FullCaptionArea = win::RectInflated(Rects.LabelArea, -2, -2);
  const unsigned flags = shell::TextMeasureClamp | shell::TextAlignCenter | AlignmentFlags(CaptionAlignment(Item, Column)) |
                         VAlignmentFlags(CaptionVAlignment(Item, Column));
  // An empty caption is measured as a space: the caption always has an area to click.
  const std::u16string text = Caption.empty() ? u" " : Caption;
  // Both captions start from the same label rectangle; only the second is held to the line limit,
  // so the two can differ in height.
  Measure(Canvas, text, Rects.FullCaptionArea, flags, -1);
  Measure(Canvas, text, Rects.CaptionArea, flags, CaptionLineLimit(Item, Column));
  Rects.SelectionArea = Grown(Rects.CaptionArea);
  Rects.FullSelectionArea = Grown(Rects.FullCaptionArea);
  Rects.ClickArea = Rects.DragSelectArea = win::RectUnion(image, Rects.CaptionArea);
  // Takes the full caption's selection, which can reach below the line-limited one.
  Rects.InvalidateArea = win::RectUnion(image, Rects.FullSelectionArea);
  Rects.FullCaptionCopy = Rects.FullCaptionArea;
}

// Works from left to right: check box, state image, image, label. A missing part becomes a strip
// of no width at the previous right edge, so the next part moves up to it.
void TBriskViewSmallIconItem::Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects,
                                     const std::u16string& Caption, gui::TCanvas* Canvas) {
  if (!StartLayout(this, Item, Column, Rects, Canvas)) return;
  // Without a column the item's data comes from index 0, while the cell comes from the first
  // column in display order; after columns are moved these can be different columns.
  const int column = Column ? Column->Index() : 0;
  TBriskColumn* cellColumn = Column;
  if (!cellColumn && OwnerListview() && !OwnerListview()->Header()->Positions().empty())
    cellColumn = OwnerListview()->Header()->Positions().front();
  Rects.CellBounds = CellRect(Item, cellColumn);
  const gui::TRect& cell = Rects.CellBounds;
  // Only the column with index 0 has a check box, wherever it is displayed.
  Rects.CheckArea = CheckRect(Item, column == 0 && Item->CheckKind() != 0, cell.left, cell.top, cell.bottom, true, cell);
  const gui::TRect& check = Rects.CheckArea;
  int h = 0, w = 0;
  // A state image list alone is enough to reserve the space, even when this item has no state
  // image.
  if (ShowsStateImage() && (Item->GetStateImageIndexes(column) >= 0 || StateImageListFor(Item, Column))) {
    ImageExtent(Item, Column, 2, h, w);
    const int left = check.right + Item->ImageIndent(), top = CentredTop(cell, h);
    Rects.StateImageArea = {left, top, left + w, top + h};
  } else {
    Rects.StateImageArea = {check.right, check.top, check.right, check.bottom};
  }
  const gui::TRect& state = Rects.StateImageArea;
  // Unlike the state image, an item without an image index gets no space, even if there is an
  // image list.
  if (Item->GetImageIndexes(column) >= 0) {
    ImageExtent(Item, Column, 0, h, w);
    const int left = state.right + Item->ImageIndent(), top = CentredTop(cell, h);
    Rects.ImageArea = {left, top, left + w, top + h};
  } else {
    Rects.ImageArea = {state.right, state.top, state.right, state.bottom};
  }
  const gui::TRect& image = Rects.ImageArea;
  const int labelLeft = image.right + Item->CaptionIndent();
  // A label needs at least two pixels: with cell.right 100 a left edge of 98 is accepted and 99 is
  // not. Otherwise LabelArea stays zero from StartLayout, which the test below relies on.
  if (labelLeft < cell.right - 1) Rects.LabelArea = {labelLeft, cell.top, cell.right, cell.bottom};
  const gui::TRect& label = Rects.LabelArea;

  gui::TRect area{};
  // No room for a label leaves no caption either.
  if (!win::IsRectEmpty(&label)) {
    const win::SIZE extent = shell::TextExtentOnCanvas(Caption.empty() ? u" " : Caption, Canvas);
    win::RECT caption{};
    // Centred both ways first; the alignments below then move it sideways only, and centred text
    // stays as it is.
    shell::CenterRectInRect(win::RectInflated(label, -2, -2), win::RECT{0, 0, extent.cx, extent.cy}, caption);
    area = caption;
    const int alignment = CaptionAlignment(Item, Column);
    if (alignment == gui::taLeftJustify) area = win::RectOffset(area, label.left - area.left, 0);
    // Right-aligned text ends 8 pixels inside the label: at 192 for a label that ends at 200.
    if (alignment == gui::taRightJustify) area = win::RectOffset(area, label.right - 8 - area.right, 0);
  }
  Rects.CaptionArea = Rects.FullCaptionArea = area;
  Rects.SelectionArea = Rects.FullSelectionArea = Grown(area);
  // With row selection the whole cell takes clicks, not just the image and caption.
  Rects.ClickArea = RowSelect() ? cell : win::RectUnion(image, Rects.SelectionArea);
  // 15 percent comes off each side: a click area 100 wide leaves the middle 70 for drag selection.
  const int narrow = Round(0.15 * gui::RectWidth(Rects.ClickArea));
  Rects.DragSelectArea = {Rects.ClickArea.left + narrow, Rects.ClickArea.top, Rects.ClickArea.right - narrow,
                          Rects.ClickArea.bottom};
  Rects.InvalidateArea = win::RectUnion(image, Rects.FullCaptionArea);
  Rects.FullCaptionCopy = Rects.FullCaptionArea;
}

// The image first takes the whole framed cell, then gives up room at its bottom for the captions
// or the check box; what lies below is placed from the reduced image.
void TBriskViewThumbnailItem::Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects,
                                     const std::u16string& Caption, gui::TCanvas* Canvas) {
  if (!StartLayout(this, Item, Column, Rects, Canvas)) return;
  TCustomBriskListview* owner = OwnerListview();
  // Without a control captions are shown.
  const bool captions = !(owner && owner->PaintInfoItem()->HideCaption);
  const gui::TRect& d = Item->DisplayRect();
  const int frame = Item->FrameWidth();
  Rects.CellBounds = Rects.ImageArea = {d.left + frame, d.top + frame, d.right - frame, d.bottom - frame};
  const gui::TRect& cell = Rects.CellBounds;
  const bool hasCheck = Item->CheckKind() != 0;
  if (captions) {
    // Room for two caption lines below the image.
    if (Canvas) Rects.ImageArea.bottom -= 2 * Canvas->TextHeight("Wg");
  } else if (hasCheck) {
    // The glyph height plus 2 leaves a pixel above and below: with the cell's bottom at 100 and a
    // glyph 13 high, the image ends at 85 and the check box runs from 86 to 99.
    Rects.ImageArea.bottom -= CheckGlyphSize(Item->CheckExtent()).cy + 2;
  }
  const gui::TRect& image = Rects.ImageArea;
  Rects.CheckArea = hasCheck ? CheckRect(Item, true, cell.left, image.bottom + 1, 0, false, cell)
                             : gui::TRect{cell.left, image.bottom, cell.left, cell.bottom};
  if (!captions) {
    // Without captions the image stands for selection, click and repaint alike; the label and
    // caption areas stay zero from StartLayout.
    Rects.SelectionArea = Rects.FullSelectionArea = Rects.InvalidateArea = Rects.ClickArea = Rects.DragSelectArea =
        image;
    return;
  }
  Rects.LabelArea = {Rects.CheckArea.right + Item->CaptionIndent(), image.bottom + 1, cell.right, cell.bottom};
  Rects.CaptionArea = Rects.FullCaptionArea = win::RectInflated(Rects.LabelArea, -2, -2);
  const unsigned flags = shell::TextMeasureClamp | AlignmentFlags(CaptionAlignment(Item, Column)) |
                         VAlignmentFlags(CaptionVAlignment(Item, Column));
  // Here an empty caption is measured as it is, with no space put in its place.
  Measure(Canvas, Caption, Rects.FullCaptionArea, flags, -1);
  Measure(Canvas, Caption, Rects.CaptionArea, flags, CaptionLineLimit(Item, Column));
  Rects.SelectionArea = Grown(Rects.CaptionArea);
  Rects.FullSelectionArea = Grown(Rects.FullCaptionArea);
  Rects.InvalidateArea = win::RectUnion(image, Rects.FullSelectionArea);
  // A focused item takes clicks over its whole caption, others only over the line-limited part.
  Rects.ClickArea = win::RectUnion(image, Item->Focused() ? Rects.FullSelectionArea : Rects.SelectionArea);
  Rects.DragSelectArea = Rects.CaptionArea;
  Rects.FullCaptionCopy = Rects.FullCaptionArea;
}

// The caption argument is ignored; the lines of text come from the item's detail columns.
void TBriskViewTileItem::Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects,
                                const std::u16string&, gui::TCanvas* Canvas) {
  if (!StartLayout(this, Item, Column, Rects, Canvas)) return;
  int h = 0, w = 0;
  ImageExtent(Item, Column, 0, h, w);
  const gui::TRect& d = Item->DisplayRect();
  const int frame = Item->FrameWidth();
  Rects.CellBounds = {d.left + frame, d.top + frame, d.right - frame, d.bottom - frame};
  const gui::TRect& cell = Rects.CellBounds;
  Rects.CheckArea = CheckRect(Item, Item->CheckKind() != 0, cell.left, cell.top, cell.bottom, true, cell);
  const int imageLeft = Rects.CheckArea.right + Item->ImageIndent();
  // The image area takes the cell's full height and is 4 pixels wider than the image.
  Rects.ImageArea = {imageLeft, cell.top, imageLeft + w + 4, cell.bottom};
  const gui::TRect& image = Rects.ImageArea;
  Rects.LabelArea = {image.right + Item->CaptionIndent() + 2, cell.top, cell.right - 2, cell.bottom};
  const gui::TRect& label = Rects.LabelArea;
  Rects.CaptionArea = win::RectInflated(label, -2, -2);

  const unsigned flags = shell::TextEndEllipsis | shell::TextMeasureClamp | shell::TextAlignTop;
  const int lines = Item->GetDetailCount();
  // A negative count would turn into a huge size_t, so it is raised to 0 first.
  Rects.CaptionLineAreas.assign(size_t(std::max(lines, 0)), gui::TRect{});
  int kept = 0;
  for (int line = 0; line < lines; ++line) {
    // A detail names the column its text comes from; a negative one gives an empty line.
    const int column = Item->GetDetails(line);
    std::u16string text = column < 0 ? std::u16string() : Item->GetCaptions(column);
    gui::TRect area = label;
    if (line == 0) {
      // Only the first line gets a space in place of empty text.
      if (text.empty()) text.assign(1, u' ');  // not from a literal: GCC 12 warns falsely (-Wrestrict) there
    } else {
      // The line before is known to be filled in, because the loop ends at the first line that
      // doesn't fit.
      area.top = Rects.CaptionLineAreas[size_t(line - 1)].bottom;
      if (area.top >= label.bottom) break;
    }
    // Fonts can differ by line, so each is prepared just before its line is measured.
    if (Canvas) PrepareFont(Item, line, Canvas, Item->Selected());
    // In a label 50 high, lines of 18 end at 18, 36 and 54: the third goes past the label, so two
    // are kept.
    Measure(Canvas, text, area, flags, CaptionLineLimit(Item, Column));
    // A line that does not fit ends the run and shows nothing itself.
    if (area.bottom > label.bottom) break;
    Rects.CaptionLineAreas[size_t(line)] = area;
    kept = line + 1;
  }
  // Drops the zero rectangles of lines that were not placed; CaptionLineAreas can therefore be
  // shorter than the detail count.
  Rects.CaptionLineAreas.resize(size_t(kept));
  // Without a line that fits, an empty caption at the label's corner.
  gui::TRect caption{label.left, label.top, label.left, label.top};
  for (const gui::TRect& line : Rects.CaptionLineAreas) caption = win::RectUnion(caption, line);
  int shift = 0;
  const TCommonVAlignment valign = Item->VAlignment();
  // With a label 60 high and text 36 high, centring moves the text down 12 and bottom alignment
  // 24; other alignments leave it at the top.
  if (valign == cvaCenter) shift = (gui::RectHeight(label) - gui::RectHeight(caption)) / 2;
  if (valign == cvaBottom) shift = gui::RectHeight(label) - gui::RectHeight(caption);
  // The lines move by the same amount as the caption, so they stay inside it.
  for (gui::TRect& line : Rects.CaptionLineAreas) line = win::RectOffset(line, 0, shift);
  Rects.CaptionArea = win::RectOffset(caption, 0, shift);
  Rects.FullCaptionArea = Rects.CaptionArea;
  Rects.SelectionArea = Rects.FullSelectionArea = Grown(Rects.CaptionArea);
  // Runs unbroken from the image to the end of the text at the image's full height, gaps included.
  Rects.ClickArea = {image.left, image.top, Rects.CaptionArea.right, image.bottom};
  Rects.DragSelectArea = Rects.CaptionArea;
  // The right fifth is taken off: a caption 100 wide leaves 80 for drag selection.
  Rects.DragSelectArea.right -= Round(0.2 * gui::RectWidth(Rects.CaptionArea));
  Rects.InvalidateArea = win::RectUnion(image, Rects.FullCaptionArea);
  Rects.FullCaptionCopy = Rects.FullCaptionArea;
}

}  // namespace lv
