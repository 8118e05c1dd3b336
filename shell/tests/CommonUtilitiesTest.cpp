// The wide-string, path, environment, menu and library helpers, and the callback stubs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/display/Headless.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/tests/TempDir.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Windows.h"
#include "shell/CallbackStubs.h"
#include "shell/CountedLibraries.h"
#include "shell/MenuRoutines.h"
#include "shell/PathRoutines.h"
#include "shell/PlatformFunctions.h"
#include "shell/WideStrings.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {
namespace {

using namespace win;
using gui::testing::TempDir;
using CommonUtilitiesTest = testing::ShellTest;

TEST_F(CommonUtilitiesTest, PathHelpersFollowThePortRules) {
  const struct {
    const char16_t* path;
    bool force;
    const char16_t* stripped;
  } strip[] = {
      {u"C:\\", false, u"C:\\"},  {u"C:\\", true, u"C:"},     {u"/", false, u"/"},
      {u"/", true, u"/"},         {u"/tmp/a/", false, u"/tmp/a"}, {u"/tmp/a", false, u"/tmp/a"},
      {u"", false, u""},          {u"a\\", false, u"a\\"},  // a backslash is part of a POSIX name
  };
  for (const auto& c : strip)
    EXPECT_EQ(StripTrailingBackslashW(c.path, c.force), c.stripped) << WideToAnsi(c.path) << " " << c.force;

  // A root is one letter and a colon, with or without a backslash. A digit, two letters, a forward
  // slash or anything after the backslash rules it out.
  const struct {
    const char16_t* path;
    bool root;
  } roots[] = {{u"c:", true},   {u"C:\\", true}, {u"1:", false},  {u"C:\\x", false},
               {u"/", false},   {u"C:/", false}, {u"", false},    {u"CC:", false}};
  for (const auto& c : roots) EXPECT_EQ(IsDriveRootW(c.path), c.root) << WideToAnsi(c.path);

  // An empty path becomes the root, and a delimiter already at the end is not doubled.
  EXPECT_EQ(AddTrailingBackslashW(u""), u"/");
  EXPECT_EQ(AddTrailingBackslashW(u"/tmp"), u"/tmp/");
  EXPECT_EQ(AddTrailingBackslashW(u"/tmp/"), u"/tmp/");
  // Positions count from 1, so the slash is at 1. Both 0 and 3 lie outside the two characters and
  // answer false instead of reading there.
  EXPECT_TRUE(IsPathDelimiterW(u"/a", 1));
  EXPECT_FALSE(IsPathDelimiterW(u"/a", 0));
  EXPECT_FALSE(IsPathDelimiterW(u"/a", 3));
  // The file path keeps its final delimiter while the directory drops it. The extension starts at
  // the last dot, so .tar is not part of it.
  EXPECT_EQ(ExtractFilePathW(u"/tmp/a.txt"), u"/tmp/");
  EXPECT_EQ(ExtractFileDirW(u"/tmp/a.txt"), u"/tmp");
  EXPECT_EQ(ExtractFileExtW(u"/tmp/a.tar.gz"), u".gz");
  EXPECT_EQ(ExtractFileDriveW(u"/tmp/a.txt"), u"");
  EXPECT_EQ(ExtractFileDriveW(u"c:/a"), u"c:");
  // For a network path the drive is the server and the share together.
  EXPECT_EQ(ExtractFileDriveW(u"//server/share/x"), u"//server/share");
}

TEST_F(CommonUtilitiesTest, NewFolderNamesSkipEveryEntryTaken) {
  TempDir dir;
  const std::u16string folder = PosixPathToWide(dir.Path());
  EXPECT_EQ(UniqueNewFolderNameW(folder, u""), folder + u"/New Folder");
  std::filesystem::create_directory(dir / "New Folder");
  dir.Write("New Folder (1)", "a file, not a folder");  // takes the name as well
  // Both the plain name and number 1 are taken, so 2 is the first free one. The slash already
  // ending the folder is not doubled.
  EXPECT_EQ(UniqueNewFolderNameW(folder + u"/", u""), folder + u"/New Folder (2)");
  EXPECT_EQ(UniqueNewFolderNameW(folder, u"Mine"), folder + u"/Mine");
  // Only two characters are compared: the real root may already hold an entry called Mine, which
  // would change the end of the name. They still show that the root gets no second slash.
  EXPECT_EQ(UniqueNewFolderNameW(u"/", u"Mine").substr(0, 2), u"/M");
}

TEST_F(CommonUtilitiesTest, WideStringHelpers) {
  EXPECT_EQ(UpperCaseW(u"abc\u00e9\u0434"), u"ABC\u00c9\u0414");
  EXPECT_EQ(LowerCaseW(u"ABC\u00c9\u0414"), u"abc\u00e9\u0434");
  EXPECT_EQ(CompareTextW(u"abc", u"ABC"), 0);
  EXPECT_LT(CompareTextW(u"abc", u"ABD"), 0);
  // CompareStrW heeds case, unlike CompareTextW above. Only the sign of a result is checked, not
  // its size.
  EXPECT_NE(CompareStrW(u"abc", u"ABC"), 0);
  EXPECT_GT(CompareStrW(u"b", u"a"), 0);
  const char16_t* text = u"hello";
  EXPECT_EQ(StrScanW(text, u'l'), text + 2);
  // Searching for the NUL finds the terminator, as strchr does.
  EXPECT_EQ(StrScanW(text, u'\0'), text + 5);
  EXPECT_EQ(StrScanW(text, u'z'), nullptr);
  EXPECT_EQ(StrPosW(text, u"llo"), text + 2);
  // An empty pattern finds nothing here, unlike strstr, which would return the text itself.
  EXPECT_EQ(StrPosW(text, u""), nullptr);
  EXPECT_EQ(StrPosW(text, u"hello!"), nullptr);
  EXPECT_EQ(StrPosW(nullptr, u"a"), nullptr);
  EXPECT_EQ(StringReplaceW(u"One one ONE", u"one", u"two"), u"two two two");
  // The DCxx units are lone low surrogates, not valid UTF-16 by themselves. They must pass through
  // the case-insensitive search and the replacement unchanged.
  EXPECT_EQ(StringReplaceW(u"caf\xDCE9/%x%\xDCC3", u"%X%", u"\xDCFF"), u"caf\xDCE9/\xDCFF\xDCC3");  // bytes kept
}

TEST_F(CommonUtilitiesTest, EnvironmentExpandsWholeValues) {
  // 400 characters are more than MAX_PATH (260), so a result cut to a path-sized buffer would fail
  // the comparison.
  const std::string big(400, 'x');
  setenv("QUORVEX_BIG", big.c_str(), 1);
  setenv("QUORVEX_SMALL", "small", 1);
  unsetenv("QUORVEX_MISSING");
  const std::u16string wide(400, u'x');
  for (auto expand : {&ExpandEnvStringsW, &ExpandEnvStringsForUserW}) {
    EXPECT_EQ(expand(u"[%QUORVEX_BIG%]"), u"[" + wide + u"]");
    // An unset variable stays in the text with its percent signs, while the one after it is still
    // expanded.
    EXPECT_EQ(expand(u"%QUORVEX_MISSING%/%QUORVEX_SMALL%"), u"%QUORVEX_MISSING%/small");
    EXPECT_EQ(expand(u"100%"), u"100%");
  }
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(TempPathW(), u"/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(TempPathW(), u"/tmp/");
  EXPECT_EQ(SystemDirectoryW(), u"/usr/lib");
}

TEST_F(CommonUtilitiesTest, DrivesAreNeverReadyWithoutLetters) {
  EXPECT_FALSE(DriveIsReady(u'c'));
  EXPECT_FALSE(DriveIsReady(u'1'));
  // SetErrorMode returns the previous mode, so 0 shows that the drive queries left no changed mode
  // behind.
  EXPECT_EQ(SetErrorMode(0), 0u);  // restored after the query
}

TEST_F(CommonUtilitiesTest, NextMenuIdAndAddedItems) {
  HMENU menu = CreatePopupMenu();
  EXPECT_EQ(NextMenuID(menu), 1000);
  // With kNoCommandID the item gets the next free ID, the 1000 that NextMenuID has just reported.
  EXPECT_EQ(AddMenuItemW(menu, u"First", -1, kNoCommandID, nullptr, true, false, false), 1000);
  HMENU sub = CreatePopupMenu();
  EXPECT_EQ(AddMenuItemW(sub, u"Inner", -1, 1001, nullptr, true, false, false), 1001);
  // An item that opens a submenu does not take the given ID 5; the call answers 0xFFFF.
  EXPECT_EQ(AddMenuItemW(menu, u"Sub", -1, 5, sub, true, false, false), 0xFFFF);
  EXPECT_TRUE(MenuHasCommandID(menu, 1001));
  // The search goes down into submenus: 1000 is used in the menu and 1001 in the nested one, so
  // 1002 comes next.
  EXPECT_EQ(NextMenuID(menu), 1002);

  // The separator row asks for disabled, checked and default, yet expects state 0 and ID 0xFFFF: a
  // separator takes neither the flags nor the ID.
  const struct {
    const char16_t* caption;
    bool enabled, checked, isDefault;
    UINT type, state, id;
  } items[] = {
      {u"-", false, true, true, MFT_SEPARATOR, 0, 0xFFFF},
      {u"Off", false, false, false, MFT_STRING, MFS_DISABLED | MFS_GRAYED, 7},
      {u"Ticked", true, true, false, MFT_STRING, MFS_CHECKED, 7},
      {u"Default", true, false, true, MFT_STRING, MFS_DEFAULT, 7},
  };
  for (const auto& c : items) {
    HMENU m = CreatePopupMenu();
    AddMenuItemW(m, u"Before", -1, 3, nullptr, true, false, false);
    // Index 0 puts the item ahead of the existing one. The query below reads by position, so an
    // item placed after it would show up as ID 3.
    EXPECT_EQ(AddMenuItemW(m, c.caption, 0, 7, nullptr, c.enabled, c.checked, c.isDefault), int(c.id));
    MENUITEMINFOW info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(m, 0, TRUE, &info));
    // MFT_STRING is zero, so masking with the separator bit is enough to tell the two types apart.
    EXPECT_EQ(info.fType & MFT_SEPARATOR, c.type) << WideToAnsi(c.caption);
    EXPECT_EQ(info.fState, c.state) << WideToAnsi(c.caption);
    EXPECT_EQ(info.wID, c.id) << WideToAnsi(c.caption);
    DestroyMenu(m);
  }
  DestroyMenu(menu);
}

TEST_F(CommonUtilitiesTest, CountedLibrariesHoldOneReferencePerLoad) {
  ASSERT_NE(LoadLibraryCounted("shlwapi.dll"), nullptr);
  // References taken earlier count too, so the test compares with this value. Two more loads give
  // before + 2, and the first free gives before + 1. The names match whatever their case.
  const int before = FindLibraryRecord("SHLWAPI.DLL")->Count;
  LoadLibraryCounted("SHLWAPI.dll");
  LoadLibraryCounted("shlwapi.dll");
  EXPECT_TRUE(FreeLibraryCounted("shlwapi.dll"));
  EXPECT_EQ(FindLibraryRecord("shlwapi.dll")->Count, before + 1);
  EXPECT_TRUE(FreeLibraryCounted("shlwapi.dll"));
  EXPECT_NE(GetModuleHandleA("shlwapi"), nullptr);  // the start-up's own reference is left
  EXPECT_EQ(LoadLibraryCounted("mpr.dll"), nullptr);
  // A failed load leaves no record behind, so there is nothing to free afterwards.
  EXPECT_EQ(FindLibraryRecord("mpr.dll"), nullptr);
  EXPECT_FALSE(FreeLibraryCounted("mpr.dll"));
}

struct StubTarget {
  int calls = 0;
  UINT lastMessage = 0;
  // The stub supplies self, and the system supplies the rest. Passing messages on to
  // DefWindowProcW matters: window creation fails if WM_NCCREATE is answered with zero.
  static LRESULT WindowProc(void* self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* target = static_cast<StubTarget*>(self);
    ++target->calls;
    target->lastMessage = message;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  static void TimerProc(void* self, HWND, UINT, uintptr_t, DWORD) { ++static_cast<StubTarget*>(self)->calls; }
  // Adding the parameter's value and returning a fixed 7 lets the test check that both the
  // argument and the result pass through the stub.
  static DWORD ThreadProc(void* self, void* parameter) {
    static_cast<StubTarget*>(self)->calls += *static_cast<int*>(parameter);
    return 7;
  }
};

TEST_F(CommonUtilitiesTest, StubsServeAsWindowTimerAndThreadProcedures) {
  display::HeadlessSession session;
  // Each kind of callback has its own target, so a count can only come from the stub bound to it.
  StubTarget window, timer, thread;
  WNDPROC proc = CreateObjectCallbackStub(&window, &StubTarget::WindowProc);
  TIMERPROC timerProc = CreateObjectCallbackStub(&timer, &StubTarget::TimerProc);
  auto threadProc = CreateObjectCallbackStub(&thread, &StubTarget::ThreadProc);
  ASSERT_TRUE(proc && timerProc && threadProc);
  EXPECT_NE(proc, CreateObjectCallbackStub(&timer, &StubTarget::WindowProc));  // distinct stubs

  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = u"ShellStubTest";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND hwnd = CreateWindowExW(0, u"ShellStubTest", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // Creating the window already sends messages to its procedure, before the test sends one itself.
  EXPECT_GT(window.calls, 0);
  SendMessageW(hwnd, WM_APP + 1, 0, 0);
  EXPECT_EQ(window.lastMessage, UINT(WM_APP + 1));

  const uintptr_t timerId = SetTimer(nullptr, 0, 10, timerProc);
  // With a 10 ms period, 35 ms cover the ticks at 10, 20 and 30, hence at least three calls.
  session.AdvanceTime(35);
  EXPECT_GE(timer.calls, 3);
  KillTimer(nullptr, timerId);

  int three = 3;
  DWORD result = 0;
  std::thread worker([&] { result = threadProc(&three); });
  // The join must come before the checks: the worker writes result and thread.calls, and reads
  // three from this stack frame.
  worker.join();
  EXPECT_EQ(result, 7u);
  EXPECT_EQ(thread.calls, 3);

  // Destroying the window still sends messages through the stub, so the window and its class must
  // go before the stub is freed. The timer was stopped earlier for the same reason.
  DestroyWindow(hwnd);
  UnregisterClassW(u"ShellStubTest", nullptr);
  FreeObjectCallbackStub(proc);
  FreeObjectCallbackStub(timerProc);
  FreeObjectCallbackStub(threadProc);
}

}  // namespace
}  // namespace shell
