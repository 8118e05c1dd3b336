/*
 * Finds where to cut a text by listing the positions between whole characters and then bisecting
 * that list, which keeps calls to the caller's measuring few. The UTF-16 and UTF-8 entry points
 * differ only in their test for a position inside a character. The ellipsis version measures the
 * whole text first and searches only when that is too wide.
 */
#include "platform/win/gdi/TextShortening.h"

#include <vector>

namespace win {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The largest of Cuts for which Fits holds (Cuts ascending, Cuts[0] == 0, never asked).
size_t LongestFittingCut(const std::vector<size_t>& Cuts, const std::function<bool(size_t)>& Fits) {
  // Rounding probe up keeps it above low, so the loop ends and index 0 is not asked: cuts {0, 1,
  // 3} ask about 1 and, if that fits, 3.
  size_t low = 0, high = Cuts.size() - 1;
  while (low < high) {
    const size_t probe = (low + high + 1) / 2;
    if (Fits(Cuts[probe])) low = probe;
    else high = probe - 1;
  }
  return Cuts[low];
}

template <class Text, class InsideCharacter>
size_t FittingStart(Text text, size_t maxLength, const std::function<bool(size_t)>& fits, InsideCharacter inside) {
  std::vector<size_t> cuts;
  const size_t last = std::min(maxLength, text.size());
  cuts.reserve(last + 1);
  // Both ends are accepted before inside runs, as it reads text[i] and, for UTF-16, text[i - 1].
  for (size_t i = 0; i <= last; ++i)
    if (i == 0 || i == text.size() || !inside(text, i)) cuts.push_back(i);
  return LongestFittingCut(cuts, fits);
}

}  // namespace

size_t FittingStartLength(std::u16string_view Text, size_t MaxLength, const std::function<bool(size_t)>& Fits) {
  return FittingStart(Text, MaxLength, Fits, [](std::u16string_view t, size_t i) {
    return IsLowSurrogate(t[i]) && IsHighSurrogate(t[i - 1]);
  });
}

size_t FittingStartLength(std::string_view Utf8, size_t MaxLength, const std::function<bool(size_t)>& Fits) {
  return FittingStart(Utf8, MaxLength, Fits, [](std::string_view t, size_t i) { return IsUtf8Continuation(t[i]); });
}

std::u16string ShortenWithEllipsis(std::u16string_view Text, int Width,
                                   const std::function<int(std::u16string_view)>& WidthOf, int EllipsisWidth) {
  if (Text.empty() || WidthOf(Text) <= Width) return std::u16string(Text);
  if (EllipsisWidth == 0) EllipsisWidth = WidthOf(kEllipsis);
  // The whole text is known to be too wide, so the search stops one unit short of it.
  const size_t kept = FittingStartLength(Text, Text.size() - 1, [&](size_t length) {
    return WidthOf(Text.substr(0, length)) + EllipsisWidth <= Width;
  });
  return std::u16string(Text.substr(0, kept)) + std::u16string(kEllipsis);
}

}  // namespace win
