#pragma once
// Text encodings: the 8-bit system code page is UTF-8, wide text is UTF-16.
#include <string>
#include <string_view>

#include "platform/win/Types.h"

namespace win {

inline constexpr char32_t ReplacementChar = 0xFFFD;
inline constexpr char32_t InvalidCodePoint = 0xFFFFFFFF;

// Decodes the code point starting at text[pos] and moves pos past it. An ill-formed
// sequence (bad lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF)
// gives InvalidCodePoint and moves pos past its longest well-formed prefix (at least one byte).
char32_t NextUtf8(std::string_view text, size_t& pos);
// As NextUtf8 for UTF-16: a lone surrogate gives InvalidCodePoint.
char32_t NextUtf16(std::u16string_view text, size_t& pos);
// Appends c; a surrogate or a value beyond U+10FFFF is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
void AppendUtf16(std::u16string& out, char32_t c);

// Conversions that replace malformed sequences with U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

// As the kernel functions: a source length of -1 includes the terminating zero; a zero
// destination size returns the size needed; too small a buffer returns 0 with
// ERROR_INSUFFICIENT_BUFFER. Every code page is UTF-8 here.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength, WCHAR* dest, int destSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceLength, char* dest, int destSize,
                        const char* defaultChar, BOOL* usedDefaultChar);

}  // namespace win
