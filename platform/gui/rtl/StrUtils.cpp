/*
 * Implements the string routines in two families: byte-wise ones that change or fold ASCII letters
 * only, and the Ansi ones that decode UTF-8 code points. Linguistic comparison goes through
 * Collate, which compares the whole strings at one level before trying the next. The trimming
 * functions share two helpers that work on views, and dequoting is built on AnsiExtractQuotedStr.
 * No state is kept between calls.
 */
#include "platform/gui/rtl/StrUtils.h"

#include <algorithm>

#include "platform/gui/rtl/UnicodeStrings.h"

namespace gui {

namespace {

// Bytes outside A to Z pass unchanged, so multi-byte UTF-8 sequences stay intact.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

template <class Map>
std::string MapBytes(std::string_view s, Map map) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), map);
  return out;
}

// Case-maps the code points of s; bytes that are not well-formed UTF-8 pass unchanged.
std::string MapCodePoints(std::string_view s, char32_t (*map)(char32_t)) {
  std::string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    const size_t start = pos;
    const char32_t c = NextUtf8(s, pos);
    // Copies exactly the bytes NextUtf8 stepped over, so ill-formed input is not lost or replaced.
    if (c == InvalidCodePoint) out.append(s.substr(start, pos - start));
    else AppendUtf8(out, map(c));
  }
  return out;
}

int Sign(int64_t v) { return v < 0 ? -1 : v > 0; }

// The collation levels: primary is the base letter without case or accent, secondary the
// lower-case letter with its accent, tertiary the case itself (lower first).
enum class Level { Primary, Secondary, Tertiary };

// The tertiary key is 0 for a character equal to its lower-case form and 1 otherwise, which puts
// "a" before "A".
char32_t CollationKey(char32_t c, Level level) {
  const char32_t lower = ToLowerChar(c);
  switch (level) {
    case Level::Primary: return BaseLetter(lower);
    case Level::Secondary: return lower;
    case Level::Tertiary: return lower != c;
  }
  return c;
}

// A byte that is not well-formed UTF-8 sorts after every code point, by its value.
char32_t NextCollated(std::string_view s, size_t& pos) {
  const size_t start = pos;
  const char32_t c = NextUtf8(s, pos);
  if (c != InvalidCodePoint) return c;
  // Steps back to just one byte past the start, so each bad byte gets a key of its own. 0x110000
  // is one above the last Unicode code point; byte 0xFF becomes 0x1100FF.
  pos = start + 1;
  return 0x110000 + static_cast<unsigned char>(s[start]);
}

int CompareAtLevel(std::string_view a, std::string_view b, Level level) {
  // Each string has its own position because characters that match at a level may differ in byte
  // length.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ka = CollationKey(NextCollated(a, i), level);
    const char32_t kb = CollationKey(NextCollated(b, j), level);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  // At least one string is used up here, and the one with text left is the greater: "ab" against
  // "abc" gives 0 - 1 = -1.
  return int(i < a.size()) - int(j < b.size());
}

// A difference at an earlier level outweighs every later one: "Ab" comes after "aa" because b and
// a differ at the primary level, before case is looked at.
int Collate(std::string_view a, std::string_view b, Level deepest) {
  for (Level level : {Level::Primary, Level::Secondary, Level::Tertiary}) {
    if (const int r = CompareAtLevel(a, b, level)) return r;
    if (level == deepest) break;
  }
  return 0;
}

// The result points into the caller's storage and is valid only as long as that is.
std::string_view TrimmedLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}
std::string_view TrimmedRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string LowerCase(std::string_view s) { return MapBytes(s, AsciiLower); }
std::string UpperCase(std::string_view s) { return MapBytes(s, AsciiUpper); }
std::string AnsiLowerCase(std::string_view s) { return MapCodePoints(s, ToLowerChar); }
std::string AnsiUpperCase(std::string_view s) { return MapCodePoints(s, ToUpperChar); }

int CompareStr(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Folding to upper case places '_' (95) after the letters (65 to 90). The unsigned cast keeps
    // bytes from 0x80 up above ASCII where char is signed.
    const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return Sign(int64_t(a.size()) - int64_t(b.size()));
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

int AnsiCompareStr(std::string_view a, std::string_view b) {
  if (const int r = Collate(a, b, Level::Tertiary)) return r;
  // Strings equal at all three levels can still differ in bytes; this tie-break returns 0 for
  // identical strings only.
  return CompareStr(a, b);
}

// Stopping at the secondary level makes "A" equal to "a" but keeps "e" and "é" apart.
int AnsiCompareText(std::string_view a, std::string_view b) { return Collate(a, b, Level::Secondary); }

bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

std::string Trim(std::string_view s) { return std::string(TrimmedRight(TrimmedLeft(s))); }
std::string TrimLeft(std::string_view s) { return std::string(TrimmedLeft(s)); }
std::string TrimRight(std::string_view s) { return std::string(TrimmedRight(s)); }
std::string_view TrimmedView(std::string_view s) { return TrimmedRight(TrimmedLeft(s)); }

int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const size_t at = s.find(sub);
  // The position counts bytes, not characters; npos becomes 0.
  return at == std::string_view::npos ? 0 : int(at + 1);
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
  if (oldPattern.empty()) return std::string(s);
  // Case mapping keeps byte lengths, so offsets found in the upper-cased copy hold in s.
  const bool ignoreCase = flags.Contains(rfIgnoreCase);
  const std::string upperText = ignoreCase ? AnsiUpperCase(s) : std::string();
  const std::string upperPattern = ignoreCase ? AnsiUpperCase(oldPattern) : std::string();
  const std::string_view text = ignoreCase ? std::string_view(upperText) : s;
  const std::string_view pattern = ignoreCase ? std::string_view(upperPattern) : oldPattern;

  std::string out;
  size_t from = 0;
  for (size_t at; (at = text.find(pattern, from)) != std::string_view::npos;) {
    // Unmatched text is taken from s itself, so it keeps its case even when the search ran on the
    // upper-cased copy.
    out.append(s.substr(from, at - from)).append(newPattern);
    // The search goes on behind the match in the source and does not look at inserted text, so
    // replacing all "a" by "aa" in "aba" ends with "aabaa".
    from = at + pattern.size();
    if (!flags.Contains(rfReplaceAll)) break;
  }
  return out.append(s.substr(from));
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    if (c == quote) out += quote;
  }
  return out += quote;
}

std::string AnsiExtractQuotedStr(std::string_view& rest, char quote) {
  std::string out;
  // Starts behind the opening quote without checking it. With '"' as quote, "a""b",c returns a"b
  // and leaves ,c in rest.
  size_t i = 1;
  while (i < rest.size()) {
    if (rest[i] == quote) {
      if (i + 1 < rest.size() && rest[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out += rest[i++];
  }
  rest.remove_prefix(std::min(i, rest.size()));
  return out;
}

// Text behind the closing quote is dropped: 'ab'cd gives ab.
std::string AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s.front() != quote) return std::string(s);
  std::string_view rest = s;
  std::string text = AnsiExtractQuotedStr(rest, quote);
  const bool unclosed = rest.empty() && (s.size() < 2 || s.back() != quote);
  return unclosed ? std::string(s) : text;
}

}  // namespace gui
