/*
 * Changes the case of text and compares strings, with or without regard to case. One table of
 * ranges drives both directions for wide text: LowerCaseOf adds a range's offset and UpperCaseOf
 * subtracts it. The narrow comparisons convert from UTF-8 and use the same table, whereas the
 * narrow buffer functions change ASCII letters only.
 */
#include "platform/win/kernel/TextCase.h"

#include <string_view>

#include "platform/win/kernel/Unicode.h"

namespace win {
namespace {

// Runs of upper-case letters whose lower-case forms lie `offset` above them, every `step`
// code points (step 2: upper and lower alternate).
struct CaseRange {
  WCHAR first, last;
  int offset, step;
};
// The gaps matter: U+00D7, the multiplication sign, sits between two ranges because it has no
// case.
constexpr CaseRange kRanges[] = {
    {u'A', u'Z', 32, 1},         {0x00C0, 0x00D6, 32, 1},   {0x00D8, 0x00DE, 32, 1},  {0x0100, 0x012E, 1, 2},
    {0x0132, 0x0136, 1, 2},      {0x0139, 0x0147, 1, 2},    {0x014A, 0x0176, 1, 2},   {0x0179, 0x017D, 1, 2},
    {0x0391, 0x03A1, 32, 1},     {0x03A3, 0x03AB, 32, 1},   {0x0400, 0x040F, 80, 1},  {0x0410, 0x042F, 32, 1},
    {0x0460, 0x0480, 1, 2},      {0x048A, 0x04BE, 1, 2},    {0x1E00, 0x1E94, 1, 2},   {0x1EA0, 0x1EFE, 1, 2},
};

// Takes an int because UpperCaseOf passes c - offset, which can be negative. With step 2 from
// U+0100, U+0101 leaves remainder 1 and is not taken for a capital.
bool InRange(const CaseRange& r, int c) { return c >= r.first && c <= r.last && (c - r.first) % r.step == 0; }

// Maps in place, one unit to one unit, so the length stays the same. A zero unit does not end the
// run; `length` alone does.
template <class Map>
DWORD MapBuffer(WCHAR* text, DWORD length, Map map) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; ++i) text[i] = map(text[i]);
  return length;
}

// Bytes of multi-byte UTF-8 sequences lie outside a..z and pass through unchanged.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

int Sign(int v) { return (v > 0) - (v < 0); }

template <class Fold>
int Compare(std::u16string_view a, std::u16string_view b, Fold fold) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const int x = int(fold(a[i++])), y = int(fold(b[j++]));
    if (x != y) return Sign(x - y);
  }
  // One side is used up here, so a prefix sorts first: "ab" against "abc" gives 0 - 1, hence -1.
  return Sign(int(a.size() - i) - int(b.size() - j));
}

// A null string compares as an empty one.
std::u16string_view View(const WCHAR* s) { return s ? std::u16string_view(s) : std::u16string_view(); }
std::u16string Wide(const char* s) { return s ? Utf8ToUtf16(s) : std::u16string(); }
WCHAR Same(WCHAR c) { return c; }

}  // namespace

WCHAR UpperCaseOf(WCHAR c) {
  for (const CaseRange& r : kRanges)
    if (InRange(r, c - r.offset)) return WCHAR(c - r.offset);
  // This pair is apart from the table because its small letter lies below the capital, not above
  // it.
  return c == 0x00FF ? WCHAR(0x0178) : c;
}

WCHAR LowerCaseOf(WCHAR c) {
  for (const CaseRange& r : kRanges)
    if (InRange(r, c)) return WCHAR(c + r.offset);
  return c == 0x0178 ? WCHAR(0x00FF) : c;
}

int lstrcmpW(const WCHAR* a, const WCHAR* b) { return Compare(View(a), View(b), Same); }
// Folding to lower case fixes where the signs between the two alphabets sort: '_' (95) comes
// before "A", which is compared as 97.
int lstrcmpiW(const WCHAR* a, const WCHAR* b) { return Compare(View(a), View(b), LowerCaseOf); }
int lstrcmpA(const char* a, const char* b) { return Compare(Wide(a), Wide(b), Same); }
int lstrcmpiA(const char* a, const char* b) { return Compare(Wide(a), Wide(b), LowerCaseOf); }

DWORD CharUpperBuffW(WCHAR* text, DWORD length) { return MapBuffer(text, length, UpperCaseOf); }
DWORD CharLowerBuffW(WCHAR* text, DWORD length) { return MapBuffer(text, length, LowerCaseOf); }

DWORD CharUpperBuffA(char* text, DWORD length) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; ++i) text[i] = AsciiUpper(text[i]);
  return length;
}

DWORD CharLowerBuffA(char* text, DWORD length) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; ++i) text[i] = AsciiLower(text[i]);
  return length;
}

}  // namespace win
