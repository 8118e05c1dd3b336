/*
 * Checks the file helpers against the real file system, so the answers come from actual system
 * calls. The tests that touch the disk each work in a TempDir of their own and build names from
 * it. Failures are expected as false or -1, not as exceptions; only RaiseLastOSError throws.
 */
#include "platform/gui/rtl/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/tests/TempDir.h"

namespace gui {
namespace {

using testing::TempDir;

TEST(Files, ExistenceOfFilesFoldersAndLinks) {
  TempDir dir;
  dir.Write("file", "x");
  mkdir((dir / "folder").c_str(), 0755);
  symlink("file", (dir / "tofile").c_str());
  symlink("folder", (dir / "tofolder").c_str());
  symlink("missing", (dir / "dangling").c_str());
  // A link is judged by its target: "tofile" counts as a file and "tofolder" as a folder, while
  // "dangling" is neither, just like a name that was never made.
  const struct {
    const char* name;
    bool file, folder;
  } cases[] = {
      {"file", true, false},    {"folder", false, true},   {"tofile", true, false},
      {"tofolder", false, true}, {"dangling", false, false}, {"missing", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(dir / c.name), c.file) << c.name;
    EXPECT_EQ(DirectoryExists(dir / c.name), c.folder) << c.name;
  }
}

TEST(Files, ForceDirectoriesMakesEveryMissingLevel) {
  TempDir dir;
  EXPECT_TRUE(ForceDirectories(dir / "a/b/c"));
  EXPECT_TRUE(DirectoryExists(dir / "a/b/c"));
  EXPECT_TRUE(ForceDirectories(dir / "a/b/c/"));  // already there
  // The doubled slash adds no level: the folder is found as "a/d".
  EXPECT_TRUE(ForceDirectories(dir / "a//d"));
  EXPECT_TRUE(DirectoryExists(dir / "a/d"));
  dir.Write("file", "");
  // "file" exists but is no folder, so nothing can be made below it.
  EXPECT_FALSE(ForceDirectories(dir / "file/sub"));
  EXPECT_FALSE(ForceDirectories(""));
}

TEST(Files, CreateRemoveAndDelete) {
  TempDir dir;
  EXPECT_TRUE(CreateDir(dir / "new"));
  EXPECT_FALSE(CreateDir(dir / "new"));
  // Unlike ForceDirectories, CreateDir makes one level only and fails when the parent is absent.
  EXPECT_FALSE(CreateDir(dir / "missing/new"));
  const std::string file = dir.Write("new/file", "x");
  EXPECT_FALSE(RemoveDir(dir / "new"));  // not empty
  EXPECT_FALSE(DeleteFile(dir / "new"));  // a folder is no file
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(DeleteFile(file));
  EXPECT_TRUE(RemoveDir(dir / "new"));
  EXPECT_FALSE(DirectoryExists(dir / "new"));
}

TEST(Files, AgeOfFilesAndHandles) {
  TempDir dir;
  const std::string file = dir.Write("file", "x");
  // Access and modification time get the same value, so the expected age fits either.
  const timespec times[2] = {{1234567890, 0}, {1234567890, 0}};
  utimensat(AT_FDCWD, file.c_str(), times, 0);
  EXPECT_EQ(FileAge(file), 1234567890);
  EXPECT_EQ(FileAge(dir / "missing"), -1);
  EXPECT_EQ(FileAge(dir.Path()), -1);
  TFileStream stream(file, fmOpenRead);
  EXPECT_EQ(FileGetDate(stream.Handle()), 1234567890);
  EXPECT_EQ(FileGetDate(-1), -1);
}

TEST(Files, CurrentDirectory) { EXPECT_EQ(GetCurrentDir(), std::filesystem::current_path().string()); }

TEST(Files, SystemErrorTexts) {
  EXPECT_EQ(SysErrorMessage(ENOENT), "No such file or directory");
  try {
    RaiseLastOSError(EACCES);
    FAIL();
  } catch (const EOSError& e) {
    EXPECT_EQ(e.Message(), "System Error.  Code: 13.\nPermission denied");
  }
  errno = ENOENT;
  EXPECT_THROW(RaiseLastOSError(), EOSError);
}

}  // namespace
}  // namespace gui
