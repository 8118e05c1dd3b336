// make_test_skins writes every kit skin in its three forms and every broken variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/ProbeRunner.h"
#include "platform/win/tests/TempDir.h"
#include "skin/engine/tests/kit/BrokenSkins.h"
#include "skin/engine/tests/kit/KitSkins.h"

namespace skin::kit {
namespace {

// A file that cannot be opened reads as an empty string rather than failing here, so the
// comparison with the expected bytes is what reports it. Binary mode keeps line ends as they are
// on disk.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(MakeTestSkins, WritesEverySkinInEveryFormAndEveryVariant) {
  gui::testing::TempDir out;
  const gui::testing::ProbeRun run = gui::testing::RunCommand(gui::testing::paths::MakeTestSkins + (" '" + out.Path() + "'"));
  // Stops the test when the tool failed, as every comparison below would then fail for the same
  // reason. The tool's stderr tells why.
  ASSERT_EQ(run.status, 0) << run.err;
  for (const TSkin& skin : KitSkins()) {
    SCOPED_TRACE(skin.Name);
    const std::string base = out / skin.Name;
    // The bytes are compared inside EXPECT_TRUE, so a mismatch prints the file's name and not a
    // dump of binary data.
    for (const TSkinFile& file : SkinFiles(skin)) EXPECT_TRUE(ReadFile(base + "/" + file.Name) == file.Bytes) << file.Name;
    const std::string packed = PackSkin(skin).Bytes;
    EXPECT_TRUE(ReadFile(base + ".asz") == packed);
    // The description is text, so EXPECT_EQ can show the difference. It holds this one skin, with
    // the same packed bytes as the .asz file.
    EXPECT_EQ(ReadFile(base + ".dfm"), StoredSkinsText({{skin.Name, packed}}));
  }
  // The expected variants are built again in this process, so the test relies on PackSkin and
  // PackVariants giving the same bytes on each run.
  for (const TPackVariant& variant : PackVariants(PackSkin(FlatSkin())))
    EXPECT_TRUE(ReadFile(out / ("broken/" + variant.Name + ".asz")) == variant.Bytes) << variant.Name;
  for (const TSkinVariant& variant : SkinVariants()) {
    const std::string base = out / ("broken/" + variant.Name);
    EXPECT_EQ(ReadFile(base + "/Options.dat"), OptionsText(variant.Skin)) << variant.Name;
    EXPECT_TRUE(std::filesystem::exists(base + ".asz") && std::filesystem::exists(base + ".dfm")) << variant.Name;
  }
  // For these only the existence of the three forms is checked. The names are spelled out here, so
  // a renamed variant has to be renamed in this list too.
  for (const char* costly : {"AmplifiedImageKeys40", "ParentChain10000", "ParentChain10000Cycle"}) {
    const std::string base = out / ("broken/" + std::string(costly));
    EXPECT_TRUE(std::filesystem::exists(base + "/Options.dat") && std::filesystem::exists(base + ".asz") &&
                std::filesystem::exists(base + ".dfm"))
        << costly;
  }
  for (const char* record : {"Flat", "FlatShort", "FlatLong", "FlatUnterminated"})
    EXPECT_TRUE(std::filesystem::exists(out / ("editor/" + std::string(record) + ".rec"))) << record;
}

// As every probe: --help on stdout with 0 (2 when stdout cannot take it), bad usage with 1
// and one line holding the usage, a folder that cannot be written with 2 and one line naming
// it first. Neither --help nor another option is taken for the folder's name.
TEST(MakeTestSkins, AnswersHelpBadUsageAndUnwritableFoldersAsTheProbesDo) {
  gui::testing::TempDir out;
  // A regular file at this path makes it impossible to create a folder of that name, which drives
  // the last case below.
  const std::string taken = out.Write("taken", "a file, not a folder");
  const struct {
    std::string Arguments;
    int Status;
    std::string Out, Err;  // what each starts with
  } cases[] = {
      {"--help", 0, "usage: make_test_skins OUT\n\nWrites the test kit's skins", ""},
      {"-h", 0, "usage: make_test_skins OUT\n", ""},
      {"--help >/dev/full", 2, "", "make_test_skins: standard output: cannot write\n"},
      {"", 1, "", "make_test_skins: no folder named; usage: make_test_skins OUT; try make_test_skins --help\n"},
      {"--frobnicate", 1, "", "make_test_skins: unknown option --frobnicate; usage: make_test_skins OUT;"},
      {"a b", 1, "", "make_test_skins: one folder only; usage:"},
      {"''", 1, "", "make_test_skins: an empty folder name; usage:"},
      {"'" + taken + "'", 2, "", "make_test_skins: " + taken + "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    // Running inside the temporary folder means that an option mistaken for a relative folder name
    // would leave its folder there, where the last loop looks for it.
    const gui::testing::ProbeRun run =
        gui::testing::RunCommand("cd '" + out.Path() + "' && " + gui::testing::paths::MakeTestSkins + " " + c.Arguments);
    EXPECT_EQ(run.status, c.Status) << run.err;
    // rfind from position 0 can match only at the start, so this is a "starts with" test. An empty
    // expected text matches any output; for stderr the newline count below still applies.
    EXPECT_EQ(run.out.rfind(c.Out, 0), 0u) << run.out;
    EXPECT_EQ(run.err.rfind(c.Err, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.Err.empty() ? 0 : 1) << run.err;
    // Told by status, since the /dev/full case also asks for help but its text never reaches
    // run.out.
    if (c.Status == 0) {
      EXPECT_NE(run.out.find("\nExit status: 0 done; 1 bad usage"), std::string::npos) << run.out;
    }
  }
  for (const char* option : {"--help", "-h", "--frobnicate"}) EXPECT_FALSE(std::filesystem::exists(out / option)) << option;
}

}  // namespace
}  // namespace skin::kit
