#pragma once
// Runs a probe tool (or any command) through the shell and keeps what it printed on standard
// output and standard error and its exit status.
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/tests/TempDir.h"

namespace gui::testing {

struct ProbeRun {
  int status;
  std::string out, err;
};

inline ProbeRun RunCommand(const std::string& command) {
  TempDir dir;
  chmod(dir.Path().c_str(), 0777);  // the command may run as another user
  ProbeRun run{};
  FILE* pipe = popen((command + " 2>" + (dir / "err")).c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return run;
  }
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  run.status = WEXITSTATUS(pclose(pipe));
  std::ifstream err(dir / "err");
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  return run;
}

}  // namespace gui::testing
