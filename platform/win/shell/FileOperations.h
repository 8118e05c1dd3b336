#pragma once
// File operations on lists of paths: deleting (into the trash with FOF_ALLOWUNDO), copying
// and moving. Lists are double-NUL lists: each path ends with a NUL, and an empty one ends
// the list. Paths must be absolute.
//
// What it never does: delete, move or rename "/", the home folder or the desktop folder (or
// a folder holding one), overwrite anything (a taken name gets a free variant, "a (2).txt"),
// or delete for good what the trash could not take. Copies of folders copy links inside
// them as links. Every change is reported with SHChangeNotify. A failure is shown in the
// system's error box (unless FOF_NOERRORUI) and answered with its Win32 error.
#include <string>

#include "platform/win/Types.h"
#include "platform/win/kernel/LastError.h"

namespace win {

inline constexpr UINT FO_MOVE = 0x1, FO_COPY = 0x2, FO_DELETE = 0x3, FO_RENAME = 0x4;

using FILEOP_FLAGS = WORD;
// FOF_MULTIDESTFILES: pTo holds one full target path per source. FOF_NOCONFIRMATION: no
// question before deleting. FOF_ALLOWUNDO: deletions go to the trash. The other flags
// change nothing here (no progress windows are shown; collisions always get a free name),
// but FOF_NOERRORUI: no error box.
inline constexpr FILEOP_FLAGS FOF_MULTIDESTFILES = 0x1, FOF_CONFIRMMOUSE = 0x2, FOF_SILENT = 0x4,
                              FOF_RENAMEONCOLLISION = 0x8, FOF_NOCONFIRMATION = 0x10,
                              FOF_WANTMAPPINGHANDLE = 0x20, FOF_ALLOWUNDO = 0x40, FOF_FILESONLY = 0x80,
                              FOF_SIMPLEPROGRESS = 0x100, FOF_NOCONFIRMMKDIR = 0x200, FOF_NOERRORUI = 0x400;

template <typename Char>
struct SHFILEOPSTRUCTT {
  HWND hwnd = nullptr;  // owns the confirmation box
  UINT wFunc = 0;
  const Char* pFrom = nullptr;
  const Char* pTo = nullptr;  // a folder, or with one source (or FOF_MULTIDESTFILES) the new paths
  FILEOP_FLAGS fFlags = 0;
  BOOL fAnyOperationsAborted = FALSE;  // out: some item was not done (or the user said no)
  void* hNameMappings = nullptr;       // out: always null
  const Char* lpszProgressTitle = nullptr;
};
using SHFILEOPSTRUCTA = SHFILEOPSTRUCTT<char>;
using SHFILEOPSTRUCTW = SHFILEOPSTRUCTT<WCHAR>;

// FO_DELETE, FO_COPY or FO_MOVE of every source; without FOF_NOCONFIRMATION one message box
// asks before deleting. Answers 0 only when every item was done; otherwise the Win32 error of
// the first failure (ERROR_CANCELLED when the user said no, ERROR_INVALID_PARAMETER for a bad
// request), having done what it could of the rest, and shown that failure to the user.
// FO_RENAME is refused.
int SHFileOperationW(SHFILEOPSTRUCTW* operation);
// The same with UTF-8 paths.
int SHFileOperationA(SHFILEOPSTRUCTA* operation);

// The shell's own error of a folder that would go into itself.
inline constexpr int DE_DESTSUBTREE = 0x76;

// The Win32 error of a file operation's errno (Win32ErrorOfErrno; DE_DESTSUBTREE for a
// folder that would go into itself).
int FileErrorOf(int error);
// The system's words for a file operation's Win32 error.
std::u16string FileErrorText(int error);
// The Win32 error an HRESULT carries; ERROR_GEN_FAILURE when it carries none (E_FAIL), and
// ERROR_INVALID_PARAMETER for E_POINTER.
int FileErrorOfResult(HRESULT result);

// What failed, as the error box names it.
enum class FileAction { Delete, Copy, Move, Rename, Link, NewFolder };

// The system's error box for `action` that failed on the item at `path` with the Win32
// `error`: "Cannot delete a.txt: The filename or extension is too long.", owned by `owner`.
void ShowFileOperationError(HWND owner, FileAction action, const std::string& path, int error);

// The first failure of an operation over several items, which goes on with the rest: shown
// once at the end, and answered.
class FileFailure {
public:
  explicit FileFailure(FileAction action) : action_(action) {}
  // The errno of one item (0: done).
  void Note(int error, const std::string& path);
  // The Win32 error of the first failure (0: none), shown to the user first unless `quiet`.
  int Answer(HWND owner, bool quiet) const;
  // The same as an HRESULT (S_OK: none).
  HRESULT Result(HWND owner, bool quiet) const;

private:
  FileAction action_;
  int error_ = 0;
  std::string path_;
};

}  // namespace win
