#pragma once
// Starts the shell library's units once for the whole test program, as the program does.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gui/tests/TempDir.h"

#include "platform/gui/ModuleInit.h"
#include "shell/ShellModules.h"

namespace shell::testing {

inline void StartShellLibrary() {
  static const std::array modules = {CommonResourcesModule, ShellTypesModule, CommonUtilitiesModule, CommonDataObjectModule,
                                     ShellUtilitiesModule, CommonObjectsModule, ThreadManagerModule, VirtualResourcesModule};
  gui::InitializeModules(modules);
}

// What a run of the probe printed and answered.
struct ProbeRun {
  int status;
  std::string out, err;
};

// Runs `prefix` (environment settings, a command the probe runs under) then the probe with
// `arguments`, through the shell.
inline ProbeRun RunProbe(const std::string& arguments, const std::string& prefix = "") {
  gui::testing::TempDir dir;
  chmod(dir.Path().c_str(), 0777);  // the probe may run as another user
  const std::string command = prefix + SHELL_PROBE + " " + arguments + " 2>" + (dir / "err");
  ProbeRun run{};
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  run.status = WEXITSTATUS(pclose(pipe));
  std::ifstream err(dir / "err");
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  return run;
}

class ShellTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartShellLibrary(); }
};

}  // namespace shell::testing
