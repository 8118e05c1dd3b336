/*
 * Checks searches for files by mask and attributes against real folders made for each test.
 * FindFirst starts a search and fills the record with the first match, FindNext moves on, and
 * FindClose ends it. Each step answers 0 for a match or an error code: 18 once the matches run
 * out, 6 when no search is open. Folders can be searched by path, or through a TFolder opened from
 * its parent, which also reaches depths that a path cannot.
 */
#include "platform/gui/rtl/FileSearch.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/TempDir.h"

namespace gui {
namespace {

using testing::TempDir;
using Listing = std::vector<std::pair<std::string, int>>;  // name, attributes

// A folder with the kinds of entries a scan meets.
class FileSearch : public ::testing::Test {
protected:
  // Fills the folder with names in mixed case, a hidden file, read-only entries and three links.
  // The files in the first loop hold five bytes, which the size test relies on.
  void SetUp() override {
    for (const char* name : {"b.txt", "A.jpg", "c.JPG", "noext", "_under"}) dir.Write(name, "hello");
    dir.Write(".hidden", "");
    chmod(dir.Write("ro.txt", "").c_str(), 0444);
    for (const char* name : {"x.jpg", "Zeta", "ro"}) mkdir((dir / name).c_str(), 0755);
    chmod((dir / "ro").c_str(), 0555);
    // Link targets are relative to the folder that holds the link, so these lead to the entries
    // next to them, and the last one to nothing.
    symlink("b.txt", (dir / "linkfile").c_str());
    symlink("x.jpg", (dir / "linkdir").c_str());
    symlink("missing", (dir / "dangling").c_str());
  }

  // Runs a whole search and collects its matches. A first error, such as no match, ends the loop
  // at once and gives an empty listing.
  Listing List(const std::string& mask, int attr) {
    Listing result;
    TSearchRec rec;
    for (int error = FindFirst(dir / mask, attr, rec); error == 0; error = FindNext(rec))
      result.emplace_back(rec.Name, rec.Attr);
    FindClose(rec);
    return result;
  }

  static std::vector<std::string> Names(const Listing& listing) {
    std::vector<std::string> names;
    for (const auto& entry : listing) names.push_back(entry.first);
    return names;
  }

  TempDir dir;
};

TEST_F(FileSearch, ListsEverythingInCaseInsensitiveOrderWithAttributes) {
  Listing listing = List("*.*", faAnyFile);
  // The next lines read and erase the second entry, so stop here if there is none.
  ASSERT_GE(listing.size(), 2u);
  EXPECT_EQ(listing[1].first, "..");
  EXPECT_EQ(listing[1].second & faDirectory, faDirectory);
  listing.erase(listing.begin() + 1);  // the parent's attributes depend on the machine
  const Listing expected = {
      {".", faDirectory},
      {".hidden", faArchive | faHidden},
      {"A.jpg", faArchive},
      {"b.txt", faArchive},
      {"c.JPG", faArchive},
      {"dangling", faArchive | faSymLink},
      {"linkdir", faDirectory | faSymLink},
      {"linkfile", faArchive | faSymLink},
      {"noext", faArchive},
      {"ro", faDirectory | faReadOnly},
      {"ro.txt", faArchive | faReadOnly},
      {"x.jpg", faDirectory},  // exactly the directory bit: a scan for images skips it
      {"Zeta", faDirectory},
      {"_under", faArchive},  // '_' sorts after the letters, as upper-cased names do
  };
  EXPECT_EQ(listing, expected);
}

TEST_F(FileSearch, MatchesMasksAsWindowsDoes) {
  // The attributes say which special entries to add. Plain files come with every value, while 0
  // leaves out folders and hidden files, so "*.jpg" with 0 misses the folder x.jpg.
  const struct {
    const char* mask;
    int attr;
    std::vector<std::string> names;
  } cases[] = {
      {"*", faAnyFile, Names(List("*.*", faAnyFile))},
      {"*.JPG", faAnyFile, {"A.jpg", "c.JPG", "x.jpg"}},
      {"*.jpg", 0, {"A.jpg", "c.JPG"}},
      {"?.jpg", faAnyFile, {"A.jpg", "c.JPG", "x.jpg"}},
      {"*.txt", 0, {"b.txt", "ro.txt"}},
      {"B.TXT", 0, {"b.txt"}},
      {"ro?", faAnyFile, {"ro"}},  // '?' may match nothing at the end, not across the dot
      {"ro.*", faAnyFile, {"ro", "ro.txt"}},
      {"*.", faAnyFile, {".", "..", "dangling", "linkdir", "linkfile", "noext", "ro", "Zeta", "_under"}},
      {"link*", faAnyFile, {"linkdir", "linkfile"}},
      {"*e*", faAnyFile, {".hidden", "linkfile", "noext", "Zeta", "_under"}},
      // Folders only when asked for; hidden entries never without faHidden.
      {"*", faDirectory,
       {".", "..", "A.jpg", "b.txt", "c.JPG", "dangling", "linkdir", "linkfile", "noext", "ro", "ro.txt", "x.jpg",
        "Zeta", "_under"}},
      {"*", faHidden, {".hidden", "A.jpg", "b.txt", "c.JPG", "dangling", "linkfile", "noext", "ro.txt", "_under"}},
  };
  // Names are compared in order, so this checks the sorting as well. Letter case is ignored, "*"
  // finds the same as "*.*", and "*." finds names without an extension.
  for (const auto& c : cases) EXPECT_EQ(Names(List(c.mask, c.attr)), c.names) << c.mask << " " << c.attr;
}

TEST_F(FileSearch, ReportsSizeAndTime) {
  // The first time is for access and the second for modification. Both are set to one fixed value,
  // so the result does not depend on when the test runs.
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, (dir / "b.txt").c_str(), times, 0);
  TSearchRec rec;
  // The link must report the size and time of the file it leads to: five bytes, not the length of
  // its target's name.
  for (const char* name : {"b.txt", "linkfile"}) {
    ASSERT_EQ(FindFirst(dir / name, faAnyFile, rec), 0);
    EXPECT_EQ(rec.Size, 5);
    EXPECT_EQ(rec.Time, 1000000000);
  }
  ASSERT_EQ(FindFirst(dir / "x.jpg", faDirectory, rec), 0);
  EXPECT_EQ(rec.Size, 0);
  FindClose(rec);
}

TEST_F(FileSearch, AnswersErrorCodesInsteadOfThrowing) {
  // An existing folder without a match gives 2, a folder that is missing or is really a file gives
  // 3, and a name starting with two slashes gives 53.
  const struct {
    std::string path;
    int attr, error;
  } cases[] = {
      {dir / "nothing*", faAnyFile, 2},
      {dir / "", faAnyFile, 2},
      {dir / "missing/*.*", faAnyFile, 3},
      {dir / "b.txt/*", faAnyFile, 3},
      {dir / "x.jpg", 0, 18},  // found, but a folder was not asked for
      {"//server/share/*.*", faAnyFile, 53},
      {"//*.*", faAnyFile, 53},  // an empty folder name joined with a separator
  };
  for (const auto& c : cases) {
    TSearchRec rec;
    EXPECT_EQ(FindFirst(c.path, c.attr, rec), c.error) << c.path;
    // A failed FindFirst leaves no search open, so going on answers 6 and not 18.
    EXPECT_EQ(FindNext(rec), 6) << c.path;
  }
}

// A folder that is there but cannot be opened (here a link that leads to itself) is no
// folder that does not exist: it answers that it could not be read, and why.
TEST_F(FileSearch, AFolderThatCannotBeOpenedIsNotTakenForMissing) {
  // Following a link to itself never arrives, so opening it fails with ELOOP. That gives 30, while
  // the missing folder below gives 3.
  ASSERT_EQ(symlink("loop", (dir / "loop").c_str()), 0);
  TSearchRec rec;
  EXPECT_EQ(FindFirst(dir / "loop/*", faAnyFile, rec), 30);
  EXPECT_EQ(rec.ReadError, ELOOP);
  unlink((dir / "loop").c_str());  // the temporary folder's removal would follow it
  EXPECT_EQ(FindFirst(dir / "missing/*", faAnyFile, rec), 3);
  EXPECT_EQ(rec.ReadError, ENOENT);
}

TEST_F(FileSearch, FindNextEndsAndFindCloseReleases) {
  TSearchRec rec;
  ASSERT_EQ(FindFirst(dir / "*.jpg", 0, rec), 0);
  EXPECT_EQ(rec.Name, "A.jpg");
  // The record keeps the kinds that were not asked for. The search asked for 0, so all four are
  // excluded.
  EXPECT_EQ(rec.ExcludeAttr, faHidden | faSysFile | faVolumeID | faDirectory);
  EXPECT_EQ(FindNext(rec), 0);
  EXPECT_EQ(rec.Name, "c.JPG");
  EXPECT_EQ(FindNext(rec), 18);
  // Asking again after the end gives 18 again; only FindClose changes the answer to 6.
  EXPECT_EQ(FindNext(rec), 18);
  FindClose(rec);
  EXPECT_EQ(FindNext(rec), 6);
  // A search lists what was there when it started.
  ASSERT_EQ(FindFirst(dir / "*.txt", 0, rec), 0);
  // The first match is b.txt. The second is deleted before it is reached, but it is still
  // reported.
  unlink((dir / "ro.txt").c_str());
  EXPECT_EQ(FindNext(rec), 0);
  EXPECT_EQ(rec.Name, "ro.txt");
}

TEST_F(FileSearch, FoldersOpenedFromTheirParentsAreSearchedBeyondThePathLimit) {
  // Makes folders nested so deeply that the full path exceeds the system's limit, with one file at
  // the bottom.
  win::testing::DeepFolders deep(dir.Path());
  deep.Write("bottom.JPG", "deep");
  TFolder folder = TFolder::Open(dir.Path());
  for (const std::string& name : deep.Names()) {
    // Opens each level by its single name from the folder above, so no long path is ever passed to
    // the system.
    folder = folder.Child(name);
    ASSERT_TRUE(folder.IsOpen()) << name;
  }
  TSearchRec rec;
  ASSERT_EQ(FindFirst(folder, "*.jpg", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Name, "bottom.JPG");
  EXPECT_EQ(rec.Attr, faArchive);
  EXPECT_EQ(FindNext(rec), 18);
  // The entry's path stays below PATH_MAX however deep the folder lies, so ordinary file functions
  // can open it, as the stream below does.
  EXPECT_LT(folder.EntryPath("bottom.JPG").size(), size_t(PATH_MAX));
  std::ifstream in(folder.EntryPath("bottom.JPG"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "deep");
  // By path the lowest folder cannot be reached at all, which is no folder not found.
  EXPECT_FALSE(TFolder::Open(deep.Path()).IsOpen());
  // The same folder given by its full path answers 206 with ENAMETOOLONG, so the caller can tell
  // it from a missing folder, which gives 3.
  EXPECT_EQ(FindFirst(deep.Path() + "/*.*", faAnyFile, rec), 206);
  EXPECT_EQ(rec.ReadError, ENAMETOOLONG);
}

TEST_F(FileSearch, AFolderSearchedTwiceListsAllAgainAndChildrenAreFoldersOnly) {
  // One open folder serves both passes. The second must start from the beginning again and not
  // where the first one stopped.
  const TFolder folder = TFolder::Open(dir.Path());
  for (int pass = 0; pass < 2; ++pass) {
    Listing listing;
    TSearchRec rec;
    for (int error = FindFirst(folder, "*.jpg", 0, rec); error == 0; error = FindNext(rec))
      listing.emplace_back(rec.Name, rec.Attr);
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"A.jpg", "c.JPG"})) << pass;
  }
  EXPECT_TRUE(folder.Child("x.jpg").IsOpen());
  // The entry "a b" was not created: EntryPath only builds the path and does not need the entry to
  // exist.
  EXPECT_EQ(folder.Child("x.jpg").EntryPath("a b"), dir / "x.jpg/a b");
  EXPECT_TRUE(TFolder::Open(dir / "linkdir").IsOpen());  // a path follows links
  // Child takes one name of a real folder directly below. It refuses links, files, the empty name
  // and anything with a slash, even "x.jpg/../Zeta", which would lead to an existing folder.
  for (const char* name : {"linkdir", "b.txt", "missing", "", "x.jpg/../Zeta"}) EXPECT_FALSE(folder.Child(name).IsOpen()) << name;
  TSearchRec rec;
  // A folder that is not open gives 6, whether it was never opened or its opening failed.
  EXPECT_EQ(FindFirst(TFolder(), "*", faAnyFile, rec), 6);
  EXPECT_EQ(FindFirst(TFolder::Open(dir / "missing"), "*", faAnyFile, rec), 6);
}

TEST(FileSearchMasks, DotsAndQuestionMarks) {
  TempDir dir;
  for (const char* name : {"a.b.c", "abc", "abcd", "ab.c"}) dir.Write(name, "");
  const struct {
    const char* mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.*", {"a.b.c", "ab.c", "abc", "abcd"}},
      {"*.c", {"a.b.c", "ab.c"}},
      {"a*.b", {}},  // '*' before a dot cannot swallow the last dot
      {"a?c?", {"abc", "abcd"}},
      {"???", {"abc"}},
      {"ab?.c", {"ab.c"}},
      {"*.b.*", {"a.b.c"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    TSearchRec rec;
    for (int error = FindFirst(dir / c.mask, 0, rec); error == 0; error = FindNext(rec)) names.push_back(rec.Name);
    EXPECT_EQ(names, c.names) << c.mask;
  }
}

TEST(FileSearchAttributes, SystemFilesAndEmptyFolders) {
  TempDir dir;
  // A pipe is neither a plain file nor a folder. It counts as a system file and is found only when
  // faSysFile is asked for.
  mkfifo((dir / "fifo").c_str(), 0644);
  mkdir((dir / "empty").c_str(), 0755);
  TSearchRec rec;
  ASSERT_EQ(FindFirst(dir / "fifo", faSysFile, rec), 0);
  EXPECT_EQ(rec.Attr, faSysFile);
  EXPECT_EQ(FindFirst(dir / "fifo", 0, rec), 18);
  // Even an empty folder lists "." and "..", so a search that includes folders succeeds here.
  ASSERT_EQ(FindFirst(dir / "empty/*.*", faDirectory, rec), 0);
  EXPECT_EQ(rec.Name, ".");
  ASSERT_EQ(FindNext(rec), 0);
  EXPECT_EQ(rec.Name, "..");
  EXPECT_EQ(FindNext(rec), 18);
  EXPECT_EQ(FindFirst(dir / "empty/*.*", 0, rec), 18);  // only "." and "..", both folders
}

}  // namespace
}  // namespace gui
