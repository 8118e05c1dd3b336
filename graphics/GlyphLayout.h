#pragma once
// Placement of a glyph and a caption inside a button's client rectangle.
#include "platform/gui/graphics/Rect.h"

namespace graphics {

// Glyph left of, right of, above or below the caption.
enum TGlyphLayout : int { glGlyphLeft = 0, glGlyphRight = 1, glGlyphTop = 2, glGlyphBottom = 3 };
// Alignment of glyph and caption along the layout axis (layouts 0 and 1).
enum TGlyphAlignment : int { gaLeft = 0, gaRight = 1, gaCenter = 2 };
// Bit of the bi-directional flags that means right-to-left reading (glyph sides exchanged).
inline constexpr int BiDiRightToLeft = 2;

// Sizes are points (x width, y height). Margin -1 and Spacing -1 ask for automatic values.
// GlyphPos receives the glyph's top-left corner, CaptionRect the caption's rectangle, both in
// the client rectangle's coordinates. Always true (callers test it).
bool LayoutGlyphAndText(const gui::TRect& Client, gui::TPoint GlyphSize, gui::TPoint CaptionSize, int Layout,
                        int Alignment, int Margin, int Spacing, gui::TPoint& GlyphPos, gui::TRect& CaptionRect,
                        int BiDiFlags);

}  // namespace graphics
