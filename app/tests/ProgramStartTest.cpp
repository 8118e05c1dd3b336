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

// --help and --version answer on stdout and end, with no display needed and no window opened.
TEST(ProgramStart, HelpAndVersionAnswerOnStdoutAndEnd) {
  const struct {
    const char* argument;
    std::string starts;
  } cases[] = {{"--help", "usage: quorvex [--help | --version]\n"},
               {"-h", "usage: quorvex [--help | --version]\n"},
               {"--version", "quorvex 1.0\n"}};
  for (const auto& c : cases) {
    const std::string program = std::string("env -u DISPLAY -u QUORVEX_DISPLAY timeout 20 ") +
                                gui::testing::paths::Program + " " + c.argument;
    const std::string out = Output(program + " 2>/dev/null </dev/null; echo \"status $?\"");
    EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
    EXPECT_TRUE(out.ends_with("\nstatus 0\n")) << out;
    EXPECT_EQ(Output(program + " 2>&1 >/dev/null </dev/null"), "") << c.argument;
  }
}

// The window takes no arguments: an unknown option, a stray argument or one too many is
// bad usage, said on stderr with the usage line, before any display is looked for.
TEST(ProgramStart, BadUsageSaysWhyWithTheUsageAndEndsWithStatus1) {
  const struct {
    const char* arguments;
    const char* said;
  } cases[] = {{"--bogus", "quorvex: unknown option \"--bogus\"\n"},
               {"-x", "quorvex: unknown option \"-x\"\n"},
               {"picture.png", "quorvex: unexpected argument \"picture.png\"\n"},
               {"--help --version", "quorvex: too many arguments\n"}};
  for (const auto& c : cases) {
    const std::string program = std::string("env -u DISPLAY -u QUORVEX_DISPLAY timeout 20 ") +
                                gui::testing::paths::Program + " " + c.arguments;
    EXPECT_EQ(Output(program + " 2>&1 >/dev/null </dev/null; echo \"status $?\""),
              std::string(c.said) + "usage: quorvex [--help | --version]\nstatus 1\n")
        << c.arguments;
    EXPECT_EQ(Output(program + " 2>/dev/null </dev/null"), "") << c.arguments;
  }
}

}  // namespace
}  // namespace app::testing
