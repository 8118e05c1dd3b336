/*
 * Converts between UTF-8 and UTF-16 one code point at a time: a Next function decodes at a
 * position and advances it, and an Append function encodes what it returned. InvalidCodePoint
 * travels from decoder to encoder, which writes it as U+FFFD because it lies beyond U+10FFFF. The
 * kernel-style functions convert the whole text first, and Deliver then measures or copies the
 * result.
 */
#include "platform/win/kernel/Unicode.h"

#include <cstring>

#include "platform/win/kernel/LastError.h"

namespace win {
namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Both conversions, noting whether anything was replaced.
std::u16string ToUtf16(std::string_view text, bool& bad) {
  std::u16string out;
  // One reservation is enough: no sequence yields more units than it has bytes (four bytes give
  // two units, a bad byte gives one).
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf8(text, i);
    // Sticks once set. A genuine U+FFFD in the source does not set it, since the decoder's marker
    // is a different value.
    bad |= c == InvalidCodePoint;
    AppendUtf16(out, c);
  }
  return out;
}

std::string ToUtf8(std::u16string_view text, bool& bad) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf16(text, i);
    bad |= c == InvalidCodePoint;
    AppendUtf8(out, c);
  }
  return out;
}

// Copies `converted` (plus a terminator when the source had one) into dest as the
// kernel's conversion functions do.
template <class Char, class String>
int Deliver(const String& converted, Char* dest, int destSize) {
  if (converted.size() > size_t(INT32_MAX)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  const int needed = int(converted.size());
  // Comes before the null check, so a size query may pass a null dest.
  if (destSize == 0) return needed;
  // Nothing is copied when the text does not fit; there is no partial result.
  if (!dest || destSize < needed) return SetLastError(ERROR_INSUFFICIENT_BUFFER), 0;
  std::memcpy(dest, converted.data(), converted.size() * sizeof(Char));
  return needed;
}

}  // namespace

// Needs pos < text.size(). Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82,
// then 0x20AC.
char32_t NextUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  size_t length;
  char32_t c;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07;
  else return InvalidCodePoint;
  for (size_t k = 1; k < length; ++k) {
    // pos stays on the offending byte, so it is decoded afresh: E2 41 gives one invalid code
    // point, then 'A'.
    if (pos >= text.size() || !IsContinuation(byte(pos))) return InvalidCodePoint;
    const unsigned char b = byte(pos);
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    if (k == 1 && ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b > 0x9F) ||
                   (lead == 0xF0 && b < 0x90) || (lead == 0xF4 && b > 0x8F)))
      return InvalidCodePoint;
    c = (c << 6) | (b & 0x3F);
    ++pos;
  }
  return c;
}

char32_t NextUtf16(std::u16string_view text, size_t& pos) {
  const char16_t unit = text[pos++];
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate without its partner
  // consumes only itself, so the next unit is still read.
  if (unit <= 0xDBFF && pos < text.size() && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF)
    return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[pos++] - 0xDC00);
  return InvalidCodePoint;
}

void AppendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = ReplacementChar;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
  } else {
    out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
            char(0x80 | (c & 0x3F))};
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = ReplacementChar;
  if (c < 0x10000) {
    out += char16_t(c);
  } else {
    // The 20 bits left are split in halves: 0x1F600 becomes 0xF600, giving D83D and DE00.
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
  }
}

std::u16string Utf8ToUtf16(std::string_view text) {
  bool bad = false;
  return ToUtf16(text, bad);
}

std::string Utf16ToUtf8(std::u16string_view text) {
  bool bad = false;
  return ToUtf8(text, bad);
}

int MultiByteToWideChar(UINT, DWORD flags, const char* source, int sourceLength, WCHAR* dest, int destSize) {
  if (!source || sourceLength < -1 || sourceLength == 0 || destSize < 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  // With -1 the terminator is part of the text, so it is converted and counted in the result.
  const std::string_view text(source, sourceLength == -1 ? std::strlen(source) + 1 : size_t(sourceLength));
  bool bad = false;
  const std::u16string converted = ToUtf16(text, bad);
  // Checked before Deliver, so under this flag a size query on malformed text fails too.
  if (bad && (flags & MB_ERR_INVALID_CHARS)) return SetLastError(ERROR_NO_UNICODE_TRANSLATION), 0;
  return Deliver(converted, dest, destSize);
}

int WideCharToMultiByte(UINT, DWORD, const WCHAR* source, int sourceLength, char* dest, int destSize, const char*,
                        BOOL* usedDefaultChar) {
  if (!source || sourceLength < -1 || sourceLength == 0 || destSize < 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  const std::u16string_view text(source, sourceLength == -1 ? std::char_traits<char16_t>::length(source) + 1
                                                            : size_t(sourceLength));
  bool bad = false;
  const std::string converted = ToUtf8(text, bad);
  // The caller's default character is not used; malformed units become U+FFFD instead.
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  return Deliver(converted, dest, destSize);
}

}  // namespace win
