/*
 * Raises win events around two nested recorders and compares what each one collected. An event
 * reaches every recorder alive at that moment, from whichever thread it comes, and stays in order.
 * Events raised before a recorder exists are not in its list.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/win/user/WinEvents.h"

namespace win::test {
namespace {

// Made-up handles are enough, since they are only compared.
HWND FakeWindow(uintptr_t n) { return reinterpret_cast<HWND>(n); }

TEST(WinEvents, RecordersSeeTheEventsRaisedWhileTheyLiveInOrder) {
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, FakeWindow(1), OBJID_CLIENT, 0);  // before any recorder
  WinEventRecorder outer;
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, FakeWindow(2), OBJID_CLIENT, 0);
  {
    WinEventRecorder inner;
    std::thread other([] { NotifyWinEvent(0x8000, FakeWindow(3), OBJID_WINDOW, 5); });
    // Joining first ensures the event was raised before it is looked up.
    other.join();
    EXPECT_EQ(inner.Events(), (std::vector<WinEventRecord>{{0x8000, FakeWindow(3), OBJID_WINDOW, 5}}));
  }
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, FakeWindow(4), OBJID_CLIENT, CHILDID_SELF);
  const std::vector<WinEventRecord> expected{{EVENT_OBJECT_STATECHANGE, FakeWindow(2), OBJID_CLIENT, 0},
                                             {0x8000, FakeWindow(3), OBJID_WINDOW, 5},
                                             {EVENT_OBJECT_STATECHANGE, FakeWindow(4), OBJID_CLIENT, 0}};
  EXPECT_EQ(outer.Events(), expected);
  outer.Clear();
  EXPECT_TRUE(outer.Events().empty());
}

}  // namespace
}  // namespace win::test
