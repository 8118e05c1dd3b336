#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/win/tests/WindowTestSupport.h"

namespace win::test {
namespace {

// Virtual time for the test's duration.
struct VirtualTime {
  VirtualTime() { clock::SetVirtual(true); }
  ~VirtualTime() { clock::SetVirtual(false); }
};

class TimerTest : public ::testing::Test {
protected:
  VirtualTime time;
  Recording recording;
  HWND w = MakeWindow(WS_POPUP, {0, 0, 10, 10});
  void TearDown() override {
    DestroyWindow(w);
    Pump();
  }
};

TEST_F(TimerTest, SleepAndTicksShareTheVirtualClock) {
  const DWORD start = GetTickCount();
  LARGE_INTEGER c0, c1, f;
  QueryPerformanceCounter(&c0);
  Sleep(1500);
  QueryPerformanceCounter(&c1);
  QueryPerformanceFrequency(&f);
  EXPECT_EQ(GetTickCount() - start, 1500u);
  EXPECT_EQ(timeGetTime() - start, 1500u);
  EXPECT_EQ((c1.QuadPart - c0.QuadPart) * 1000 / f.QuadPart, 1500);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

TEST_F(TimerTest, AnAutoResetEventSetDuringAWaitEndsTheWaitAndIsGrantedOnce) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  constexpr int kRounds = 10;
  std::atomic<int> waiting{0};
  std::vector<DWORD> results;
  // A loaded machine may let the waiter's real-time grace for other threads run out before
  // the event is set: the virtual clock then moves to the deadline and the wait times out.
  // The waiter waits again until it is granted, so only the grants count, never the timing.
  std::thread waiter([&] {
    for (int i = 0; i < kRounds; ++i) {
      ++waiting;
      DWORD result;
      do result = WaitForSingleObject(event, 60000);
      while (result == WAIT_TIMEOUT);
      results.push_back(result);
    }
  });
  for (int i = 1; i <= kRounds; ++i) {
    // The next setting waits for the previous one's grant: no two settings can merge.
    while (waiting < i) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    SetEvent(event);
  }
  waiter.join();
  EXPECT_EQ(results, std::vector<DWORD>(kRounds, WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // each setting granted once
  CloseHandle(event);
}

TEST_F(TimerTest, TimersFireInClockOrderWhileGetMessageWaits) {
  SetTimer(w, 1, 30, nullptr);
  SetTimer(w, 2, 50, nullptr);
  SetTimer(w, 3, 70, nullptr);
  const DWORD start = GetTickCount();
  std::vector<std::pair<WPARAM, DWORD>> fired;
  MSG msg;
  while (fired.size() < 7 && GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER) fired.emplace_back(msg.wParam, msg.time - start);
    DispatchMessageW(&msg);
  }
  const std::vector<std::pair<WPARAM, DWORD>> expected{{1, 30}, {2, 50}, {1, 60}, {3, 70},
                                                       {1, 90}, {2, 100}, {1, 120}};
  EXPECT_EQ(fired, expected);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(TimerTest, OverdueTimerFiresOnceAndReplacingKeepsOneTimer) {
  SetTimer(w, 5, 10, nullptr);
  SetTimer(w, 5, 20, nullptr);  // same id: replaces
  Sleep(1000);                   // fifty periods pass unserved
  Pump();
  EXPECT_EQ(Count(w, WM_TIMER), 1);
  Pump();
  EXPECT_EQ(Count(w, WM_TIMER), 1);
}

TEST_F(TimerTest, TimerProceduresAndThreadTimers) {
  static int calls;
  calls = 0;
  const TIMERPROC proc = [](HWND, UINT m, uintptr_t, DWORD) { calls += m == WM_TIMER; };
  const uintptr_t id = SetTimer(nullptr, 0, 15, proc);
  EXPECT_NE(id, 0u);
  SetTimer(w, 9, USER_TIMER_MINIMUM / 2, proc);  // clamped to the minimum
  MSG msg;
  for (int i = 0; i < 3; ++i) {
    GetMessageW(&msg, nullptr, 0, 0);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Count(w, WM_TIMER), 0);  // the procedure took the message, not the window
  EXPECT_TRUE(KillTimer(nullptr, id));
  // A forged WM_TIMER cannot make DispatchMessage call an arbitrary address.
  MSG forged{w, WM_TIMER, 42, reinterpret_cast<LPARAM>(proc), 0, {}};
  DispatchMessageW(&forged);
  EXPECT_EQ(calls, 3);
}

TEST_F(TimerTest, PaintAndPostedMessagesComeBeforeTimers) {
  SetTimer(w, 1, 10, nullptr);
  Sleep(10);
  PostMessageW(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerTest, DestroyingAWindowKillsItsTimers) {
  HWND doomed = MakeWindow(WS_POPUP, {0, 0, 1, 1});
  SetTimer(doomed, 1, 10, nullptr);
  DestroyWindow(doomed);
  Sleep(100);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
}  // namespace win::test
