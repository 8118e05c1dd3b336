#include "app/FolderScan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>
#include <filesystem>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/FailingListing.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/HeapInUse.h"
#include "platform/win/tests/TempDir.h"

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
  ListImageFiles(gui::TFolder::Open(dir.Path()), list);
  EXPECT_EQ(Strings(list),
            (std::vector<std::string>{".hidden.bmp", "a.png", "b.JPG", "link.tga", "readonly.gif", "x.apng"}));

  ListImageFiles(gui::TFolder::Open(dir / "missing"), list);
  EXPECT_EQ(list.Count(), 0);
}

class SubFolderWalkTest : public ::testing::Test {
protected:
  SubFolderWalkTest() {
    for (const char* sub : {"b/b1", "a/a2/a21", "a/a1", ".hidden/h1"}) std::filesystem::create_directories(dir / sub);
    dir.Write("a/file.jpg", "x");
    // A link back up the tree would make the walk endless if it were followed.
    std::filesystem::create_directory_symlink(dir.Path(), dir / "a/loop");
  }

  // The walk's folders in order: each path, and whether it came opened.
  std::vector<std::pair<std::string, bool>> Walk(const TWalkStep& Step) {
    TSubFolderWalk walk(gui::TFolder::Open(dir.Path()), dir.Path(), Step);
    std::vector<std::pair<std::string, bool>> folders;
    std::string path;
    gui::TFolder folder;
    while (walk.Next(path, folder)) folders.emplace_back(path, folder.IsOpen());
    EXPECT_FALSE(walk.Next(path, folder));
    return folders;
  }

  TempDir dir;
};

TEST_F(SubFolderWalkTest, ChildrenAsABlockThenEachSubtreeWithoutLinksOrHiddenFolders) {
  int steps = 0;
  const auto folders = Walk([&] { return ++steps, true; });
  const std::string base = dir.Path() + "/";
  std::vector<std::pair<std::string, bool>> expected;
  for (const char* sub : {"a", "b", "a/a1", "a/a2", "a/a2/a21", "b/b1"}) expected.emplace_back(base + sub, true);
  EXPECT_EQ(folders, expected);
  // Every entry read counts, files, links and "." and ".." included.
  EXPECT_GT(steps, 6 + 2 * 7);
}

TEST_F(SubFolderWalkTest, StepAnsweringFalseEndsTheWalkAtOnce) {
  for (int allowed : {0, 3, 9}) {
    int steps = 0;
    const auto folders = Walk([&] { return ++steps <= allowed; });
    EXPECT_EQ(steps, allowed + 1);
    EXPECT_LE(folders.size(), allowed == 0 ? 0u : 2u) << allowed;
  }
}

TEST_F(SubFolderWalkTest, AFolderThatCannotBeOpenedIsHandedOutUnopenedAndNotEntered) {
  TSubFolderWalk walk(gui::TFolder::Open(dir.Path()), dir.Path(), [] { return true; });
  const std::string base = dir.Path() + "/";
  std::vector<std::pair<std::string, bool>> folders;
  std::string path;
  gui::TFolder folder;
  while (walk.Next(path, folder)) {
    folders.emplace_back(path, folder.IsOpen());
    // "a" has been read: its child a2 goes before the walk opens it.
    if (path == base + "a/a1") std::filesystem::remove_all(dir / "a/a2");
  }
  const std::vector<std::pair<std::string, bool>> expected = {
      {base + "a", true}, {base + "b", true}, {base + "a/a1", true}, {base + "a/a2", false}, {base + "b/b1", true}};
  EXPECT_EQ(folders, expected);
}

TEST(SubFolderWalk, ReachesTheBottomOfATreeDeeperThanThePathLimit) {
  TempDir dir;
  win::testing::DeepFolders deep(dir.Path());
  deep.Write("bottom.png", "x");
  TSubFolderWalk walk(gui::TFolder::Open(dir.Path()), dir.Path(), [] { return true; });
  std::string path;
  gui::TFolder folder;
  size_t count = 0;
  while (walk.Next(path, folder)) {
    ASSERT_TRUE(folder.IsOpen()) << count;
    ++count;
  }
  ASSERT_EQ(count, deep.Names().size());
  EXPECT_EQ(path, deep.Path());
  EXPECT_GT(path.size(), size_t(PATH_MAX));
  gui::TStringList names;
  ListImageFiles(folder, names);
  EXPECT_EQ(Strings(names), std::vector<std::string>{"bottom.png"});
}

// 2,000 folders of 255-character names deep, under a limit of open files far below the
// depth: every folder is reached, opened, in order, with a bounded number of folders open.
// The path at the bottom is half a megabyte: the walk holds memory in proportion to the
// depth (the path once, each folder's name, the few open folders), where a path kept for
// every level would take half a gigabyte.
TEST(SubFolderWalk, AChainDeeperThanTheOpenFileLimitIsWalkedToTheBottom) {
  constexpr int kDepth = 2000;
  const std::string name(255, 'n');
  TempDir dir;
  win::testing::FolderChain chain(dir.Path(), kDepth, name);
  const win::testing::OpenFileLimit limit(win::testing::OpenFileLimit::Held() + 3 * TSubFolderWalk::MaxOpenLevels);
  const auto heapBefore = win::testing::HeapInUseBytes();
  int64_t mostHeld = 0;
  std::string expected = dir.Path();
  {
    TSubFolderWalk walk(gui::TFolder::Open(dir.Path()), dir.Path(), [] { return true; });
    std::string path;
    gui::TFolder folder;
    int count = 0;
    while (walk.Next(path, folder)) {
      expected += "/" + name;
      ASSERT_EQ(path, expected);
      ASSERT_TRUE(folder.IsOpen()) << count;
      if (++count % 100 == 0) mostHeld = std::max(mostHeld, win::testing::HeapInUseBytes() - heapBefore);
    }
    EXPECT_EQ(count, kDepth);
  }
  EXPECT_LT(mostHeld, int64_t(48 * expected.size()));
}

TEST(FolderScan, OnlyRegularFilesAreCandidates) {
  TempDir dir;
  dir.Write("file.png", "x");
  ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir / "file.png", dir / "link.png");
  std::filesystem::create_symlink(dir / "fifo.png", dir / "fifo-link.png");
  std::filesystem::create_symlink("/dev/zero", dir / "device.png");
  std::filesystem::create_directory(dir / "folder.png");
  const gui::TFolder folder = gui::TFolder::Open(dir.Path());
  const struct {
    const char* name;
    bool regular;
  } cases[] = {{"file.png", true},        {"link.png", true},    {"fifo.png", false}, {"fifo-link.png", false},
               {"device.png", false},     {"folder.png", false}, {"missing.png", false}};
  for (const auto& c : cases) EXPECT_EQ(IsRegularFile(folder, c.name), c.regular) << c.name;
}

// A folder that opened when handed out but cannot be opened to be entered is handed out once
// more, unopened: its subtree is skipped, counted, not lost silently.
TEST_F(SubFolderWalkTest, AFolderThatCannotBeEnteredIsHandedOutAgainUnopened) {
  TSubFolderWalk walk(gui::TFolder::Open(dir.Path()), dir.Path(), [] { return true; });
  const std::string base = dir.Path() + "/";
  std::vector<std::pair<std::string, bool>> folders;
  std::string path;
  gui::TFolder folder;
  while (walk.Next(path, folder)) {
    folders.emplace_back(path, folder.IsOpen());
    // a2 has been handed out, opened; it goes before the walk enters it.
    if (path == base + "a/a2") std::filesystem::remove_all(dir / "a/a2");
  }
  const std::vector<std::pair<std::string, bool>> expected = {{base + "a", true},     {base + "b", true},
                                                              {base + "a/a1", true},  {base + "a/a2", true},
                                                              {base + "a/a2", false}, {base + "b/b1", true}};
  EXPECT_EQ(folders, expected);
}

// A listing that fails, at once or half-way, is a folder that cannot be listed: no name of
// it is handed on, and the system's reason is.
TEST(FolderScan, AListingThatFailsListsNothingAndSaysWhy) {
  TempDir dir;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) dir.Write(name, "x");
  const gui::TFolder folder = gui::TFolder::Open(dir.Path());
  gui::TStringList list;
  for (int error : {EIO, ESTALE, ENOSPC})
    for (int after : {0, 3, 5}) {
      const testing::TFailingListing failing(dir.Path(), error, after);
      list.Add("stale");
      EXPECT_EQ(ListImageFiles(folder, list), error) << after;
      EXPECT_EQ(list.Count(), 0) << after;
    }
  EXPECT_EQ(ListImageFiles(folder, list), 0);
  EXPECT_EQ(list.Count(), 4);
}

// A folder whose subfolders cannot be listed is handed out once more, unopened, with the
// reason: its subtree is skipped, and the rest of the walk goes on.
TEST_F(SubFolderWalkTest, AFolderWhoseSubfoldersCannotBeListedIsHandedOutAgainWithTheReason) {
  const std::string base = dir.Path() + "/";
  using TFolders = std::vector<std::tuple<std::string, bool, int>>;
  const struct {
    const char* folder;
    int error, after;
    TFolders expected;
  } cases[] = {
      {"a", EIO, 0,
       {{base + "a", true, 0}, {base + "b", true, 0}, {base + "a", false, EIO}, {base + "b/b1", true, 0}}},
      {"a", ENOSPC, 3,
       {{base + "a", true, 0}, {base + "b", true, 0}, {base + "a", false, ENOSPC}, {base + "b/b1", true, 0}}},
      {"a/a2", ESTALE, 2,
       {{base + "a", true, 0}, {base + "b", true, 0}, {base + "a/a1", true, 0}, {base + "a/a2", true, 0},
        {base + "a/a2", false, ESTALE}, {base + "b/b1", true, 0}}},
      {"", ESTALE, 4, {{dir.Path(), false, ESTALE}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const testing::TFailingListing failing(dir / c.folder, c.error, c.after);
    TSubFolderWalk walk(gui::TFolder::Open(dir.Path()), dir.Path(), [] { return true; });
    TFolders folders;
    std::string path;
    gui::TFolder folder;
    while (walk.Next(path, folder)) folders.emplace_back(path, folder.IsOpen(), walk.Error());
    EXPECT_EQ(folders, c.expected);
  }
}

}  // namespace
}  // namespace app
