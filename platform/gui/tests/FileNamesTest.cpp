/*
 * Checks the functions that take file names apart, change their extensions, handle trailing
 * slashes and make names absolute. They are tested with tables of names and expected results, and
 * the files named need not exist.
 */
#include "platform/gui/rtl/FileNames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace gui {
namespace {

// The extension starts at the last dot of the file name, not of the whole path, so
// "/home/u.d/noext" has none. The folder is the path without its last slash, except that "/" stays
// and a doubled slash, as in "a//", is kept.
TEST(FileNames, SplitIntoParts) {
  const struct {
    const char* name;
    const char* ext;
    const char* file;
    const char* path;
    const char* dir;
  } cases[] = {
      {"/home/u/pic.JPG", ".JPG", "pic.JPG", "/home/u/", "/home/u"},
      {"/home/u/a.tar.gz", ".gz", "a.tar.gz", "/home/u/", "/home/u"},
      {"/home/u.d/noext", "", "noext", "/home/u.d/", "/home/u.d"},
      {"/home/u/", "", "", "/home/u/", "/home/u"},
      {"/file.txt", ".txt", "file.txt", "/", "/"},
      {"/", "", "", "/", "/"},
      {"plain", "", "plain", "", ""},
      {".hidden", ".hidden", ".hidden", "", ""},
      {"dir/trailing.", ".", "trailing.", "dir/", "dir"},
      {"a//b", "", "b", "a//", "a//"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
  }
}

TEST(FileNames, ChangeFileExt) {
  EXPECT_EQ(ChangeFileExt("/a/b.png", ".bmp"), "/a/b.bmp");
  EXPECT_EQ(ChangeFileExt("/a.d/b", ".bmp"), "/a.d/b.bmp");
  // Only the last extension is replaced, so an empty one turns "b.tar.gz" into "b.tar".
  EXPECT_EQ(ChangeFileExt("b.tar.gz", ""), "b.tar");
  EXPECT_EQ(ChangeFileExt("", ".x"), ".x");
}

TEST(FileNames, TrailingDelimiters) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a"), "/a");
  // The root keeps its slash, since without it nothing would be left.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(""), "");
}

TEST(FileNames, ExpandFileNameResolvesLexically) {
  char buffer[4096];
  ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
  const std::string cwd = buffer;
  // If the tests run in the root folder, the current folder already ends in a slash and "/" +
  // "/x.png" would give two. An empty base avoids that.
  const std::string base = cwd == "/" ? "" : cwd;
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"/a/b/../c", "/a/c"},
      {"/a/./b//c", "/a/b/c"},
      {"/a/b/", "/a/b/"},
      {"/a/b/../", "/a/"},
      {"/..", "/"},
      {"/../../x", "/x"},
      {"/", "/"},
      {"x.png", base + "/x.png"},
      {"./d/../x", base + "/x"},
      {".", cwd},
      {"", ""},
  };
  // Dots are resolved in the text alone: "/a/b/../c" gives "/a/c", steps above the root stay at
  // the root, and a trailing slash is kept.
  for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace gui
