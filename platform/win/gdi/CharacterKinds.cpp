#include "platform/win/gdi/CharacterKinds.h"

#include <algorithm>
#include <iterator>

namespace win::gdi {

namespace {

struct Range {
  char32_t first, last;
};

bool InRanges(const Range* begin, const Range* end, char32_t ch) {
  const Range* it = std::upper_bound(begin, end, ch, [](char32_t c, const Range& r) { return c < r.first; });
  return it != begin && ch <= std::prev(it)->last;
}

// Non-spacing and enclosing marks of the scripts that are drawn without shaping: Latin,
// Greek, Cyrillic, Hebrew, Arabic, Thai, kana and the symbol marks. Sorted.
constexpr Range kMarks[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE20, 0xFE2F},
};

// Default-ignorable format characters. Sorted.
constexpr Range kInvisible[] = {
    {0x034F, 0x034F}, {0x061C, 0x061C}, {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x206F}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF},
};

}  // namespace

bool IsCombiningMark(char32_t ch) { return InRanges(std::begin(kMarks), std::end(kMarks), ch); }
bool IsInvisibleFormat(char32_t ch) { return InRanges(std::begin(kInvisible), std::end(kInvisible), ch); }

}  // namespace win::gdi
