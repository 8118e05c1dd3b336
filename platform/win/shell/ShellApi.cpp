/*
 * Hands a file or an address to an opener program as its single argument. Both public entry points
 * turn their arguments into a call record and pass it to Record, which has Open check and start it
 * and then logs the outcome, failures included. The log, the chosen opener and the launch switch
 * sit in one shared state behind a mutex. Open copies the settings under that lock and lets go
 * before it touches the disk or forks.
 */
#include "platform/win/shell/ShellApi.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ShellItems.h"

namespace win {
namespace {

constexpr intptr_t kStarted = 42;

// `mutex` guards the other members. State() hands out the reference without locking, so each user
// takes the lock itself.
struct Shell {
  std::mutex mutex;
  std::vector<ShellExecuteCall> log;
  std::optional<std::string> opener;
  bool launch = true;
};

Shell& State() {
  static Shell shell;
  return shell;
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  // Directories can pass the X_OK test too, hence the check for a regular file.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  for (std::string_view rest = path; !rest.empty();) {
    const size_t colon = std::min(rest.find(':'), rest.size());
    const std::string candidate = std::string(rest.substr(0, colon)) + "/" + name;
    // Empty parts of PATH are skipped and not taken as the current directory. With
    // "/usr/bin::/bin" the loop tries /usr/bin, passes over the empty part and then tries /bin.
    if (colon > 0 && IsExecutable(candidate)) return candidate;
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  return {};
}

// "scheme:" with a scheme of two or more letters (so no drive-like prefix) marks an address.
bool IsAddress(std::string_view file) {
  const size_t colon = file.find(':');
  if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(file[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(file[i]);
    // A slash before the colon ends up here, so "a/b:c" is a path, while "mailto:x" passes as an
    // address.
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Starts program with one argument, detached: an intermediate child starts it in a new
// session and exits at once, so the caller only reaps that child and the program's parent
// becomes init.
bool Launch(const std::string& program, const std::string& argument, const std::string& directory) {
  const char* argv[] = {program.c_str(), argument.c_str(), nullptr};
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The program inherits this new session without leading it, because it is started by the
    // second fork.
    setsid();
    if (fork() == 0) {
      if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
      execv(program.c_str(), const_cast<char* const*>(argv));
      // _exit and not exit: the child holds copies of the caller's buffers and exit handlers,
      // which must not run a second time.
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  // A signal can interrupt the wait; giving up then would leave the child unreaped.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // True means the first fork worked. What happens to chdir or execv stays in the detached
  // process.
  return true;
}

intptr_t Open(const std::string& operation, const std::string& file, const std::string& directory) {
  if (!operation.empty() && !SameNoCase(operation, "open")) return SE_ERR_NOASSOC;
  if (file.empty()) return SE_ERR_FNF;
  std::string target = file;
  if (!IsAddress(file)) {
    // Only a relative path is joined to the directory; addresses are passed on as given and never
    // looked up on disk.
    if (file[0] != '/' && !directory.empty()) target = directory + "/" + file;
    struct stat st;
    if (stat(target.c_str(), &st) != 0) return errno == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
  }
  Shell& s = State();
  std::optional<std::string> opener;
  bool launch;
  {
    std::lock_guard lock(s.mutex);
    opener = s.opener;
    launch = s.launch;
  }
  const std::string program = opener ? *opener : FindOnPath("xdg-open");
  // With launching off the opener isn't checked on disk; only one set to the empty string still
  // answers that there is none.
  if (!launch) return opener && opener->empty() ? SE_ERR_NOASSOC : kStarted;
  if (!IsExecutable(program)) return SE_ERR_NOASSOC;
  return Launch(program, target, directory) ? kStarted : SE_ERR_OOM;
}

intptr_t Record(ShellExecuteCall call) {
  // Open takes the same mutex, which is not recursive, so it has to finish before the lock below.
  call.Result = Open(call.Operation, call.File, call.Directory);
  Shell& s = State();
  std::lock_guard lock(s.mutex);
  s.log.push_back(call);
  return call.Result;
}

// Null and empty text become the same, so a null verb means the default operation.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }
std::string Text(const WCHAR* text) { return text ? WidePathToPosix(text) : std::string(); }

template <typename Char>
BOOL OpenEx(SHELLEXECUTEINFOT<Char>* info) {
  if (!info || info->cbSize != sizeof(*info)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  info->hProcess = nullptr;
  std::string file = Text(info->lpFile);
  if ((info->fMask & SEE_MASK_IDLIST) && info->lpIDList) {
    const std::optional<std::string> path = PathOfList(static_cast<PCIDLIST_ABSOLUTE>(info->lpIDList));
    // This failure returns before Record, so the call does not appear in the log.
    if (!path) {
      info->hInstApp = reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
      return SetLastError(ERROR_FILE_NOT_FOUND), FALSE;
    }
    file = *path;
  }
  const intptr_t result = Record({info->hwnd, Text(info->lpVerb), file, Text(info->lpParameters),
                                  Text(info->lpDirectory), info->nShow, 0});
  info->hInstApp = reinterpret_cast<HINSTANCE>(result);
  if (result > 32) return TRUE;
  // The code doubles as the last error: a missing file gives 2, which is also
  // ERROR_FILE_NOT_FOUND.
  SetLastError(DWORD(result));
  return FALSE;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND hwnd, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCmd) {
  return reinterpret_cast<HINSTANCE>(
      Record({hwnd, Text(operation), Text(file), Text(parameters), Text(directory), showCmd, 0}));
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) { return OpenEx(info); }
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) { return OpenEx(info); }

std::vector<ShellExecuteCall> ShellExecuteLog() {
  std::lock_guard lock(State().mutex);
  return State().log;
}

void ClearShellExecuteLog() {
  std::lock_guard lock(State().mutex);
  State().log.clear();
}

void SetShellOpener(std::optional<std::string> program) {
  std::lock_guard lock(State().mutex);
  State().opener = std::move(program);
}

void SetShellLaunching(bool launch) {
  std::lock_guard lock(State().mutex);
  State().launch = launch;
}

}  // namespace win
