#pragma once
// Text encodings: 8-bit strings are UTF-8 (the "system code page"), wide strings UTF-16.
// Ill-formed input never fails and never reads past its end: it becomes U+FFFD.
#include <string>
#include <string_view>

#include "platform/win/kernel/Unicode.h"

namespace gui {

inline std::u16string Utf8ToWide(std::string_view text) { return win::Utf8ToUtf16(text); }
inline std::string WideToUtf8(std::u16string_view text) { return win::Utf16ToUtf8(text); }

using win::AppendUtf8;
using win::InvalidCodePoint;
using win::NextUtf8;
using win::ReplacementChar;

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
