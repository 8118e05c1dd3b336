#pragma once
// Starts the shell library's units once for the whole test program, as the program does.
#include <gtest/gtest.h>

#include <array>

#include "platform/gui/ModuleInit.h"
#include "shell/ShellModules.h"

namespace shell::testing {

inline void StartShellLibrary() {
  static const std::array modules = {CommonResourcesModule, ShellTypesModule, CommonUtilitiesModule,
                                     ShellUtilitiesModule, CommonObjectsModule, VirtualResourcesModule};
  gui::InitializeModules(modules);
}

class ShellTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartShellLibrary(); }
};

}  // namespace shell::testing
