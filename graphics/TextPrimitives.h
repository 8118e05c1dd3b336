#pragma once
// Text output and measuring on canvases and device contexts, and shortening text to a width.
#include <string>
#include <string_view>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TCanvas;
}

namespace graphics {

// Text that fits MaxWidth on the canvas: the text itself, or the longest start of it (whole
// characters) followed by "..."; empty when MaxWidth <= 0 or not even one character fits.
void EllipsizeText(gui::TCanvas* Canvas, std::string_view Text, int MaxWidth, std::string& Result);

// The platform's DrawText with the text's length; with DT_CALCRECT R receives the text's size.
int DrawTextOnDC(win::HDC DC, std::string_view Text, gui::TRect& R, win::UINT Format);
int CanvasTextWidth(gui::TCanvas* Canvas, std::string_view Text);
void CanvasTextExtent(gui::TCanvas* Canvas, std::string_view Text, gui::TSize& Size);
// The text drawn at (X, Y), clipped to R.
void CanvasTextRect(gui::TCanvas* Canvas, const gui::TRect& R, int X, int Y, std::string_view Text);
// The platform's text extent; Size is left as the call leaves it when it fails.
void DCTextExtent(win::HDC DC, std::string_view Text, gui::TSize& Size);

}  // namespace graphics
