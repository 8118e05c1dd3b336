// Posted messages that carry a release function: it runs once when the message is dropped
// undelivered, and never for a message its thread took from the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/win/tests/WindowTestSupport.h"

namespace win::test {
namespace {

// Each test posts messages whose release function bumps a counter, gets rid of the messages in one
// way, and reads the counter. A message taken from the queue never runs its release, dispatched or
// not, while destroying the window or ending its thread runs one for each message still waiting.
// The release functions hold a pointer to the counter, so it has to outlive the window and its
// queue.
constexpr UINT kCarried = WM_APP + 7;

struct Counted {
  // Atomic, as a release may run on the thread that ends while the test owns the count.
  std::atomic<int> runs{0};
  std::function<void()> Release() {
    return [this] { ++runs; };
  }
};

TEST(PostedRelease, RunsOnceForEachMessageDroppedAndNeverForOnesTaken) {
  Recording recording;
  struct Case {
    const char* what;
    std::function<void(HWND)> then;  // what happens to the window after three posts
    int released;
  } cases[] = {
      {"dispatched", [](HWND) { Pump(); }, 0},
      {"taken without dispatch",
       [](HWND hwnd) {
         MSG msg;
         // The loop body stays empty: taking the three messages is enough, without dispatching
         // them.
         while (PeekMessageW(&msg, hwnd, kCarried, kCarried, PM_REMOVE)) {
         }
       },
       0},
      {"destroyed unread", [](HWND hwnd) { DestroyWindow(hwnd); }, 3},
      {"peeked, then destroyed",
       [](HWND hwnd) {
         MSG msg;
         // PM_NOREMOVE leaves the message queued, so it still counts as undelivered and all three
         // releases run.
         EXPECT_TRUE(PeekMessageW(&msg, hwnd, kCarried, kCarried, PM_NOREMOVE));
         DestroyWindow(hwnd);
       },
       3},
      {"one taken, then destroyed",
       [](HWND hwnd) {
         MSG msg;
         EXPECT_TRUE(PeekMessageW(&msg, hwnd, kCarried, kCarried, PM_REMOVE));
         DestroyWindow(hwnd);
       },
       2},
  };
  for (const Case& c : cases) {
    Counted counted;
    HWND hwnd = MakeWindow(WS_POPUP, {0, 0, 1, 1});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageWithRelease(hwnd, kCarried, i, 0, counted.Release()));
    c.then(hwnd);
    EXPECT_EQ(counted.runs, c.released) << c.what;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    Pump();
    // Read again with the window gone and the queue pumped, so a late or repeated release shows up
    // as a higher count.
    EXPECT_EQ(counted.runs, c.released) << c.what << ": nothing runs twice";
  }
}

TEST(PostedRelease, RunsForMessagesLeftWhenTheirThreadEnds) {
  Counted counted;
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<bool> posted{false};
  std::thread owner([&] {
    hwnd = MakeWindow(WS_POPUP, {0, 0, 1, 1});
    while (!posted) std::this_thread::yield();
    // Ends with its window alive and its queue unread.
  });
  while (!hwnd) std::this_thread::yield();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(PostMessageWithRelease(hwnd, kCarried, i, 0, counted.Release()));
  posted = true;
  // The join comes before the count is read, since the releases run as part of the thread's end.
  owner.join();
  EXPECT_EQ(counted.runs, 4);
}

TEST(PostedRelease, AFailedPostLeavesTheReleaseToTheCaller) {
  Counted counted;
  HWND hwnd = MakeWindow(WS_POPUP, {0, 0, 1, 1});
  DestroyWindow(hwnd);
  EXPECT_FALSE(PostMessageWithRelease(hwnd, kCarried, 0, 0, counted.Release()));
  EXPECT_EQ(counted.runs, 0);
}

}  // namespace
}  // namespace win::test
