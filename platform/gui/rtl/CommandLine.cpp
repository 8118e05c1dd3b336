/*
 * Holds the program's arguments in one process-wide list behind a mutex, which both setters and
 * readers take. ParamStr answers index 0 from the system instead of that list.
 */
#include "platform/gui/rtl/CommandLine.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <vector>

namespace gui {

TSysLocale SysLocale;

namespace {

struct TCommandLine {
  std::mutex Mutex;
  std::vector<std::string> Arguments;
};

TCommandLine& Line() {
  // Built on first use, so the list is ready even for a caller that runs during static
  // initialization.
  static TCommandLine line;
  return line;
}

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc && argv; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  SetCommandLine(arguments);
}

void SetCommandLine(std::span<const std::string> Arguments) {
  std::lock_guard lock(Line().Mutex);
  Line().Arguments.assign(Arguments.begin(), Arguments.end());
}

int ParamCount() {
  std::lock_guard lock(Line().Mutex);
  return int(Line().Arguments.size());
}

std::string ParamStr(int Index) {
  if (Index == 0) {
    // The running program itself, whatever name it was started under.
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string takes its length from the result; a
    // failure (-1) gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
  }
  std::lock_guard lock(Line().Mutex);
  if (Index < 0 || Index > int(Line().Arguments.size())) return {};
  return Line().Arguments[size_t(Index - 1)];
}

}  // namespace gui
