// Top-level windows as X windows: which ones the X window manager may manage, titles,
// placement and activation kept in step in both directions.
#include <tuple>

#include "platform/display/tests/X11TestSupport.h"

namespace display::testing {
namespace {

using namespace win;

// Each row becomes a window whose X properties are read back over the driver's own connection. In
// the table the caption decides: WS_POPUP with WS_CAPTION stays managed, while WS_POPUP without it
// becomes override-redirect and has an empty type.
TEST_F(X11Test, PopupsWithoutCaptionAreLeftAloneByTheXWindowManager) {
  struct Case {
    const char* what;
    DWORD style, exStyle;
    bool owned;
    bool overrideRedirect;
    const char* type;
  };
  // Ownership turns the same WS_OVERLAPPEDWINDOW style from NORMAL into DIALOG. A captioned window
  // with WS_EX_TOOLWINDOW is UTILITY even when owned, so the tool style outranks ownership.
  const Case cases[] = {
      {"main window", WS_OVERLAPPEDWINDOW, 0, false, false, "NORMAL"},
      {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false, false, "DIALOG"},
      {"owned form", WS_OVERLAPPEDWINDOW, 0, true, false, "DIALOG"},
      {"captioned tool window", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, true, false, "UTILITY"},
      {"menu", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true, true, ""},
      {"drop-down list", WS_POPUP | WS_BORDER, 0, true, true, ""},
      {"hint", WS_POPUP, WS_EX_TOPMOST, false, true, ""},
  };
  const HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW, {300, 300, 600, 500});
  std::vector<HWND> made;
  // made[i] has to stay in step with cases[i], because the checks below pair them by index.
  for (const Case& c : cases)
    made.push_back(MakeWindow(c.style, {10, 10, 110, 60}, c.owned ? owner : nullptr, c.exStyle));
  Settle();
  for (size_t i = 0; i < made.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const X11Driver::WindowFacts facts = driver->Facts(XWindow(made[i]));
    ASSERT_TRUE(facts.exists);
    EXPECT_EQ(facts.overrideRedirect, c.overrideRedirect);
    EXPECT_EQ(facts.type, c.type);
    // An owned pop-up without a caption names no owner to X: "menu" is owned yet expects 0, while
    // "owned form" expects the owner's X window.
    EXPECT_EQ(facts.transientFor, c.owned && !c.overrideRedirect ? XWindow(owner) : 0);
    // Viewable in X means mapped along with its ancestors, not unobscured, so this holds although
    // the windows share one rectangle.
    EXPECT_TRUE(facts.viewable);
    EXPECT_EQ(facts.depth, 24);
  }
}

TEST_F(X11Test, WindowAppearsWhereTheWindowManagerPutsItAndHidesWithIt) {
  // The rectangle gives edges, not a size: 430 - 130 = 300 wide and 290 - 90 = 200 high, as
  // checked below.
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {130, 90, 430, 290});
  Settle();
  X11Driver::WindowFacts facts = driver->Facts(XWindow(top));
  EXPECT_TRUE(facts.viewable);
  EXPECT_EQ(facts.x, 130);
  EXPECT_EQ(facts.y, 90);
  EXPECT_EQ(facts.width, 300);
  EXPECT_EQ(facts.height, 200);

  // Here 250 and 150 are width and height, unlike the right and bottom edges passed to MakeWindow.
  SetWindowPos(top, nullptr, 140, 100, 250, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  facts = driver->Facts(XWindow(top));
  EXPECT_EQ(facts.x, 140);
  EXPECT_EQ(facts.y, 100);
  EXPECT_EQ(facts.width, 250);
  EXPECT_EQ(facts.height, 150);

  ShowWindow(top, SW_HIDE);
  Settle();
  EXPECT_FALSE(driver->Facts(XWindow(top)).viewable);
}

TEST_F(X11Test, MinimisingWithoutAnXWindowManagerHidesTheWindow) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {100, 100, 400, 300});
  Settle();
  // The suite starts nothing but Xvfb, so there is no window manager to show an icon; the X window
  // has to be unmapped instead, and mapped again on restore.
  ShowWindow(top, SW_MINIMIZE);
  Settle();
  EXPECT_FALSE(driver->Facts(XWindow(top)).viewable);
  ShowWindow(top, SW_RESTORE);
  Settle();
  EXPECT_TRUE(driver->Facts(XWindow(top)).viewable);
}

TEST_F(X11Test, IconifyingAndRestoringByTheXWindowManagerMinimisesAndRestores) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {100, 100, 400, 300});
  Settle();
  // The driver plays the window manager's part, so the change starts on the X side and has to
  // travel back into the window's state.
  driver->SetIconic(XWindow(top), true);
  Settle();
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(top); }));
  driver->SetIconic(XWindow(top), false);
  Settle();
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(top); }));
  // Restoring can send requests of its own, so the server is brought up to date once more before
  // its view is read.
  Settle();
  EXPECT_TRUE(driver->Facts(XWindow(top)).viewable);
  RECT rect;
  GetWindowRect(top, &rect);
  // The parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(rect, (RECT{100, 100, 400, 300}));
}

// A window without a sizing border asks the X window manager for its size as least and
// greatest, and again when the program resizes it; a sizeable one asks for neither.
TEST_F(X11Test, AFixedSizeWindowAsksForItsSizeOnlyAndASizeableOneForNone) {
  // This style lacks WS_THICKFRAME, which WS_OVERLAPPEDWINDOW includes; that sizing border is what
  // separates the two windows.
  const HWND fixed = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU, {100, 100, 400, 300});
  const HWND sizeable = MakeWindow(WS_OVERLAPPEDWINDOW, {150, 150, 450, 350});
  Settle();
  X11Driver::WindowFacts facts = driver->Facts(XWindow(fixed));
  // Least and greatest are equal, which pins the size: 400 - 100 = 300 by 300 - 100 = 200.
  EXPECT_EQ(std::tuple(facts.minWidth, facts.minHeight, facts.maxWidth, facts.maxHeight), std::tuple(300, 200, 300, 200));
  facts = driver->Facts(XWindow(sizeable));
  EXPECT_EQ(std::tuple(facts.minWidth, facts.minHeight, facts.maxWidth, facts.maxHeight), std::tuple(0, 0, 0, 0));
  // SWP_NOMOVE makes the zeros for the position ignored; the new size must replace both limits.
  SetWindowPos(fixed, nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER);
  Settle();
  facts = driver->Facts(XWindow(fixed));
  EXPECT_EQ(std::tuple(facts.minWidth, facts.minHeight, facts.maxWidth, facts.maxHeight), std::tuple(320, 240, 320, 240));
}

TEST_F(X11Test, TitlesReachTheXWindowManagerAsUtf8) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {100, 100, 400, 300});
  // Plain ASCII, a letter within Latin-1 and a dash outside it. One window takes them in turn, so
  // each title must replace the one before.
  for (const char16_t* title : {u"Find similar images", u"\u00C4hnliche Bilder", u"Bildsuche \u2013 \u00C4hnliche"}) {
    const std::string utf8 = Utf16ToUtf8(title);
    SCOPED_TRACE(utf8);
    SetWindowTextW(top, title);
    Settle();
    const X11Driver::WindowFacts facts = driver->Facts(XWindow(top));
    EXPECT_EQ(facts.name, utf8);
    EXPECT_EQ(facts.legacyName, utf8);
  }
}

TEST_F(X11Test, MoveByTheXWindowManagerMovesTheWindow) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {100, 100, 400, 300});
  Settle();
  driver->MoveWindow(XWindow(top), 250, 170);
  Settle();
  RECT rect;
  // The lambda leaves its latest reading in rect, so the full comparison below sees the position
  // that ended the wait. The size must survive the move: 250 + 300 = 550 and 170 + 200 = 370.
  ASSERT_TRUE(PumpUntil([&] {
    GetWindowRect(top, &rect);
    return rect.left == 250;
  }));
  EXPECT_EQ(rect, (RECT{250, 170, 550, 370}));
  EXPECT_FALSE(Messages(top, WM_MOVE).empty());
  // The window manager's own move after that is not undone by the late echo.
  SetWindowPos(top, nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Settle();
  GetWindowRect(top, &rect);
  EXPECT_EQ(rect, (RECT{60, 70, 360, 270}));
  // The X side is checked as well, since the two positions could disagree.
  EXPECT_EQ(driver->Facts(XWindow(top)).x, 60);
}

TEST_F(X11Test, KeyboardFocusFromTheServerActivatesAndDeactivates) {
  const HWND first = MakeWindow(WS_OVERLAPPEDWINDOW, {50, 50, 300, 250});
  const HWND second = MakeWindow(WS_OVERLAPPEDWINDOW, {400, 50, 650, 250});
  // This fixes the starting point whichever window creation left active; otherwise the later
  // switch to second might be no change.
  SetForegroundWindow(first);
  Settle();
  ASSERT_EQ(GetForegroundWindow(), first);

  driver->Focus(XWindow(second));
  Settle();
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == second; }));
  EXPECT_FALSE(Messages(second, WM_ACTIVATE).empty());

  // Another program takes the keyboard: none of ours stays active or focused.
  const unsigned long other = driver->CreateWindow(700, 400, 50, 50);
  driver->Focus(other);
  Settle();
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == nullptr; }));
  EXPECT_EQ(GetFocus(), nullptr);
  driver->DestroyWindow(other);
}

TEST_F(X11Test, ActivatingAWindowGivesItTheKeyboard) {
  const HWND first = MakeWindow(WS_OVERLAPPEDWINDOW, {50, 50, 300, 250});
  const HWND second = MakeWindow(WS_OVERLAPPEDWINDOW, {400, 50, 650, 250});
  SetForegroundWindow(first);
  Settle();
  EXPECT_EQ(driver->FocusedWindow(), XWindow(first));
  SetForegroundWindow(second);
  Settle();
  EXPECT_EQ(driver->FocusedWindow(), XWindow(second));
  // Emptied after the activations, so a WM_CHAR found below comes from the key tapped next.
  win::test::Log().clear();
  driver->Tap("x");
  Settle();
  ASSERT_TRUE(PumpUntil([&] { return !Messages(second, WM_CHAR).empty(); }));
  // Checked after second has received its character, so the key has been delivered and an empty
  // list here means something.
  EXPECT_TRUE(Messages(first, WM_CHAR).empty());
  EXPECT_EQ(GetForegroundWindow(), second);
}

// With its redraw off a window counts as hidden, and a change of its frame then unmaps it
// until the redraw is on again: the keyboard, sent to the root by that unmap, comes back.
TEST_F(X11Test, TheActiveWindowKeepsTheKeyboardThroughItsRedrawLock) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {50, 50, 300, 250});
  SetForegroundWindow(top);
  Settle();
  ASSERT_EQ(driver->FocusedWindow(), XWindow(top));
  SendMessageW(top, WM_SETREDRAW, FALSE, 0);
  // The other flags leave place, size, order and activation alone, so the frame change is the sole
  // trigger for the unmap.
  SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Settle();
  // Without the unmap the keyboard would never have left, and the rest of the test would prove
  // nothing.
  ASSERT_FALSE(driver->Facts(XWindow(top)).viewable);
  SendMessageW(top, WM_SETREDRAW, TRUE, 0);
  // Settling inside the condition gives each attempt a fresh exchange with the server, as the
  // focus may need several to return.
  ASSERT_TRUE(PumpUntil([&] {
    Settle();
    return driver->FocusedWindow() == XWindow(top);
  }));
  EXPECT_EQ(GetForegroundWindow(), top);
  win::test::Log().clear();
  driver->Tap("x");
  Settle();
  EXPECT_TRUE(PumpUntil([&] { return !Messages(top, WM_CHAR).empty(); }));
}

// Uses a server of its own rather than the fixture's, because killing the shared one would break
// the suite's other tests.
TEST(X11LostServerTest, WindowsCloseWhenTheServerGoesAway) {
#ifdef __SANITIZE_THREAD__
  // The test reads what the program writes to stderr when the server goes.
  GTEST_SKIP() << "libX11's own lost-connection path unlocks a display lock it does not hold, which the thread "
                  "sanitizer reports on stderr";
#endif
  std::string why;
  auto server = XvfbServer::Start({}, &why);
  if (!server) GTEST_SKIP() << why;
  win::test::Recording recording;
  std::string error;
  auto backend = X11Backend::Open(server->Name().c_str(), &error);
  ASSERT_TRUE(backend) << error;
  SetDisplayBackend(backend.get());
  const HWND top = win::test::MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  // Makes sure the window has reached the server before the server is taken away.
  ASSERT_TRUE(backend->Sync());

  ::testing::internal::CaptureStderr();
  // The destructor waits for Xvfb to exit, killing it after about two seconds (100 waits of 20
  // ms), so the server is gone on return. Capturing starts earlier because the loss may be
  // reported meanwhile.
  server.reset();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (IsWindow(top) && std::chrono::steady_clock::now() < deadline) {
    win::test::Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(IsWindow(top));
  // Exactly one: the loss must not ask the same window to close twice.
  EXPECT_EQ(win::test::Count(top, WM_CLOSE), 1);
  EXPECT_EQ(said, "quorvex: the connection to the X display was lost; closing the windows\n");
  EXPECT_FALSE(backend->Sync(100));
  // Drawing on and closing a lost display is harmless.
  backend->SetCursorShape(display::CursorShape::Wait);
  // The window manager was given a raw pointer, so it is cleared before the backend is destroyed,
  // in the same order as the fixture's TearDown.
  SetDisplayBackend(nullptr);
  backend.reset();
}

}  // namespace
}  // namespace display::testing
