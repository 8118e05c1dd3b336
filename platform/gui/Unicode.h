#pragma once
// Text encodings: 8-bit strings are UTF-8 (the "system code page"), wide strings UTF-16.
// Ill-formed input never fails and never reads past its end: it becomes U+FFFD.
#include <string>
#include <string_view>

namespace gui {

std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

inline constexpr char32_t ReplacementChar = 0xFFFD;
inline constexpr char32_t InvalidCodePoint = 0xFFFFFFFF;

// Decodes the code point starting at text[pos] and moves pos past it. An ill-formed
// sequence (bad lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF)
// gives InvalidCodePoint and moves pos past its longest well-formed prefix (at least one byte).
char32_t NextUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t c);

// Simple case mapping for the Latin, Greek and Cyrillic letters. Every mapping keeps the
// length of the character's UTF-8 form, so byte offsets into a string and into its case-mapped
// copy correspond.
char32_t ToLowerChar(char32_t c);
char32_t ToUpperChar(char32_t c);
bool IsUpperChar(char32_t c);
// The letter without its diacritic (lower case in, lower case out): 'é' -> 'e'; other code
// points are returned unchanged.
char32_t BaseLetter(char32_t lower);

}  // namespace gui
