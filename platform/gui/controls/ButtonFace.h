#pragma once
// What the glyph buttons (bit button, speed button) share: where glyph and caption go on
// the button's face, and how one image of a glyph strip is drawn.
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Published.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {

QUORVEX_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

struct TButtonFace {
  TRect Glyph, Caption;
};

// Margin: pixels from the edge to the glyph, -1 centres glyph and caption together.
// Spacing: pixels between glyph and caption, -1 centres the caption in the room left.
// An empty glyph or caption has a zero size.
TButtonFace LayoutButtonFace(const TRect& Face, TPoint GlyphSize, TPoint CaptionSize, TButtonLayout Layout,
                             int Margin, int Spacing);

// The glyph holds NumGlyphs images side by side; its transparent colour is left out. Index -1
// draws the first image embossed, the look of a disabled button without an image of its own.
void DrawButtonGlyph(win::HDC DC, TBitmap* Glyph, int NumGlyphs, int Index, TPoint At);

// The number of images a glyph of this size holds when its width is a multiple (up to 4) of
// its height, else 0.
int GlyphCountOf(int Width, int Height);

}  // namespace gui
