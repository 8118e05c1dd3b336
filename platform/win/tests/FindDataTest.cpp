/*
 * Checks that POSIX byte paths survive the trip to UTF-16 and back, and that FindDataFromPath
 * fills both the wide and the narrow find record from real file system entries. The FindData tests
 * create entries in a TempTree, look them up by path and compare attributes, sizes, times and
 * names. Expected wide names come from PosixPathToWide, so a fault in the path conversion can also
 * surface in the attribute test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win/kernel/FindData.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/tests/TempTree.h"

using namespace win;
using win::testing::TempTree;

TEST(PathText, EveryByteSequenceRoundTrips) {
  // A byte that is not part of valid UTF-8 becomes the lone surrogate 0xDC00 plus its value, so
  // 0xFF turns into 0xDCFF. That range never comes from valid text, which lets the way back
  // restore the exact byte.
  const struct {
    const char* bytes;
    std::u16string wide;
  } cases[] = {
      {"plain/name.txt", u"plain/name.txt"},
      {"caf\xC3\xA9", u"café"},
      {"\xFF", u"\xDCFF"},
      {"a\xC3", u"a\xDCC3"},                                  // truncated sequence
      {"\xE2\x82x", u"\xDCE2\xDC82x"},                         // each stray byte kept apart
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},                 // an encoded surrogate is no character
      {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(PosixPathToWide(c.bytes), c.wide);
    EXPECT_EQ(WidePathToPosix(c.wide), c.bytes);
  }
  // Surrogates outside the stray-byte range have no bytes of their own.
  EXPECT_EQ(WidePathToPosix(u"\xD800x"), "\xEF\xBF\xBDx");
}

namespace {

// Sets access and write time alike, on a link itself rather than its target. A failed ASSERT
// leaves only this helper, and the calling test carries on.
void SetTimes(const std::string& path, time_t seconds, long nanos) {
  const timespec times[2] = {{seconds, nanos}, {seconds, nanos}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
uint64_t Ticks(FILETIME t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

}  // namespace

TEST(FindData, AttributesFollowTheDirectorySearchRules) {
  TempTree dir;
  dir.File("file.txt", "12345");
  dir.File(".hidden", "");
  dir.Folder("folder");
  // Mode 0444 has no write bit for anyone, which is what the read-only attribute is expected to
  // reflect.
  chmod(dir.File("locked", "x").c_str(), 0444);
  // Relative targets resolve from the link's own folder, so these links stay inside the tree.
  symlink("file.txt", (dir / "file-link").c_str());
  symlink("folder", (dir / "folder-link").c_str());
  symlink("nowhere", (dir / "dangling").c_str());
  mkfifo((dir / "pipe").c_str(), 0644);

  // A link takes type and size from its target and adds the reparse flag: file-link reports the 5
  // bytes of file.txt, not the 8 characters of the target's name. A dangling link counts as an
  // empty plain file, and folders report size 0.
  const struct {
    const char* name;
    DWORD attributes;
    DWORD size;
  } cases[] = {
      {"file.txt", FILE_ATTRIBUTE_ARCHIVE, 5},
      {".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 0},
      {"folder", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"locked", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 1},
      {"file-link", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, 5},
      {"folder-link", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 0},
      {"dangling", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, 0},
      {"pipe", FILE_ATTRIBUTE_SYSTEM, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WIN32_FIND_DATAW w;
    ASSERT_TRUE(FindDataFromPath(dir / c.name, w));
    EXPECT_EQ(w.dwFileAttributes, c.attributes);
    EXPECT_EQ(w.nFileSizeLow, c.size);
    EXPECT_EQ(w.nFileSizeHigh, 0u);
    EXPECT_EQ(std::u16string(w.cFileName), PosixPathToWide(c.name));
    EXPECT_EQ(w.cAlternateFileName[0], 0);
    // The field carries the link tag only when the reparse attribute is set, and is zero
    // otherwise.
    EXPECT_EQ(w.dwReserved0, (c.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? IO_REPARSE_TAG_SYMLINK : 0u);
    WIN32_FIND_DATAA a;
    ASSERT_TRUE(FindDataFromPath(dir / c.name, a));
    EXPECT_EQ(a.dwFileAttributes, c.attributes);
    EXPECT_STREQ(a.cFileName, c.name);
  }
}

TEST(FindData, TimesAreHundredNanosecondsSince1601) {
  TempTree dir;
  const std::string path = dir.File("dated", "");
  // The nanoseconds are a multiple of 100, so they make exactly 1234567 ticks with nothing to
  // round. The file system must store times at least that finely.
  SetTimes(path, 1000000000, 123456700);  // 2001-09-09 01:46:40.1234567 UTC
  WIN32_FIND_DATAW w;
  ASSERT_TRUE(FindDataFromPath(path, w));
  const uint64_t expected = (1000000000ull + 11644473600ull) * 10000000ull + 1234567;
  EXPECT_EQ(Ticks(w.ftLastWriteTime), expected);
  EXPECT_EQ(Ticks(w.ftLastAccessTime), expected);
  // The birth time is now (the file was just made) where the file system keeps one, else
  // the last write; never zero.
  EXPECT_GE(Ticks(w.ftCreationTime), expected);
}

TEST(FindData, NamesKeepTheirBytesAndMissingEntriesFail) {
  TempTree dir;
  // The escape ends at "n" because that is no hex digit; a name going on with a to f would be read
  // as part of the number.
  const std::string path = dir.File("bad\xFFname", "");
  WIN32_FIND_DATAW w;
  ASSERT_TRUE(FindDataFromPath(path, w));
  EXPECT_EQ(std::u16string(w.cFileName), u"bad\xDCFFname");
  EXPECT_EQ(WidePathToPosix(w.cFileName), "bad\xFFname");
  WIN32_FIND_DATAA a;
  ASSERT_TRUE(FindDataFromPath(path, a));
  EXPECT_STREQ(a.cFileName, "bad\xFFname");

  // w still holds the previous entry, so zero attributes show that a failed lookup clears them.
  EXPECT_FALSE(FindDataFromPath(dir / "missing", w));
  EXPECT_EQ(w.dwFileAttributes, 0u);
  EXPECT_FALSE(FindDataFromPath("", a));

  // The root has no last path component to use as a name, so the slash itself is expected.
  ASSERT_TRUE(FindDataFromPath("/", w));
  EXPECT_EQ(std::u16string(w.cFileName), u"/");
  EXPECT_TRUE(w.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
