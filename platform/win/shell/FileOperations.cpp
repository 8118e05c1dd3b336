/*
 * Runs delete, copy and move requests over lists of paths, and turns errors into the system's
 * words and message boxes. A request passes through RunCaught into Run, which checks its paths
 * before touching an entry, asks before deleting unless told not to, and then hands the items one
 * at a time to DeleteEntry or TransferEntry. A FileFailure takes the result of each item, keeps
 * the first failure as a Win32 error, and shows it once after the last item. Items done before or
 * after a failure stay done; nothing is rolled back.
 */
#include "platform/win/shell/FileOperations.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/HResult.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/EntryTransfer.h"
#include "platform/win/shell/ShellPaths.h"
#include "platform/win/shell/Trash.h"
#include "platform/win/user/MessageBox.h"

namespace win {
namespace {

constexpr int kErrorCancelled = 1223;  // ERROR_CANCELLED
constexpr int kErrorOutOfMemory = 14;  // ERROR_OUTOFMEMORY, the error E_OUTOFMEMORY carries

}  // namespace

std::u16string FileErrorText(int error) {
  switch (DWORD(error)) {
    case ERROR_FILE_NOT_FOUND: return u"The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return u"The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED: return u"Access is denied.";
    case ERROR_ALREADY_EXISTS: return u"Cannot create a file when that file already exists.";
    case ERROR_DIR_NOT_EMPTY: return u"The directory is not empty.";
    case ERROR_NOT_SAME_DEVICE: return u"The system cannot move the file to a different disk drive.";
    case ERROR_NOT_SUPPORTED: return u"The request is not supported.";
    case ERROR_NOT_ENOUGH_MEMORY: return u"Not enough memory resources are available to process this command.";
    case kErrorOutOfMemory: return u"Not enough storage is available to complete this operation.";
    case ERROR_TOO_MANY_OPEN_FILES: return u"The system cannot open the file: too many files are open.";
    case ERROR_FILENAME_EXCED_RANGE: return u"The filename or extension is too long.";
    case ERROR_INVALID_NAME: return u"The filename, directory name, or volume label syntax is incorrect.";
    case ERROR_INVALID_PARAMETER: return u"The parameter is incorrect.";
    case ERROR_DIRECTORY: return u"The directory name is invalid.";
    case ERROR_NOT_ENOUGH_QUOTA: return u"Not enough quota is available to process this command.";
    case ERROR_WRITE_PROTECT: return u"The media is write protected.";
    case ERROR_DEV_NOT_EXIST: return u"The specified network resource or device is no longer available.";
    case ERROR_DISK_FULL: return u"There is not enough space on the disk.";
    case ERROR_BUSY: return u"The requested resource is in use.";
    case ERROR_IO_DEVICE: return u"The request could not be performed because of an I/O device error.";
    case ERROR_DISK_QUOTA_EXCEEDED: return u"The requested operation cannot be completed due to a disk quota violation.";
    case ERROR_CANT_RESOLVE_FILENAME: return u"The name of the file cannot be resolved by the system.";
    case DE_DESTSUBTREE: return u"The destination folder is a subfolder of the source folder.";
    default: return u"A device attached to the system is not functioning.";
  }
}

// kIntoItself is -1, not an errno, so it is picked out before the errno conversion sees it.
int FileErrorOf(int error) { return error == kIntoItself ? DE_DESTSUBTREE : int(Win32ErrorOfErrno(error)); }

int FileErrorOfResult(HRESULT result) {
  // HRESULTs of the form 0x8007xxxx carry a Win32 error in their low 16 bits: 0x80070005 gives 5,
  // access denied, and E_OUTOFMEMORY (0x8007000E) gives 14. Meant for failures only: S_OK would
  // come out as ERROR_GEN_FAILURE.
  if ((DWORD(result) & 0xFFFF0000u) == 0x80070000u) return int(result & 0xFFFF);
  return result == E_POINTER ? int(ERROR_INVALID_PARAMETER) : int(ERROR_GEN_FAILURE);
}

void ShowFileOperationError(HWND owner, FileAction action, const std::string& path, int error) {
  static constexpr struct {
    const char16_t* verb;
    const char16_t* caption;
  } kWords[] = {
      {u"delete", u"Error Deleting File or Folder"}, {u"copy", u"Error Copying File or Folder"},
      {u"move", u"Error Moving File or Folder"},     {u"rename", u"Error Renaming File or Folder"},
      {u"create a shortcut to", u"Error Creating Shortcut"},  {u"create the folder", u"Error Creating Folder"},
  };
  // The rows of kWords stand in the order of FileAction's values; a new action needs its row at
  // the same position, or the index picks the wrong words or runs past the end.
  const auto& words = kWords[size_t(action)];
  const std::u16string text = u"Cannot " + std::u16string(words.verb) + u" " +
                              Utf8ToUtf16(EntryName(path)) + u": " + FileErrorText(error);
  MessageBoxW(owner, text.c_str(), words.caption, MB_OK | MB_ICONERROR);
}

void FileFailure::Note(int error, const std::string& path) {
  // A success does not clear an earlier failure, and later failures are dropped, so the path and
  // error shown belong to the same item.
  if (!error || error_) return;
  error_ = FileErrorOf(error);
  path_ = path;
}

// Does not mark the failure as shown: each call that is not quiet opens the box again, so call
// this or Result once, after the last Note.
int FileFailure::Answer(HWND owner, bool quiet) const {
  if (error_ && !quiet) ShowFileOperationError(owner, action_, path_, error_);
  return error_;
}

HRESULT FileFailure::Result(HWND owner, bool quiet) const {
  const int error = Answer(owner, quiet);
  return error ? HRESULT_FROM_WIN32(DWORD(error)) : S_OK;
}

namespace {

std::string Utf8(const char* text) { return text; }
std::string Utf8(const WCHAR* text) { return WidePathToPosix(text); }

// The paths of a double-NUL list; null gives none.
template <typename Char>
std::vector<std::string> Paths(const Char* list) {
  std::vector<std::string> paths;
  // Each turn takes one path and steps over its NUL. "/a\0/b\0\0" gives "/a" and "/b", then `at`
  // stands on the last NUL and the loop stops. A list without that second NUL would be read past
  // its end.
  for (const Char* at = list; at && *at;) {
    const Char* end = at;
    while (*end) ++end;
    paths.push_back(Utf8(at));
    at = end + 1;
  }
  return paths;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder; a path that cannot be looked at
  // does not.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The question names what it deletes: the item, or how many and the first. No is the
// default: a key pressed in passing deletes nothing.
bool Confirmed(HWND owner, const std::vector<std::string>& paths, bool toTrash) {
  const std::string first = "\"" + EntryName(paths[0]) + "\"";
  const std::string named =
      paths.size() == 1 ? first : "these " + std::to_string(paths.size()) + " items (the first " + first + ")";
  const std::u16string what = PosixPathToWide(named);
  const std::u16string text = toTrash ? u"Move " + what + u" to the trash?" : u"Delete " + what + u" for good?";
  const std::u16string caption = toTrash ? u"Move to Trash" : u"Delete";
  return MessageBoxW(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Where each source goes: a folder to keep its name in, or a full new path.
struct Target {
  std::string Folder, Name;
};

// Pairs sources with targets by position, or answers an empty list when the counts do not fit,
// which Run refuses before anything is moved. With /a/x as the one source, "/b/y" gives {"/b/y",
// ""} when it is a folder, so x lands inside under its own name, and {"/b", "y"} when it is not,
// so x becomes y in /b.
std::vector<Target> TargetsOf(const std::vector<std::string>& sources, const std::vector<std::string>& to,
                              bool multiple) {
  std::vector<Target> targets;
  if (multiple) {
    if (to.size() != sources.size()) return {};
    for (const std::string& path : to)
      targets.push_back(IsFolder(path) ? Target{path, {}} : Target{FolderOfPath(path), NameOfPath(path)});
    return targets;
  }
  if (to.size() != 1) return {};
  const std::string& path = to[0];
  if (IsFolder(path)) return std::vector<Target>(sources.size(), Target{path, {}});
  if (sources.size() != 1) return {};
  return {Target{FolderOfPath(path), NameOfPath(path)}};
}

template <typename Char>
int Run(SHFILEOPSTRUCTT<Char>* op) {
  if (!op) return int(ERROR_INVALID_PARAMETER);
  op->fAnyOperationsAborted = FALSE;
  op->hNameMappings = nullptr;
  const std::vector<std::string> sources = Paths(op->pFrom);
  const auto refuse = [&](int error) {
    op->fAnyOperationsAborted = TRUE;
    return error;
  };
  if (sources.empty()) return refuse(int(ERROR_INVALID_PARAMETER));
  // One relative path refuses the whole request, with nothing done yet.
  for (const std::string& source : sources)
    if (!IsAbsolute(source)) return refuse(int(ERROR_INVALID_PARAMETER));

  const bool quiet = op->fFlags & FOF_NOERRORUI;
  const auto answer = [&](const FileFailure& failure) {
    const int error = failure.Answer(op->hwnd, quiet);
    return error ? refuse(error) : 0;
  };
  switch (op->wFunc) {
    case FO_DELETE: {
      const bool toTrash = op->fFlags & FOF_ALLOWUNDO;
      if (!(op->fFlags & FOF_NOCONFIRMATION) && !Confirmed(op->hwnd, sources, toTrash))
        return refuse(kErrorCancelled);
      FileFailure failure(FileAction::Delete);
      for (const std::string& source : sources) failure.Note(DeleteEntry(source, toTrash), source);
      return answer(failure);
    }
    case FO_COPY:
    case FO_MOVE: {
      std::vector<std::string> to = Paths(op->pTo);
      for (const std::string& path : to)
        if (!IsAbsolute(path)) return refuse(int(ERROR_INVALID_PARAMETER));
      const std::vector<Target> targets = TargetsOf(sources, to, op->fFlags & FOF_MULTIDESTFILES);
      // A null pTo ends up here too: it gives an empty list, which fits no number of sources.
      if (targets.empty()) return refuse(int(ERROR_PATH_NOT_FOUND));
      const bool copy = op->wFunc == FO_COPY;
      FileFailure failure(copy ? FileAction::Copy : FileAction::Move);
      // A folder named for several items is opened once: all of them go into that one.
      std::unique_ptr<TargetFolder> folder;
      for (size_t i = 0; i < sources.size(); ++i) {
        // The null test comes first, so targets[i - 1] is not read at i = 0. Only neighbours are
        // compared: folders /d, /d, /e cost two openings, /d, /e, /d three.
        if (!folder || targets[i].Folder != targets[i - 1].Folder) folder = std::make_unique<TargetFolder>(targets[i].Folder);
        std::string made;
        // Note takes `made` by reference and reads it after TransferEntry has returned, so it sees
        // the path written there whatever order the arguments are evaluated in.
        failure.Note(TransferEntry(copy ? Transfer::Copy : Transfer::Move, sources[i], *folder, made, targets[i].Name),
                     made);
      }
      return answer(failure);
    }
    default: return refuse(int(ERROR_INVALID_PARAMETER));
  }
}

// Memory running out part way is the operation's failure, told like any other: what was done
// stays done, and nothing is thrown across the interface.
template <typename Char>
int RunCaught(SHFILEOPSTRUCTT<Char>* operation) try {
  return Run(operation);
} catch (const std::bad_alloc&) {
  // Run sets this flag for the failures it returns, but an exception skips that, so it is set
  // here.
  if (operation) operation->fAnyOperationsAborted = TRUE;
  return int(ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace

int SHFileOperationW(SHFILEOPSTRUCTW* operation) { return RunCaught(operation); }
int SHFileOperationA(SHFILEOPSTRUCTA* operation) { return RunCaught(operation); }

}  // namespace win
