/*
 * Checks the command line state that SetCommandLine replaces and ParamStr and ParamCount read,
 * then a global locale flag.
 */
#include "platform/gui/rtl/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gui {
namespace {

TEST(CommandLine, ParamStrZeroIsTheProgramAndTheArgumentsFollow) {
  const std::string program = ParamStr(0);
  EXPECT_TRUE(std::filesystem::path(program).is_absolute());
  EXPECT_EQ(std::filesystem::path(program).filename(), "quorvex_gui_tests");

  const char* argv[] = {"whatever-name", "C:\\Images", "", "--skin=Blue Glass"};
  SetCommandLine(4, argv);
  EXPECT_EQ(ParamCount(), 3);
  // Index 0 keeps the value read before the replacement; the count of 4 includes argv[0], so three
  // arguments remain.
  EXPECT_EQ(ParamStr(0), program);  // not the name it was started under
  EXPECT_EQ(ParamStr(1), "C:\\Images");
  EXPECT_EQ(ParamStr(2), "");
  EXPECT_EQ(ParamStr(3), "--skin=Blue Glass");
  // Valid indices here are 0 to 3, so 4 is the first past the end.
  for (int outside : {-1, 4, 1000}) EXPECT_EQ(ParamStr(outside), "") << outside;

  const std::vector<std::string> none;
  SetCommandLine(none);
  EXPECT_EQ(ParamCount(), 0);
  EXPECT_EQ(ParamStr(1), "");
  SetCommandLine(0, nullptr);
  EXPECT_EQ(ParamCount(), 0);
}

TEST(CommandLine, SysLocaleIsNotMiddleEastUnlessATestSaysSo) {
  EXPECT_FALSE(SysLocale.MiddleEast);
  SysLocale.MiddleEast = true;
  EXPECT_TRUE(SysLocale.MiddleEast);
  // Put back because the flag is global to the process.
  SysLocale.MiddleEast = false;
}

}  // namespace
}  // namespace gui
