#pragma once
// 16-bit text helpers of the string tree and the header: shortening with an ellipsis,
// wrapping at spaces, measuring, a text-drawing fallback, and a few small utilities. Texts
// are cut only between code points, never inside a surrogate pair.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace vt {

// The longest prefix of Text whose extent plus the ellipsis fits Width, followed by "...";
// empty for an empty text, a width of 0 or less, or a width the ellipsis alone does not fit.
// An EllipsisWidth of 0 is measured.
std::u16string ShortenString(win::HDC DC, std::u16string_view Text, int Width, int EllipsisWidth = 0);
// Text split at spaces into lines that fit Rect's width (word order reversed for right to
// left); an over-long word is cut to the longest piece that fits (at least one character),
// its rest continuing on the next line. Lines are joined with CR LF.
std::u16string WrapString(win::HDC DC, std::u16string_view Text, const gui::TRect& Rect, bool RightToLeft,
                          win::UINT DrawFormat);
// Measures Text with DT_CALCRECT into Rect.
void GetStringDrawRect(win::HDC DC, std::u16string_view Text, gui::TRect& Rect, win::UINT DrawFormat);
// Draws (or with DT_CALCRECT measures) Text line by line with ExtTextOut, for systems
// without a wide DrawText. CalcOnly: the rectangle's right also becomes that of the widest line.
int DrawTextWEmulation(win::HDC DC, std::u16string_view Text, bool CalcOnly, win::UINT Format, gui::TRect& Rect);
// Sorts Values[L..R] in place by value.
void SortNodeArray(uintptr_t* Values, int L, int R);
// The code point of a UTF-16 surrogate pair.
constexpr uint32_t ConvertSurrogate(char16_t High, char16_t Low) {
  return (uint32_t(High) - 0xD800u) * 1024u + (uint32_t(Low) - 0xDC00u) + 0x10000u;
}
// Whether a cut before Text[Index] would split a surrogate pair.
inline bool InsideSurrogatePair(std::u16string_view Text, size_t Index) {
  return Index > 0 && Index < Text.size() && Text[Index] >= 0xDC00 && Text[Index] <= 0xDFFF &&
         Text[Index - 1] >= 0xD800 && Text[Index - 1] <= 0xDBFF;
}

// The most of a cell's text the tree measures or draws: no window is as many pixels wide, so
// the rest could never be seen, and a caption of millions of characters is not laid out
// whole at every paint.
inline constexpr size_t MaxShownTextLength = 32768;
// Text up to MaxShownTextLength code units, not ending inside a surrogate pair.
inline std::u16string_view ShownPart(std::u16string_view Text) {
  if (Text.size() <= MaxShownTextLength) return Text;
  return Text.substr(0, MaxShownTextLength - (InsideSurrogatePair(Text, MaxShownTextLength) ? 1 : 0));
}

}  // namespace vt
