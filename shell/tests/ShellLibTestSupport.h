#pragma once
// Starts the shell library's units once for the whole test program, as the program does.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/ProbeRunner.h"

#include "platform/gui/rtl/ModuleInit.h"
#include "shell/ShellModules.h"

namespace shell::testing {

inline void StartShellLibrary() {
  static const std::array modules = {CommonResourcesModule, ShellTypesModule, CommonUtilitiesModule, CommonDataObjectModule,
                                     ShellUtilitiesModule, CommonObjectsModule, ThreadManagerModule, VirtualResourcesModule};
  gui::InitializeModules(modules);
}

using gui::testing::ProbeRun;

// Runs `prefix` (environment settings, a command the probe runs under) then the probe with
// `arguments`, through the shell.
inline ProbeRun RunProbe(const std::string& arguments, const std::string& prefix = "") {
  return gui::testing::RunCommand(prefix + gui::testing::paths::ShellProbe + " " + arguments);
}

class ShellTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartShellLibrary(); }
};

}  // namespace shell::testing
