// The group painter's layout: where a group margin puts its expand button, check box,
// image, caption and band.
#include <algorithm>
#include <cmath>

#include "listview/CheckGlyph.h"
#include "listview/Glyphs.h"
#include "listview/Group.h"
#include "listview/ViewClasses.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "shell/drawing/TextDrawing.h"

namespace lv {

namespace {

bool HasPicture(gui::TBitmap* Bitmap) { return Bitmap && !Bitmap->GetEmpty(); }

// How far down an object Height high sits in a margin of MarginHeight above a band of Band.
int VerticalOffset(TCommonVAlignment Alignment, int MarginHeight, int Height, int Band) {
  // In a margin 40 high with an object of 16 and a band of 6, bottom gives 18, centre gives 9 and
  // top gives 0. Unlike AlignedTop, this keeps no distance of 2 from the edge.
  switch (Alignment) {
    case cvaBottom: return MarginHeight - Height - Band;
    case cvaCenter: return (MarginHeight - (Band + Height)) / 2;
    default: return 0;
  }
}

}  // namespace

// Measures both states and takes the larger width and height, so the space kept for the button
// does not change when the group expands or collapses. The result is 0 by 0 without an owner or
// when either picture is missing.
void TBriskViewGroup::ExpandGlyphExtent(TBriskGroup*, int& Width, int& Height) {
  Width = Height = 0;
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  gui::TBitmap* expanded =
      HasPicture(owner->GroupExpandedBitmap()) ? owner->GroupExpandedBitmap() : owner->Glyphs()->DefaultCollapsed();
  gui::TBitmap* collapsed =
      HasPicture(owner->GroupCollapsedBitmap()) ? owner->GroupCollapsedBitmap() : owner->Glyphs()->DefaultExpanded();
  if (!HasPicture(expanded) || !HasPicture(collapsed)) return;
  Width = std::max(expanded->GetWidth(), collapsed->GetWidth());
  Height = std::max(expanded->GetHeight(), collapsed->GetHeight());
}

// The size stays 0 by 0 when the group has neither custom drawing nor an image index with a list
// behind it.
void TBriskViewGroup::ImageExtent(TBriskGroup* Group, int& Width, int& Height) {
  Width = Height = 0;
  bool custom = false;
  Group->ImageDrawIsCustom(-1, custom);
  if (custom) {
    Group->ImageDrawGetSize(-1, Width, Height);
  } else if (Group->ImageIndex() >= 0) {
    if (gui::TCustomImageList* list = Group->GetImageList(-1, isSmall)) {
      Width = list->Width();
      Height = list->Height();
    }
  }
}

// Used by Layout for measuring and by PaintCaption for drawing, so both work with the same font
// settings. Without an owner the canvas is left as it is.
void TBriskViewGroup::PrepareFont(TBriskGroup* Group, gui::TCanvas* Canvas) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  Canvas->SetFont(owner->GroupFont());
  Canvas->Brush()->SetStyle(gui::bsClear);
  gui::TFont* font = Canvas->Font();
  // The highlight text colour needs the focus on both the group and the control.
  if (Group->Focused() && owner->Focused()) font->SetColor(gui::clHighlightText);
  if (Group->Bold()) {
    gui::TFontStyles style = font->Style();
    style.Include(gui::fsBold);
    font->SetStyle(style);
  }
  // This call comes last so that nothing here overwrites what it changes on the canvas. It runs
  // for measuring as well as for painting.
  owner->DoGroupPaintText(Group, Canvas);
}

// Places the objects of a header or footer from left to right: expand button, check box, image,
// caption. Each starts at the right edge of the one before, and an absent one becomes a rectangle
// without width, so the chain holds. Side margins take only a BarArea, derived from the header's
// and footer's layouts.
void TBriskViewGroup::Layout(TBriskGroup* Group, int MarginKind, TBriskRectArrayObject& Rects,
                             const gui::TRect& MarginRect) {
  if (!Group->Initialized()) Group->SetInitialized(true);
  Rects = {};
  Rects.MarginArea = MarginRect;
  Rects.GroupInnerArea = Group->ClientRect();
  const gui::TRect& m = MarginRect;
  if (MarginKind != emkHeader && MarginKind != emkFooter) {
    // The side brackets run from the header's band down to the footer's.
    TBriskRectArrayObject header, footer;
    // The nested calls pass the header and footer kinds, which skip this branch, so the recursion
    // is one level deep.
    Layout(Group, emkHeader, header, Group->BoundsRectTopMargin());
    Layout(Group, emkFooter, footer, Group->BoundsRectBottomMargin());
    Rects.MarginArea = m;
    Rects.GroupInnerArea = Group->ClientRect();
    // Centres the stroke in the margin: a margin 12 wide with a thickness of 2 gives an inset of
    // 5. The bracket's open side reaches the margin's inner edge.
    const int inset = (gui::RectWidth(m) - Group->BarThickness()) / 2;
    if (MarginKind == emkLeft)
      Rects.BarArea = {m.left + inset, header.BarArea.top, m.right, footer.BarArea.bottom - 1};
    else if (MarginKind == emkRight)
      Rects.BarArea = {m.left, header.BarArea.top, m.right - inset, footer.BarArea.bottom - 1};
    return;
  }
  TCustomBriskListview* owner = OwnerListview();
  gui::TCanvas* canvas = owner ? owner->ViewCanvas() : nullptr;
  const bool header = MarginKind == emkHeader;
  // The height kept free at the bottom for the band with its margin above and below: thickness 2
  // and margin 3 reserve 8.
  const int band = Group->BarEnabled() ? Group->BarThickness() + 2 * Group->BarMargin() : 0;
  int imageWidth = 0, imageHeight = 0, glyphWidth = 0, glyphHeight = 0;
  ImageExtent(Group, imageWidth, imageHeight);
  ExpandGlyphExtent(Group, glyphWidth, glyphHeight);
  const int dpi = canvas ? win::GetDeviceCaps(canvas->Handle(), win::LOGPIXELSX) : 96;
  // Adds a gap of one pixel at 96 DPI, scaled with the screen: 144 DPI rounds 1.5 to 2, so a glyph
  // 9 wide takes 11.
  glyphWidth += int(std::lrint(dpi / 96.0));

  if (Group->CanExpand() && header) {
    const int left = m.left + Group->ExpandGlyphIndent();
    Rects.ExpandGlyphArea = {left, m.top, left + glyphWidth, m.bottom - band};
  } else {
    Rects.ExpandGlyphArea = {m.left, m.top, m.left, m.bottom - band};
  }
  const int afterGlyph = Rects.ExpandGlyphArea.right;
  if (Group->CheckKind() != 0 && header) {
    const gui::TSize check = CheckGlyphSize(Group->CheckExtent());
    const int left = afterGlyph + Group->CheckSpacing();
    // The centred position is the default, and the next two lines replace it for top and bottom.
    // In a margin 40 high with a check box of 13 and a band of 8, the tops are 9, 2 and 17.
    int top = m.top + VerticalOffset(cvaCenter, gui::RectHeight(m), check.cy, band);
    if (Group->VAlignment() == cvaTop) top = m.top + 2;
    if (Group->VAlignment() == cvaBottom) top = m.bottom - band - check.cy - 2;
    Rects.CheckArea = {left, top, left + check.cx, top + check.cy};
  } else {
    Rects.CheckArea = {afterGlyph, m.top, afterGlyph, m.bottom};
  }
  const gui::TRect& check = Rects.CheckArea;
  if (Group->ImageIndex() >= 0) {
    const int left = check.right + Group->ImageIndent();
    Rects.ImageArea = {left, m.top, left + imageWidth, m.bottom - band};
  } else {
    Rects.ImageArea = {check.right, check.top, check.right, check.bottom - band};
  }
  // The label takes what is left of the row. Its height comes from the button's area, which
  // already leaves out the band.
  Rects.LabelArea = {Rects.ImageArea.right + Group->CaptionIndent(), Rects.ExpandGlyphArea.top, m.right,
                     Rects.ExpandGlyphArea.bottom};
  const gui::TRect& label = Rects.LabelArea;
  // Without a canvas nothing can be measured; the caption stays empty and is then not painted.
  gui::TRect caption{label.left, label.top, label.left, label.top};
  if (canvas) {
    PrepareFont(Group, canvas);
    const win::SIZE extent = shell::TextExtentForFont(Group->Caption(), canvas->Font());
    // Text wider than the label is cut at its right edge: from 30 with an extent of 200 and a
    // right edge of 150, the caption ends at 150.
    caption.right = std::min<int>(label.left + extent.cx, label.right);
    caption.bottom = std::min<int>(label.top + extent.cy, label.bottom);
  }
  // Left-justified text keeps dx at 0. Centred, a caption of 50 in a label of 120 moves by 35.
  int dx = 0;
  if (Group->Alignment() == gui::taRightJustify) dx = label.right - caption.right;
  if (Group->Alignment() == gui::taCenter) dx = (gui::RectWidth(label) - gui::RectWidth(caption)) / 2;
  Rects.CaptionArea =
      win::RectOffset(caption, dx, VerticalOffset(Group->VAlignment(), gui::RectHeight(m), gui::RectHeight(caption), band));
  if (Group->BarEnabled()) {
    const int margin = Group->BarMargin(), thickness = Group->BarThickness();
    // A band of limited length includes the margin above it, which PaintBar adds back to find its
    // first line. With m.bottom = 100, margin 3 and thickness 2 the area runs from 92 to 97 and
    // the lines lie at 95 and 96.
    Rects.BarArea = Group->BarFullWidth()
                        ? gui::TRect{m.left, m.bottom - margin - thickness, m.right, m.bottom - margin}
                        : gui::TRect{m.left, m.bottom - 2 * margin - thickness, m.left + Group->BarLength(),
                                     m.bottom - margin};
    Rects.BarArea = win::RectOffset(Rects.BarArea, Group->BarIndent(), 0);
  }
}

}  // namespace lv
