// The column painter: the layout of a header cell (check box, image, caption, sort glyph,
// drop-down button) and its classic painting.
#include <algorithm>

#include "listview/CheckGlyph.h"
#include "listview/Column.h"
#include "listview/Glyphs.h"
#include "listview/Header.h"
#include "listview/PaintInfo.h"
#include "listview/Startup.h"
#include "listview/TextFlags.h"
#include "listview/ViewClasses.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/controls/ImageList.h"
#include "shell/drawing/TextDrawing.h"

namespace lv {

namespace {

// Drop-down button state bits kept by the header.
constexpr uint8_t kButtonHot = 0x01, kButtonPressed = 0x02;

// A height of 13 in a rectangle from 2 to 22 gives 2 + (20 - 13) / 2 = 5. A height above the
// rectangle's own makes the difference negative, so the result lies above its top and the overhang
// is shared between both ends.
int CentredTop(const gui::TRect& R, int Height) { return R.top + (gui::RectHeight(R) - Height) / 2; }

// A rectangle of zero width or height does not count as inverted; only crossed edges do.
bool Inverted(const gui::TRect& R) { return R.right < R.left || R.bottom < R.top; }

// Null when the column's paint settings are of another kind; callers then use fixed defaults such
// as style 0 or one caption line.
TBriskPaintInfoColumn* ColumnInfo(TBriskColumn* Column) {
  return dynamic_cast<TBriskPaintInfoColumn*>(Column->PaintInfo());
}

// The custom size of a custom-drawn image, else the header list's; 0 x 0 without an image.
gui::TSize ColumnImageSize(TBriskColumn* Column, TBriskHeader* Header) {
  // The custom answer comes before the image index, so a custom-drawn image has a size even
  // without an index or a list.
  bool custom = false;
  Column->ImageDrawIsCustom(Column->Index(), custom);
  if (custom) {
    int width = 0, height = 0;
    Column->ImageDrawGetSize(Column->Index(), width, height);
    return {width, height};
  }
  if (Column->ImageIndex() >= 0 && Header && Header->Images())
    return {Header->Images()->Width(), Header->Images()->Height()};
  return {0, 0};
}

}  // namespace

// The header font has to be set before bold is added, as setting it afterwards would replace the
// bold one. Bold joins the styles the font already has. Without an owner the canvas keeps its
// font.
void TBriskViewColumn::PrepareFont(TBriskColumn* Column, gui::TCanvas* Canvas) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  Canvas->SetFont(owner->Header()->Font());
  if (Column->Bold()) {
    gui::TFontStyles style = Canvas->Font()->Style();
    style.Include(gui::fsBold);
    Canvas->Font()->SetStyle(style);
  }
}

// Carves the cell up in a fixed order: check box, image, sort glyph, drop-down button. Each takes
// its share from what is left, and the caption is measured last in the remaining label. Changing
// the order changes the space the later parts get. Painting, ItemRect and the column's MakeVisible
// all start from this result.
void TBriskViewColumn::Layout(TBriskColumn* Column, TBriskRectArrayObject& Rects) {
  if (!Column->Initialized()) Column->SetInitialized(true);
  Rects = {};
  TCustomBriskListview* owner = OwnerListview();
  TBriskHeader* header = owner ? owner->Header() : nullptr;
  TBriskPaintInfoColumn* info = ColumnInfo(Column);
  const gui::TRect& d = Column->DisplayRect();
  // Keeps 2 pixels free on all sides for the edge: a cell of 0..100 by 0..20 becomes 2..98 by
  // 2..18.
  const gui::TRect c{d.left + 2, d.top + 2, d.right - 2, d.bottom - 2};
  Rects.CellBounds = c;
  // Zero-width areas stand for absent parts. The label can then start at the check area's right
  // edge whether or not there is a box, and PaintDropDownButton takes a width of 0 as no button.
  Rects.CheckArea = {c.left, c.top, c.left, c.bottom};
  Rects.DropDownArea = {c.right, c.top, c.right, c.bottom};
  if (Column->CheckKind() != 0) {
    const gui::TSize check = CheckGlyphSize(Column->CheckExtent());
    const int left = c.left + Column->CheckSpacing(), top = CentredTop(c, check.cy);
    Rects.CheckArea = {left, top, left + check.cx, top + check.cy};
  }
  const int afterCheck = Rects.CheckArea.right;
  const gui::TSize image = ColumnImageSize(Column, header);
  const int indent = Column->ImageIndent(), captionIndent = Column->CaptionIndent();
  gui::TRect& label = Rects.LabelArea;
  if (Column->ImageIndex() < 0) {
    Rects.ImageArea = {afterCheck, c.top, afterCheck, c.bottom};
    label = {afterCheck, c.top, c.right, c.bottom};
  } else {
    // Above and below, the image area spans the whole cell width and PaintImage centres the image
    // in it. Beside the caption, the area is exactly as wide as the image.
    switch (info ? info->ImagePosition : 0) {
      case 1:  // above the caption
        Rects.ImageArea = {c.left, c.top + indent, c.right, c.top + indent + image.cy};
        label = {afterCheck, Rects.ImageArea.bottom + captionIndent, c.right, c.bottom};
        break;
      case 2:  // right of it
        Rects.ImageArea = {c.right - indent - image.cx, CentredTop(c, image.cy), c.right - indent,
                           CentredTop(c, image.cy) + image.cy};
        label = {afterCheck, c.top, Rects.ImageArea.left - captionIndent, c.bottom};
        break;
      case 3:  // below it
        Rects.ImageArea = {c.left, c.bottom - indent - image.cy, c.right, c.bottom - indent};
        label = {afterCheck, c.top, c.right, Rects.ImageArea.top - captionIndent};
        break;
      default:
        // With the check area ending at 2, an indent of 2 and an image 16 wide, the image covers
        // 4..20. A caption indent of 4 then starts the label at 24.
        Rects.ImageArea = {afterCheck + indent, CentredTop(c, image.cy), afterCheck + indent + image.cx,
                           CentredTop(c, image.cy) + image.cy};
        label = {Rects.ImageArea.right + captionIndent, c.top, c.right, c.bottom};
    }
  }
  const uint8_t placement = info ? info->SortGlyphAlign : 0;
  if (Column->SortDirection() != esdNone && owner) {
    // The up arrow's size serves both directions, so switching between ascending and descending
    // does not move the caption.
    gui::TBitmap* arrow = owner->Glyphs()->SortArrowUp();
    const int width = arrow ? arrow->GetWidth() : 0, height = arrow ? arrow->GetHeight() : 0;
    const int glyphIndent = info ? info->SortGlyphIndent : 0;
    if (placement == 0) {
      Rects.SortGlyphArea = {label.left, CentredTop(c, height), label.left + width, CentredTop(c, height) + height};
      // The label gives up the glyph's width and its indent, so text and arrow cannot overlap: a
      // width of 8 and an indent of 4 move the left edge by 12.
      label.left += glyphIndent + width;
    } else if (placement == 1) {
      Rects.SortGlyphArea = {label.right - width, CentredTop(c, height), label.right, CentredTop(c, height) + height};
      label.right -= glyphIndent + width;
    } else {
      // Only a zero-width starting place. Placement 2 puts the arrow behind the text, whose right
      // edge is unknown until the caption is measured, and no label space is set aside for it.
      Rects.SortGlyphArea = {label.left, label.top, label.left, label.bottom};
    }
  }
  TBriskColumnDropDownButton* button = Column->DropDownButton();
  const int buttonWidth = gui::RectHeight(c);
  // The button is a square as wide as the inset cell is high, and must leave more than 10 pixels
  // of label. In a cell 16 high the label has to be wider than 26. Unless it is set to show
  // always, it appears only while the column is hot, and the caption narrows with it.
  if (button && button->Visible() && buttonWidth + 10 < gui::RectWidth(label) && (button->AlwaysShow() || Column->Hot())) {
    label.right -= buttonWidth;
    Rects.DropDownArea.left = Rects.DropDownArea.right - buttonWidth;
  }
  // When the parts before it have used up the label, the caption areas stay empty, and
  // PaintCaption skips the text on that account.
  if (!Inverted(label)) {
    gui::TRect caption = label;
    // The caption indent applies on the aligned side and 4 pixels on the other, then 2 more come
    // off all round. A left-aligned label of 2..98 with an indent of 4 becomes 6..94, then 8..92.
    // Centred text gets only the last 2.
    if (Column->Alignment() == gui::taLeftJustify) caption.left += captionIndent, caption.right -= 4;
    if (Column->Alignment() == gui::taRightJustify) caption.right -= captionIndent, caption.left += 4;
    caption = {caption.left + 2, caption.top + 2, caption.right - 2, caption.bottom - 2};
    const int lines = info ? info->CaptionLines : 1;
    // Entry 0 takes the whole measured text block and is the one PaintCaption draws in; the others
    // remain empty. The lower bound of 0 lines guarantees that entry 0 exists even for a negative
    // count.
    Rects.CaptionLineAreas.assign(size_t(std::max(lines, 0) + 1), gui::TRect{});
    gui::TRect measured = caption;
    if (gui::TCanvas* canvas = owner ? owner->ViewCanvas() : nullptr) {
      PrepareFont(Column, canvas);
      // Measured from the top whatever the vertical alignment, since the shift is worked out
      // below. Without a canvas the full caption rectangle stands in for the measured one.
      win::RECT r = caption;
      shell::DrawTextWide(canvas->Handle(), Column->Caption(), r,
                          shell::TextMeasureOnly | shell::TextMeasureClamp | shell::TextAlignTop |
                              AlignmentFlags(Column->Alignment()),
                          lines);
      measured = r;
    }
    Rects.CaptionLineAreas[0] = measured;
    const int spare = gui::RectHeight(label) - gui::RectHeight(measured);
    // The 4 are the 2 pixel margins above and below. With a label 30 high and text 13 high, bottom
    // alignment moves the text by 30 - 4 - 13 = 13, from 2..15 to 15..28, which keeps the lower
    // margin.
    const int lineSpare = gui::RectHeight(label) - 4 - gui::RectHeight(measured);
    int dy = 0, lineDy = 0;
    if (Column->VAlignment() == cvaBottom) dy = spare, lineDy = lineSpare;
    if (Column->VAlignment() == cvaCenter) dy = spare / 2, lineDy = lineSpare / 2;
    Rects.CaptionArea = win::RectOffset(measured, 0, dy);
    for (gui::TRect& line : Rects.CaptionLineAreas) line = win::RectOffset(line, 0, lineDy);
  }
  // Shifts the arrow so that its left edge meets the caption's right edge, now that the caption
  // has its final place.
  if (placement == 2 && Column->SortDirection() != esdNone)
    Rects.SortGlyphArea = win::RectOffset(Rects.SortGlyphArea, Rects.CaptionArea.right - Rects.SortGlyphArea.left, 0);
  Rects.ClickArea = Rects.DragSelectArea = Rects.SelectionArea = Rects.FullCaptionArea = Rects.InvalidateArea =
      Rects.FullCaptionCopy = c;
  // The inset cell was needed only for the layout. Callers get the full display rectangle, which
  // Paint clips to and MakeVisible compares with the viewport, while the click and selection areas
  // keep the inset one.
  Rects.CellBounds = d;
}

// Rect brings in the space to measure in and returns the measured extent. The canvas given is used
// if there is one, else one bound to the owner's window, else one on the screen, so measuring
// works before the window exists.
void TBriskViewColumn::MeasureCaption(TBriskColumn* Column, gui::TCanvas* Canvas, gui::TRect& Rect) {
  TCustomBriskListview* owner = OwnerListview();
  const bool onScreen = !Canvas && !(owner && owner->HandleAllocated());
  // Declared before the canvas that draws on it, so the canvas lets go of it first.
  const win::WindowDc screen(nullptr, onScreen ? win::GetDC(nullptr) : nullptr);
  gui::TControlCanvas windowCanvas;
  gui::TCanvas screenCanvas;
  if (onScreen) {
    screenCanvas.SetHandle(screen);
    Canvas = &screenCanvas;
  } else if (!Canvas) {
    windowCanvas.SetControl(owner);
    Canvas = &windowCanvas;
  }
  PrepareFont(Column, Canvas);
  TBriskPaintInfoColumn* info = ColumnInfo(Column);
  win::RECT r = Rect;
  shell::DrawTextWide(Canvas->Handle(), Column->Caption(), r,
                      shell::TextMeasureOnly | shell::TextMeasureFullWidth | shell::TextMeasureClamp |
                          AlignmentFlags(Column->Alignment()) | VAlignmentFlags(Column->VAlignment()),
                      info ? info->CaptionLines : 1);
  Rect = r;
  if (onScreen) screenCanvas.SetHandle(nullptr);
}

// Runs a full layout on each call, so it needs no earlier painting, but a loop over many kinds
// should call Layout once instead.
gui::TRect TBriskViewColumn::ItemRect(TBriskColumn* Column, int Kind) {
  TBriskRectArrayObject rects;
  Layout(Column, rects);
  return RectOfKind(rects, Kind);
}

// The clip of the cell is undone afterwards, so that what the canvas paints next shows.
void TBriskViewColumn::Paint(TBriskColumn* Column, gui::TCanvas* Canvas, uint8_t) {
  TBriskRectArrayObject rects;
  Layout(Column, rects);
  win::HDC dc = Canvas->Handle();
  // GetClipRgn copies into a region that must already exist, hence the empty one. It returns 1
  // only if the device context has a clip; otherwise a null region is selected afterwards, which
  // removes the cell's clip.
  win::HRGN saved = win::CreateRectRgn(0, 0, 0, 0);
  const bool hadClip = win::GetClipRgn(dc, saved) == 1;
  // SelectClipRgn works on a copy, so the saved region can be deleted right after. Both the normal
  // and the throwing path have to run this once, or the region leaks and later cells stay clipped.
  const auto restore = [&] {
    win::SelectClipRgn(dc, hadClip ? saved : nullptr);
    win::DeleteObject(saved);
  };
  try {
    // Intersecting narrows the caller's clip instead of replacing it, so the cell cannot paint
    // where the caller had shut painting out.
    win::IntersectClipRect(dc, rects.CellBounds.left, rects.CellBounds.top, rects.CellBounds.right,
                           rects.CellBounds.bottom);
    PaintBefore(Column, Canvas, rects);
    // The background fills the whole cell, so it has to precede the parts drawn on it. The drop
    // mark and the button come late to lie on top of the caption.
    PaintBackground(Column, Canvas, rects);
    PaintImage(Column, Canvas, rects, ViewImageSize());
    TBriskPaintInfoColumn* info = ColumnInfo(Column);
    PaintCaption(Column, Canvas, rects, info ? info->CaptionLines : 1);
    PaintSortGlyph(Column, Canvas, rects);
    PaintHook(Column, Canvas, rects);
    PaintCheckBox(Column, Canvas, rects);
    PaintDropMark(Column, Canvas, rects);
    PaintDropDownButton(Column, Canvas, rects);
    PaintAfter(Column, Canvas, rects);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TBriskViewColumn::PaintBackground(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject&) {
  // The style is set anew because PaintCaption leaves a clear brush behind on the shared canvas.
  Canvas->Brush()->SetStyle(gui::bsSolid);
  Canvas->Brush()->SetColor(Column->Color());
  // A copy, as BF_ADJUST makes DrawEdge shrink the rectangle it is given and the column's own must
  // not change.
  win::RECT r = Column->DisplayRect();
  Canvas->FillRect(Column->DisplayRect());
  struct Edge {
    unsigned Edge, Flags;
  };
  using namespace win;
  // By header style: normal, clicking, highlighted.
  static constexpr Edge edges[3][3] = {
      {{EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST},
       {EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST | BF_FLAT},
       {EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST}},
      {{BDR_RAISEDINNER, BF_RECT | BF_ADJUST}, {BDR_SUNKENOUTER, BF_RECT | BF_ADJUST}, {BDR_RAISEDINNER, BF_RECT | BF_ADJUST}},
      {{BDR_RAISEDINNER, BF_RECT | BF_SOFT | BF_ADJUST},
       {BDR_SUNKENOUTER, BF_RECT | BF_ADJUST},
       {BDR_RAISEDINNER, BF_RECT | BF_ADJUST}},
  };
  TBriskPaintInfoColumn* info = ColumnInfo(Column);
  // A style above 2 is held at 2 to stay inside the table, and missing settings count as style 0.
  // Clicking wins over highlighted when both are set.
  const int style = info ? std::min<int>(info->HeaderStyle, 2) : 0;
  const int state = Column->Clicking() ? 1 : Column->Highlighted() ? 2 : 0;
  const Edge& edge = edges[style][state];
  win::DrawEdge(Canvas->Handle(), &r, edge.Edge, edge.Flags);
}

void TBriskViewColumn::PaintImage(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                  int) {
  bool custom = false;
  Column->ImageDrawIsCustom(Column->Index(), custom);
  if (custom) {
    // Custom drawing replaces the list image altogether, overlay included.
    Column->ImageDraw(Column->Index(), Canvas, Rects, AlphaBlender);
    return;
  }
  TCustomBriskListview* owner = OwnerListview();
  gui::TCustomImageList* list = owner ? owner->Header()->Images() : nullptr;
  if (!list || Column->ImageIndex() < 0) return;
  unsigned style = win::ILD_TRANSPARENT;
  if (const int overlay = Column->GetImageOverlayIndexes(Column->Index()); overlay >= 0) {
    // The overlay is registered in slot 1 just before the draw that uses it. The slot belongs to
    // the list and is shared by its images, so the next column with an overlay overwrites it.
    win::ImageList_SetOverlayImage(list->Handle(), overlay, 1);
    style |= win::INDEXTOOVERLAYMASK(1);
  }
  const gui::TRect& area = Rects.ImageArea;
  // In an area of 2..98, an image 16 wide starts at 2 + (96 - 16) / 2 = 42.
  list->Draw(Canvas, area.left + (gui::RectWidth(area) - list->Width()) / 2, CentredTop(area, list->Height()),
             Column->ImageIndex(), style, true, gui::clNone);
}

void TBriskViewColumn::PaintCaption(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                    int Lines) {
  if (win::IsRectEmpty(&Rects.CaptionArea) || Rects.CaptionLineAreas.empty()) return;
  Canvas->Brush()->SetStyle(gui::bsClear);
  unsigned flags = shell::TextEndEllipsis | AlignmentFlags(Column->Alignment());
  if (Lines == 1) flags |= shell::TextSingleLine;
  PrepareFont(Column, Canvas);
  // Comes after PrepareFont, so a font chosen by the handler is not overwritten before the text is
  // drawn.
  if (OwnerListview()) OwnerListview()->DoColumnPaintText(Column, Canvas);
  win::RECT r = Rects.CaptionLineAreas[0];
  shell::DrawTextWide(Canvas->Handle(), Column->Caption(), r, flags, Lines);
}

void TBriskViewColumn::PaintSortGlyph(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner || Column->SortDirection() == esdNone) return;
  gui::TBitmap* arrow =
      Column->SortDirection() == esdAscending ? owner->Glyphs()->SortArrowUp() : owner->Glyphs()->SortArrowDown();
  // The top left corner comes from Layout, so both arrows start at the same point.
  if (arrow && !arrow->GetEmpty()) Canvas->Draw(Rects.SortGlyphArea.left, Rects.SortGlyphArea.top, arrow);
}

void TBriskViewColumn::PaintCheckBox(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects) {
  PaintCheckGlyph(Column->CheckKind(), Canvas, Rects.CheckArea, Column->Enabled(), Column->Checked(), false,
                  Column->FlatCheck(), Column->CheckExtent());
}

void TBriskViewColumn::PaintDropMark(TBriskColumn* Column, gui::TCanvas* Canvas, const TBriskRectArrayObject&) {
  if (!Column->DropMarked()) return;
  const gui::TRect& d = Column->DisplayRect();
  Canvas->Brush()->SetStyle(gui::bsSolid);
  Canvas->Brush()->SetColor(gui::TColor(0xFF0000));
  // The mark fills just the 2 pixel margin that Layout leaves at the left, so it covers no label
  // space.
  Canvas->FillRect({d.left, d.top, d.left + 2, d.bottom});
}

void TBriskViewColumn::PaintDropDownButton(TBriskColumn* Column, gui::TCanvas* Canvas,
                                           const TBriskRectArrayObject& Rects) {
  TBriskColumnDropDownButton* button = Column->DropDownButton();
  // A visible button can still have no area, when Layout found too little room or the column was
  // not hot; the width test catches both.
  if (!button || !button->Visible() || gui::RectWidth(Rects.DropDownArea) <= 0) return;
  const gui::TRect& a = Rects.DropDownArea;
  win::RECT r{a.left + 1, a.top + 1, a.right - 1, a.bottom - 1};
  unsigned state = win::DFCS_SCROLLCOMBOBOX | win::DFCS_FLAT;
  if (!button->Enabled()) state |= win::DFCS_INACTIVE;
  // Hot and pressed are separate bits, so both looks can be combined, also with the inactive one.
  if (button->State() & kButtonHot) state |= win::DFCS_HOT;
  if (button->State() & kButtonPressed) state |= win::DFCS_PUSHED;
  win::DrawFrameControl(Canvas->Handle(), &r, win::DFC_SCROLL, state);
}

void TBriskViewColumn::SizeRectArrays(TBriskRectArrayObjectArray& Array) { SizeToHeaderColumns(OwnerListview(), Array); }

}  // namespace lv
