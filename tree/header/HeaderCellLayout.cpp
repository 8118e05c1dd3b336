// Where a header cell's glyph (or check box), sort glyph and caption go.
#include <algorithm>

#include "platform/gui/controls/ImgList.h"
#include "platform/win/gdi/Gdi.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeGlobals.h"
#include "tree/core/TreeTextDrawing.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// A missing image list counts as 0 by 0, so the placement arithmetic needs no null checks.
TSize ImageSize(const TCustomImageList* Images) { return Images ? TSize{Images->Width(), Images->Height()} : TSize{}; }

// The caption's size; a wrapped caption takes the cell's width. Sets the caption to draw.
TSize MeasureCaption(HDC DC, const std::u16string& Text, bool Wrap, std::u16string& CaptionText, const TRect& Client,
                     UINT DrawFormat) {
  // A wrapped caption is measured as it was broken by the previous layout, or as the raw text the
  // first time. Only the measured height is used, since the width is the cell's whole.
  if (Wrap) {
    if (CaptionText.empty()) CaptionText = Text;
    TRect measured{Client.left, Client.top, Client.left + 1, Client.top + 1};
    GetStringDrawRect(DC, CaptionText, measured, DrawFormat);
    return {RectWidth(Client), measured.bottom - measured.top};
  }
  CaptionText = Text;
  TSize size{};
  GetTextExtentPoint32W(DC, Text.data(), int(Text.size()), &size);
  size.cx += 2;
  return size;
}

// One header cell being placed: sizes in, positions out, relative to the cell's corner.
struct TCellPlacement {
  int Width, Height, Margin, Spacing, TextSpacing;
  TVTHeaderColumnLayout Layout;
  bool RightToLeft, UseHeaderGlyph, UseSortGlyph, Vertical;
  TSize Glyph, Sort, Text;
  // Both positions are references to the caller's points, so the placing functions write their
  // results straight into the out parameters of LayoutHeaderCell. The text position is local and
  // becomes a rectangle only at the end.
  TPoint& GlyphPos;
  TPoint& SortPos;
  int TextX = 0, TextY = 0;
};

// Only a glyph above or below the caption shares the height with it; otherwise both are centred
// independently. With height 40, glyph 16, text 13 and spacing 3, blGlyphTop puts the glyph at (40
// - 16 - 13 - 3) / 2 = 4 and the text at 4 + 16 + 3 = 23.
void PlaceVertically(TCellPlacement& c) {
  if (!c.Vertical || !c.UseHeaderGlyph) {
    c.GlyphPos.y = (c.Height - c.Glyph.cy) / 2;
    // Text taller than the cell starts at 0 instead of a negative offset, so its top stays
    // visible.
    c.TextY = c.Height > c.Text.cy ? (c.Height - c.Text.cy) / 2 : 0;
  } else if (c.Layout == blGlyphTop) {
    c.GlyphPos.y = (c.Height - c.Glyph.cy - c.Text.cy - c.TextSpacing) / 2;
    c.TextY = c.GlyphPos.y + c.Glyph.cy + c.TextSpacing;
  } else {
    c.TextY = (c.Height - c.Glyph.cy - c.Text.cy - c.TextSpacing) / 2;
    c.GlyphPos.y = c.TextY + c.Text.cy + c.TextSpacing;
  }
}

// The running edge l moves right past each element as it is placed. With margin 4, spacing 4, a 16
// wide glyph on the left and a 50 wide text, the glyph stands at 4, the text at 24 and a
// left-to-right sort glyph at 78.
void PlaceLeftJustified(TCellPlacement& c) {
  int l = c.Margin;
  if (c.UseSortGlyph && c.RightToLeft) {
    c.SortPos.x = l;
    l += c.Sort.cx + c.Spacing;
  }
  if (c.Vertical) {
    c.TextX = l;
    if (c.UseHeaderGlyph) {
      c.GlyphPos.x = std::max((c.Width - c.Glyph.cx) / 2, l);
      // Glyph and caption are stacked here, so a following sort glyph has to clear whichever
      // reaches further right.
      l = std::max(c.TextX + c.Text.cx + c.TextSpacing, c.GlyphPos.x + c.Glyph.cx + c.Spacing);
    } else {
      l = c.TextX + c.Text.cx + c.TextSpacing;
    }
  } else {
    if (c.UseHeaderGlyph && c.Layout == blGlyphLeft) {
      c.GlyphPos.x = l;
      l += c.Glyph.cx + c.Spacing;
    }
    c.TextX = l;
    l += c.Text.cx + c.TextSpacing;
    if (c.UseHeaderGlyph && c.Layout == blGlyphRight) {
      c.GlyphPos.x = l;
      l += c.Glyph.cx + c.Spacing;
    }
  }
  if (c.UseSortGlyph && !c.RightToLeft) c.SortPos.x = l;
}

void PlaceCentered(TCellPlacement& c) {
  if (c.Vertical) {
    c.GlyphPos.x = (c.Width - c.Glyph.cx) / 2;
    c.TextX = (c.Width - c.Text.cx) / 2;
    if (c.UseSortGlyph) c.TextX -= c.Sort.cx / 2;
  } else {
    // Glyph and text are centred as one group, and the sort glyph is hung on outside without
    // counting. For width 200, glyph 16, spacing 4 and text 50 the group starts at 65, the text at
    // 85, and the sort glyph follows at 135 + 4 = 139.
    int l = (c.Width - c.Glyph.cx - c.TextSpacing - c.Text.cx) / 2;
    if (c.UseHeaderGlyph && c.Layout == blGlyphLeft) {
      c.GlyphPos.x = l;
      l += c.Glyph.cx + c.TextSpacing;
    }
    c.TextX = l;
    l += c.TextSpacing + c.Text.cx;
    if (c.UseHeaderGlyph && c.Layout == blGlyphRight) c.GlyphPos.x = l;
  }
  int minL = c.TextX, maxR = c.TextX + c.Text.cx;
  if (c.UseHeaderGlyph) {
    minL = std::min(c.GlyphPos.x, c.TextX);
    maxR = std::max(c.GlyphPos.x + c.Glyph.cx, c.TextX + c.Text.cx);
  }
  if (c.UseSortGlyph) c.SortPos.x = c.RightToLeft ? minL - c.Spacing - c.Sort.cx : maxR + c.Spacing;
}

// The mirror image of PlaceLeftJustified: r runs leftwards from the right margin. For width 200,
// margin and spacing 4, both glyphs 16 wide and text 50, the sort glyph lands at 180, the text at
// 126 and a left glyph at 106.
void PlaceRightJustified(TCellPlacement& c) {
  int r = c.Width - c.Margin;
  if (c.UseSortGlyph && !c.RightToLeft) {
    r -= c.Sort.cx;
    c.SortPos.x = r;
    r -= c.Spacing;
  }
  if (c.Vertical) {
    c.TextX = r - c.Text.cx;
    if (c.UseHeaderGlyph) {
      c.GlyphPos.x = std::min((c.Width - c.Glyph.cx) / 2, r - c.Glyph.cx - c.Spacing);
      r = std::min(c.TextX - c.TextSpacing, c.GlyphPos.x - c.Spacing);
    } else {
      r = c.TextX - c.TextSpacing;
    }
  } else {
    if (c.UseHeaderGlyph && c.Layout == blGlyphRight) {
      c.GlyphPos.x = r - c.Glyph.cx;
      r = c.GlyphPos.x - c.Spacing;
    }
    c.TextX = r - c.Text.cx;
    r = c.TextX - c.TextSpacing;
    if (c.UseHeaderGlyph && c.Layout == blGlyphLeft) {
      c.GlyphPos.x = r - c.Glyph.cx;
      r = c.GlyphPos.x - c.Spacing;
    }
  }
  if (c.UseSortGlyph && c.RightToLeft) c.SortPos.x = r - c.Sort.cx;
}

// Into the cell: positions are only pushed right of the left margin (and of what stands left
// of them), the text is cut at what stands right of it; both glyphs move by the cell's origin.
// Returns the text's left limit and right limit.
std::pair<int, int> FitIntoCell(TCellPlacement& c, const TRect& Client) {
  // The order decides who yields: the sort glyph takes its room first, the header glyph fits into
  // what is left, and the text gets the rest. In a cell 60 wide with margin and spacing 4, a 16
  // wide sort glyph is pulled back to 40 and leaves 36 as the right limit.
  int minLeft = c.Margin, maxRight = c.Width - c.Margin;
  if (c.UseSortGlyph) {
    if (!c.RightToLeft) {
      if (c.SortPos.x + c.Sort.cx > maxRight) c.SortPos.x = maxRight - c.Sort.cx;
      maxRight = c.SortPos.x - c.Spacing;
    }
    // The left limit is applied last and so wins: in a cell too narrow for the glyph, it sticks
    // out on the right.
    c.SortPos.x = std::max(c.SortPos.x, minLeft);
    if (c.RightToLeft) minLeft = c.SortPos.x + c.Sort.cx + c.Spacing;
    // The origin is added after the limits are taken from the position, because minLeft and
    // maxRight must stay relative to the cell.
    c.SortPos = {c.SortPos.x + Client.left, c.SortPos.y + Client.top};
  }
  if (c.UseHeaderGlyph) {
    if (c.GlyphPos.x + c.Glyph.cx > maxRight) c.GlyphPos.x = maxRight - c.Glyph.cx;
    if (c.Layout == blGlyphRight) maxRight = c.GlyphPos.x - c.Spacing;
    c.GlyphPos.x = std::max(c.GlyphPos.x, minLeft);
    if (c.Layout == blGlyphLeft) minLeft = c.GlyphPos.x + c.Glyph.cx + c.Spacing;
    c.GlyphPos = {c.GlyphPos.x + Client.left, c.GlyphPos.y + Client.top};
  }
  return {minLeft, maxRight};
}

}  // namespace

// Positions first relative to the cell's corner, then pushed into the margins and moved by the
// cell's origin. The halvings truncate toward zero, as integer division does.
void TVirtualTreeColumn::LayoutHeaderCell(HDC DC, const TRect& Client, bool UseHeaderGlyph, bool UseSortGlyph,
                                          TPoint& HeaderGlyphPos, TPoint& SortGlyphPos, TRect& TextBounds,
                                          UINT DrawFormat) {
  const bool hasText = !FText.empty();
  // With nothing to place, the out parameters keep the values the caller passed in.
  if (!hasText && !UseHeaderGlyph && !UseSortGlyph) return;
  TBaseVirtualTree* tree = Tree();
  const bool rightToLeft = RightToLeftCaption();
  TAlignment alignment = CaptionAlignment();
  // Left and right swap for a right-to-left caption; centred stays centred.
  if (rightToLeft && alignment != taCenter) alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  // A loaded layout may hold any margin and spacing: beyond a few cells' width they place alike,
  // and the sums of the placement stay far from overflowing.
  constexpr int kFarOut = 1 << 20;
  const int margin = std::min(FMargin, kFarOut), spacing = std::clamp(FSpacing, -kFarOut, kFarOut);
  TCellPlacement c{RectWidth(Client), Client.bottom - Client.top, margin, spacing, hasText ? spacing : 0, FLayout,
                   rightToLeft, UseHeaderGlyph, UseSortGlyph, FLayout == blGlyphTop || FLayout == blGlyphBottom,
                   {}, {}, {}, HeaderGlyphPos, SortGlyphPos};

  if (UseHeaderGlyph) c.Glyph = ImageSize(FCheckBox ? tree->CheckImages() : OwnerHeader()->Images());
  if (UseSortGlyph) {
    c.Sort = ImageSize(TreeGlobals().UtilityImages);
    SortGlyphPos.y = (c.Height - c.Sort.cy) / 2;
  }
  if (hasText) c.Text = MeasureCaption(DC, FText, FOptions.Contains(coWrapCaption), FCaptionText, Client, DrawFormat);
  TextBounds = {0, 0, c.Text.cx, c.Text.cy};

  // A sort glyph alone is centred whatever the alignment, but still passes through FitIntoCell for
  // the margins and the cell's origin.
  if (UseSortGlyph && !hasText && !UseHeaderGlyph) {
    SortGlyphPos = {(c.Width - c.Sort.cx) / 2, (c.Height - c.Sort.cy) / 2};
  } else {
    PlaceVertically(c);
    switch (alignment) {
      case taLeftJustify: PlaceLeftJustified(c); break;
      case taCenter: PlaceCentered(c); break;
      case taRightJustify: PlaceRightJustified(c); break;
    }
  }

  // This has to run without a caption too, as it is what moves the glyphs to the cell's origin.
  const auto [minLeft, maxRight] = FitIntoCell(c, Client);
  if (!hasText) return;
  const int textX = std::max(c.TextX, minLeft), textY = c.TextY;
  TextBounds = {TextBounds.left + textX, TextBounds.top + textY, TextBounds.right + textX, TextBounds.bottom + textY};
  // Only the right edge is cut, so a 100 wide text at 4 with a right limit of 56 gets the bounds 4
  // to 56.
  TextBounds.right = std::min(TextBounds.right, maxRight);
  TextBounds = {TextBounds.left + Client.left, TextBounds.top + Client.top, TextBounds.right + Client.left,
                TextBounds.bottom + Client.top};
  // The text is broken anew for the final bounds. The painter draws this FCaptionText, and the
  // next layout measures it.
  if (FOptions.Contains(coWrapCaption))
    FCaptionText = WrapString(DC, FText, TextBounds, (DrawFormat & DT_RTLREADING) != 0, DrawFormat);
}

}  // namespace vt
