#pragma once
// The looks of disabled controls and button glyphs: greyed, or blended with what lies beneath,
// and the image of a multi-image glyph that belongs to the button's state.
#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
class TControl;
}

namespace skin {

// Effect flags of glyphs and disabled controls.
inline constexpr int efBlendDisabled = 1, efGrayDisabled = 2;

// Makes a disabled control's image (a 32-bit bitmap of the control at Position in its parent)
// grey (efGrayDisabled), then blends the parent's background into it (efBlendDisabled): 60 %
// of a ready background's pixels under the control, skipping key pixels, or else half of its
// fill colour (of the control's own background colour when that is the key colour).
void PaintDisabledEffect(gui::TBitmap* Bitmap, int Effects, gui::TControl* Control, const gui::TPoint& Position,
                         const graphics::TCacheInfo& Background);

// Draws Glyph (GlyphCount images side by side; the bottom-left pixel of the image used is its
// transparent colour) into Target at R's top-left. State 0 normal, 1 hot, 2 pressed (Down picks
// the next image). BlendPercent fades an enabled single glyph at rest, or a disabled
// multi-image glyph.
void PaintGlyphEffects(gui::TBitmap* Glyph, gui::TBitmap* Target, const gui::TRect& R, bool Down, int BlendPercent,
                       int State, int Effects, bool Enabled, int GlyphCount);

}  // namespace skin
