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
