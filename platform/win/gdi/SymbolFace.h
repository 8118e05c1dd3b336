#pragma once
// The symbol face "marlett": the parts of check boxes and radio buttons as letters, drawn
// as shapes at any size in a square cell standing on the baseline. Letters drawn in turn
// at one point stack into one control image:
//   a, b  ticks (a menu's, a check box's)    g  box face      c, d  outer edges (top-left, bottom-right)
//   e, f  inner edges (top-left, bottom-right)                  h  bullet
//   n     disc     j, k  outer arcs (top-left, bottom-right)     l, m  inner arcs     i  dot
// Every other character is an empty cell.
#include <string_view>

#include "platform/win/gdi/Fonts.h"

namespace win::gdi {

bool IsSymbolFace(std::u16string_view faceName);
// A face of cells `size` pixels square: ascent = height = every advance = size.
void SetSymbolMetrics(FontFace& face, int size);
Glyph SymbolGlyph(char32_t ch, int size);

}  // namespace win::gdi
