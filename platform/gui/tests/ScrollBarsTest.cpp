// Window scroll bars and the scroll bar control, driven by injected mouse and keyboard
// input on the headless display: what the owner hears, in order, and what the API answers.
#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/tests/NativeHost.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/StdControls.h"

namespace {

using namespace win;

// The owner of the bars acts like a real program: it moves the position as asked, and
// records every request as "v:<code>@<pos>" (or "h:"), "+c" when it came from a control.
struct Owner {
  std::vector<std::string> heard;
  int releaseAfter = -1;  // lets the button go after this many requests
  HWND lastControl = nullptr;
};

Owner& TheOwner() {
  static Owner owner;
  return owner;
}

void Follow(HWND hwnd, int bar, WORD code, int thumb) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &si);
  const int page = std::max(1, int(si.nPage));
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = thumb; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  SetScrollPos(hwnd, bar, pos, TRUE);
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL || message == WM_HSCROLL) {
    Owner& o = TheOwner();
    const WORD code = LOWORD(wParam);
    const int thumb = int(int16_t(HIWORD(wParam)));
    HWND control = reinterpret_cast<HWND>(lParam);
    std::string entry = std::string(message == WM_VSCROLL ? "v:" : "h:") + std::to_string(code);
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) entry += "@" + std::to_string(thumb);
    if (control) entry += "+c", o.lastControl = control;
    o.heard.push_back(entry);
    Follow(control ? control : hwnd, control ? SB_CTL : (message == WM_VSCROLL ? SB_VERT : SB_HORZ), code, thumb);
    if (o.releaseAfter > 0 && --o.releaseAfter == 0) {
      display::InputEvent up;
      up.kind = display::InputEvent::ButtonUp;
      GetCursorPos(&up.pt);
      DeliverInput(up);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ScrollBars : public ::testing::Test {
protected:
  ScrollBars() {
    RegisterSystemControlClasses();
    TheOwner() = {};
  }

  HWND MakeOwner(DWORD style) {
    HWND hwnd = gui::testing::MakeHost(u"QScrollOwner", OwnerProc, COLOR_WINDOW, {100, 100, 400, 340}, style);
    session.PumpUntilIdle();
    return hwnd;
  }
  // The vertical bar of a window, in screen coordinates.
  static RECT VerticalBar(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    POINT tl{c.right, 0}, br{c.right, c.bottom};
    ClientToScreen(hwnd, &tl);
    ClientToScreen(hwnd, &br);
    return {tl.x, tl.y, tl.x + GetSystemMetrics(SM_CXVSCROLL), br.y};
  }

  // A press, then each move and the release 100 ms apart (a timer plays them while the
  // scroll bar's loop holds the button); with `release` false only the press.
  void Drag(POINT from, std::vector<POINT> moves, bool release = true) {
    session.MoveMouse(from);
    Script().clear();
    for (POINT p : moves) Script().push_back({display::InputEvent::MouseMove, p});
    if (release) Script().push_back({display::InputEvent::ButtonUp, moves.empty() ? from : moves.back()});
    if (!Script().empty()) SetTimer(nullptr, 0, 100, PlayNext);
    display::InputEvent down;
    down.kind = display::InputEvent::ButtonDown;
    down.pt = from;
    DeliverInput(down);
    session.PumpUntilIdle();
  }
  // Press and release queued together: no time passes in between.
  void ClickAt(POINT p) {
    session.MoveMouse(p);
    display::InputEvent e;
    e.pt = p;
    e.kind = display::InputEvent::ButtonDown;
    DeliverInput(e);
    e.kind = display::InputEvent::ButtonUp;
    DeliverInput(e);
    session.PumpUntilIdle();
  }

  static std::vector<std::pair<display::InputEvent::Kind, POINT>>& Script() {
    static std::vector<std::pair<display::InputEvent::Kind, POINT>> script;
    return script;
  }
  static void PlayNext(HWND, UINT, uintptr_t id, DWORD) {
    if (Script().empty()) return void(KillTimer(nullptr, id));
    display::InputEvent e;
    e.kind = Script().front().first;
    e.pt = Script().front().second;
    Script().erase(Script().begin());
    DeliverInput(e);
  }

  static std::vector<std::string>& Heard() { return TheOwner().heard; }

  display::HeadlessSession session;
};

// The API -----------------------------------------------------------------------------

TEST_F(ScrollBars, InfoIsKeptWithinRangeAndPage) {
  HWND hwnd = MakeOwner(WS_VSCROLL);
  struct Case {
    UINT mask;
    int min, max;
    UINT page;
    int pos;
    int wantPos;
    UINT wantPage;
  };
  const Case cases[] = {
      {SIF_ALL, 0, 99, 10, 50, 50, 10},    // inside
      {SIF_ALL, 0, 99, 10, 95, 90, 10},    // the last page ends at max
      {SIF_ALL, 0, 99, 10, -5, 0, 10},     // below min
      {SIF_ALL, 10, 20, 50, 15, 10, 11},   // page larger than the range shrinks to it
      {SIF_ALL, -50, 50, 0, -60, -50, 0},  // negative ranges
      {SIF_ALL, 0, 0, 0, 3, 0, 0},         // empty range
  };
  for (const Case& c : cases) {
    SCROLLINFO in{sizeof in, c.mask, c.min, c.max, c.page, c.pos, 0};
    EXPECT_EQ(SetScrollInfo(hwnd, SB_VERT, &in, TRUE), c.wantPos) << c.min << ".." << c.max << " pos " << c.pos;
    SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(hwnd, SB_VERT, &out));
    EXPECT_EQ(out.nPos, c.wantPos);
    EXPECT_EQ(out.nPage, c.wantPage);
    EXPECT_EQ(out.nMin, c.min);
    EXPECT_EQ(out.nMax, c.max);
    EXPECT_EQ(out.nTrackPos, c.wantPos);
  }
}

TEST_F(ScrollBars, BadRequestsGetWindowsErrorValues) {
  HWND plain = MakeOwner(0);
  HWND bars = MakeOwner(WS_VSCROLL | WS_HSCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  SetLastError(0);
  EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &si));  // no bar at all
  EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
  EXPECT_EQ(GetScrollPos(plain, SB_HORZ), 0);
  si.fMask = 0;
  EXPECT_FALSE(GetScrollInfo(bars, SB_VERT, &si));  // asks for nothing
  si.fMask = SIF_ALL;
  si.cbSize = 3;
  EXPECT_FALSE(GetScrollInfo(bars, SB_VERT, &si));
  EXPECT_FALSE(GetScrollInfo(bars, SB_VERT, nullptr));
  EXPECT_EQ(SetScrollInfo(bars, SB_VERT, nullptr, TRUE), 0);
  EXPECT_EQ(SetScrollInfo(bars, 7, &si, TRUE), 0);
  EXPECT_EQ(GetScrollPos(reinterpret_cast<HWND>(intptr_t(0x7777)), SB_VERT), 0);
  EXPECT_FALSE(ShowScrollBar(reinterpret_cast<HWND>(intptr_t(0x7777)), SB_VERT, TRUE));
  // A reversed range is refused and changes nothing.
  SetScrollRange(bars, SB_VERT, 0, 40, FALSE);
  SetLastError(0);
  EXPECT_FALSE(SetScrollRange(bars, SB_VERT, 10, 5, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SCROLLBAR_RANGE);
  EXPECT_FALSE(SetScrollRange(bars, SB_VERT, -2000000000, 2000000000, FALSE));
  int min = -1, max = -1;
  EXPECT_TRUE(GetScrollRange(bars, SB_VERT, &min, &max));
  EXPECT_EQ(std::pair(min, max), std::pair(0, 40));
  EXPECT_FALSE(GetScrollRange(bars, SB_VERT, nullptr, &max));
}

TEST_F(ScrollBars, WindowBarsStartWithTheRangeZeroToHundred) {
  HWND hwnd = MakeOwner(WS_VSCROLL);
  int min = -1, max = -1;
  EXPECT_TRUE(GetScrollRange(hwnd, SB_VERT, &min, &max));
  EXPECT_EQ(std::pair(min, max), std::pair(0, 100));
  EXPECT_EQ(SetScrollPos(hwnd, SB_VERT, 30, TRUE), 0);
  EXPECT_EQ(SetScrollPos(hwnd, SB_VERT, 130, TRUE), 30);  // returns the previous position
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 100);
}

TEST_F(ScrollBars, BarsTakeRoomFromTheClientAreaAndGoWhenNotNeeded) {
  HWND hwnd = MakeOwner(0);
  RECT before;
  GetClientRect(hwnd, &before);
  SetScrollRange(hwnd, SB_VERT, 0, 50, TRUE);  // a range to scroll: the bar appears
  RECT with;
  GetClientRect(hwnd, &with);
  EXPECT_EQ(with.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VSCROLL);
  RECT window;
  GetWindowRect(hwnd, &window);
  const RECT bar = VerticalBar(hwnd);
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(bar.left + 2, bar.top + 30)), HTVSCROLL);

  SCROLLINFO page{sizeof page, SIF_PAGE, 0, 0, 51, 0, 0};  // one page shows everything
  SetScrollInfo(hwnd, SB_VERT, &page, TRUE);
  GetClientRect(hwnd, &with);
  EXPECT_EQ(with.right, before.right);
  EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VSCROLL);

  // Asked to, the bar stays but disabled.
  page.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd, SB_VERT, &page, TRUE);
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VSCROLL);
  EXPECT_FALSE(EnableScrollBar(hwnd, SB_VERT, ESB_DISABLE_BOTH));  // already disabled
  EXPECT_TRUE(EnableScrollBar(hwnd, SB_VERT, ESB_ENABLE_BOTH));

  EXPECT_TRUE(ShowScrollBar(hwnd, SB_BOTH, TRUE));
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), LONG_PTR(WS_HSCROLL | WS_VSCROLL));
  EXPECT_TRUE(ShowScrollBar(hwnd, SB_BOTH, FALSE));
  GetClientRect(hwnd, &with);
  EXPECT_EQ(with, before);
}

// The mouse on a window's bar ------------------------------------------------------------

class WindowBar : public ScrollBars {
protected:
  WindowBar() {
    hwnd = MakeOwner(WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 0, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    bar = VerticalBar(hwnd);
    session.PumpUntilIdle();
    Heard().clear();
  }
  POINT Mid(int y) const { return {(bar.left + bar.right) / 2, y}; }
  HWND hwnd = nullptr;
  RECT bar{};
};

TEST_F(WindowBar, ArrowsAndPageAreasScrollByLinesAndPages) {
  struct Case {
    int y;  // offset from the bar's top (negative: from its bottom)
    int startPos;
    std::vector<std::string> heard;
    int endPos;
  };
  const Case cases[] = {
      {-8, 0, {"v:1", "v:8"}, 1},    // down arrow
      {8, 5, {"v:0", "v:8"}, 4},     // up arrow
      {-30, 0, {"v:3", "v:8"}, 10},  // below the thumb
      {20, 50, {"v:2", "v:8"}, 40},  // above the thumb
  };
  for (const Case& c : cases) {
    SetScrollPos(hwnd, SB_VERT, c.startPos, TRUE);
    Heard().clear();
    ClickAt(Mid(c.y < 0 ? bar.bottom + c.y : bar.top + c.y));
    EXPECT_EQ(Heard(), c.heard) << "at " << c.y;
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), c.endPos);
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowBar, HeldArrowRepeatsUntilReleased) {
  TheOwner().releaseAfter = 4;  // the first request, then three repeats
  Drag(Mid(bar.bottom - 8), {}, false);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"v:1", "v:1", "v:1", "v:1", "v:8"}));
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 4);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowBar, HeldPageAreaStopsAtTheThumb) {
  // Held a little below the thumb: paging goes on until the thumb covers the pointer.
  const POINT held = Mid(bar.top + 16 + 60);
  Drag(held, std::vector<POINT>(30, held));  // three seconds
  const std::vector<std::string> expected{"v:3", "v:3", "v:3", "v:8"};
  EXPECT_EQ(Heard(), expected);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 30);
}

TEST_F(WindowBar, ThumbDragTracksAndEndsWithPosition) {
  // 99 values, page 10: the thumb moves over (track - thumb) pixels for 90 positions.
  const int track = (bar.bottom - bar.top) - 2 * 16;
  const int thumb = std::max(8, track * 10 / 100);
  const int travel = track - thumb;
  const POINT grab = Mid(bar.top + 16 + thumb / 2);
  Drag(grab, {{grab.x, grab.y + travel / 2}, {grab.x, grab.y + travel}, {grab.x, grab.y + travel + 50}});
  const std::vector<std::string> expected{"v:5@" + std::to_string((travel / 2 * 90 + travel / 2) / travel), "v:5@90",
                                          "v:4@90", "v:8"};
  EXPECT_EQ(Heard(), expected);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 90);
  SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, SB_VERT, &si);
  EXPECT_EQ(si.nTrackPos, 90);
}

TEST_F(WindowBar, DisabledArrowDoesNothing) {
  EnableScrollBar(hwnd, SB_VERT, ESB_DISABLE_DOWN);
  ClickAt(Mid(bar.bottom - 8));
  EXPECT_TRUE(Heard().empty());
  ClickAt(Mid(bar.top + 8));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"v:0", "v:8"}));
}

TEST_F(WindowBar, TheWheelIsLeftToTheWindow) {
  session.MoveMouse(Mid(bar.top + 40));
  session.Wheel(-120);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(WindowBar, LooksClassic) {
  // Arrow buttons in the face colour with a dark arrow, the thumb raised, the track dithered.
  RECT window;
  GetWindowRect(hwnd, &window);
  const auto at = [&](int x, int y) { return session.PixelAt(hwnd, x - window.left, y - window.top, false); };
  const int x = (bar.left + bar.right) / 2;
  EXPECT_EQ(at(bar.left + 3, bar.top + 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(at(x, bar.top + 7), GetSysColor(COLOR_BTNTEXT));  // the up arrow's tip row
  EXPECT_EQ(at(bar.left + 4, bar.top + 16 + 5), GetSysColor(COLOR_BTNFACE));  // inside the thumb
  const int trackY = bar.bottom - 16 - 10;
  const COLORREF a = at(x, trackY), b = at(x + 1, trackY);
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == GetSysColor(COLOR_BTNHIGHLIGHT) && b == GetSysColor(COLOR_BTNFACE)) ||
              (b == GetSysColor(COLOR_BTNHIGHLIGHT) && a == GetSysColor(COLOR_BTNFACE)));
}

// The scroll bar control ------------------------------------------------------------------

class ScrollBarControl : public ScrollBars {
protected:
  ScrollBarControl() {
    owner = MakeOwner(0);
    control = gui::testing::MakeChild(owner, u"ScrollBar", u"", SBS_HORZ, {10, 10, 210, 27}, 5);
    SendMessageW(control, SBM_SETRANGE, 0, 20);
    session.PumpUntilIdle();
    Heard().clear();
  }
  POINT At(int x) const {
    POINT p{x, 8};
    ClientToScreen(control, &p);
    return p;
  }
  HWND owner = nullptr, control = nullptr;
};

TEST_F(ScrollBarControl, MessagesAnswerAsTheSystemDoes) {
  EXPECT_EQ(SendMessageW(control, SBM_SETPOS, 7, TRUE), 0);  // previous position
  EXPECT_EQ(SendMessageW(control, SBM_GETPOS, 0, 0), 7);
  EXPECT_EQ(SendMessageW(control, SBM_SETPOS, 70, TRUE), 7);
  EXPECT_EQ(GetScrollPos(control, SB_CTL), 20);
  int min = -1, max = -1;
  SendMessageW(control, SBM_GETRANGE, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
  EXPECT_EQ(std::pair(min, max), std::pair(0, 20));
  EXPECT_EQ(SendMessageW(control, SBM_SETRANGEREDRAW, 0, 10), 20);
  EXPECT_EQ(GetScrollPos(control, SB_CTL), 10);  // pulled into the new range
  EXPECT_EQ(SendMessageW(control, SBM_GETSCROLLINFO, 0, 0), FALSE);
  EXPECT_EQ(SendMessageW(control, SBM_SETSCROLLINFO, TRUE, 0), 0);
  EXPECT_TRUE(EnableScrollBar(control, SB_CTL, ESB_DISABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(control, SB_CTL, ESB_DISABLE_BOTH));
  // A control stays visible when its range shrinks to nothing.
  SetScrollRange(control, SB_CTL, 0, 0, TRUE);
  EXPECT_TRUE(IsWindowVisible(control));
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_TRUE(GetScrollInfo(control, SB_CTL, &si));
}

TEST_F(ScrollBarControl, ClicksReachTheParentWithTheControl) {
  ClickAt(At(200 - 8));  // right arrow
  ClickAt(At(150));      // right of the thumb
  EXPECT_EQ(Heard(), (std::vector<std::string>{"h:1+c", "h:8+c", "h:3+c", "h:8+c"}));
  EXPECT_EQ(TheOwner().lastControl, control);
  EXPECT_EQ(GetScrollPos(control, SB_CTL), 2);
}

TEST_F(ScrollBarControl, ThumbDragReportsEachNewPosition) {
  // 21 values, no page: a 17-pixel thumb over 166 - 17 = 149 pixels.
  const POINT grab = At(17 + 8);
  Drag(grab, {{grab.x + 37, grab.y}, {grab.x + 38, grab.y}, {grab.x + 400, grab.y}});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"h:5@5+c", "h:5@20+c", "h:4@20+c", "h:8+c"}));
}

TEST_F(ScrollBarControl, KeysScrollAndTheirReleaseEndsIt) {
  SetFocus(control);
  session.Key(VK_RIGHT);
  session.Key(VK_END);
  session.Key(VK_LEFT);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"h:1+c", "h:8+c", "h:7+c", "h:8+c", "h:0+c", "h:8+c"}));
  EXPECT_EQ(GetScrollPos(control, SB_CTL), 19);
}

TEST_F(ScrollBarControl, DisabledControlIgnoresTheMouse) {
  EnableWindow(control, FALSE);
  ClickAt(At(200 - 8));
  EXPECT_TRUE(Heard().empty());
}

}  // namespace
