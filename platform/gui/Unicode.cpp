/*
 * Converts between UTF-8 and UTF-16 and maps letters to other case or to their base letter. Both
 * conversions work one code point at a time, Utf8ToWide by way of NextUtf8 and WideToUtf8 by way
 * of AppendUtf8, and ill-formed input becomes ReplacementChar instead of stopping them. The case
 * functions share kCaseRanges, adding a row's delta for lower case and subtracting it for upper
 * case.
 */
#include "platform/gui/Unicode.h"

#include <cstdint>

namespace gui {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Upper-case letters first..last (every stride-th) and their lower-case partners at +delta.
struct CaseRange {
  char32_t first, last;
  int delta;
  char32_t stride;
};
// The two letters of a row must take equally many UTF-8 bytes, or offsets into a mapped copy would
// no longer fit.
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

// With stride 2 the upper and lower letters alternate: 0x100 is a member, while 0x101, its
// partner, is not.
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
// One character per code point: 0x180 - 0xC0 = 192, six rows of 32.
static_assert(sizeof kBaseLetters - 1 == 0x180 - 0xC0);

}  // namespace

char32_t NextUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Read without a check, so the caller must make sure that pos is below text.size().
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  size_t length;
  char32_t c;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so they fall
  // through to the invalid case, as does a stray continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07;
  else return InvalidCodePoint;
  for (size_t k = 1; k < length; ++k) {
    // pos stays on the byte that does not fit, which is then decoded on its own: E2 82 41 gives
    // one invalid code point and then 'A'.
    if (pos >= text.size() || !IsContinuation(byte(pos))) return InvalidCodePoint;
    const unsigned char b = byte(pos);
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    if (k == 1 && ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b > 0x9F) ||
                   (lead == 0xF0 && b < 0x90) || (lead == 0xF4 && b > 0x8F)))
      return InvalidCodePoint;
    // Each byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (b & 0x3F);
    ++pos;
  }
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  // InvalidCodePoint lies above 0x10FFFF, so it is replaced here too.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = ReplacementChar;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC.
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  // Enough for any input, as no byte yields more than one UTF-16 unit.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = NextUtf8(text, pos);
    if (c == InvalidCodePoint) c = ReplacementChar;
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate counts only with a low one after it; the pair is joined and ++i consumes
    // the second half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD there
  }
  return out;
}

char32_t ToLowerChar(char32_t c) {
  for (const CaseRange& r : kCaseRanges)
    if (IsMember(r, c)) return char32_t(int64_t(c) + r.delta);
  return c;
}

char32_t ToUpperChar(char32_t c) {
  // No row yields this letter: 0x3C2 - 32 = 0x3A2 falls in the gap between two ranges.
  if (c == 0x3C2) return 0x3A3;  // final sigma
  // Works backwards: subtract the delta, then test whether the result is an upper-case member.
  // 0x101 - 1 = 0x100 passes. Signed 64-bit arithmetic keeps small code points from wrapping.
  for (const CaseRange& r : kCaseRanges)
    if (const int64_t upper = int64_t(c) - r.delta; upper >= 0 && IsMember(r, char32_t(upper))) return char32_t(upper);
  return c;
}

bool IsUpperChar(char32_t c) { return ToLowerChar(c) != c; }

char32_t BaseLetter(char32_t lower) {
  if (lower < 0xC0 || lower >= 0x180) return lower;
  // 0xE9 gives index 41, the tenth letter of the second row, 'e'.
  const char base = kBaseLetters[lower - 0xC0];
  return base == '.' ? lower : char32_t(base);
}

}  // namespace gui
