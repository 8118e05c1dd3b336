/*
 * Checks how injected mouse and keyboard input turns into window messages: which window gets them,
 * in what order and with which coordinates and flags. Input goes in through the headless session,
 * which delivers it to the windows; the recording keeps the messages they receive, and the tests
 * read them back from the shared log. A test that must alter a window's answer installs a handler,
 * which returns an empty value for whatever it leaves alone. Several tests settle the windows and
 * clear the log before the step they examine, since creating and activating windows leaves
 * messages too. Gestures that start a modal loop are queued whole before they are pumped.
 */
#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/win/tests/WindowTestSupport.h"

namespace win::test {
namespace {

class InputTest : public ::testing::Test {
protected:
  display::HeadlessSession session;
  Recording recording;
  // A top-level popup at (100, 100) 300x200 with nested children.
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});

  // `r` is in the parent's client coordinates. `style` replaces the default WS_VISIBLE, so 0 makes
  // a hidden child and a disabled one has to name both flags.
  HWND Child(RECT r, HWND parent, DWORD style = WS_VISIBLE, bool dbl = false) {
    return MakeWindow(WS_CHILD | style, r, parent, 0, dbl);
  }
  // The window that received the last button-down message of any kind.
  HWND LastDown() {
    // Goes from the newest entry back, so earlier clicks in the same log do not matter.
    for (auto it = Log().rbegin(); it != Log().rend(); ++it)
      if (it->message == WM_LBUTTONDOWN || it->message == WM_LBUTTONDBLCLK || it->message == WM_NCLBUTTONDOWN)
        return it->hwnd;
    return nullptr;
  }
  // A click on a frame's box: press and release are queued before pumping, since the press
  // starts the modal loop that tracks the box.
  void ClickBox(POINT at) {
    session.MoveMouse(at);
    // One event serves for both halves, which puts the release at the very point of the press.
    display::InputEvent e;
    e.pt = at;
    e.kind = display::InputEvent::ButtonDown;
    DeliverInput(e);
    e.kind = display::InputEvent::ButtonUp;
    DeliverInput(e);
    session.PumpUntilIdle();
  }
};

// On screen `outer` starts at (110, 110) and `inner` at (130, 130), so the point (135, 135) is (5,
// 5) inside both `inner` and its disabled child.
TEST_F(InputTest, ClickReachesTheRightChild) {
  HWND outer = Child({10, 10, 210, 160}, top);
  HWND inner = Child({20, 20, 120, 120}, outer);
  HWND disabled = Child({0, 0, 30, 30}, inner, WS_VISIBLE | WS_DISABLED);
  HWND hidden = Child({60, 60, 90, 90}, inner, 0);
  session.PumpUntilIdle();
  struct Case {
    POINT screen;
    HWND expected;
  };
  const Case cases[] = {
      {{105, 105}, top},      // the top-level's own client area
      {{115, 115}, outer},    // the outer child
      {{140, 140}, inner},    // nested inside it
      {{135, 135}, inner},    // over the disabled grandchild: the click goes to its parent
      {{175, 175}, inner},    // over the hidden grandchild: as if it were not there
      {{330, 280}, top},      // outside every child
  };
  (void)disabled, (void)hidden;
  for (const Case& c : cases) {
    Log().clear();
    session.Click(c.screen);
    EXPECT_EQ(LastDown(), c.expected) << c.screen.x << "," << c.screen.y;
    const auto& down = std::find_if(Log().begin(), Log().end(), [](const Entry& e) { return e.message == WM_LBUTTONDOWN; });
    ASSERT_NE(down, Log().end());
    // The message carries client coordinates of the window that got it: a click at (115, 115)
    // reaches `outer` as (5, 5).
    POINT origin{0, 0};
    ClientToScreen(c.expected, &origin);
    EXPECT_EQ(GET_X_LPARAM(down->lParam), c.screen.x - origin.x);
    EXPECT_EQ(GET_Y_LPARAM(down->lParam), c.screen.y - origin.y);
  }
  // Screen coordinates here, client coordinates of `inner` in the calls below; both name the same
  // spot. WindowFromPoint passes over the disabled child, while ChildWindowFromPoint does so only
  // when asked to.
  EXPECT_EQ(WindowFromPoint({135, 135}), inner);
  EXPECT_EQ(ChildWindowFromPoint(inner, {5, 5}), disabled);  // ChildWindowFromPoint still sees it
  EXPECT_EQ(ChildWindowFromPointEx(inner, {5, 5}, CWP_SKIPDISABLED), inner);
  EXPECT_EQ(ChildWindowFromPointEx(inner, {50, 50}, CWP_SKIPINVISIBLE), inner);
}

TEST_F(InputTest, MouseMessagesFollowHitTestAndSetCursor) {
  HWND child = Child({10, 10, 60, 60}, top);
  session.PumpUntilIdle();
  Log().clear();
  session.MoveMouse({120, 120});
  // The order counts: the hit test decides which window and area are meant, then the cursor is
  // set, and the move itself comes last.
  EXPECT_EQ(MessagesOf(child, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}),
            (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
  POINT pos;
  GetCursorPos(&pos);
  EXPECT_EQ(pos, (POINT{120, 120}));
  // The position travels as one value, x in the low word and y in the high word, in screen
  // coordinates.
  EXPECT_EQ(GetMessagePos(), DWORD(MAKELONG(120, 120)));
}

TEST_F(InputTest, TransparentHitTestPassesToTheWindowBelow) {
  HWND below = Child({0, 0, 100, 100}, top);
  HWND glass = Child({0, 0, 100, 100}, top);
  // Both children cover the same area, so the glass has to be on top for its answer to be needed
  // at all.
  SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // HTTRANSPARENT sends the search on to the next window beneath in the same thread.
    if (h == glass && m == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  };
  session.Click({150, 150});
  EXPECT_EQ(LastDown(), below);
  EXPECT_EQ(Count(glass, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(WindowFromPoint({150, 150}), below);  // the look-up asks the same question
}

TEST_F(InputTest, NonClientClicksArriveInScreenCoordinates) {
  HWND framed = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {500, 100, 800, 300});
  session.PumpUntilIdle();
  Log().clear();
  SetWindowPos(framed, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  session.MoveMouse({600, 110});  // on the caption
  const auto it = std::find_if(Log().begin(), Log().end(), [](const Entry& e) { return e.message == WM_NCMOUSEMOVE; });
  ASSERT_NE(it, Log().end());
  // A non-client message has the hit-test code in wParam where a client one has key flags, and its
  // point stays relative to the screen.
  EXPECT_EQ(LRESULT(it->wParam), HTCAPTION);
  EXPECT_EQ(GET_X_LPARAM(it->lParam), 600);
  EXPECT_EQ(GET_Y_LPARAM(it->lParam), 110);
}

// The pointer goes from (600, 110) to (650, 140), so the window must shift by 50 and 30 with its
// size kept: left 500 becomes 550, top 100 becomes 130. Entering and leaving the move loop are
// each announced once, and the capture is given back.
TEST_F(InputTest, CaptionDragMovesTheWindow) {
  HWND framed = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {500, 100, 800, 300});
  session.MoveMouse({600, 110});
  // Queue the whole gesture first: the press starts a modal loop that takes the rest.
  display::InputEvent e;
  e.kind = display::InputEvent::ButtonDown;
  e.pt = {600, 110};
  DeliverInput(e);
  e.kind = display::InputEvent::MouseMove;
  e.pt = {650, 140};
  DeliverInput(e);
  // The release keeps the point of the move before it, so it adds no further distance.
  e.kind = display::InputEvent::ButtonUp;
  DeliverInput(e);
  session.PumpUntilIdle();
  RECT r;
  GetWindowRect(framed, &r);
  EXPECT_EQ(r, (RECT{550, 130, 850, 330}));
  EXPECT_EQ(Count(framed, WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(Count(framed, WM_EXITSIZEMOVE), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, CloseBoxClosesTheWindow) {
  HWND framed = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {500, 100, 800, 300});
  RECT r;
  GetWindowRect(framed, &r);
  // Counted from the top right corner of the frame, this is the point (786, 113).
  ClickBox({r.right - 4 - 2 - 8, r.top + 4 + 9});
  EXPECT_FALSE(IsWindow(framed));
  // The log outlives the window, so its messages can still be counted.
  EXPECT_EQ(Count(framed, WM_CLOSE), 1);
}

TEST_F(InputTest, GreyedMaximiseBoxIgnoresClicks) {
  // System menu and minimise box only: the maximise box is shown greyed and does nothing.
  HWND framed = MakeWindow(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, {500, 100, 800, 300});
  session.PumpUntilIdle();
  RECT r;
  GetWindowRect(framed, &r);
  POINT maxBox{r.right - r.left - 1, 8};
  // Walks left from the right edge, along a row 8 pixels below the top, until the window itself
  // reports its maximise box. This finds the box without relying on frame measures, and shows that
  // a greyed box still has its own hit-test code.
  while (maxBox.x > 0 && SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(r.left + maxBox.x, r.top + maxBox.y)) != HTMAXBUTTON)
    --maxBox.x;
  // Zero means the walk reached the left edge without finding the box.
  ASSERT_GT(maxBox.x, 0);
  ClickBox({r.left + maxBox.x, r.top + maxBox.y});
  EXPECT_FALSE(IsZoomed(framed));
  EXPECT_EQ(Count(framed, WM_SYSCOMMAND), 0);
}

// With the capture set, the child gets the moves wherever the pointer is, in its own client
// coordinates and without WM_SETCURSOR. Its origin is (110, 110), so x = 650 arrives as 540 and x
// = 50 as -60. The latter sits in the word as 65476, which is why it is read with the signed
// GET_X_LPARAM.
TEST_F(InputTest, CaptureTakesMouseMessagesAnywhere) {
  HWND child = Child({10, 10, 60, 60}, top);
  HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, {600, 600, 700, 700});
  session.PumpUntilIdle();
  SetCapture(child);
  EXPECT_EQ(GetCapture(), child);
  Log().clear();
  session.MoveMouse({650, 650});  // over another window
  ASSERT_EQ(MessagesOf(child, {WM_MOUSEMOVE}).size(), 1u);
  EXPECT_EQ(Count(other, WM_MOUSEMOVE), 0);
  EXPECT_EQ(Count(child, WM_SETCURSOR), 0);
  const Entry& move = *std::find_if(Log().begin(), Log().end(), [](const Entry& e) { return e.message == WM_MOUSEMOVE; });
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 650 - 110);  // client coordinates, outside the window
  session.MoveMouse({50, 50});                         // left of and above the window: negative
  const Entry& last = Log().back();
  EXPECT_EQ(GET_X_LPARAM(last.lParam), 50 - 110);

  // The window losing the capture is told once, whether another one takes it or it is released.
  SetCapture(other);
  EXPECT_EQ(MessagesOf(child, {WM_CAPTURECHANGED}).size(), 1u);
  ReleaseCapture();
  EXPECT_EQ(MessagesOf(other, {WM_CAPTURECHANGED}).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
}

// The clicks come at 0, 100 and 700 ms. The second lies within the 500 ms limit of the first, the
// third does not. Only the class with the double-click style gets WM_LBUTTONDBLCLK for the second;
// the other sees three plain presses. The windows lie 100 pixels apart, so the first click on one
// does not pair with the last on the other.
TEST_F(InputTest, DoubleClicksOnlyWithTheClassStyle) {
  HWND plain = Child({0, 0, 50, 50}, top);
  HWND wants = Child({100, 0, 150, 50}, top, WS_VISIBLE, true);
  session.PumpUntilIdle();
  for (HWND h : {plain, wants}) {
    POINT p{10, 10};
    ClientToScreen(h, &p);
    session.Click(p);
    session.AdvanceTime(100);
    session.Click(p);
    session.AdvanceTime(600);  // beyond the double-click time
    session.Click(p);
  }
  EXPECT_EQ(MessagesOf(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  EXPECT_EQ(MessagesOf(wants, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(InputTest, ButtonStateTravelsInMessagesAndKeyState) {
  session.MoveMouse({150, 150});
  session.KeyDown(VK_CONTROL);
  session.Press(0);
  // The press is the last message logged, so it must be read before the release adds more.
  const Entry& down = Log().back();
  EXPECT_EQ(down.message, WM_LBUTTONDOWN);
  EXPECT_EQ(down.wParam, MK_LBUTTON | MK_CONTROL);
  // The high bit says that the key is down; the low bit is a toggle state and is masked out.
  EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
  EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  session.Release(0);
  session.KeyUp(VK_CONTROL);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

// A non-zero result from a keyboard hook keeps the key message from reaching the window.
LRESULT TakeEveryKey(int, WPARAM, LPARAM) { return 1; }

// The key state must follow the keys even when no window sees them. Shift goes down under the hook
// and up without it, so of the four key events only that last one is logged, and the state must
// still end as up.
TEST_F(InputTest, KeysTakenByAHookStillMoveTheKeyState) {
  SetFocus(top);
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD, TakeEveryKey, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  session.KeyDown(VK_CONTROL);
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  session.KeyUp(VK_CONTROL);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  session.KeyDown(VK_SHIFT);
  UnhookWindowsHookEx(hook);
  session.KeyUp(VK_SHIFT);  // seen by the window: down was never, up is
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_EQ(MessagesOf(top, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYUP}));
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndMakeCharacters) {
  HWND edit = Child({0, 0, 50, 20}, top);
  HWND other = Child({0, 30, 50, 50}, top);
  SetFocus(edit);
  session.Type(u"Hi!");
  std::u16string typed;
  // Only characters made for the focus window are gathered, so the key messages of the same typing
  // do not count.
  for (const Entry& e : Log())
    if (e.hwnd == edit && e.message == WM_CHAR) typed += char16_t(e.wParam);
  EXPECT_EQ(typed, u"Hi!");
  EXPECT_EQ(Count(other, WM_KEYDOWN), 0);
  Log().clear();
  session.KeyDown(VK_MENU);
  session.Key('F');
  session.KeyUp(VK_MENU);
  // With Alt held, both keys arrive as system keys: Alt down, F down, its character, F up, Alt up.
  // WM_KEYUP is in the filter so that an ordinary key-up would show as an extra entry.
  EXPECT_EQ(MessagesOf(edit, {WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_KEYUP}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
  Log().clear();
  SetFocus(nullptr);  // no focus: keys reach the active window as system keys
  session.Key('A');
  EXPECT_EQ(MessagesOf(top, {WM_SYSKEYDOWN, WM_SYSKEYUP}), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP}));
}

TEST_F(InputTest, ClickActivatesThroughMouseActivate) {
  HWND second = MakeWindow(WS_POPUP | WS_VISIBLE, {600, 600, 700, 700});
  // The window made last is the active one, so the click on `top` has an activation to cause.
  EXPECT_EQ(GetActiveWindow(), second);
  // Moved before the log is cleared, as the move brings a WM_SETCURSOR of its own.
  session.MoveMouse({150, 150});
  Log().clear();
  session.Press();
  session.Release();
  EXPECT_EQ(GetActiveWindow(), top);
  // The window is asked, then activated, and only then gets the press. The second WM_SETCURSOR
  // belongs to the release.
  EXPECT_EQ(MessagesOf(top, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR}));
  const Entry& activate = *std::find_if(Log().begin(), Log().end(),
                                        [&](const Entry& e) { return e.hwnd == top && e.message == WM_ACTIVATE; });
  EXPECT_EQ(LOWORD(activate.wParam), WA_CLICKACTIVE);
  // A window that answers MA_NOACTIVATEANDEAT neither activates nor gets the click.
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == second && m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
    return std::nullopt;
  };
  Log().clear();
  session.Click({650, 650});
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(Count(second, WM_LBUTTONDOWN), 0);
}

// A click on a disabled owner is not delivered as a press. The owner gets WM_SETCURSOR with
// HTERROR instead, and its popup stays active.
TEST_F(InputTest, DisabledOwnerSendsTheClickToItsModalPopup) {
  HWND modal = MakeWindow(WS_POPUP | WS_VISIBLE, {600, 600, 700, 700}, top);
  EnableWindow(top, FALSE);
  SetActiveWindow(modal);
  session.PumpUntilIdle();
  Log().clear();
  session.Click({150, 150});
  EXPECT_EQ(Count(top, WM_LBUTTONDOWN), 0);
  const auto setCursor = std::find_if(Log().begin(), Log().end(),
                                      [&](const Entry& e) { return e.hwnd == top && e.message == WM_SETCURSOR; });
  ASSERT_NE(setCursor, Log().end());
  // HTERROR is negative, so the word has to be read as signed to match.
  EXPECT_EQ(int16_t(LOWORD(setCursor->lParam)), HTERROR);
  EXPECT_EQ(GetActiveWindow(), modal);
  // The owner is enabled before the popup goes, because a disabled window could not take the
  // activation over.
  EnableWindow(top, TRUE);
  DestroyWindow(modal);
  EXPECT_EQ(GetActiveWindow(), top);  // the owner takes activation back
}

TEST_F(InputTest, TrackMouseEventReportsLeaveAndHover) {
  HWND a = Child({0, 0, 100, 100}, top);
  HWND b = Child({150, 0, 250, 100}, top);
  session.MoveMouse({150, 150});
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_HOVER, a, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&track));
  // The default hover time is 400 ms, so 399 must not yet report and one more must. The clock is
  // the session's own, which makes the limit exact.
  session.AdvanceTime(399);
  EXPECT_EQ(Count(a, WM_MOUSEHOVER), 0);
  session.AdvanceTime(1);
  EXPECT_EQ(Count(a, WM_MOUSEHOVER), 1);
  session.AdvanceTime(1000);
  EXPECT_EQ(Count(a, WM_MOUSEHOVER), 1);  // once per request
  session.MoveMouse({300, 150});          // onto b
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 1);
  EXPECT_EQ(Count(b, WM_MOUSELEAVE), 0);

  // The pointer is over `b` when tracking is requested and then cancelled, so moving off it must
  // not bring the leave message.
  TRACKMOUSEEVENT cancel{sizeof cancel, TME_LEAVE, b, 0};
  TrackMouseEvent(&cancel);
  cancel.dwFlags = TME_LEAVE | TME_CANCEL;
  TrackMouseEvent(&cancel);
  session.MoveMouse({150, 150});
  EXPECT_EQ(Count(b, WM_MOUSELEAVE), 0);
}

TEST_F(InputTest, WheelGoesToTheFocusWindowThenUpToParents) {
  HWND child = Child({0, 0, 100, 100}, top);
  SetFocus(child);
  session.MoveMouse({150, 150});
  session.Wheel(-WHEEL_DELTA);
  ASSERT_EQ(Count(child, WM_MOUSEWHEEL), 1);
  // The default handling of an unhandled wheel message sends it to the parent, so a single notch
  // is counted once in each window.
  EXPECT_EQ(Count(top, WM_MOUSEWHEEL), 1);  // unhandled by the child, passed to the parent
  const Entry& wheel = *std::find_if(Log().begin(), Log().end(), [](const Entry& e) { return e.message == WM_MOUSEWHEEL; });
  // The turn is a signed value in the high word of wParam, negative for a turn towards the user.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel.wParam), -WHEEL_DELTA);
}

}  // namespace
}  // namespace win::test
