#pragma once
// Wide-string helpers: case mapping, comparison, search and replacement of 16-bit text.
// Conversions to 8-bit text use the system code page (UTF-8); paths convert byte-exactly.
#include <string>
#include <string_view>

namespace shell {

// 8-bit text in the system code page, and back.
std::string WideToAnsi(std::u16string_view Text);
std::u16string AnsiToWide(std::string_view Text);
// A wide path as the file system's bytes, and back: a byte that is not UTF-8 survives both.
std::string WideToPosixPath(std::u16string_view Path);
std::u16string PosixPathToWide(std::string_view Path);

std::u16string UpperCaseW(std::u16string_view Text);
std::u16string LowerCaseW(std::u16string_view Text);
// The sign of the result orders A against B, ignoring case / exactly.
int CompareTextW(std::u16string_view A, std::u16string_view B);
int CompareStrW(std::u16string_view A, std::u16string_view B);
// The first Char in the NUL-terminated Text, its terminator included (so Char 0 finds the
// end); nullptr when absent or Text is null.
const char16_t* StrScanW(const char16_t* Text, char16_t Char);
// The first occurrence of Sub in Text; nullptr when either is null, Sub is empty or longer.
const char16_t* StrPosW(const char16_t* Text, const char16_t* Sub);
// Every occurrence of Old replaced by New, ignoring case; a byte of a name that is no UTF-8
// (U+DC80 + byte) stays as it is.
std::u16string StringReplaceW(std::u16string_view Text, std::u16string_view Old, std::u16string_view New);

}  // namespace shell
