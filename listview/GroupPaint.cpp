// The group painter at work: check box, selection, focus rectangle, caption, band and side
// brackets, expand button and image of a group margin.
#include <cmath>

#include "listview/CheckGlyph.h"
#include "listview/ControlObjects.h"
#include "listview/Glyphs.h"
#include "listview/Group.h"
#include "listview/PaintInfo.h"
#include "listview/Startup.h"
#include "listview/TextFlags.h"
#include "listview/ViewClasses.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/controls/ImageList.h"
#include "shell/drawing/TextDrawing.h"

namespace lv {

namespace {

// The painting steps share this test for the two margins that carry a caption, an image and a
// straight band; the side margins and emkWhole fail it.
bool HeaderOrFooter(int Kind) { return Kind == emkHeader || Kind == emkFooter; }

// Top of an object Height high in Area by the group's vertical alignment, 2 off the edge.
int AlignedTop(TCommonVAlignment Alignment, const gui::TRect& Area, int Height) {
  // With Area from 0 to 40 and Height 16, top gives 2, bottom gives 40 - 2 - 16 = 22 and centred
  // gives 12. A centred object higher than Area starts above it: Height 50 gives -5.
  if (Alignment == cvaTop) return Area.top + 2;
  if (Alignment == cvaBottom) return Area.bottom - 2 - Height;
  return Area.top + (gui::RectHeight(Area) - Height) / 2;
}

void Line(gui::TCanvas* Canvas, int X0, int Y0, int X1, int Y1) {
  Canvas->MoveTo(X0, Y0);
  Canvas->LineTo(X1, Y1);
}

// A quarter circle of Radius about (CX, CY), counter-clockwise from Start degrees.
void QuarterArc(gui::TCanvas* Canvas, int CX, int CY, int Radius, int Start) {
  // The bracket loops pass r - i, which reaches zero once the stroke is as thick as the corner
  // radius; those inner rings have no arc to draw.
  if (Radius <= 0) return;
  // Turns an angle into a point on the circle. The sine is subtracted because y grows downward, so
  // 90 degrees is the point above the centre.
  const auto at = [&](int Degrees) {
    const double a = Degrees * M_PI / 180;
    return gui::TPoint{CX + int(std::lrint(Radius * std::cos(a))), CY - int(std::lrint(Radius * std::sin(a)))};
  };
  const gui::TPoint from = at(Start), to = at(Start + 90);
  win::Arc(Canvas->Handle(), CX - Radius, CY - Radius, CX + Radius, CY + Radius, from.x, from.y, to.x, to.y);
}

uint8_t Channel(gui::TColor Color, int Shift) { return uint8_t((Color >> Shift) & 0xFF); }

// The colour K - 1 steps of Length from Start toward Fade.
gui::TColor Interpolated(gui::TColor Start, gui::TColor Fade, int K, int Length) {
  // System colours have to become plain RGB values before they can be split into channels.
  Start = gui::ColorToRGB(Start);
  Fade = gui::ColorToRGB(Fade);
  gui::TColor result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double start = Channel(Start, shift), fade = Channel(Fade, shift);
    // K = 1 gives Start itself. From 200 to 100 over Length 10, K = 10 gives 9 * -100 / 10 + 200 =
    // 110. Length must not be zero; PaintBar passes at least 1.
    const int value = int(std::lrint((K - 1) * (fade - start) / Length + start));
    result |= gui::TColor(value & 0xFF) << shift;
  }
  return result;
}

}  // namespace

// Paints one margin of a group. Layout fills a local set of rectangles first, and the steps after
// it draw into those, so an area that Layout left empty switches its step off. Later steps cover
// earlier ones, which fixes their order.
void TBriskViewGroup::Paint(TBriskGroup* Group, int MarginKind, gui::TCanvas* Canvas, const gui::TRect& MarginRect) {
  if (win::IsRectEmpty(&MarginRect)) return;
  TBriskCanvasStore* store = CanvasStore();
  store->SaveCanvas(Canvas);
  // The steps change pen, brush and font without putting them back, so the saved canvas state is
  // restored on the normal path and also before an exception travels on.
  try {
    TBriskRectArrayObject rects;
    Layout(Group, MarginKind, rects, MarginRect);
    PaintBackground(Group, Canvas, rects, MarginRect, MarginKind);
    PaintBefore(Group, Canvas, rects, MarginRect, MarginKind);
    if (MarginKind == emkHeader) PaintCheckBox(Group, Canvas, rects, MarginRect, MarginKind);
    // The selection fill comes before the caption; the other way round it would cover the text.
    PaintSelection(Group, Canvas, rects, MarginRect, MarginKind);
    PaintFocusRect(Group, Canvas, rects, MarginRect, MarginKind);
    PaintCaption(Group, Canvas, rects, MarginRect, MarginKind);
    PaintBar(Group, Canvas, rects, MarginRect, MarginKind);
    PaintExpandButton(Group, Canvas, rects, MarginRect, MarginKind);
    PaintImage(Group, Canvas, rects, MarginRect, MarginKind);
    PaintAfter(Group, Canvas, rects, MarginRect, MarginKind);
  } catch (...) {
    store->RestoreCanvas(Canvas);
    throw;
  }
  store->RestoreCanvas(Canvas);
}

void TBriskViewGroup::PaintCheckBox(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                    const gui::TRect&, int) {
  TCustomBriskListview* owner = OwnerListview();
  // The pressed look needs both the group's own flag and the control's state bit, and without an
  // owner it stays off.
  const bool hot = Group->CheckPressed() && owner && (owner->StateByte() & ebcsGroupCheckPressed);
  PaintCheckGlyph(Group->CheckKind(), Canvas, Rects.CheckArea, Group->Enabled(), Group->Checked(), hot,
                  Group->FlatCheck(), Group->CheckExtent());
}

void TBriskViewGroup::PaintSelection(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                     const gui::TRect&, int) {
  // Layout leaves CaptionArea empty in the side margins and for emkWhole, so no selection is
  // painted there.
  if (!Group->Selected() || win::IsRectEmpty(&Rects.CaptionArea) || Group->Caption().empty()) return;
  const gui::TRect& c = Rects.CaptionArea;
  Canvas->Brush()->SetStyle(gui::bsSolid);
  Canvas->Brush()->SetColor(gui::clHighlight);
  // The fill reaches 2 beyond the caption on each side: a caption of (10, 5, 60, 18) gives (8, 3,
  // 62, 20).
  Canvas->FillRect({c.left - 2, c.top - 2, c.right + 2, c.bottom + 2});
}

void TBriskViewGroup::PaintFocusRect(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                     const gui::TRect&, int MarginKind) {
  // The focus rectangle belongs to the group as a whole, so it is drawn in the emkWhole pass and
  // skipped in those for the single margins.
  if (MarginKind != emkWhole || !Group->Focused() || win::IsRectEmpty(&Rects.MarginArea) || !OwnerListview()) return;
  const gui::TRect& m = Rects.MarginArea;
  Canvas->Brush()->SetStyle(gui::bsSolid);
  Canvas->Brush()->SetColor(OwnerListview()->Color());
  Canvas->Font()->SetColor(gui::clBlack);
  Canvas->DrawFocusRect({m.left + 4, m.top + 4, m.right - 4, m.bottom - 4});
}

void TBriskViewGroup::PaintCaption(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                   const gui::TRect&, int MarginKind) {
  if (win::IsRectEmpty(&Rects.CaptionArea) || Group->Caption().empty() || !HeaderOrFooter(MarginKind)) return;
  std::u16string text = Group->Caption();
  int alignment = Group->Alignment();
  TCommonVAlignment valignment = Group->VAlignment();
  // The footer brings its own text and alignments; the group's serve the header.
  if (MarginKind == emkFooter) {
    TBriskFooterMargin* footer = Group->GroupPaintInfo()->FooterMargin();
    text = footer->Caption();
    alignment = footer->Alignment();
    valignment = footer->VAlignment();
  }
  // Layout prepared the font on the control's view canvas, so it is set again on the canvas
  // painted here. PrepareFont also makes the brush clear, which PaintSelection may have left
  // solid; a solid brush would put a background behind the text.
  PrepareFont(Group, Canvas);
  win::RECT r = Rects.CaptionArea;
  // Layout cuts CaptionArea off at the label's right edge, and the end ellipsis then marks a
  // caption that did not fit.
  shell::DrawTextWide(Canvas->Handle(), text, r,
                      shell::TextEndEllipsis | shell::TextSingleLine | AlignmentFlags(alignment) |
                          VAlignmentFlags(valignment),
                      1);
}

void TBriskViewGroup::PaintBar(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                               const gui::TRect& MarginRect, int MarginKind) {
  // Layout sets no BarArea for emkWhole, so the test for an empty rectangle ends that pass here.
  if (!Group->BarEnabled() || win::IsRectEmpty(&Rects.BarArea)) return;
  const gui::TRect& a = Rects.BarArea;
  const gui::TRect& p = MarginRect;
  const int t = Group->BarThickness(), r = Group->BarRadius(), margin = Group->BarMargin();
  gui::TPen* pen = Canvas->Pen();
  pen->SetStyle(gui::psSolid);
  pen->SetWidth(1);
  if (HeaderOrFooter(MarginKind)) {
    const int top = a.top + margin;
    if (!Group->BarBlended()) {
      pen->SetColor(Group->BarColor());
      // A full-width band takes its ends from the margin itself, so the BarIndent shift in BarArea
      // does not move it sideways.
      const int x0 = Group->BarFullWidth() ? p.left : a.left;
      const int x1 = Group->BarFullWidth() ? p.right : a.left + Group->BarLength();
      // One horizontal line per pixel of thickness. LineTo leaves out its end point, so with x0 =
      // 10 and a BarLength of 50 the line covers 10 to 59.
      for (int i = 0; i < t; ++i) Line(Canvas, x0, top + i, x1, top + i);
    } else if (Group->BarLength() > 0) {
      const int length = Group->BarFullWidth() ? gui::RectWidth(p) : Group->BarLength();
      const int x0 = Group->BarFullWidth() ? p.left : a.left;
      // The fade is built from one-pixel vertical strokes, each in its own colour and t high.
      for (int k = 0; k <= length; ++k) {
        // Column 0 takes the bar colour directly, because K = 0 would step past the start colour:
        // from 250 toward 0 over 10 it gives 275, which the byte mask turns into 19.
        pen->SetColor(k == 0 ? Group->BarColor() : Interpolated(Group->BarColor(), Group->BarFadeColor(), k, length));
        Line(Canvas, x0 + k, top, x0 + k, top + t);
      }
    }
    return;
  }
  if (MarginKind == emkLeft) {
    pen->SetColor(Group->BarColor());
    // Each pass draws one ring of the bracket, a pixel further inside than the last. The arcs keep
    // their centres and lose a pixel of radius, so their ends still meet the straight lines: the
    // leftmost arc point is a.left + r - (r - i) = a.left + i.
    for (int i = 0; i < t; ++i) {
      // The + 1 on the end coordinates makes up for the end point that LineTo leaves out, so the
      // pixel at a.right is drawn too.
      Line(Canvas, a.left + r, a.top + i, a.right + 1, a.top + i);
      Line(Canvas, a.left + r, a.bottom - i, a.right + 1, a.bottom - i);
      Line(Canvas, a.left + i, a.top + r, a.left + i, a.bottom - r + 1);
      // Starting at 90 degrees the arc runs from top to left, the upper corner; starting at 180 it
      // runs from left to bottom, the lower one.
      QuarterArc(Canvas, a.left + r, a.top + r, r - i, 90);
      QuarterArc(Canvas, a.left + r, a.bottom - r, r - i, 180);
    }
  } else if (MarginKind == emkRight) {
    // A blended band fades toward the right: its right bracket takes the fade colour.
    pen->SetColor(Group->BarBlended() ? Group->BarFadeColor() : Group->BarColor());
    // The mirror image of the left bracket: the vertical line sits at a.right - i, and the arcs
    // start at 0 for the upper corner and at 270 for the lower.
    for (int i = 0; i < t; ++i) {
      Line(Canvas, a.left, a.top + i, a.right - r + 1, a.top + i);
      Line(Canvas, a.left, a.bottom - i, a.right - r + 1, a.bottom - i);
      Line(Canvas, a.right - i, a.top + r, a.right - i, a.bottom - r + 1);
      QuarterArc(Canvas, a.right - r, a.top + r, r - i, 0);
      QuarterArc(Canvas, a.right - r, a.bottom - r, r - i, 270);
    }
  }
}

void TBriskViewGroup::PaintExpandButton(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                        const gui::TRect&, int MarginKind) {
  TCustomBriskListview* owner = OwnerListview();
  if (MarginKind != emkHeader || !owner || !Group->CanExpand()) return;
  // A bitmap set on the control wins unless it is empty. The fallback for an expanded group is
  // DefaultCollapsed and for a collapsed one DefaultExpanded; ExpandGlyphExtent measures with the
  // same pairing, so change both together.
  gui::TBitmap* custom = Group->Expanded() ? owner->GroupExpandedBitmap() : owner->GroupCollapsedBitmap();
  gui::TBitmap* glyph = custom && !custom->GetEmpty()
                            ? custom
                            : (Group->Expanded() ? owner->Glyphs()->DefaultCollapsed() : owner->Glyphs()->DefaultExpanded());
  if (!glyph || glyph->GetEmpty()) return;
  const gui::TRect& area = Rects.ExpandGlyphArea;
  // The area is as wide as the wider of the two glyphs plus a DPI-scaled extra, so the glyph shown
  // is centred in it.
  const int x = area.left + (gui::RectWidth(area) - glyph->GetWidth()) / 2;
  Canvas->Draw(x, AlignedTop(Group->VAlignment(), area, glyph->GetHeight()), glyph);
}

void TBriskViewGroup::PaintImage(TBriskGroup* Group, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                 const gui::TRect&, int MarginKind) {
  if (!HeaderOrFooter(MarginKind)) return;
  bool custom = false;
  // Index -1 stands for the group itself here rather than one of its items. A custom-drawn image
  // replaces the image list drawing entirely.
  Group->ImageDrawIsCustom(-1, custom);
  if (custom) {
    Group->ImageDraw(-1, Canvas, Rects, AlphaBlender);
    return;
  }
  gui::TCustomImageList* list = Group->GetImageList(-1, isSmall);
  if (!list || Group->ImageIndex() < 0) return;
  int index = Group->ImageIndex(), overlay = Group->GetImageOverlayIndexes(0);
  if (MarginKind == emkFooter) {
    TBriskFooterMargin* footer = Group->GroupPaintInfo()->FooterMargin();
    index = footer->ImageIndex();
    overlay = footer->ImageOverlayIndex();
  }
  unsigned style = win::ILD_TRANSPARENT;
  // A negative overlay index means no overlay. Otherwise the picture is registered in overlay slot
  // 1 of the list just before drawing, and the style refers to that slot; the next image with an
  // overlay reuses it.
  if (overlay >= 0) {
    win::ImageList_SetOverlayImage(list->Handle(), overlay, 1);
    style |= win::INDEXTOOVERLAYMASK(1);
  }
  const gui::TRect& area = Rects.ImageArea;
  const int x = area.left + (gui::RectWidth(area) - list->Width()) / 2;
  list->Draw(Canvas, x, AlignedTop(Group->VAlignment(), area, list->Height()), index, style, true, gui::clNone);
}

}  // namespace lv
