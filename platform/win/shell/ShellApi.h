#pragma once
// Opening documents and addresses with the desktop's chosen program: "open" (or no
// operation) on a file or an address hands it to xdg-open, started detached so the caller
// never waits and leaves no zombie behind. Every call is recorded, so tests can see what
// the program asked for and switch the launching off.
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Types.h"

namespace win {

// Errors ShellExecute answers (values of 32 and below); success is a value above 32.
inline constexpr intptr_t SE_ERR_FNF = 2, SE_ERR_PNF = 3, SE_ERR_ACCESSDENIED = 5, SE_ERR_OOM = 8,
                          SE_ERR_NOASSOC = 31;

// Opens `file` (an address such as "https://…" or "mailto:…", or a path, relative paths
// taken from `directory` when given). Answers a value above 32 when the opener was started,
// SE_ERR_FNF (2) for a file that is not there, SE_ERR_NOASSOC (31) for an operation other
// than "open" or when no opener exists.
HINSTANCE ShellExecuteA(HWND hwnd, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCmd);
inline HINSTANCE ShellExecute(HWND hwnd, const char* operation, const char* file, const char* parameters,
                              const char* directory, int showCmd) {
  return ShellExecuteA(hwnd, operation, file, parameters, directory, showCmd);
}

// ShellExecuteEx's masks; the others are accepted and change nothing. With SEE_MASK_IDLIST
// (and so SEE_MASK_INVOKEIDLIST) lpIDList, an absolute item list, names what to open in
// place of lpFile.
inline constexpr ULONG SEE_MASK_CLASSNAME = 0x1, SEE_MASK_CLASSKEY = 0x3, SEE_MASK_IDLIST = 0x4,
                       SEE_MASK_INVOKEIDLIST = 0xC, SEE_MASK_NOCLOSEPROCESS = 0x40, SEE_MASK_FLAG_DDEWAIT = 0x100,
                       SEE_MASK_FLAG_NO_UI = 0x400;

template <typename Char>
struct SHELLEXECUTEINFOT {
  DWORD cbSize = sizeof(SHELLEXECUTEINFOT);
  ULONG fMask = 0;
  HWND hwnd = nullptr;
  const Char* lpVerb = nullptr;
  const Char* lpFile = nullptr;
  const Char* lpParameters = nullptr;
  const Char* lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = nullptr;  // out: ShellExecute's answer
  void* lpIDList = nullptr;
  const Char* lpClass = nullptr;
  HANDLE hkeyClass = nullptr;
  DWORD dwHotKey = 0;
  HANDLE hIcon = nullptr;
  HANDLE hProcess = nullptr;  // out: always null, the opener runs detached
};
using SHELLEXECUTEINFOA = SHELLEXECUTEINFOT<char>;
using SHELLEXECUTEINFOW = SHELLEXECUTEINFOT<WCHAR>;

// Opens as ShellExecuteA does, recorded in the same log (the parameters are recorded and not
// handed to the opener). TRUE when the opener was started; otherwise FALSE with the last
// error set to hInstApp's code. A wrong cbSize or an item list that names no file-system
// entry fails with ERROR_INVALID_PARAMETER / SE_ERR_FNF.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);

struct ShellExecuteCall {
  HWND Window;
  std::string Operation, File, Parameters, Directory;
  int ShowCmd;
  intptr_t Result;
};

// The calls made since the log was last cleared, oldest first.
std::vector<ShellExecuteCall> ShellExecuteLog();
void ClearShellExecuteLog();
// The program that opens things: by default "xdg-open" looked up on PATH; a test names
// another program, or an empty string for "none", and std::nullopt restores the default.
void SetShellOpener(std::optional<std::string> program);
// With launching off, calls are checked, recorded and answered as if the opener had been
// started (an opener set to none still answers SE_ERR_NOASSOC).
void SetShellLaunching(bool launch);

}  // namespace win
