// The system's button of every kind driven by injected mouse and keyboard input: what the
// parent hears, in order, and what the button reports and shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/tests/NativeHost.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/StdControls.h"

namespace {

using namespace win;

// What the host window was told by its children, in order of arrival. Both kinds of message go
// into the one list, so a test can check that a click came before a redraw and not just that both
// happened.
struct Parent {
  // Codes that appear in the tests: 0 is a click, 5 a double click, 6 focus gained and 7 focus
  // lost, so "6@2" means that button 2 took the focus.
  std::vector<std::string> heard;  // "<code>@<id>" for WM_COMMAND, "draw:<state>" for WM_DRAWITEM
};

// A window procedure is a plain function and cannot reach the fixture, so the log is a static. It
// outlives each test, which is why the fixture clears it.
Parent& TheParent() {
  static Parent parent;
  return parent;
}

// Notes the message, then lets a WM_COMMAND go on to the default procedure. WM_DRAWITEM ends here
// with TRUE, because the drawing has been done.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND)
    TheParent().heard.push_back(std::to_string(HIWORD(wParam)) + "@" + std::to_string(LOWORD(wParam)));
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    TheParent().heard.push_back("draw:" + std::to_string(item->itemState));
    // A colour the button's face does not have, so that a pixel read back shows that the parent
    // did the painting.
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class Buttons : public ::testing::Test {
protected:
  Buttons() {
    RegisterSystemControlClasses();
    // The system's classes must be registered before Make creates children of class Button. The
    // host takes the button face colour as its ground.
    host = gui::testing::MakeHost(u"QButtonsHost", ParentProc, COLOR_BTNFACE, {50, 50, 450, 350});
    session.PumpUntilIdle();
    // Whatever the host heard while it was created and first shown must not count in a test.
    Heard().clear();
  }

  // Makes one child and lets it paint before returning. An owner-drawn button has therefore
  // already logged its first drawing when the test goes on. The rectangle is left, top, right,
  // bottom: {10, 10, 85, 35} is 75 x 25.
  HWND Make(DWORD style, RECT r, int id = 1, const char16_t* text = u"Text") {
    HWND hwnd = gui::testing::MakeChild(host, u"Button", text, style, r, id);
    session.PumpUntilIdle();
    return hwnd;
  }
  // Injected mouse input takes screen positions, while the tests think in the button's own
  // coordinates.
  static POINT At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  static std::vector<std::string>& Heard() { return TheParent().heard; }
  static LRESULT Check(HWND hwnd) { return SendMessageW(hwnd, BM_GETCHECK, 0, 0); }

  // A member is built before the constructor's body runs, so the headless display is there when
  // the host window is made.
  display::HeadlessSession session;
  HWND host = nullptr;
};

TEST_F(Buttons, PushButtonClicksWhenReleasedOverIt) {
  HWND button = Make(BS_PUSHBUTTON, {10, 10, 85, 35}, 3);
  session.Click(At(button, 20, 10));
  EXPECT_EQ(Heard(), std::vector<std::string>{"0@3"});
  // Pressed, dragged off and released: no click, nothing left pressed.
  session.MoveMouse(At(button, 20, 10));
  session.Press();
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  // x = 200 lies outside the 75 pixel wide button. The mouse is still held, so the button must
  // follow it beyond its edge and come up before the release.
  session.MoveMouse(At(button, 200, 10));
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  session.Release();
  EXPECT_EQ(Heard().size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
  // Space: pressed while down, clicked when released.
  SetFocus(button);
  session.KeyDown(VK_SPACE);
  // The whole state is compared, not one bit: pressed and focused, with no check bits set. The
  // click is told when the key goes up.
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  session.KeyUp(VK_SPACE);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"0@3", "0@3"}));
  SendMessageW(button, BM_CLICK, 0, 0);
  // BM_CLICK on the enabled button was the third click. Once disabled, the button ignores both the
  // message and the mouse, so the count stays at 3.
  EnableWindow(button, FALSE);
  SendMessageW(button, BM_CLICK, 0, 0);
  session.Click(At(button, 20, 10));
  EXPECT_EQ(Heard().size(), 3u);
}

TEST_F(Buttons, CheckKindsMoveTheirCheckBeforeTelling) {
  struct Case {
    DWORD kind;
    std::vector<LRESULT> checks;  // after each of three clicks
  };
  // The auto kinds step through their states by themselves. The other two report the click and
  // stay as they are.
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},  // the program moves it
      {BS_3STATE, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
  };
  for (const Case& c : cases) {
    HWND box = Make(c.kind, {10, 50, 150, 67}, 4);
    std::vector<LRESULT> seen;
    for (int i = 0; i < 3; ++i) {
      session.Click(At(box, 5, 8));
      seen.push_back(Check(box));
    }
    EXPECT_EQ(seen, c.checks) << "kind " << c.kind;
    // Three clicks tell the parent three times, also for the kinds whose check did not move.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"0@4", "0@4", "0@4"}));
    // The next kind is made at the same place with the same id, so both the log and the window
    // have to go first.
    Heard().clear();
    DestroyWindow(box);
  }
}

TEST_F(Buttons, SetCheckKeepsToWhatTheKindCanShow) {
  struct Case {
    DWORD kind;
    WPARAM set;
    LRESULT got;
  };
  // A value too high for the kind falls back to the highest it can show: 2 becomes 1 on a
  // two-state box, 77 becomes 2 on a three-state one. Push buttons and group boxes stay at 0.
  const Case cases[] = {
      {BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED},     {BS_AUTOCHECKBOX, BST_INDETERMINATE, BST_CHECKED},
      {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE}, {BS_AUTO3STATE, 77, BST_INDETERMINATE},
      {BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},       {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
      {BS_GROUPBOX, BST_CHECKED, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    HWND button = Make(c.kind, {10, 50, 150, 67});
    SendMessageW(button, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(Check(button), c.got) << "kind " << c.kind << " set " << c.set;
    // The low two bits of BM_GETSTATE carry the check state, and both messages must agree.
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & 3, c.got);
    DestroyWindow(button);
  }
  EXPECT_TRUE(Heard().empty());  // the program's changes are not notified
}

// A group runs from a button with WS_GROUP to the next one that has it, in the order of creation:
// a, b and c are one group, and other starts a second.
TEST_F(Buttons, AutoRadioButtonsUncheckTheirGroupOnly) {
  HWND a = Make(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {10, 10, 150, 27}, 1);
  HWND b = Make(BS_AUTORADIOBUTTON, {10, 30, 150, 47}, 2);
  HWND c = Make(BS_AUTORADIOBUTTON, {10, 50, 150, 67}, 3);
  HWND other = Make(BS_AUTORADIOBUTTON | WS_GROUP, {10, 80, 150, 97}, 4);
  // Set by message, which does not notify, so the log below holds the two clicks alone.
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  session.Click(At(a, 5, 8));
  session.Click(At(c, 5, 8));
  EXPECT_EQ(Check(a), BST_UNCHECKED);
  EXPECT_EQ(Check(b), BST_UNCHECKED);
  EXPECT_EQ(Check(c), BST_CHECKED);
  EXPECT_EQ(Check(other), BST_CHECKED);
  // The checked one is the group's tab stop.
  EXPECT_FALSE(GetWindowLongPtrW(a, GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongPtrW(c, GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"0@1", "0@3"}));
  // Space checks the focused radio button too.
  SetFocus(b);
  session.Key(VK_SPACE);
  EXPECT_EQ(Check(b), BST_CHECKED);
  EXPECT_EQ(Check(c), BST_UNCHECKED);
}

TEST_F(Buttons, NotifyStyleTellsFocusAndDoubleClicks) {
  HWND quiet = Make(BS_PUSHBUTTON, {10, 10, 85, 35}, 1);
  HWND notify = Make(BS_PUSHBUTTON | BS_NOTIFY, {100, 10, 175, 35}, 2);
  HWND radio = Make(BS_RADIOBUTTON, {10, 50, 150, 67}, 3);
  session.Click(At(quiet, 10, 10));
  session.Click(At(notify, 10, 10));
  session.Click(At(quiet, 10, 10));
  // The second click gives notify the focus before it is clicked (6, then 0). The third takes the
  // focus away (7) before quiet is clicked. Without BS_NOTIFY, quiet says nothing of its own
  // focus.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"0@1", "6@2", "0@2", "7@2", "0@1"}));
  Heard().clear();
  // Sent straight to the window, so the positions are client ones. The radio button reports the
  // double click without having BS_NOTIFY.
  SendMessageW(radio, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  SendMessageW(quiet, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));  // a plain press
  SendMessageW(quiet, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"5@3", "0@1"}));
}

TEST_F(Buttons, OwnerDrawnButtonAsksItsParentToDraw) {
  HWND button = Make(BS_OWNERDRAW, {10, 10, 85, 35}, 9);
  ASSERT_FALSE(Heard().empty());
  // Drawn once while Make pumped, with no state bits: neither pressed nor focused.
  EXPECT_EQ(Heard().front(), "draw:0");
  EXPECT_EQ(session.PixelAt(button, 5, 5), GetSysColor(COLOR_HIGHLIGHT));
  Heard().clear();
  session.MoveMouse(At(button, 10, 10));
  session.Press();
  // Press and focus arrive in one drawing with both bits set, not in one drawing for each.
  EXPECT_EQ(Heard(), std::vector<std::string>{"draw:" + std::to_string(ODS_SELECTED | ODS_FOCUS)});
  session.Release();
  // The click is told before the button is drawn again without its pressed bit.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"draw:" + std::to_string(ODS_SELECTED | ODS_FOCUS), "0@9",
                                               "draw:" + std::to_string(ODS_FOCUS)}));
  EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(Buttons, GroupBoxLetsTheMouseThroughAndNeverClicks) {
  HWND group = Make(BS_GROUPBOX, {10, 10, 200, 120}, 5, u"Group");
  // The point is well inside the 190 x 110 box, yet the box neither takes the focus nor notifies.
  session.Click(At(group, 50, 50));
  SendMessageW(group, BM_CLICK, 0, 0);
  EXPECT_TRUE(Heard().empty());
  EXPECT_NE(GetFocus(), group);
  EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(Buttons, LookClassic) {
  // Captions are empty where a text could cover the pixels that are read. Only the disabled button
  // needs one.
  HWND push = Make(BS_DEFPUSHBUTTON, {10, 10, 85, 35}, 1, u"");
  HWND box = Make(BS_AUTOCHECKBOX, {10, 50, 150, 67}, 2, u"");
  HWND off = Make(BS_PUSHBUTTON | WS_DISABLED, {100, 10, 175, 35}, 3, u"Off");
  HWND group = Make(BS_GROUPBOX, {200, 10, 300, 100}, 4, u"");
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  // The check was set after Make had painted the box, so it has to be painted again before its
  // pixels are read.
  session.PumpUntilIdle();
  // Default button: dark frame, then a raised edge (light top-left, dark bottom-right).
  EXPECT_EQ(session.PixelAt(push, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(session.PixelAt(push, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The button is 75 x 25 and its frame takes the outermost pixel, up to (74, 24). The raised edge
  // therefore ends at (73, 23).
  EXPECT_EQ(session.PixelAt(push, 73, 23), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(session.PixelAt(push, 30, 12), GetSysColor(COLOR_BTNFACE));
  // Check box: sunken white box holding a dark check mark.
  const int top = (17 - 13) / 2;
  // The 13 pixel box is centred in the 17 pixel height, so it begins at row 2.
  EXPECT_EQ(session.PixelAt(box, 0, top), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(session.PixelAt(box, 3, top + 3), GetSysColor(COLOR_WINDOW));
  bool mark = false;
  // One dark pixel within the box is enough, so the test does not depend on the exact shape of the
  // mark.
  for (int y = top + 2; y < top + 11; ++y)
    for (int x = 2; x < 11; ++x) mark |= session.PixelAt(box, x, y) == GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_TRUE(mark);
  // Disabled text is embossed: highlight under shadow.
  bool shadow = false, light = false;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 75; ++x) {
      const COLORREF c = session.PixelAt(off, x, y);
      // The button's own edges use the same two colours. Columns 5 to 69 and rows 5 to 19 leave
      // them out, so a match comes from the text.
      shadow |= x > 4 && x < 70 && y > 4 && y < 20 && c == GetSysColor(COLOR_BTNSHADOW);
      light |= x > 4 && x < 70 && y > 4 && y < 20 && c == GetSysColor(COLOR_BTNHIGHLIGHT);
    }
  EXPECT_TRUE(shadow);
  EXPECT_TRUE(light);
  // Group box: an etched line (shadow over highlight).
  EXPECT_EQ(session.PixelAt(group, 50, 88), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(session.PixelAt(group, 50, 89), GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace
