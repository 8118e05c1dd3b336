#include "platform/win/kernel/Unicode.h"

#include <cstring>

#include "platform/win/kernel/LastError.h"

namespace win {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input yields U+FFFD and
// sets `bad`.
char32_t DecodeUtf8(std::string_view text, size_t& i, bool& bad) {
  const auto lead = uint8_t(text[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp, min;
  if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1F, min = 0x80;
  else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0F, min = 0x800;
  else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07, min = 0x10000;
  else return bad = true, kReplacement;
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || (uint8_t(text[i]) & 0xC0) != 0x80) return bad = true, kReplacement;
    cp = (cp << 6) | (uint8_t(text[i++]) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad = true, kReplacement;
  return cp;
}

char32_t DecodeUtf16(std::u16string_view text, size_t& i, bool& bad) {
  const char16_t unit = text[i++];
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
    return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i++] - 0xDC00);
  return bad = true, kReplacement;
}

void EncodeUtf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  }
}

void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

std::u16string ToUtf16(std::string_view text, bool& bad) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) EncodeUtf16(DecodeUtf8(text, i, bad), out);
  return out;
}

std::string ToUtf8(std::u16string_view text, bool& bad) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) EncodeUtf8(DecodeUtf16(text, i, bad), out);
  return out;
}

// Copies `converted` (plus a terminator when the source had one) into dest as the
// kernel's conversion functions do.
template <class Char, class String>
int Deliver(const String& converted, Char* dest, int destSize) {
  if (converted.size() > size_t(INT32_MAX)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  const int needed = int(converted.size());
  if (destSize == 0) return needed;
  if (!dest || destSize < needed) return SetLastError(ERROR_INSUFFICIENT_BUFFER), 0;
  std::memcpy(dest, converted.data(), converted.size() * sizeof(Char));
  return needed;
}

}  // namespace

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
  const std::string_view text(source, sourceLength == -1 ? std::strlen(source) + 1 : size_t(sourceLength));
  bool bad = false;
  const std::u16string converted = ToUtf16(text, bad);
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
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  return Deliver(converted, dest, destSize);
}

}  // namespace win
