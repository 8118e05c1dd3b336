// Text comparison and case mapping, the environment and system folders, volumes, and the
// libraries in the process from the start with their exports by ordinal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/win/kernel/Environment.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/kernel/SystemModules.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/kernel/Volumes.h"
#include "platform/win/user/Cursor.h"

namespace win {
namespace {

// Calls the Win32-style functions directly and compares exact results, mostly from small tables:
// text comparison and case mapping, variable expansion, system folders, volumes and modules. Much
// of what they touch belongs to the whole process, namely environment variables, the last error
// and the module registry. So a test sets what it needs before the call, clears the last error
// before checking it, and puts a replaced module back at its end.
TEST(TextCaseTest, ComparesAndMapsLettersOfSeveralScripts) {
  const struct {
    const char16_t *a, *b;
    int exact, folded;
  } cases[] = {
      {u"abc", u"abc", 0, 0},     {u"abc", u"ABC", 1, 0},   {u"a", u"b", -1, -1}, {u"ab", u"a", 1, 1},
      {u"", u"a", -1, -1},        {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 1, 0},  {u"\u0434", u"\u0414", 1, 0},
  };
  // The results must be exactly -1, 0 or 1, not just of the right sign. The exact form follows
  // code unit order: "a" (0x61) is above "A" (0x41), so "abc" against "ABC" gives 1, and 0 once
  // case is folded.
  for (const auto& c : cases) {
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.exact);
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.folded);
  }
  // The literals are split because a hex escape would swallow a following "e" or "E" as another
  // digit.
  EXPECT_EQ(lstrcmpiA("Stra\xc3\x9f" "e", "STRA\xc3\x9f" "E"), 0);
  // A null string compares equal to an empty one.
  EXPECT_EQ(lstrcmpW(nullptr, u""), 0);
  std::u16string text = u"Hello \u00e0\u0101\u03b1\u0436 World";
  EXPECT_EQ(CharUpperBuffW(text.data(), DWORD(text.size())), text.size());
  EXPECT_EQ(text, u"HELLO \u00c0\u0100\u0391\u0416 WORLD");
  // Only the first 5 units are mapped, so the rest must stay in capitals.
  CharLowerBuffW(text.data(), 5);
  EXPECT_EQ(text, u"hello \u00c0\u0100\u0391\u0416 WORLD");
  std::string ansi = "Gr\xc3\xbc\xc3\x9f Dich";  // non-ASCII bytes stay as they are
  CharUpperBuffA(ansi.data(), DWORD(ansi.size()));
  EXPECT_EQ(ansi, "GR\xc3\xbc\xc3\x9f DICH");
  EXPECT_EQ(CharLowerBuffA(nullptr, 3), 0u);
}

TEST(EnvironmentTest, ExpandsKnownNamesAndReportsTheSizeNeeded) {
  setenv("QV_ONE", "1", 1);
  unsetenv("QV_NONE");
  // An unknown name keeps both its percent signs, so the one after it still opens a name of its
  // own: "%QV_NONE%%QV_ONE%" becomes "%QV_NONE%1".
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"%QV_ONE%", "1"},           {"a%QV_ONE%b%QV_ONE%", "a1b1"}, {"%QV_NONE%", "%QV_NONE%"},
               {"%QV_NONE%%QV_ONE%", "%QV_NONE%1"}, {"50%", "50%"},      {"%%", "%%"}};
  for (const auto& c : cases) {
    char buffer[64];
    // The count includes the terminator: "a1b1" answers 5.
    EXPECT_EQ(ExpandEnvironmentStringsA(c.in, buffer, sizeof buffer), strlen(c.out) + 1) << c.in;
    EXPECT_STREQ(buffer, c.out);
  }
  // The wide form keeps the bytes of names that are no UTF-8 (U+DC80 + byte), around and in values.
  setenv("QV_BYTES", "caf\xE9", 1);
  char16_t bytes[16];
  // Each byte that is not UTF-8 becomes one unit: 0xFF, "/", "caf", 0xE9 and the terminator make 1
  // + 1 + 3 + 1 + 1 = 7.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"\xDCFF/%QV_BYTES%", bytes, 16), 7u);
  EXPECT_EQ(std::u16string(bytes), u"\xDCFF/caf\xDCE9");
  char16_t small[2] = {u'x', 0};
  EXPECT_EQ(ExpandEnvironmentStringsW(u"a%QV_ONE%", small, 2), 3u);  // too small: nothing written
  EXPECT_EQ(small[0], u'x');

  HANDLE token = nullptr;
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(intptr_t(42)), TOKEN_QUERY, &token));
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_IMPERSONATE, &token));
  char16_t wide[8];
  EXPECT_TRUE(ExpandEnvironmentStringsForUserW(token, u"<%QV_ONE%>", wide, 8));
  EXPECT_EQ(std::u16string(wide), u"<1>");
  SetLastError(0);
  // "<1>" needs 4 units with its terminator, one more than offered. Unlike the plain form, which
  // answers the size, this one fails and sets the last error.
  EXPECT_FALSE(ExpandEnvironmentStringsForUserW(token, u"<%QV_ONE%>", wide, 3));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_TRUE(CloseHandle(token));
  EXPECT_FALSE(ExpandEnvironmentStringsForUserW(token, u"x", wide, 8));  // closed
}

TEST(EnvironmentTest, TemporaryAndSystemFolders) {
  setenv("TMPDIR", "/var/tmp/", 1);
  char buffer[64];
  // On success the length leaves out the terminator, 9 here. When the buffer is too small the
  // answer includes it, so "/tmp/" gives 5 or 6 depending on the room.
  EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 9u);
  EXPECT_STREQ(buffer, "/var/tmp/");
  unsetenv("TMPDIR");
  char16_t wide[8];
  EXPECT_EQ(GetTempPathW(8, wide), 5u);
  EXPECT_EQ(std::u16string(wide), u"/tmp/");
  EXPECT_EQ(GetTempPathW(3, wide), 6u);  // the size needed, terminator included
  EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 8u);
  EXPECT_STREQ(buffer, "/usr/lib");
  EXPECT_EQ(GetSystemDirectoryW(nullptr, 0), 9u);
}

TEST(VolumesTest, TheFileSystemHoldingAPathAnswers) {
  ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"/tmp", &freeToCaller, &total, &totalFree));
  EXPECT_GT(total.QuadPart, 0u);
  // A file system may hold space back for privileged users, so the caller's share can be smaller
  // than all that is free.
  EXPECT_LE(freeToCaller.QuadPart, totalFree.QuadPart);
  EXPECT_LE(totalFree.QuadPart, total.QuadPart);
  DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("/tmp", &sectors, &bytes, &freeClusters, &clusters));
  EXPECT_EQ(bytes, 512u);
  // The cast makes the whole product 64-bit; in 32 bits a large disk could wrap, even to 0.
  EXPECT_GT(sectors * uint64_t(bytes) * clusters, 0u);
  // Paths here are POSIX ones, so a drive letter names no volume and the drive mask below is
  // empty.
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"C:\\", nullptr, nullptr, nullptr));
  EXPECT_EQ(GetDriveTypeW(u"/tmp"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetLogicalDrives(), 0u);
  const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  // Each call answers the mode it replaces, so this one restores the old mode and shows that the
  // first took effect.
  EXPECT_EQ(SetErrorMode(old), SEM_FAILCRITICALERRORS);
}

// Only its address matters: it fills the exports of the replacement library below and is not
// called.
int FakeAnswer() { return 21; }

TEST(LinkedModulesTest, LinkedLibrariesAreFoundWithoutALoadAndOthersLoadOnRequest) {
  // Names match in either case, with or without ".dll".
  for (const char* name : {"kernel32.dll", "USER32", "gdi32.dll", "shell32.dll", "advapi32.dll"})
    EXPECT_NE(GetModuleHandleA(name), nullptr) << name;
  HMODULE shell32 = GetModuleHandleA("shell32.dll");
  EXPECT_FALSE(FreeLibrary(shell32) == FALSE);
  EXPECT_EQ(GetModuleHandleA("shell32.dll"), shell32);  // a linked library stays
  for (const char* name : {"shlwapi.dll", "Userenv.dll"}) {
    HMODULE module = LoadLibraryA(name);
    EXPECT_NE(module, nullptr) << name;
    FreeLibrary(module);
  }
  EXPECT_EQ(LoadLibraryA("mpr.dll"), nullptr);
}

TEST(LinkedModulesTest, ExportsByOrdinal) {
  HMODULE shell32 = GetModuleHandleA("shell32");
  auto fileIconInit = reinterpret_cast<BOOL (*)(BOOL)>(GetProcAddress(shell32, MAKEINTRESOURCEA(660)));
  // Fatal on failure, since the next line calls through the pointer.
  ASSERT_NE(fileIconInit, nullptr);
  EXPECT_TRUE(fileIconInit(FALSE));
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(shell32, MAKEINTRESOURCEA(9999)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // Ordinal 0 is the same as a null name and must be refused, not read as text.
  EXPECT_EQ(GetProcAddress(shell32, MAKEINTRESOURCEA(0)), nullptr);

  // A registration that replaces a linked library replaces it in the process too.
  RegisterModule("shell32.dll", {ExportOrdinal(21, &FakeAnswer), Export("Named", &FakeAnswer)});
  // The handle is fetched again, as the name now leads to the registered module. Ordinal 660
  // missing from it shows that the exports are replaced, not merged.
  HMODULE replaced = GetModuleHandleA("shell32");
  EXPECT_EQ(GetProcAddress(replaced, MAKEINTRESOURCEA(660)), nullptr);
  EXPECT_NE(GetProcAddress(replaced, MAKEINTRESOURCEA(21)), nullptr);
  EXPECT_NE(GetProcAddress(replaced, "Named"), nullptr);
  EXPECT_EQ(GetProcAddress(replaced, ""), nullptr);  // an ordinal-only export has no name
  UnregisterModule("shell32");
  EXPECT_EQ(GetModuleHandleA("shell32"), nullptr);
  // Unregistering alone does not bring the linked library back, as the null handle above shows.
  // Without this call later tests in the process would find no shell32.
  RestoreSystemModule("shell32");
  EXPECT_NE(GetProcAddress(GetModuleHandleA("shell32"), MAKEINTRESOURCEA(660)), nullptr);
}

}  // namespace
}  // namespace win
