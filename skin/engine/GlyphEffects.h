#pragma once
// Button glyphs drawn with their effects: faded, greyed or blended when disabled, and the
// image of a multi-image glyph that belongs to the button's state.
#include "platform/gui/Rect.h"

namespace gui {
class TBitmap;
}

namespace skin {

// Effect flags of glyphs and disabled controls.
inline constexpr int efBlendDisabled = 1, efGrayDisabled = 2;

// Draws Glyph (GlyphCount images side by side; the bottom-left pixel of the image used is its
// transparent colour) into Target at R's top-left. State 0 normal, 1 hot, 2 pressed (Down picks
// the next image). BlendPercent fades an enabled single glyph at rest, or a disabled
// multi-image glyph.
void PaintGlyphEffects(gui::TBitmap* Glyph, gui::TBitmap* Target, const gui::TRect& R, bool Down, int BlendPercent,
                       int State, int Effects, bool Enabled, int GlyphCount);

}  // namespace skin
