#pragma once
// Path, file and system-folder helpers over wide paths. Paths are POSIX paths joined with
// PathDelim; the helpers named for backslashes handle that delimiter. The drive rules are
// kept as written for drive letters, so no POSIX path is a drive root and every path's
// medium is ready.
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

bool DirExistsW(std::u16string_view Path);
bool DirExistsPW(const char16_t* Path);
// A name from a command line as the desktop folder parses it: a relative file-system path
// starts at the working directory; a name the desktop parses itself (empty for the desktop,
// "::{GUID}") is kept as it is.
std::u16string ParsingNameOfArgument(std::string_view Argument);
// Creates one folder; true on success.
bool CreateDirW(std::u16string_view Path);
// True when a directory search finds the path itself (file or folder).
bool FileExistsW(std::u16string_view Path);

std::u16string ExtractFilePathW(std::u16string_view Path);
std::u16string ExtractFileDirW(std::u16string_view Path);
// A letter and colon, or the server-and-share part of a UNC path; empty for POSIX paths.
std::u16string ExtractFileDriveW(std::u16string_view Path);
std::u16string ExtractFileExtW(std::u16string_view Path);

// Appends PathDelim unless the path already ends in it (an empty path gives PathDelim).
std::u16string AddTrailingBackslashW(std::u16string_view Path);
// Removes a trailing delimiter, except from a drive root ("C:\") unless Force; the root "/"
// keeps its delimiter always, being the root's only name.
std::u16string StripTrailingBackslashW(std::u16string_view Path, bool Force = false);
// Exactly letter ":" "\" or letter ":".
bool IsDriveRootW(std::u16string_view Path);
// True when 1 <= Index <= length and the character at the 1-based Index is PathDelim.
bool IsPathDelimiterW(std::u16string_view Text, int Index);

// A name for a new folder inside Folder that no entry of Folder has: Name (or "New Folder"
// when empty), then Name (1), Name (2), ... up to 65535; empty when all are taken.
std::u16string UniqueNewFolderNameW(std::u16string_view Folder, std::u16string_view Name);
// The bytes of the files in Path (and its subfolders when Recurse); with Recurse a drive
// root counts the drive's used bytes. -1 (the last error saying why) when a folder or an entry
// in it cannot be read, as a folder that may not be searched or one whose path is too long for
// the system: a part left out would make the sum look whole.
int64_t FolderSizeW(std::u16string_view Path, bool Recurse);
// Adds the sizes of Path's entries to Size; descends into subfolders with Recurse, never
// through a symbolic link. False (the last error set) when a folder or entry cannot be read.
bool FileSizeRecursive(std::u16string_view Path, bool Recurse, int64_t& Size);
// Whether the drive of the letter answers a free-space query (critical errors suppressed).
bool DriveIsReady(char16_t Letter);

std::u16string TempPathW();
std::u16string SystemDirectoryW();
// "%NAME%" references expanded from the environment; unknown names stay as written.
std::u16string ExpandEnvStringsW(std::u16string_view Text);
// The same for the current user's token; Text unchanged when the token cannot be opened.
std::u16string ExpandEnvStringsForUserW(std::u16string_view Text);

}  // namespace shell
