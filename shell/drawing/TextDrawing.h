#pragma once
// Measuring and drawing wide text: extents on a DC, a font or a canvas, and DrawTextWide,
// which wraps words, limits the lines, aligns each line and shortens it with an ellipsis.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Types.h"

namespace gui {
class TCanvas;
class TFont;
}  // namespace gui

namespace shell {

// DrawTextWide flags; bits 11, 12 and 15 have no effect.
inline constexpr unsigned TextSingleLine = 0x0001, TextAlignLeft = 0x0002, TextAlignRight = 0x0004,
                          TextAlignCenter = 0x0008, TextAlignTop = 0x0010, TextAlignBottom = 0x0020,
                          TextAlignVCenter = 0x0040, TextMeasureOnly = 0x0080, TextMeasureFullWidth = 0x0100,
                          TextMeasureClamp = 0x0200, TextEndEllipsis = 0x0400, TextRTLReading = 0x2000,
                          TextNoClip = 0x4000;

win::SIZE TextExtentW(win::HDC DC, std::u16string_view Text);
// (0, 0) for an empty text; measured on the screen with Font.
win::SIZE TextExtentForFont(std::u16string_view Text, gui::TFont* Font);
// (0, 0) for a nil canvas or an empty text.
win::SIZE TextExtentOnCanvas(std::u16string_view Text, gui::TCanvas* Canvas);

// Text as it fits Width, its end replaced by "..." when it does not.
std::u16string ShortenWithEllipsis(win::HDC DC, std::u16string_view Text, int Width);
// The lines of Text wrapped at spaces to Width (by characters where a word is wider); the
// line number MaxLines takes the whole rest. MaxLines -1: no limit.
std::vector<std::u16string> WrapTextLines(win::HDC DC, std::u16string_view Text, int Width, int MaxLines);

// Draws (or, with TextMeasureOnly, measures into Rect) Text in Rect; answers the number of
// lines laid out.
int DrawTextWide(win::HDC DC, std::u16string_view Text, win::RECT& Rect, unsigned Flags, int MaxLines = -1);

}  // namespace shell
