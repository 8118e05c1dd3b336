#include "platform/win/kernel/PathText.h"

#include <algorithm>

#include "platform/win/kernel/Unicode.h"

namespace win {

namespace {
constexpr char16_t StrayByteBase = 0xDC00;  // stray bytes are 0x80..0xFF, so U+DC80..U+DCFF
}

std::u16string PosixPathToWide(std::string_view path) {
  // Paths are mostly ASCII, and long ones are converted often: the ASCII run before the first
  // other byte is widened in one go.
  const size_t ascii = size_t(std::find_if(path.begin(), path.end(), [](char c) { return c & 0x80; }) - path.begin());
  std::u16string out(path.begin(), path.begin() + ascii);
  out.reserve(path.size());
  for (size_t i = ascii; i < path.size();) {
    const size_t start = i;
    const char32_t c = NextUtf8(path, i);
    if (c != InvalidCodePoint) {
      AppendUtf16(out, c);
      continue;
    }
    for (size_t k = start; k < i; ++k) out.push_back(char16_t(StrayByteBase + static_cast<unsigned char>(path[k])));
  }
  return out;
}

std::string WidePathToPosix(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size();) {
    const char16_t unit = path[i];
    if (unit >= StrayByteBase + 0x80 && unit <= StrayByteBase + 0xFF) {
      out.push_back(char(unit - StrayByteBase));
      ++i;
      continue;
    }
    const char32_t c = NextUtf16(path, i);
    AppendUtf8(out, c == InvalidCodePoint ? ReplacementChar : c);
  }
  return out;
}

}  // namespace win
