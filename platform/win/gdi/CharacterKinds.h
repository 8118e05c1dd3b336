#pragma once
// Characters that take no room of their own: combining marks, which are drawn over the
// character before them, and format characters (joiners, direction marks, variation
// selectors), which are not drawn at all.
namespace win::gdi {

bool IsCombiningMark(char32_t ch);
bool IsInvisibleFormat(char32_t ch);
// C0 and C1 control characters: drawn with the face's own "missing" glyph, never looked up
// in other faces.
inline bool IsControlCharacter(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

}  // namespace win::gdi
