// The program itself, started where there is no X display: it says why in one line and
// ends with status 1 instead of running on a display nobody can see or close.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/ProcessOutput.h"
#include "platform/gui/tests/BuildPaths.h"

namespace app::testing {
namespace {

TEST(ProgramStart, WithoutAnXDisplayItSaysWhyAndEnds) {
  struct Case {
    const char* environment;
    const char* said;
  };
  const Case cases[] = {
      {"env -u DISPLAY -u QUORVEX_DISPLAY", "quorvex: no X display (DISPLAY is not set)\n"},
      {"env -u QUORVEX_DISPLAY DISPLAY=:4093",
       "quorvex: cannot use the X display \":4093\" (the X server does not answer)\n"},
  };
  for (const Case& c : cases) {
    // `timeout` turns a program that keeps running into status 124 instead of a hang.
    const std::string printed =
        Output(std::string(c.environment) + " timeout 20 " + gui::testing::paths::Program +
            " 2>&1 </dev/null; echo \"status $?\"");
    EXPECT_EQ(printed, std::string(c.said) + "status 1\n") << c.environment;
  }
}

}  // namespace
}  // namespace app::testing
