// make_test_skins writes every kit skin in its three forms and every broken variant.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/tests/TempDir.h"
#include "skin/engine/tests/kit/BrokenSkins.h"
#include "skin/engine/tests/kit/KitSkins.h"

namespace skin::kit {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int RunTool(const std::string& arguments) {
  const int status = std::system((std::string(gui::testing::paths::MakeTestSkins) + " " + arguments +
      " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MakeTestSkins, WritesEverySkinInEveryFormAndEveryVariant) {
  gui::testing::TempDir out;
  ASSERT_EQ(RunTool("'" + out.Path() + "'"), 0);
  for (const TSkin& skin : KitSkins()) {
    SCOPED_TRACE(skin.Name);
    const std::string base = out / skin.Name;
    for (const TSkinFile& file : SkinFiles(skin)) EXPECT_TRUE(ReadFile(base + "/" + file.Name) == file.Bytes) << file.Name;
    const std::string packed = PackSkin(skin).Bytes;
    EXPECT_TRUE(ReadFile(base + ".asz") == packed);
    EXPECT_EQ(ReadFile(base + ".dfm"), StoredSkinsText({{skin.Name, packed}}));
  }
  for (const TPackVariant& variant : PackVariants(PackSkin(FlatSkin())))
    EXPECT_TRUE(ReadFile(out / ("broken/" + variant.Name + ".asz")) == variant.Bytes) << variant.Name;
  for (const TSkinVariant& variant : SkinVariants()) {
    const std::string base = out / ("broken/" + variant.Name);
    EXPECT_EQ(ReadFile(base + "/Options.dat"), OptionsText(variant.Skin)) << variant.Name;
    EXPECT_TRUE(std::filesystem::exists(base + ".asz") && std::filesystem::exists(base + ".dfm")) << variant.Name;
  }
  for (const char* costly : {"AmplifiedImageKeys40", "ParentChain10000", "ParentChain10000Cycle"}) {
    const std::string base = out / ("broken/" + std::string(costly));
    EXPECT_TRUE(std::filesystem::exists(base + "/Options.dat") && std::filesystem::exists(base + ".asz") &&
                std::filesystem::exists(base + ".dfm"))
        << costly;
  }
  for (const char* record : {"Flat", "FlatShort", "FlatLong", "FlatUnterminated"})
    EXPECT_TRUE(std::filesystem::exists(out / ("editor/" + std::string(record) + ".rec"))) << record;
}

TEST(MakeTestSkins, WrongUseAndUnwritableFolders) {
  EXPECT_EQ(RunTool(""), 2);
  gui::testing::TempDir out;
  // --help answers on stdout; neither it nor another option is taken for the folder's name.
  const std::string here = "cd '" + out.Path() + "' && ";
  EXPECT_EQ(RunTool("--help > '" + (out / "help.txt") + "'"), 0);
  EXPECT_EQ(ReadFile(out / "help.txt").rfind("usage: make_test_skins OUT\n", 0), 0u);
  for (const char* option : {"--help", "-h", "--frobnicate"}) {
    std::system((here + gui::testing::paths::MakeTestSkins + " " + option + " >/dev/null 2>&1").c_str());
    EXPECT_FALSE(std::filesystem::exists(out / option)) << option;
  }
  EXPECT_EQ(RunTool("--frobnicate"), 2);
  const std::string file = out.Write("taken", "a file, not a folder");
  EXPECT_EQ(RunTool("'" + file + "'"), 1);
}

}  // namespace
}  // namespace skin::kit
