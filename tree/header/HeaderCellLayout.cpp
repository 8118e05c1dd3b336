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

TSize ImageSize(const TCustomImageList* Images) { return Images ? TSize{Images->Width(), Images->Height()} : TSize{}; }

}  // namespace

// Positions first relative to the cell's corner, then pushed into the margins and moved by the
// cell's origin. The halvings truncate toward zero, as integer division does.
void TVirtualTreeColumn::LayoutHeaderCell(HDC DC, const TRect& Client, bool UseHeaderGlyph, bool UseSortGlyph,
                                          TPoint& HeaderGlyphPos, TPoint& SortGlyphPos, TRect& TextBounds,
                                          UINT DrawFormat) {
  const bool hasText = !FText.empty();
  if (!hasText && !UseHeaderGlyph && !UseSortGlyph) return;
  TBaseVirtualTree* tree = Tree();
  const bool rightToLeft = RightToLeftCaption();
  TAlignment alignment = CaptionAlignment();
  if (rightToLeft && alignment != taCenter) alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  const int cw = RectWidth(Client), ch = Client.bottom - Client.top;

  TSize glyphSize{}, sortSize{};
  if (UseHeaderGlyph) glyphSize = ImageSize(FCheckBox ? tree->CheckImages() : OwnerHeader()->Images());
  if (UseSortGlyph) {
    sortSize = ImageSize(TreeGlobals().UtilityImages);
    SortGlyphPos.y = (ch - sortSize.cy) / 2;
  }

  TSize textSize{};
  if (hasText && FOptions.Contains(coWrapCaption)) {
    if (FCaptionText.empty()) FCaptionText = FText;
    TRect measured{Client.left, Client.top, Client.left + 1, Client.top + 1};
    GetStringDrawRect(DC, FCaptionText, measured, DrawFormat);
    textSize = {cw, measured.bottom - measured.top};
  } else if (hasText) {
    FCaptionText = FText;
    GetTextExtentPoint32W(DC, FText.data(), int(FText.size()), &textSize);
    textSize.cx += 2;
  }
  TextBounds = {0, 0, textSize.cx, textSize.cy};
  const int textSpacing = hasText ? FSpacing : 0;

  int textX = 0, textY = 0;
  if (UseSortGlyph && !hasText && !UseHeaderGlyph) {
    SortGlyphPos = {(cw - sortSize.cx) / 2, (ch - sortSize.cy) / 2};
  } else {
    const bool vertical = FLayout == blGlyphTop || FLayout == blGlyphBottom;
    if (!vertical || !UseHeaderGlyph) {
      HeaderGlyphPos.y = (ch - glyphSize.cy) / 2;
      textY = ch > textSize.cy ? (ch - textSize.cy) / 2 : 0;
    } else if (FLayout == blGlyphTop) {
      HeaderGlyphPos.y = (ch - glyphSize.cy - textSize.cy - textSpacing) / 2;
      textY = HeaderGlyphPos.y + glyphSize.cy + textSpacing;
    } else {
      textY = (ch - glyphSize.cy - textSize.cy - textSpacing) / 2;
      HeaderGlyphPos.y = textY + textSize.cy + textSpacing;
    }

    switch (alignment) {
      case taLeftJustify: {
        int l = FMargin;
        if (UseSortGlyph && rightToLeft) {
          SortGlyphPos.x = l;
          l += sortSize.cx + FSpacing;
        }
        if (vertical) {
          textX = l;
          if (UseHeaderGlyph) {
            HeaderGlyphPos.x = std::max((cw - glyphSize.cx) / 2, l);
            l = std::max(textX + textSize.cx + textSpacing, HeaderGlyphPos.x + glyphSize.cx + FSpacing);
          } else {
            l = textX + textSize.cx + textSpacing;
          }
        } else {
          if (UseHeaderGlyph && FLayout == blGlyphLeft) {
            HeaderGlyphPos.x = l;
            l += glyphSize.cx + FSpacing;
          }
          textX = l;
          l += textSize.cx + textSpacing;
          if (UseHeaderGlyph && FLayout == blGlyphRight) {
            HeaderGlyphPos.x = l;
            l += glyphSize.cx + FSpacing;
          }
        }
        if (UseSortGlyph && !rightToLeft) SortGlyphPos.x = l;
        break;
      }
      case taCenter: {
        if (vertical) {
          HeaderGlyphPos.x = (cw - glyphSize.cx) / 2;
          textX = (cw - textSize.cx) / 2;
          if (UseSortGlyph) textX -= sortSize.cx / 2;
        } else {
          int l = (cw - glyphSize.cx - textSpacing - textSize.cx) / 2;
          if (UseHeaderGlyph && FLayout == blGlyphLeft) {
            HeaderGlyphPos.x = l;
            l += glyphSize.cx + textSpacing;
          }
          textX = l;
          l += textSpacing + textSize.cx;
          if (UseHeaderGlyph && FLayout == blGlyphRight) HeaderGlyphPos.x = l;
        }
        int minL = textX, maxR = textX + textSize.cx;
        if (UseHeaderGlyph) {
          minL = std::min(HeaderGlyphPos.x, textX);
          maxR = std::max(HeaderGlyphPos.x + glyphSize.cx, textX + textSize.cx);
        }
        if (UseSortGlyph) SortGlyphPos.x = rightToLeft ? minL - FSpacing - sortSize.cx : maxR + FSpacing;
        break;
      }
      case taRightJustify: {
        int r = cw - FMargin;
        if (UseSortGlyph && !rightToLeft) {
          r -= sortSize.cx;
          SortGlyphPos.x = r;
          r -= FSpacing;
        }
        if (vertical) {
          textX = r - textSize.cx;
          if (UseHeaderGlyph) {
            HeaderGlyphPos.x = std::min((cw - glyphSize.cx) / 2, r - glyphSize.cx - FSpacing);
            r = std::min(textX - textSpacing, HeaderGlyphPos.x - FSpacing);
          } else {
            r = textX - textSpacing;
          }
        } else {
          if (UseHeaderGlyph && FLayout == blGlyphRight) {
            HeaderGlyphPos.x = r - glyphSize.cx;
            r = HeaderGlyphPos.x - FSpacing;
          }
          textX = r - textSize.cx;
          r = textX - textSpacing;
          if (UseHeaderGlyph && FLayout == blGlyphLeft) {
            HeaderGlyphPos.x = r - glyphSize.cx;
            r = HeaderGlyphPos.x - FSpacing;
          }
        }
        if (UseSortGlyph && rightToLeft) SortGlyphPos.x = r - sortSize.cx;
        break;
      }
    }
  }

  // Into the cell: positions are only pushed right of MinLeft, the text is cut at MaxRight.
  int minLeft = FMargin, maxRight = cw - FMargin;
  if (UseSortGlyph) {
    if (!rightToLeft) {
      if (SortGlyphPos.x + sortSize.cx > maxRight) SortGlyphPos.x = maxRight - sortSize.cx;
      maxRight = SortGlyphPos.x - FSpacing;
    }
    SortGlyphPos.x = std::max(SortGlyphPos.x, minLeft);
    if (rightToLeft) minLeft = SortGlyphPos.x + sortSize.cx + FSpacing;
    SortGlyphPos = {SortGlyphPos.x + Client.left, SortGlyphPos.y + Client.top};
  }
  if (UseHeaderGlyph) {
    if (HeaderGlyphPos.x + glyphSize.cx > maxRight) HeaderGlyphPos.x = maxRight - glyphSize.cx;
    if (FLayout == blGlyphRight) maxRight = HeaderGlyphPos.x - FSpacing;
    HeaderGlyphPos.x = std::max(HeaderGlyphPos.x, minLeft);
    if (FLayout == blGlyphLeft) minLeft = HeaderGlyphPos.x + glyphSize.cx + FSpacing;
    HeaderGlyphPos = {HeaderGlyphPos.x + Client.left, HeaderGlyphPos.y + Client.top};
  }
  if (hasText) {
    textX = std::max(textX, minLeft);
    TextBounds = {TextBounds.left + textX, TextBounds.top + textY, TextBounds.right + textX, TextBounds.bottom + textY};
    TextBounds.right = std::min(TextBounds.right, maxRight);
    TextBounds = {TextBounds.left + Client.left, TextBounds.top + Client.top, TextBounds.right + Client.left,
                  TextBounds.bottom + Client.top};
    if (FOptions.Contains(coWrapCaption))
      FCaptionText = WrapString(DC, FText, TextBounds, (DrawFormat & DT_RTLREADING) != 0, DrawFormat);
  }
}

}  // namespace vt
