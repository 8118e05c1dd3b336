#pragma once
// Shared by the text functions: decoding, the DC's realised font, and glyph drawing.
#include <string>
#include <vector>

#include "platform/win/gdi/BidiLine.h"
#include "platform/win/gdi/DcSurface.h"
#include "platform/win/gdi/Fonts.h"

namespace win::gdi {

std::u32string Decode(const char* text, size_t count);      // UTF-8, bad bytes become U+FFFD
std::u32string Decode(const char16_t* text, size_t count);  // UTF-16, lone surrogates become U+FFFD
std::string EncodeUtf8(const std::u32string& s);
std::u16string EncodeUtf16(const std::u32string& s);

const FontFace& FaceOf(const Dc& dc);
// Advance of every character: from `dx` when given, else the font's plus the DC's extra spacing.
std::vector<int> Advances(const Dc& dc, const FontFace& f, const std::u32string& s, const int* dx = nullptr);

// Draws s with its baseline starting at (x, y) in surface coordinates, in the DC's text
// colour, glyph by glyph along the font's angle; underline and strike-out included unless
// `lines` is false.
void DrawGlyphs(const Canvas& c, const FontFace& f, double x, double y, const std::u32string& s,
                const std::vector<int>& advances, bool lines = true);
// Draws a line laid out in display order (s is its text in logical order) as DrawGlyphs does.
void DrawBidi(const Canvas& c, const FontFace& f, double x, double y, const std::u32string& s, const BidiLine& line);
// Fills the band [from, from + length) along the baseline, `below` pixels under it and
// `thickness` high (negative `below` lies above the baseline).
void FillAlong(const Canvas& c, const FontFace& f, double x, double y, int from, int length, int below, int thickness,
               const Paint& paint);

}  // namespace win::gdi
