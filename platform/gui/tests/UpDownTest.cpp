// The up-down control driven as a user drives it: an arrow held repeats on the virtual
// clock, each step offered to the parent then reported, the buddy showing the number;
// wrapping, reversed ranges, the horizontal style, refusals and bad buddy text.
#include <string>

#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/win/user/controls/EditControl.h"

namespace gui::testing {
namespace {

class UpDownTest : public CommonControls {
protected:
  HWND MakeSpin(DWORD style, int lower, int upper, int pos) {
    HWND spin = Make(u"msctls_updown32", style, {200, 10, 216, 34});
    SendMessageW(spin, UDM_SETRANGE32, WPARAM(lower), upper);
    SendMessageW(spin, UDM_SETPOS32, 0, pos);
    session.PumpUntilIdle();
    Forget();
    return spin;
  }
  static LRESULT Pos(HWND spin) { return SendMessageW(spin, UDM_GETPOS32, 0, 0); }
  std::string Text(HWND hwnd) {
    char text[32] = {};
    GetWindowTextA(hwnd, text, int(sizeof text));
    return text;
  }
};

TEST_F(UpDownTest, AHeldArrowRepeatsOnTheClockAndTheBuddyShowsTheNumber) {
  HWND edit = Make(u"Edit", WS_BORDER, {10, 10, 110, 34}, 3);
  HWND spin = MakeSpin(UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 10, 5);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  // The arrows moved into the buddy's right end; the buddy gave up that room.
  RECT e, s;
  GetWindowRect(edit, &e);
  GetWindowRect(spin, &s);
  EXPECT_EQ(s.right, e.right + (s.right - s.left));
  EXPECT_EQ(e.right - e.left, 100 - (s.right - s.left));
  EXPECT_EQ(Text(edit), "5");
  Forget();
  session.MoveMouse(At(spin, 8, 4));  // the up arrow
  session.Press();
  EXPECT_EQ(Pos(spin), 6);
  EXPECT_EQ(Text(edit), "6");
  session.AdvanceTime(499);
  EXPECT_EQ(Pos(spin), 6) << "the first repeat waits half a second";
  session.AdvanceTime(1);
  EXPECT_EQ(Pos(spin), 7);
  session.AdvanceTime(300);
  EXPECT_EQ(Pos(spin), 10);
  session.AdvanceTime(100);  // at the end: offered, not taken
  session.Release();
  session.AdvanceTime(1000);
  EXPECT_EQ(Pos(spin), 10);
  // (The buddy's own EN_UPDATE and EN_CHANGE are left out.)
  std::vector<std::string> heard = Heard();
  std::erase_if(heard, [](const std::string& e) { return e.rfind("command 3 ", 0) == 0; });
  EXPECT_EQ(heard, (std::vector<std::string>{
                         "notify UDN_DELTAPOS 5+1", "vscroll THUMBPOSITION 6", "notify UDN_DELTAPOS 6+1",
                         "vscroll THUMBPOSITION 7", "notify UDN_DELTAPOS 7+1", "vscroll THUMBPOSITION 8",
                         "notify UDN_DELTAPOS 8+1", "vscroll THUMBPOSITION 9", "notify UDN_DELTAPOS 9+1",
                         "vscroll THUMBPOSITION 10", "notify UDN_DELTAPOS 10+1", "vscroll END 10"}));
  // Typing in the buddy moves the position the arrows start from.
  SetWindowTextA(edit, "2");
  ClickAt(spin, {8, 20});  // the down arrow
  EXPECT_EQ(Pos(spin), 1);
  EXPECT_EQ(Text(edit), "1");
}

TEST_F(UpDownTest, WrappingReversedRangesAndTheHorizontalStyle) {
  HWND wrap = MakeSpin(UDS_WRAP, 0, 3, 3);
  ClickAt(wrap, {8, 4});
  EXPECT_EQ(Pos(wrap), 0) << "past the top wraps to the bottom";
  ClickAt(wrap, {8, 20});
  EXPECT_EQ(Pos(wrap), 3);
  DestroyWindow(wrap);
  // Lower above upper: the up arrow still moves toward "upper", so the number falls.
  HWND reversed = MakeSpin(0, 10, 0, 5);
  ClickAt(reversed, {8, 4});
  EXPECT_EQ(Pos(reversed), 4);
  EXPECT_EQ(Heard("notify")[0], "notify UDN_DELTAPOS 5-1");
  DestroyWindow(reversed);
  HWND horz = MakeSpin(UDS_HORZ, 0, 10, 5);
  ClickAt(horz, {12, 12});  // the right arrow
  EXPECT_EQ(Pos(horz), 6);
  ClickAt(horz, {3, 12});
  ClickAt(horz, {3, 12});
  EXPECT_EQ(Pos(horz), 4);
  EXPECT_EQ(Heard("hscroll THUMBPOSITION"),
            (std::vector<std::string>{"hscroll THUMBPOSITION 6", "hscroll THUMBPOSITION 5", "hscroll THUMBPOSITION 4"}));
}

TEST_F(UpDownTest, TheParentMayRefuseAStep) {
  HWND spin = MakeSpin(0, 0, 10, 5);
  HostAnswer() = [](UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == UDN_DELTAPOS) return 1;
    return std::nullopt;
  };
  ClickAt(spin, {8, 4});
  EXPECT_EQ(Pos(spin), 5);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify UDN_DELTAPOS 5+1", "vscroll END 5"}));
}

TEST_F(UpDownTest, SixteenBitMessagesAndBadBuddyText) {
  HWND edit = Make(u"Edit", WS_BORDER, {10, 10, 110, 34}, 3);
  HWND spin = MakeSpin(UDS_SETBUDDYINT, 0, 100, 0);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(WORD(2000), WORD(-5)));  // (upper, lower)
  EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(WORD(2000), WORD(-5)));
  int lower = 0, upper = 0;
  SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, -5);
  EXPECT_EQ(upper, 2000);
  EXPECT_EQ(SendMessageW(spin, UDM_SETPOS, 0, MAKELONG(1500, 0)), 0);
  EXPECT_EQ(Text(edit), "1,500");
  SendMessageW(spin, UDM_SETPOS32, 0, 99999);
  EXPECT_EQ(Pos(spin), 2000) << "clamped to the range";
  SetWindowTextA(edit, "12abc");
  BOOL error = FALSE;
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 2000);
  EXPECT_TRUE(error);
  EXPECT_NE(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 0);
  SetWindowTextA(edit, "-3");
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), -3);
  EXPECT_FALSE(error);
  EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
  EXPECT_EQ(SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(HWND(nullptr)), 0), reinterpret_cast<LRESULT>(edit));
  EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), 0);
  EXPECT_FALSE(SendMessageW(spin, UDM_SETACCEL, 0, 0));
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), -3) << "a null error pointer is allowed";
}

}  // namespace
}  // namespace gui::testing
