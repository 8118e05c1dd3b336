/*
 * Tests, splits, joins and expands wide-character paths. File system work converts the path to its
 * POSIX form, calls the platform layer and converts the result back, while drive letters and share
 * names are parsed here directly. System folders and environment strings use the wide system
 * functions when PlatformFunctions has them and the ANSI ones otherwise.
 */
#include "shell/PathRoutines.h"

#include <sys/stat.h>

#include <vector>

#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/Files.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/SystemInfo.h"
#include "shell/CommonResources.h"
#include "shell/PlatformFunctions.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

constexpr char16_t kDelim = char16_t(gui::PathDelim);

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::u16string Join(std::u16string_view folder, std::u16string_view name) {
  return AddTrailingBackslashW(folder) + std::u16string(name);
}

// Any entry at all, a dangling symbolic link included.
bool EntryExists(const std::u16string& path) {
  struct stat st;
  return lstat(WideToPosixPath(path).c_str(), &st) == 0;
}

// Calls fill twice, first for the size and then for the text. The size counts the terminator and
// the final length does not: a text of 8 characters needs 9 and then reports 8.
template <class Char, class Fill>
std::basic_string<Char> Sized(Fill fill) {
  const UINT needed = fill(nullptr, 0);
  if (needed == 0) return {};
  std::basic_string<Char> text(needed, Char(0));
  const UINT length = fill(text.data(), needed);
  // A length not below needed means that the value grew between the calls and was not written, so
  // the result is empty.
  text.resize(length < needed ? length : 0);
  return text;
}

}  // namespace

bool DirExistsW(std::u16string_view Path) { return gui::DirectoryExists(WideToPosixPath(Path)); }
bool DirExistsPW(const char16_t* Path) { return Path && DirExistsW(Path); }

std::u16string ParsingNameOfArgument(std::string_view Argument) {
  // Names that begin with "::" are shell parsing names, not files; expanding them against the
  // current directory would spoil them.
  if (Argument.empty() || Argument.starts_with("::")) return PosixPathToWide(Argument);
  return PosixPathToWide(gui::ExpandFileName(Argument));
}

bool CreateDirW(std::u16string_view Path) { return gui::CreateDir(WideToPosixPath(Path)); }

std::u16string ExtractFilePathW(std::u16string_view Path) {
  return PosixPathToWide(gui::ExtractFilePath(WideToPosixPath(Path)));
}
std::u16string ExtractFileDirW(std::u16string_view Path) {
  return PosixPathToWide(gui::ExtractFileDir(WideToPosixPath(Path)));
}
std::u16string ExtractFileExtW(std::u16string_view Path) {
  return PosixPathToWide(gui::ExtractFileExt(WideToPosixPath(Path)));
}

std::u16string ExtractFileDriveW(std::u16string_view Path) {
  if (Path.size() >= 2 && Path[1] == u':' && IsLetter(Path[0])) return std::u16string(Path.substr(0, 2));
  // "//server/share": the server-and-share part, as a UNC path's drive.
  if (Path.size() >= 2 && Path[0] == kDelim && Path[1] == kDelim) {
    const size_t server = Path.find(kDelim, 2);
    // "//server" with no share and "///x" with no server have no drive part.
    if (server == std::u16string_view::npos || server == 2) return {};
    const size_t share = Path.find(kDelim, server + 1);
    // For "//server/share/dir" this gives "//server/share"; with nothing after the share, npos
    // takes the whole path.
    return std::u16string(Path.substr(0, share));
  }
  return {};
}

std::u16string AddTrailingBackslashW(std::u16string_view Path) {
  std::u16string result(Path);
  // An empty path becomes a lone delimiter.
  if (result.empty() || result.back() != kDelim) result += kDelim;
  return result;
}

std::u16string StripTrailingBackslashW(std::u16string_view Path, bool Force) {
  std::u16string result(Path);
  if (IsDriveRootW(result)) {  // the letter rules hold for drive roots as written
    // "C:\" becomes "C:" only with Force, because without the backslash the name means the drive's
    // current directory, not its root.
    if (Force && result.size() == 3) result.pop_back();
    return result;
  }
  // The length test keeps a lone delimiter, the root, from becoming empty.
  if (result.size() > 1 && result.back() == kDelim) result.pop_back();
  return result;
}

bool IsDriveRootW(std::u16string_view Path) {
  if (Path.size() != 2 && Path.size() != 3) return false;
  return IsLetter(Path[0]) && Path[1] == u':' && (Path.size() == 2 || Path[2] == u'\\');
}

bool IsPathDelimiterW(std::u16string_view Text, int Index) {
  // Index counts from 1, and an index outside the text gives false.
  return Index >= 1 && size_t(Index) <= Text.size() && Text[size_t(Index) - 1] == kDelim;
}

// Tries the bare name first, then numbered ones: if "New" and "New (1)" exist, the answer is "New
// (2)". An empty result means that the numbers ran out. The name was free only when tested, so
// creating the folder can still fail.
std::u16string UniqueNewFolderNameW(std::u16string_view Folder, std::u16string_view Name) {
  const std::u16string folder = StripTrailingBackslashW(Folder, true);
  const std::u16string base = Name.empty() ? STR_NEWFOLDER : std::u16string(Name);
  std::u16string candidate = Join(folder, base);
  int n = 1;
  // Any entry takes a name, not only a folder: a file of that name would make the new
  // folder's creation fail.
  while (EntryExists(candidate) && n <= 65535) {
    candidate = Join(folder, base + u" (" + AnsiToWide(std::to_string(n)) + u")");
    ++n;
  }
  return n > 65535 ? std::u16string() : candidate;
}

bool DriveIsReady(char16_t Letter) {
  const char16_t upper = Letter >= u'a' && Letter <= u'z' ? char16_t(Letter - 32) : Letter;
  if (upper < u'A' || upper > u'Z') return false;
  const std::u16string root = std::u16string(1, upper) + u":\\";
  // Without this mode, a drive with no medium could bring up a system error dialog. The mode holds
  // for the whole process, so the old one is put back straight after the query.
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
  const bool ready = GetDiskFreeSpaceExW(root.c_str(), &freeToCaller, &total, &totalFree);
  SetErrorMode(mode);
  return ready;
}

std::u16string TempPathW() {
  if (PlatformFunctions.GetTempPathW)
    return Sized<char16_t>([](char16_t* b, UINT n) { return UINT(PlatformFunctions.GetTempPathW(n, b)); });
  return AnsiToWide(Sized<char>([](char* b, UINT n) { return UINT(GetTempPathA(n, b)); }));
}

std::u16string SystemDirectoryW() {
  if (PlatformFunctions.GetSystemDirectoryW)
    return Sized<char16_t>([](char16_t* b, UINT n) { return PlatformFunctions.GetSystemDirectoryW(b, n); });
  return AnsiToWide(Sized<char>([](char* b, UINT n) { return GetSystemDirectoryA(b, n); }));
}

std::u16string ExpandEnvStringsW(std::u16string_view Text) {
  const std::u16string text(Text);
  if (PlatformFunctions.ExpandEnvironmentStringsW) {
    const DWORD n = PlatformFunctions.ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (n == 0) return text;
    std::u16string result(n, u'\0');
    PlatformFunctions.ExpandEnvironmentStringsW(text.c_str(), result.data(), n);
    // The reported size includes the terminator, which must not stay in the string: 9 reported
    // means 8 characters kept.
    result.resize(n - 1);
    return result;
  }
  const std::string ansi = WideToAnsi(text);
  const DWORD n = ExpandEnvironmentStringsA(ansi.c_str(), nullptr, 0);
  if (n == 0) return text;
  std::string result(n, '\0');
  ExpandEnvironmentStringsA(ansi.c_str(), result.data(), n);
  result.resize(n - 1);
  return AnsiToWide(result);
}

namespace {

// Expands into a buffer that grows until the result fits: the user's expansion reports no
// size of its own.
template <class Char, class Expand>
bool ExpandGrowing(const std::basic_string<Char>& text, Expand expand, std::basic_string<Char>& out) {
  constexpr DWORD kLimit = 1 << 20;
  // The buffer doubles from 256 to 1,048,576 characters, 13 tries at most, and then the expansion
  // counts as failed.
  for (DWORD size = 256; size <= kLimit; size *= 2) {
    std::vector<Char> buffer(size);
    if (expand(text.c_str(), buffer.data(), size)) {
      // Assigning from the pointer stops at the terminator, so the unused rest of the buffer is
      // left out.
      out.assign(buffer.data());
      return true;
    }
    // Only a buffer that is too small is worth another try; any other error would come back at
    // each size.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  }
  return false;
}

}  // namespace

// Expands with the variables of the user this process runs as. The text comes back unchanged when
// neither function is available, the token cannot be opened or the expansion fails.
std::u16string ExpandEnvStringsForUserW(std::u16string_view Text) {
  std::u16string result(Text);
  auto forUserW = PlatformFunctions.ExpandEnvironmentStringsForUserW;
  auto forUserA = PlatformFunctions.ExpandEnvironmentStringsForUserA;
  if (!forUserW && !forUserA) return result;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_IMPERSONATE | TOKEN_QUERY, &token)) return result;
  if (forUserW) {
    std::u16string expanded;
    if (ExpandGrowing(result, [&](const char16_t* s, char16_t* d, DWORD n) { return forUserW(token, s, d, n); },
                      expanded))
      result = expanded;
  } else {
    std::string expanded;
    if (ExpandGrowing(WideToAnsi(result), [&](const char* s, char* d, DWORD n) { return forUserA(token, s, d, n); },
                      expanded))
      result = AnsiToWide(expanded);
  }
  CloseHandle(token);
  return result;
}

}  // namespace shell
