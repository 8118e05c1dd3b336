#pragma once
// Comparing and case-mapping text as the kernel and user libraries do. Case mapping is the
// simple one-to-one mapping of the Latin, Greek and Cyrillic letters (no letter changes its
// length); comparisons order by code point after folding. 8-bit text is UTF-8: the A forms
// compare decoded text, and the A buffer functions map only ASCII letters, since a mapped
// multi-byte letter could change its length.
#include "platform/win/Types.h"

namespace win {

// Negative, zero or positive as a sorts before, with or after b; null counts as empty.
int lstrcmpW(const WCHAR* a, const WCHAR* b);
int lstrcmpiW(const WCHAR* a, const WCHAR* b);
int lstrcmpA(const char* a, const char* b);
int lstrcmpiA(const char* a, const char* b);

// Map `length` characters in place; answer the number mapped (0 for a null buffer).
DWORD CharUpperBuffW(WCHAR* text, DWORD length);
DWORD CharLowerBuffW(WCHAR* text, DWORD length);
DWORD CharUpperBuffA(char* text, DWORD length);
DWORD CharLowerBuffA(char* text, DWORD length);

// The one-letter mappings the functions above apply.
WCHAR UpperCaseOf(WCHAR c);
WCHAR LowerCaseOf(WCHAR c);

}  // namespace win
