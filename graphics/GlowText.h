#pragma once
// Text with a soft glow: the text is drawn into an 8-bit mask (white = no text), the mask is
// blurred, and the glow colour is blended into the target through it.
#include <memory>
#include <string_view>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace graphics {

// Offsets at which the text is drawn into the mask besides its own place, one pixel away.
inline constexpr int GlowOffsetLeft = 1, GlowOffsetUp = 2, GlowOffsetRight = 4, GlowOffsetDown = 8;

// Blends a glow of GlowColor (a colour value) around Text laid out in R with the DrawText
// Format into the 32-bit Target. Mask is the caller's: made when empty, and reused as it is
// (text not drawn again) while it has the size R needs, so the caller keeps one mask per text
// and resets it when the text or font changes. Targets that are not 32-bit are left alone.
void DrawGlowText(gui::TBitmap* Target, std::string_view Text, const gui::TRect& R, win::UINT Format, int OffsetFlags,
                  int GlowSize, gui::TColor GlowColor, std::unique_ptr<gui::TBitmap>& Mask);

// Gaussian blur of an 8-bit bitmap in place, rows first, then columns, edge pixels repeated.
// Nothing for other bitmaps or a radius of 0 or less.
void BlurGrayBitmap(gui::TBitmap* Bitmap, double Radius);

}  // namespace graphics
