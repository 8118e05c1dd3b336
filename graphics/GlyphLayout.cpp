/*
 * Places a glyph and a caption as one block, working from an origin of (0, 0) and adding the
 * client's corner at the end. The axis across the layout is centred first. Automatic margin and
 * spacing are then turned into numbers, because the switch that sets positions along the layout
 * axis uses them as plain distances.
 */
#include "graphics/GlyphLayout.h"

#include <algorithm>

#include "platform/win/gdi/RectArithmetic.h"

namespace graphics {

bool LayoutGlyphAndText(const gui::TRect& Client, gui::TPoint GlyphSize, gui::TPoint CaptionSize, int Layout,
                        int Alignment, int Margin, int Spacing, gui::TPoint& GlyphPos, gui::TRect& CaptionRect,
                        int BiDiFlags) {
  const int W = gui::RectWidth(Client), H = gui::RectHeight(Client);
  const int gw = GlyphSize.x, gh = GlyphSize.y, tw = CaptionSize.x, th = CaptionSize.y;
  // Right-to-left reading swaps the glyph's side only; Alignment keeps its meaning.
  if ((BiDiFlags & BiDiRightToLeft) && (Layout == glGlyphLeft || Layout == glGlyphRight))
    Layout = Layout == glGlyphLeft ? glGlyphRight : glGlyphLeft;
  CaptionRect = gui::Rect(0, 0, tw, th);

  const bool vertical = Layout == glGlyphTop || Layout == glGlyphBottom;
  gui::TPoint caption{0, 0};
  GlyphPos = {0, 0};
  if (vertical) {
    GlyphPos.x = (W - gw + 1) / 2;
    caption.x = (W + 1 - tw) / 2;
  } else {
    GlyphPos.y = (H - gh + 1) / 2;
    caption.y = (H + 1 - th) / 2;
  }

  // With one part missing there is no gap to keep. This also turns an automatic spacing into 0, so
  // the branches for negative Spacing are passed over.
  if (tw == 0 || gw == 0) Spacing = 0;
  const int extent = vertical ? H : W;
  const int glyphExtent = vertical ? gh : gw;
  const int captionExtent = vertical ? th : tw;
  // Both automatic: the free room is split into three equal parts. Extent 100, glyph 16 and
  // caption 54 leave 30, so margin and spacing become 10.
  if (Margin == -1 && Spacing < 0) {
    Spacing = (extent - glyphExtent - captionExtent) / 3;
    Margin = Spacing;
  } else if (Margin == -1) {
    Margin = Alignment == gaCenter ? (extent - (Spacing + glyphExtent + captionExtent) + 1) / 2 : 2;
  } else if (Spacing < 0) {
    Spacing = (extent - Margin - glyphExtent - captionExtent) / 2;
  }

  switch (Layout) {
    case glGlyphLeft:
      if (Alignment == gaLeft) {
        GlyphPos.x = Margin;
        caption.x = Margin + gw + Spacing;
        CaptionRect.right = std::min(tw, Client.right - Margin - caption.x);
      } else if (Alignment == gaRight) {
        caption.x = W - Margin - tw;
        GlyphPos.x = caption.x - Spacing - gw;
      } else if (Alignment == gaCenter) {
        // Centres the whole block but keeps the glyph at Margin or further right when the caption
        // is too wide. W 100, tw 54, Spacing 4 and gw 16 put the glyph at 13 and the caption at
        // 33.
        GlyphPos.x = std::max((W - tw - Spacing - gw) / 2, Margin);
        caption.x = GlyphPos.x + gw + Spacing;
      }
      break;
    case glGlyphRight:
      if (Alignment == gaLeft) {
        GlyphPos.x = Margin + tw + Spacing;
        caption.x = Margin;
      } else if (Alignment == gaRight) {
        GlyphPos.x = W - Margin - gw;
        caption.x = GlyphPos.x - Spacing - tw;
      } else if (Alignment == gaCenter) {
        caption.x = (W - tw - Spacing - gw) / 2;
        GlyphPos.x = caption.x + tw + Spacing;
      }
      break;
    case glGlyphTop:
      GlyphPos.y = (H - gh - Spacing - th) / 2;
      caption.y = GlyphPos.y + gh + Spacing;
      break;
    case glGlyphBottom:
      // Measures the gap from the bottom edge: H 60, gh 16, Spacing 4 and th 13 give a gap of 13,
      // the glyph at 31 and the caption at 14.
      GlyphPos.y = H - (H - gh - Spacing - th) / 2 - gh;
      caption.y = GlyphPos.y - Spacing - th;
      break;
    default:
      break;
  }

  GlyphPos.x += Client.left;
  GlyphPos.y += Client.top;
  const int dx = caption.x + Client.left, dy = caption.y + Client.top;
  win::OffsetRect(&CaptionRect, dx, dy);
  return true;
}

}  // namespace graphics
