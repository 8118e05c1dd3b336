// A loop that lets the queue run from inside a message handler (a long task, such as a
// search that shows progress after every file) repaints a window whose content changes at
// every turn once a frame, not at every turn; input still arrives at every turn, and the
// window is painted as soon as the thread has nothing else to do.
#include <gtest/gtest.h>

#include "platform/win/kernel/Clock.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"

namespace win::test {
namespace {

constexpr UINT kTask = WM_APP + 1;
constexpr uint64_t kFrameUs = 1000000 / 60;

class PaintHoldTest : public ::testing::Test {
protected:
  PaintHoldTest() { clock::SetVirtual(true); }
  ~PaintHoldTest() override {
    DestroyWindow(w);
    Pump();
    clock::SetVirtual(false);
  }

  // Posts the task and pumps until it has run: Turn runs `turns` times inside its handler,
  // each followed by a pass of the queue. Answers the paints of each turn.
  std::vector<int> RunTask(int turns, const std::function<void(int)>& Turn) {
    std::vector<int> paints;
    CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        if (!paints.empty()) ++paints.back();
        return 0;
      }
      if (message != kTask) return std::nullopt;
      for (int i = 0; i < turns; ++i) {
        paints.push_back(0);
        Turn(i);
        Pump();
      }
      return 0;
    };
    PostMessageW(w, kTask, 0, 0);
    Pump();
    return paints;
  }

  Recording recording;
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 40, 20});
};

TEST_F(PaintHoldTest, ContentChangingAtEveryTurnIsPaintedOncePerFrame) {
  Pump();
  clock::AdvanceTo(clock::NowUs() + kFrameUs);
  // Every turn changes the text and takes a fifth of a frame.
  const std::vector<int> paints = RunTask(20, [&](int i) {
    SetWindowTextW(w, i % 2 ? u"odd" : u"even");
    InvalidateRect(w, nullptr, FALSE);
    clock::AdvanceTo(clock::NowUs() + kFrameUs / 5);
  });
  int total = 0;
  for (int p : paints) total += p;
  EXPECT_EQ(paints[0], 1);  // painted a frame ago: at once
  EXPECT_EQ(paints[1], 0);  // then held until a frame has passed
  EXPECT_GE(total, 3);
  EXPECT_LE(total, 5);
  // Once the task is over, what the last turns changed is painted.
  EXPECT_EQ(GetUpdateRect(w, nullptr, FALSE), FALSE);
}

TEST_F(PaintHoldTest, InputArrivesAtEveryTurnWhilePaintsAreHeld) {
  Pump();
  int clicks = 0;
  RunTask(5, [&](int) {
    InvalidateRect(w, nullptr, FALSE);
    PostMessageW(w, WM_USER, 0, 0);
    MSG msg;
    if (PeekMessageW(&msg, w, WM_USER, WM_USER, PM_REMOVE)) ++clicks;
  });
  EXPECT_EQ(clicks, 5);
}

// A loop that waits for messages instead of peeking (a modal loop going idle) gets the
// held paint at once rather than waiting for the next input.
TEST_F(PaintHoldTest, WaitingReleasesHeldPaints) {
  Pump();
  int paintsAfterWait = -1;
  RunTask(1, [&](int) {
    InvalidateRect(w, nullptr, FALSE);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));  // held: the clock stands still
    const int before = Count(w, WM_PAINT);
    WaitMessage();
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    DispatchMessageW(&msg);
    paintsAfterWait = Count(w, WM_PAINT) - before;
  });
  EXPECT_EQ(paintsAfterWait, 1);
}

// Outside any handler nothing is held: tests and idle loops see every change painted.
TEST_F(PaintHoldTest, TopLevelLoopsAreNotHeld) {
  for (int i = 0; i < 3; ++i) {
    InvalidateRect(w, nullptr, FALSE);
    const int before = Count(w, WM_PAINT);
    Pump();
    EXPECT_EQ(Count(w, WM_PAINT) - before, 1);
  }
}

}  // namespace
}  // namespace win::test
