#pragma once
// Shortening a text to a width with "...". Cuts fall between whole characters only: never
// inside a UTF-16 surrogate pair or a UTF-8 sequence, so no half character is ever drawn.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace win {

inline constexpr std::u16string_view kEllipsis = u"...";

// How many code units of Text to keep: the longest start of at most MaxLength units, ending
// between characters, for which Fits(length) holds, found by bisection (a longer start is never
// narrower); 0 when none does. Fits is not asked about the empty start.
size_t FittingStartLength(std::u16string_view Text, size_t MaxLength, const std::function<bool(size_t)>& Fits);
size_t FittingStartLength(std::string_view Utf8, size_t MaxLength, const std::function<bool(size_t)>& Fits);

// Text as it fits Width, measured with WidthOf: Text itself when it fits; otherwise the longest
// start of whole characters whose width plus that of "..." (EllipsisWidth, or measured when 0)
// fits, followed by "..."; "..." alone when not even one character fits.
std::u16string ShortenWithEllipsis(std::u16string_view Text, int Width,
                                   const std::function<int(std::u16string_view)>& WidthOf, int EllipsisWidth = 0);

}  // namespace win
