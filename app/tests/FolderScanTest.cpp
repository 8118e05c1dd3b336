#include "app/FolderScan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/StringList.h"
#include "platform/gui/tests/TempDir.h"

namespace app {
namespace {

using gui::testing::TempDir;

std::vector<std::string> Strings(const gui::TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

TEST(FolderScan, ScannedExtensionsIgnoreLetterCase) {
  const struct {
    const char* name;
    bool scanned;
  } cases[] = {{"a.jpg", true}, {"a.JPEG", true}, {"a.Jp2", true},  {"a.apng", true}, {"a.PSD", true},
               {"a.ico", true}, {"a.tar.gz", false}, {"a.dib", false}, {"a.tiff", false}, {"jpg", false},
               {"a.jpg.txt", false}, {"a.", false}, {".bmp", true}};
  for (const auto& c : cases) EXPECT_EQ(HasScannedExtension(c.name), c.scanned) << c.name;
  for (std::string_view ext : ScannedExtensions) EXPECT_TRUE(HasScannedExtension("x" + std::string(ext))) << ext;
}

TEST(FolderScan, ListsImageNamesInDirectoryOrderLeavingOutPlainFolders) {
  TempDir dir;
  for (const char* name : {"b.JPG", "a.png", "c.txt", "d.dib", "e.tiff", "x.apng", ".hidden.bmp", "noext"})
    dir.Write(name, "x");
  std::filesystem::create_directory(dir / "plain.jpg");     // a folder and nothing else: left out
  std::filesystem::create_directory(dir / "readonly.gif");  // a folder with more bits: listed
  chmod((dir / "readonly.gif").c_str(), 0555);
  std::filesystem::create_directory(dir / "target");
  std::filesystem::create_directory_symlink(dir / "target", dir / "link.tga");  // link bit set: listed

  gui::TStringList list;
  list.Add("stale");
  ListImageFiles(dir.Path(), list);
  EXPECT_EQ(Strings(list),
            (std::vector<std::string>{".hidden.bmp", "a.png", "b.JPG", "link.tga", "readonly.gif", "x.apng"}));

  ListImageFiles(dir / "missing", list);
  EXPECT_EQ(list.Count(), 0);
}

class CollectSubFoldersTest : public ::testing::Test {
protected:
  CollectSubFoldersTest() {
    for (const char* sub : {"b/b1", "a/a2/a21", "a/a1", ".hidden/h1"}) std::filesystem::create_directories(dir / sub);
    dir.Write("a/file.jpg", "x");
    // A link back up the tree would make the walk endless if it were followed.
    std::filesystem::create_directory_symlink(dir.Path(), dir / "a/loop");
  }
  TempDir dir;
};

TEST_F(CollectSubFoldersTest, ChildrenAsABlockThenEachSubtreeWithoutLinksOrHiddenFolders) {
  gui::TStringList list;
  int steps = 0;
  EXPECT_TRUE(CollectSubFolders(dir.Path(), list, [&] { return ++steps, true; }));
  const std::string base = dir.Path() + "/";
  EXPECT_EQ(Strings(list), (std::vector<std::string>{base + "a", base + "b", base + "a/a1", base + "a/a2",
                                                      base + "a/a2/a21", base + "b/b1"}));
  // Every entry read counts, files, links and "." and ".." included.
  EXPECT_GT(steps, 6 + 2 * 7);
}

TEST_F(CollectSubFoldersTest, StepAnsweringFalseEndsTheWalkAtOnce) {
  for (int allowed : {0, 3, 9}) {
    gui::TStringList list;
    int steps = 0;
    EXPECT_FALSE(CollectSubFolders(dir.Path(), list, [&] { return ++steps <= allowed; })) << allowed;
    EXPECT_EQ(steps, allowed + 1);
  }
}

}  // namespace
}  // namespace app
