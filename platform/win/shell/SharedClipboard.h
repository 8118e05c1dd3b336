#pragma once
// The clipboard as other programs on a shared display see it: MIME types made from the
// formats the program's clipboard holds or promises, and their bytes, rendered when asked
// for (a promised format by its owner): UTF-8 text from the Unicode (or 8-bit) text, and
// for files (CF_HDROP) a URI list and the desktop's list of copied files, whose first line
// says "cut" when the preferred drop effect is a move and "copy" otherwise, and, when no
// text comes with them, their paths as text, one a line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

inline constexpr char kMimeUtf8Text[] = "UTF8_STRING";
inline constexpr char kMimePlainText[] = "text/plain;charset=utf-8";
inline constexpr char kMimeUriList[] = "text/uri-list";
inline constexpr char kMimeCopiedFiles[] = "x-special/gnome-copied-files";

std::vector<std::string> SharedClipboardTypes();
// Any thread but the clipboard owner's; none for a type not offered or not rendered.
std::optional<std::string> SharedClipboardData(std::string_view type);

// "file://" and the path, its bytes outside the unreserved ones and "/" percent-encoded.
std::string FileUri(std::string_view path);

}  // namespace win
