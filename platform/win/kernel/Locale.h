#pragma once
// The locale's settings. This system has one locale, whose list separator is ",".
#include "platform/win/Types.h"

namespace win {

using LCID = DWORD;
using LCTYPE = DWORD;

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800, LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCTYPE LOCALE_SLIST = 0x000C;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;

// The value of LCType as a zero-terminated string in Data (cchData characters, terminator
// included), answering the characters written. With cchData 0 the size needed is answered and
// nothing written; 0 with ERROR_INSUFFICIENT_BUFFER when it does not fit, ERROR_INVALID_FLAGS
// for a setting not kept, ERROR_INVALID_PARAMETER for a negative size or a missing buffer.
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, char* Data, int cchData);
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, WCHAR* Data, int cchData);
inline int GetLocaleInfo(LCID Locale, LCTYPE LCType, char* Data, int cchData) {
  return GetLocaleInfoA(Locale, LCType, Data, cchData);
}

}  // namespace win
