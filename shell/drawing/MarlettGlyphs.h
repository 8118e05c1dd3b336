#pragma once
// Check-box and radio-button images made of single characters of the symbol face
// "marlett", written at one point in their own colours so that they stack.
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TCanvas;
class TFont;
}  // namespace gui

namespace shell {

// The shared font of face "marlett" (created by the common objects' start-up); the glyph
// routines set its size.
extern gui::TFont* MarlettFont;

// (0, 0, width, height) of the one character in face "Marlett" at FontSize points.
win::RECT CheckGlyphBounds(int FontSize, char16_t Char);

void DrawRadioButtonGlyph(gui::TCanvas* Canvas, const win::POINT& Pos, int FontSize, gui::TColor BackColor,
                          gui::TColor AltBackColor, gui::TColor Edge1, gui::TColor Edge2, gui::TColor Edge3,
                          gui::TColor Edge4, bool Checked, bool Enabled, bool UseAltBack);
void DrawCheckBoxGlyph(gui::TCanvas* Canvas, const win::POINT& Pos, int FontSize, gui::TColor BackColor,
                       gui::TColor AltBackColor, gui::TColor Edge1, gui::TColor Edge2, gui::TColor Edge3,
                       gui::TColor Edge4, bool Checked, bool Enabled, bool UseAltBack);

}  // namespace shell
