#pragma once
// File names are bytes; wide text is UTF-16. A wide path keeps every byte of a name that is
// not UTF-8 as the lone surrogate U+DC80 + byte, so it turns back into the very same bytes.
// Names meant for people show such bytes as U+FFFD instead.
#include <string>
#include <string_view>

namespace win {

// UTF-8 decoded; each byte of an ill-formed sequence becomes U+DC80 + byte.
std::u16string PosixPathToWide(std::string_view path);
// The inverse: U+DC80..U+DCFF give their byte back, everything else is encoded as UTF-8
// (any other lone surrogate as U+FFFD).
std::string WidePathToPosix(std::u16string_view path);

}  // namespace win
