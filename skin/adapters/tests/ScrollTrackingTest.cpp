// The mouse on skinned scroll bars, through injected input and the virtual clock: arrows that
// repeat while held, paging that stops at the cursor, thumb drags and the positions they send,
// swallowed right clicks, and a press or drag cut short by a lost capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "skin/adapters/tests/ScrollFixture.h"
#include "skin/engine/data/SkinTexts.h"

namespace skin::testing {
namespace {

using namespace win;

class ScrollTracking : public ScrollTest {
protected:
  POINT SecondArrow(int Kind) {
    const gui::TRect r = BarRect(Kind);
    const int half = DefaultArrowLength / 2;
    return Kind == sbkHorz ? POINT{r.right - half, (r.top + r.bottom) / 2} : POINT{(r.left + r.right) / 2, r.bottom - half};
  }
  // The thumb's middle, and a point along the bar moved by Delta from P.
  POINT ThumbMiddle(int Kind) {
    const gui::TRect r = BarRect(Kind);
    int length = 0, start = 0;
    adapter->Bar(Kind)->ReadScrollInfo();
    GetThumbGeometry(*adapter->Bar(Kind), r, length, start);
    return Kind == sbkHorz ? POINT{start + length / 2, (r.top + r.bottom) / 2}
                           : POINT{(r.left + r.right) / 2, start + length / 2};
  }
  static POINT Along(int Kind, POINT P, int Delta) {
    if (Kind == sbkHorz) P.x += Delta;
    else P.y += Delta;
    return P;
  }
  int Count(int Code) {
    return int(std::count_if(scrollNotes.begin(), scrollNotes.end(), [&](const TScrollNote& n) { return n.Code == Code; }));
  }
  int Position(int Kind) { return GetScrollPos(wnd, Kind == sbkHorz ? SB_HORZ : SB_VERT); }
};

TEST_F(ScrollTracking, AHeldArrowStepsAtOnceThenAfterTheDelayThenAtTheRepeatRate) {
  Make(gui::Bounds(100, 100, 220, 160));
  const POINT arrow = SecondArrow(sbkVert);
  session.MoveMouse(arrow);
  session.Press();
  EXPECT_EQ(scrollNotes, (std::vector<TScrollNote>{{WM_VSCROLL, SB_LINEDOWN, 0}}));
  EXPECT_EQ(GetCapture(), wnd);
  // The first repeat comes when the delay ends, the next at the repeat rate.
  EXPECT_EQ(kFirstDelay, 300u);
  session.AdvanceTime(kFirstDelay - 1);
  EXPECT_EQ(Count(SB_LINEDOWN), 1);
  session.AdvanceTime(1);
  EXPECT_EQ(Count(SB_LINEDOWN), 2);
  session.AdvanceTime(kRepeatInterval - 1);
  EXPECT_EQ(Count(SB_LINEDOWN), 2);
  session.AdvanceTime(1);
  EXPECT_EQ(Count(SB_LINEDOWN), 3);
  session.AdvanceTime(kRepeatInterval * 2);
  EXPECT_EQ(Count(SB_LINEDOWN), 5);
  // Off the arrow the steps stop and it shows unpressed; back on it they go on.
  session.MoveMouse({arrow.x - 60, arrow.y});
  EXPECT_EQ(ScrollTrack.CurrentPart, spNone);
  session.AdvanceTime(kRepeatInterval * 4);
  EXPECT_EQ(Count(SB_LINEDOWN), 5);
  session.MoveMouse(arrow);
  session.AdvanceTime(kRepeatInterval);
  EXPECT_EQ(Count(SB_LINEDOWN), 6);
  // The window never saw the mouse move while the bar had it.
  EXPECT_EQ(std::count(seenMessages.begin(), seenMessages.end(), WM_MOUSEMOVE), 0);
  session.Release();
  EXPECT_EQ(scrollNotes.back(), (TScrollNote{WM_VSCROLL, SB_ENDSCROLL, 0}));
  EXPECT_EQ(GetCapture(), nullptr);
  session.AdvanceTime(kRepeatInterval * 4);
  EXPECT_EQ(Count(SB_LINEDOWN), 6);
  EXPECT_EQ(Position(sbkVert), 6);
}

TEST_F(ScrollTracking, HoldingTheTrackPagesUntilTheThumbReachesTheCursor) {
  Make(gui::Bounds(100, 100, 300, 160), WS_HSCROLL | WS_VSCROLL, 0, 0, 99, 10);
  const gui::TRect r = BarRect(sbkHorz);
  // Three quarters along the bar: a few pages away.
  const POINT target{r.left + gui::RectWidth(r) * 3 / 4, (r.top + r.bottom) / 2};
  session.MoveMouse(target);
  session.Press();
  session.AdvanceTime(2000);
  const int pages = Count(SB_PAGEDOWN);
  EXPECT_GE(pages, 3);
  // It stopped because the thumb arrived under the cursor, not at the end of the range.
  EXPECT_LT(Position(sbkHorz), 90);
  EXPECT_EQ(HitTestBar(*adapter->HorzBar, r, target.y, target.x), spThumb);
  session.AdvanceTime(500);
  EXPECT_EQ(Count(SB_PAGEDOWN), pages);
  session.Release();
  EXPECT_EQ(scrollNotes.back().Code, SB_ENDSCROLL);
}

// Both bars, a range starting at 5: positions count from nMin and stop where the last page
// begins.
class ThumbDrags : public ScrollTracking, public ::testing::WithParamInterface<int> {};

TEST_P(ThumbDrags, DraggingTheThumbSendsPositionsFromTheRangeStartToTheLastPage) {
  const int kind = GetParam();
  const UINT msg = kind == sbkHorz ? WM_HSCROLL : WM_VSCROLL;
  Make(gui::Bounds(100, 100, 260, 260), WS_HSCROLL | WS_VSCROLL, 0, 5, 104, 10);
  const POINT start = ThumbMiddle(kind);
  session.MoveMouse(start);
  session.Press();
  EXPECT_TRUE(adapter->ThumbTracking);
  EXPECT_EQ(GetCapture(), wnd);
  session.MoveMouse(Along(kind, start, 500));
  EXPECT_EQ(scrollNotes.back(), (TScrollNote{msg, SB_THUMBTRACK, 104 - 10 + 1}));
  EXPECT_EQ(Position(kind), 95);
  session.MoveMouse(Along(kind, start, -500));
  EXPECT_EQ(scrollNotes.back(), (TScrollNote{msg, SB_THUMBTRACK, 5}));
  // Half way the position lies half way between.
  const gui::TRect r = BarRect(kind);
  const int L = DefaultArrowLength;
  const int middle = (kind == sbkHorz ? r.left : r.top) + L + ((kind == sbkHorz ? gui::RectWidth(r) : gui::RectHeight(r)) - 2 * L) / 2;
  session.MoveMouse(kind == sbkHorz ? POINT{middle, start.y} : POINT{start.x, middle});
  EXPECT_NEAR(scrollNotes.back().Pos, 50, 2);
  const int last = scrollNotes.back().Pos;
  // Moves that keep the position send nothing.
  const size_t sent = scrollNotes.size();
  session.MoveMouse(kind == sbkHorz ? POINT{middle, start.y + 1} : POINT{start.x + 1, middle});
  EXPECT_EQ(scrollNotes.size(), sent);
  session.Release();
  EXPECT_FALSE(adapter->ThumbTracking);
  EXPECT_EQ(std::vector<TScrollNote>(scrollNotes.end() - 2, scrollNotes.end()),
            (std::vector<TScrollNote>{{msg, SB_THUMBPOSITION, last}, {msg, SB_ENDSCROLL, last}}));
}

TEST_P(ThumbDrags, ADragEndingWhereItStartedSendsOnlyTheEndWithTheStartPosition) {
  const int kind = GetParam();
  const UINT msg = kind == sbkHorz ? WM_HSCROLL : WM_VSCROLL;
  Make(gui::Bounds(100, 100, 260, 260), WS_HSCROLL | WS_VSCROLL, 0, 5, 104, 10);
  SetScrollPos(wnd, kind == sbkHorz ? SB_HORZ : SB_VERT, 30, FALSE);
  const POINT start = ThumbMiddle(kind);
  session.MoveMouse(start);
  session.Press();
  session.MoveMouse(Along(kind, start, 20));
  session.MoveMouse(start);
  scrollNotes.clear();
  session.Release();
  EXPECT_EQ(scrollNotes, (std::vector<TScrollNote>{{msg, SB_THUMBPOSITION, 30}, {msg, SB_ENDSCROLL, 30}}));
}

INSTANTIATE_TEST_SUITE_P(Bars, ThumbDrags, ::testing::Values(int(sbkHorz), int(sbkVert)),
                         [](const auto& info) { return info.param == sbkHorz ? "Horizontal" : "Vertical"; });

TEST_F(ScrollTracking, LosingTheCaptureEndsADragOrAPress) {
  Make(gui::Bounds(100, 100, 260, 260));
  const HWND other = CreateWindowExA(0, "ScrollingProbe", "other", WS_POPUP | WS_VISIBLE, 600, 100, 50, 50, nullptr,
                                     nullptr, nullptr, nullptr);
  struct TCut {
    const char* Name;
    bool Thumb;
    bool CancelMode;  // else another window takes the capture
  };
  for (const TCut c : {TCut{"drag, capture taken", true, false}, TCut{"drag, cancel mode", true, true},
                       TCut{"held arrow, capture taken", false, false}}) {
    scrollNotes.clear();
    const POINT start = c.Thumb ? ThumbMiddle(sbkVert) : SecondArrow(sbkVert);
    session.MoveMouse(start);
    session.Press();
    if (c.Thumb) session.MoveMouse(Along(sbkVert, start, 30));
    const int last = scrollNotes.empty() ? 0 : scrollNotes.back().Pos;
    if (c.CancelMode) SendMessageA(wnd, WM_CANCELMODE, 0, 0);
    else SetCapture(other);
    EXPECT_FALSE(adapter->ThumbTracking) << c.Name;
    EXPECT_EQ(ScrollTrack.PressedPart, spNone) << c.Name;
    EXPECT_EQ(scrollNotes.back(), (TScrollNote{WM_VSCROLL, SB_ENDSCROLL, c.Thumb ? last : 0})) << c.Name;
    // Nothing more comes of the mouse or the clock.
    const size_t sent = scrollNotes.size();
    session.MoveMouse(Along(sbkVert, start, 60));
    session.AdvanceTime(kFirstDelay + 4 * kRepeatInterval);
    session.Release();
    EXPECT_EQ(scrollNotes.size(), sent) << c.Name;
    ReleaseCapture();
  }
  DestroyWindow(other);
}

TEST_F(ScrollTracking, RightAndMiddleClicksOnABarAreSwallowed) {
  Make(gui::Bounds(100, 100, 220, 160));
  const POINT arrow = SecondArrow(sbkHorz);
  seenMessages.clear();
  session.Click(arrow, 1);
  session.Click(arrow, 2);
  for (UINT m : {WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_CONTEXTMENU})
    EXPECT_EQ(std::count(seenMessages.begin(), seenMessages.end(), m), 0) << m;
  EXPECT_TRUE(scrollNotes.empty());
  EXPECT_EQ(ScrollTrack.PressedPart, spNone);
  EXPECT_EQ(GetCapture(), nullptr);
  // Elsewhere in the frame they reach the window.
  RECT w{};
  GetWindowRect(wnd, &w);
  session.Click({w.left, w.top + 20}, 1);
  EXPECT_EQ(std::count(seenMessages.begin(), seenMessages.end(), WM_NCRBUTTONDOWN), 1);
}

TEST_F(ScrollTracking, AReceiverThatScrollsItselfGetsTheFullPositionAndKeepsItsState) {
  Make(gui::Bounds(100, 100, 220, 160));
  // A receiver answering 1 before each step, as windows do that scroll themselves.
  static std::vector<std::pair<WPARAM, LPARAM>> received;
  received.clear();
  const WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd, GWLP_WNDPROC));
  static WNDPROC next;
  next = own;
  const WNDPROC self = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == SM_ALPHACMD && SkinCmdOf(wParam) == SMC_BEFORESCROLL) return 1;
    if (msg != WM_HSCROLL) return CallWindowProcA(next, hwnd, msg, wParam, lParam);
    received.emplace_back(wParam, lParam);
    return 0;
  };
  SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self));
  SendScrollMsg(wnd, WM_HSCROLL, SB_THUMBTRACK, 70000);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, MAKEWPARAM(SB_THUMBTRACK, 0xFFFF));
  EXPECT_EQ(received[0].second, 70000);
  EXPECT_EQ(GetScrollPos(wnd, SB_HORZ), 0);
  SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
}

}  // namespace
}  // namespace skin::testing
