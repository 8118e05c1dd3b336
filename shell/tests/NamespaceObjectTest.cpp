// The utilities that stand on the shell namespace: parsing names of PIDLs, STRRET texts,
// file searches and sizes, the system image lists, and the probe on stored lists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/win/com/ComPtr.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/shell/ShellFolder.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/tests/TempDir.h"
#include "shell/Namespace.h"
#include "shell/PIDLManager.h"
#include "shell/PathRoutines.h"
#include "shell/ShellNames.h"
#include "shell/SysImages.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {
namespace {

using namespace win;
using gui::testing::TempDir;
using testing::ProbeRun;
using testing::RunProbe;
namespace fs = std::filesystem;

// The HRESULT of ParseDisplayName is dropped, so pidl starts at null and callers test the pointer
// with ASSERT_NE. The list belongs to the caller, who releases it with FreePIDL.
PItemIDList Parse(const std::string& path) {
  ComPtr<IShellFolder> desktop;
  EXPECT_TRUE(SUCCEEDED(SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf())));
  PIDLIST_RELATIVE pidl = nullptr;
  ULONG eaten = 0;
  desktop->ParseDisplayName(nullptr, nullptr, PosixPathToWide(path).c_str(), &eaten, &pidl, nullptr);
  return pidl;
}

// Covers PIDLSize bytes, so the two-byte terminator is part of the text. For a null list the size
// is 0 and the result is empty.
std::string Hex(PItemIDList pidl) {
  std::string hex;
  TCommonPIDLManager m;
  const auto* bytes = reinterpret_cast<const unsigned char*>(pidl);
  // Room for two hex digits and the NUL that snprintf appends.
  char two[3];
  for (int i = 0; i < m.PIDLSize(pidl); ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    hex += two;
    // A space follows bytes 3, 7, 11 and so on, which makes the text several words on a command
    // line; the probe test quotes it for that reason.
    if (i % 4 == 3) hex += ' ';
  }
  return hex;
}

using ShellNamespaceTest = testing::ShellTest;

TEST_F(ShellNamespaceTest, ParsingPathsOfPIDLs) {
  TempDir dir;
  dir.Write("file.txt", "x");
  PItemIDList file = Parse(dir / "file.txt"), root = Parse("/");
  ASSERT_NE(file, nullptr);
  TCommonPIDLManager m;
  // A list holds zero bytes, so the length is passed explicitly. The second look reads
  // before.size() bytes again, the full original extent, whatever the list then claims its size to
  // be.
  const std::string before = std::string(reinterpret_cast<char*>(file), size_t(m.PIDLSize(file)));
  EXPECT_EQ(PIDLToParsingPath(file), PosixPathToWide(dir / "file.txt"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(file), before.size()), before);  // restored
  EXPECT_EQ(PIDLToParsingPath(root), u"/");
  EXPECT_EQ(PIDLToParsingPath(nullptr), u"");
  m.FreePIDL(file);
  m.FreePIDL(root);
}

TEST_F(ShellNamespaceTest, StrRetTypes) {
  TCommonPIDLManager m;
  // One item of 0x0a = 10 bytes: its size at bytes 0 and 1, 32 00 at 2 and 3, "name" from byte 4,
  // two zeros at 8 and 9. The list's terminator is at bytes 10 and 11, and the literal adds one
  // more NUL.
  const char bytes[] = "\x0a\0" "\x32\0name\0\0" "\0\0";
  // FreePIDL gets this block at the end, so it has to come from the task allocator and not from
  // the stack array.
  PItemIDList pidl = static_cast<PItemIDList>(CoTaskMemAlloc(sizeof bytes));
  std::memcpy(pidl, bytes, sizeof bytes);
  STRRET wide{};
  wide.uType = STRRET_WSTR;
  // Eight bytes hold three UTF-16 units and the terminating one. The test does not free the
  // buffer, since the receiver of a STRRET_WSTR text owns it.
  wide.pOleStr = static_cast<WCHAR*>(CoTaskMemAlloc(8));
  std::memcpy(wide.pOleStr, u"abc", 8);
  EXPECT_EQ(StrRetToWide(wide, nullptr), u"abc");
  STRRET offset{};
  offset.uType = STRRET_OFFSET;
  offset.uOffset = 4;
  EXPECT_EQ(StrRetToWide(offset, pidl), u"name");
  // An offset counts from the start of a list, so without one there is no text to find.
  EXPECT_EQ(StrRetToWide(offset, nullptr), u"");
  offset.uOffset = 400;  // outside the list
  EXPECT_EQ(StrRetToWide(offset, pidl), u"");
  offset.uOffset = 11;  // inside, in the terminator
  EXPECT_EQ(StrRetToWide(offset, pidl), u"");
  STRRET inline8{};
  inline8.uType = STRRET_CSTR;
  // The bytes c3 a9 are one character in UTF-8, so four characters are expected from five bytes.
  std::strcpy(inline8.cStr, "caf\xc3\xa9");
  EXPECT_EQ(StrRetToWide(inline8, nullptr), u"caf\u00e9");
  STRRET other{};
  // A type other than the three STRRET kinds gives an empty text, even when a list is passed.
  other.uType = 7;
  EXPECT_EQ(StrRetToWide(other, pidl), u"");
  m.FreePIDL(pidl);
}

TEST_F(ShellNamespaceTest, FileSizesDoNotFollowFolderLinks) {
  TempDir dir;
  dir.Write("a", std::string(100, 'a'));
  fs::create_directory(dir / "sub");
  dir.Write("sub/b", std::string(20, 'b'));
  // The link points back at the top folder. Following it would add the 100 and 20 bytes again, so
  // the total of 120 shows that it was not entered.
  fs::create_directory_symlink(dir.Path(), dir / "sub/loop");  // would count everything again
  const std::u16string folder = PosixPathToWide(dir.Path());
  // The size is handed over by reference and must start at 0 for the total to be exact.
  int64_t size = 0;
  FileSizeRecursive(folder, true, size);
  EXPECT_EQ(size, 120);
  // Without recursion only "a" counts; the 20 bytes of sub/b are left out.
  EXPECT_EQ(FolderSizeW(folder, false), 100);
  // A trailing slash on the folder must not change the result.
  EXPECT_EQ(FolderSizeW(folder + u"/", true), 120);
  EXPECT_TRUE(FileExistsW(folder + u"/a"));
  // A folder counts as existing too, not only a regular file.
  EXPECT_TRUE(FileExistsW(folder + u"/sub"));
  EXPECT_FALSE(FileExistsW(folder + u"/none"));
}

// The sizes search every entry also when one is named like the search pattern, and an item
// whose name holds wildcards gets its own size, not that of an entry its name matches.
TEST_F(ShellNamespaceTest, FileSizesOfNamesThatHoldWildcards) {
  TempDir dir;
  dir.Write("*.*", std::string(5, 's'));
  dir.Write("a?c", std::string(3, 'q'));
  dir.Write("abc", std::string(30, 'a'));
  const std::u16string folder = PosixPathToWide(dir.Path());
  // All three files count once: 5 + 3 + 30 = 38. There are no subfolders, so the recursive size is
  // the same.
  EXPECT_EQ(FolderSizeW(folder, false), 38);
  EXPECT_EQ(FolderSizeW(folder, true), 38);
  // Read as a pattern, "a?c" also matches "abc", so a lookup by pattern could answer 30 where 3 is
  // right.
  for (const auto& [name, size] : std::initializer_list<std::pair<const char*, int>>{{"*.*", 5}, {"a?c", 3}, {"abc", 30}}) {
    std::unique_ptr<TNamespace> item(TNamespace::CreateFromFileName(PosixPathToWide(dir / name)));
    EXPECT_EQ(item->FileSize(), size) << name;
  }
  EXPECT_TRUE(FileExistsW(folder + u"/a?c"));
  // No file is called "?bc"; the answer is true because FileExistsW, unlike the item sizes above,
  // lets the wildcard match "abc".
  EXPECT_TRUE(FileExistsW(folder + u"/?bc"));
  // The pattern asks for a name of one character, and none of the files has one.
  EXPECT_FALSE(FileExistsW(folder + u"/?"));
}

// A folder size that would leave out a part it cannot read is no size: -1, the last error
// saying why, for a chain whose bottom no path can name and for a folder that cannot be searched.
TEST_F(ShellNamespaceTest, FolderSizesThatWouldMissAPartAreAnError) {
  TempDir dir;
  dir.Write("a", std::string(100, 'a'));
  win::testing::DeepFolders chain(dir.Path());
  // Every level carries bytes of its own, so a walk that stops early would give a plausible but
  // too small sum.
  chain.WriteAtEveryLevel("f", 10);
  const std::u16string top = PosixPathToWide(dir.Path());
  // The folder's own entries can all be read, so the size without recursion is still a number.
  // Only the walk down the chain fails.
  EXPECT_EQ(FolderSizeW(top, false), 100);
  EXPECT_EQ(FolderSizeW(top, true), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  // Here the folder itself lies beyond what a path can name, so even the search without recursion
  // fails.
  EXPECT_EQ(FolderSizeW(PosixPathToWide(chain.LastNamed() + "/" + chain.Below()), false), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);

  fs::create_directories(dir / "blind/sub");
  dir.Write("blind/f", "12345");
  // Read permission without execute: the names in the folder can be listed, but nothing below it
  // can be examined or entered.
  chmod((dir / "blind").c_str(), 0444);
  // Other users must be able to pass through the temporary folder, or the refusal would come from
  // there and not from "blind".
  chmod(dir.Path().c_str(), 0755);
  // Root is not held back by mode bits, so the checks run without privileges. They are joined into
  // one bool, with the last error read straight after the call that sets it.
  EXPECT_TRUE(win::testing::AsUnprivileged([&] {
    std::unique_ptr<TNamespace> blind(TNamespace::CreateFromFileName(PosixPathToWide(dir / "blind")));
    return blind->FolderSize(true, false) == -1 && GetLastError() == ERROR_ACCESS_DENIED &&
           FolderSizeW(PosixPathToWide(dir / "blind/sub"), true) == -1;
  }));
}

TEST_F(ShellNamespaceTest, SystemImageSingletonsAgreeWithFileInformation) {
  TCommonSysImages* small = SmallSysImages();
  EXPECT_EQ(SmallSysImages(), small);
  EXPECT_EQ(LargeSysImages(), LargeSysImages());
  EXPECT_TRUE(small->ShareImages());
  EXPECT_EQ(small->DrawingStyle(), gui::dsTransparent);
  SHFILEINFOW info{};
  // With SHGFI_SYSICONINDEX the return value is the system image list itself, which can be
  // compared with the handle the singleton holds.
  const auto smallList = SHGetFileInfoW(u"/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(smallList), small->Handle());
  EXPECT_LT(info.iIcon, small->Count());
  const auto largeList = SHGetFileInfoW(u"/", 0, &info, sizeof info, SHGFI_SYSICONINDEX);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(largeList), LargeSysImages()->Handle());
  EXPECT_EQ(LargeSysImages()->Width(), 32);
  TCommonSysImages jumbo;
  jumbo.SetImageKind(sisJumbo);  // no such system list: the large one
  EXPECT_EQ(jumbo.Handle(), LargeSysImages()->Handle());
  // The refresh must keep the small list's handle, because code that already holds it would
  // otherwise point at a stale list.
  RefreshSystemImageLists();
  EXPECT_EQ(SmallSysImages()->Handle(), reinterpret_cast<HIMAGELIST>(smallList));
  // Starts as a non-null value so that the last check proves the failing call cleared it.
  void* list = reinterpret_cast<void*>(1);
  EXPECT_EQ(ShellGetImageList(2, IID_NULL, &list), E_NOTIMPL);
  EXPECT_EQ(list, nullptr);
}

TEST_F(ShellNamespaceTest, ProbeParsesAndListsStoredPIDLs) {
  TempDir dir;
  dir.Write("b\xff.txt", "x");  // a name that is not UTF-8 prints as its bytes
  TCommonPIDLManager m;
  PItemIDList file = Parse(dir / "b\xff.txt");
  ASSERT_NE(file, nullptr);
  // "04002f000000" is an item of 4 bytes, its size and 2f 00, and then the terminator. "0400"
  // promises the same item but ends after its size. "05002f00000000" is framed correctly with an
  // item of 5 bytes and is refused all the same. Refusals exit with 2 and repeat the argument in
  // the message.
  const struct {
    std::string hex;
    int status;
    std::string out, err;
  } parses[] = {
      {"'" + Hex(file) + "'", 0, dir / "b\xff.txt\n", ""},
      {"04002f000000", 0, "/\n", ""},
      {"01", 2, "", "shell_probe: 01: invalid item identifier list\n"},
      {"0400", 2, "", "shell_probe: 0400: invalid item identifier list\n"},
      {"05002f00000000", 2, "", "shell_probe: 05002f00000000: invalid item identifier list\n"},
      {"zz", 2, "", "shell_probe: zz: invalid item identifier list\n"},
      {"0600990000000000", 2, "", "shell_probe: 0600990000000000: invalid item identifier list\n"},  // a foreign item
  };
  for (const auto& c : parses) {
    const ProbeRun run = RunProbe("parse " + c.hex);
    EXPECT_EQ(run.status, c.status) << c.hex;
    EXPECT_EQ(run.out, c.out) << c.hex;
    EXPECT_EQ(run.err, c.err) << c.hex;
  }

  // A stored record is a four-byte size followed by the list, terminator included. A null entry is
  // written below as a size of zero with nothing after it.
  auto record = [&](PItemIDList pidl) {
    const int32_t size = m.PIDLSize(pidl);
    return std::string(reinterpret_cast<const char*>(&size), 4) + std::string(reinterpret_cast<char*>(pidl), size_t(size));
  };
  // The framing is right, so the list loads as an entry; only its item is unknown, and it prints
  // as (invalid) without failing the run. The explicit length keeps the embedded zeros.
  const std::string foreign("\x06\0\0\0\x04\0\x99\0\0\0", 10);
  dir.Write("good.pidls", std::string("\x03\0\0\0", 4) + record(file) + std::string(4, '\0') + foreign);
  // Claims three entries but holds two, so the output is "fail 2" and then the two that were read.
  dir.Write("short.pidls", std::string("\x03\0\0\0", 4) + record(file) + std::string(4, '\0'));
  // The second record claims 2^31 - 1 bytes and supplies two, so reading stops after the first
  // entry.
  dir.Write("huge.pidls", std::string("\x02\0\0\0", 4) + record(file) + std::string("\xff\xff\xff\x7f\x04\0", 6));
  const struct {
    const char* file;
    int status;
    std::string out;
  } lists[] = {
      {"good.pidls", 0, "ok 3\n" + (dir / "b\xff.txt") + "\n(nil)\n(invalid)\n"},
      {"short.pidls", 2, "fail 2\n" + (dir / "b\xff.txt") + "\n(nil)\n"},
      {"huge.pidls", 2, "fail 1\n" + (dir / "b\xff.txt") + "\n"},
  };
  for (const auto& c : lists) {
    const ProbeRun run = RunProbe("pidllist " + (dir / c.file));
    EXPECT_EQ(run.status, c.status) << c.file;
    EXPECT_EQ(run.out, c.out) << c.file;
  }
  // Files no list is read from: missing, a folder, a FIFO nobody writes to, endless devices.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer, and the devices never end, so a probe
  // that did not refuse them would hang here.
  for (const std::string& file : {dir / "none", dir.Path(), dir / "fifo", std::string("/dev/zero"), std::string("/dev/urandom")}) {
    const ProbeRun refused = RunProbe("pidllist " + file);
    EXPECT_EQ(refused.status, 2) << file;
    EXPECT_EQ(refused.out, "") << file;
    // rfind with position 0 tests for a prefix, so the reason after the file name is left open.
    EXPECT_EQ(refused.err.rfind("shell_probe: " + file + ": ", 0), 0u) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << file;
  }
  // A missing argument exits with 1, apart from the 2 for input that is refused.
  const ProbeRun usage = RunProbe("pidllist");
  EXPECT_EQ(usage.status, 1);
  m.FreePIDL(file);
}

}  // namespace
}  // namespace shell
