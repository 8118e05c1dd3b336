#pragma once
// The clipboard as other programs on a shared display see it: MIME types made from the
// formats the program's clipboard holds or promises, and their bytes, rendered when asked
// for (a promised format by its owner): UTF-8 text, and Latin-1 text (none when the text
// has a character Latin-1 lacks), from the Unicode (or 8-bit) text, and for files (CF_HDROP)
// a URI list and the desktop's list of copied files, whose first line says "cut" when the
// preferred drop effect is a move and "copy" otherwise, and, when no text comes with them,
// their paths as UTF-8 text, one a line. A line holds a path only when the path is UTF-8
// without a line break; otherwise every line holds a file URI, so the text never names other
// files. Paths are bytes, so files are never offered as Latin-1 text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

inline constexpr char kMimeUtf8Text[] = "UTF8_STRING";
inline constexpr char kMimeLatin1Text[] = "STRING";
inline constexpr char kMimePlainText[] = "text/plain;charset=utf-8";
inline constexpr char kMimeUriList[] = "text/uri-list";
inline constexpr char kMimeCopiedFiles[] = "x-special/gnome-copied-files";

std::vector<std::string> SharedClipboardTypes();
// Any thread but the clipboard owner's; none for a type not offered or not rendered.
std::optional<std::string> SharedClipboardData(std::string_view type);

// "file://" and the path, its bytes outside the unreserved ones and "/" percent-encoded.
std::string FileUri(std::string_view path);
// The Latin-1 bytes of a UTF-8 text; none when it holds a character Latin-1 lacks.
std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

}  // namespace win
