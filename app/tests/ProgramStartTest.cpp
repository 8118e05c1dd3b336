// The program itself, started where there is no X display: it says why in one line and
// ends with status 1 instead of running on a display nobody can see or close.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace app::testing {
namespace {

std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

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
        Output(std::string(c.environment) + " timeout 20 " + QUORVEX_PROGRAM + " 2>&1 </dev/null; echo \"status $?\"");
    EXPECT_EQ(printed, std::string(c.said) + "status 1\n") << c.environment;
  }
}

}  // namespace
}  // namespace app::testing
