#include "platform/gui/rtl/UnicodeStrings.h"

#include <cstdint>

namespace gui {

namespace {

// Upper-case letters first..last (every stride-th) and their lower-case partners at +delta.
struct CaseRange {
  char32_t first, last;
  int delta;
  char32_t stride;
};
constexpr CaseRange kCaseRanges[] = {
    {0x41, 0x5A, 32, 1},     // A-Z
    {0xC0, 0xD6, 32, 1},     // À-Ö
    {0xD8, 0xDE, 32, 1},     // Ø-Þ
    {0x100, 0x12E, 1, 2},    // Ā-Į (0x130/0x131 dotted and dotless I have no simple pair)
    {0x132, 0x136, 1, 2},    // Ĳ-Ķ
    {0x139, 0x147, 1, 2},    // Ĺ-Ň
    {0x14A, 0x176, 1, 2},    // Ŋ-Ŷ
    {0x178, 0x178, 0xFF - 0x178, 1},  // Ÿ -> ÿ
    {0x179, 0x17D, 1, 2},    // Ź-Ž
    {0x386, 0x386, 38, 1},   // Ά
    {0x388, 0x38A, 37, 1},   // Έ-Ί
    {0x38C, 0x38C, 64, 1},   // Ό
    {0x38E, 0x38F, 63, 1},   // Ύ-Ώ
    {0x391, 0x3A1, 32, 1},   // Α-Ρ
    {0x3A3, 0x3AB, 32, 1},   // Σ-Ϋ
    {0x400, 0x40F, 80, 1},   // Ѐ-Џ
    {0x410, 0x42F, 32, 1},   // А-Я
};

bool IsMember(const CaseRange& r, char32_t upper) {
  return upper >= r.first && upper <= r.last && (upper - r.first) % r.stride == 0;
}

// Base letters of U+00C0..U+017F ('.' where the letter has none, as with Æ, ß, Þ).
constexpr char kBaseLetters[] =
    "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY.."
    "aaaaaa.ceeeeiiiidnooooo.ouuuuy.y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIi..JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo..RrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof kBaseLetters - 1 == 0x180 - 0xC0);

}  // namespace

char32_t ToLowerChar(char32_t c) {
  for (const CaseRange& r : kCaseRanges)
    if (IsMember(r, c)) return char32_t(int64_t(c) + r.delta);
  return c;
}

char32_t ToUpperChar(char32_t c) {
  if (c == 0x3C2) return 0x3A3;  // final sigma
  for (const CaseRange& r : kCaseRanges)
    if (const int64_t upper = int64_t(c) - r.delta; upper >= 0 && IsMember(r, char32_t(upper))) return char32_t(upper);
  return c;
}

bool IsUpperChar(char32_t c) { return ToLowerChar(c) != c; }

char32_t BaseLetter(char32_t lower) {
  if (lower < 0xC0 || lower >= 0x180) return lower;
  const char base = kBaseLetters[lower - 0xC0];
  return base == '.' ? lower : char32_t(base);
}

}  // namespace gui
