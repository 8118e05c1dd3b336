#pragma once
// File-name handling of the class library over POSIX paths: '/' separates, there are no
// drive letters. Everything here is lexical; the file system is consulted only for the
// current directory in ExpandFileName.
#include <string>
#include <string_view>

namespace gui {

inline constexpr char PathDelim = '/';

// The extension with its dot ("a/b.tar.gz" -> ".gz"), empty when the name has none.
std::string ExtractFileExt(std::string_view fileName);
std::string ExtractFileName(std::string_view fileName);
// Everything up to and including the last delimiter.
std::string ExtractFilePath(std::string_view fileName);
// The directory without its trailing delimiter, except for the root "/".
std::string ExtractFileDir(std::string_view fileName);
// Replaces the extension (or appends one when there is none); extension includes its dot.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view path);
// Drops one trailing delimiter; the root "/" keeps it, being the root's only name.
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// The absolute form: relative names start at the current directory; "." and ".." are
// resolved and repeated delimiters collapsed without looking at the file system (".." of the
// root is the root). A trailing delimiter is kept. An empty name stays empty.
std::string ExpandFileName(std::string_view fileName);

}  // namespace gui
