// The threaded timer on the virtual clock: ticks made by its worker run on the GUI thread,
// one interval apart, the first one interval after the timer was started; changes suspend and
// resume the worker; an idle timer leaves the clock alone; destruction and a terminating
// application end it cleanly.
#include "skin/engine/animations/ThreadedTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/kernel/Clock.h"

namespace skin {
namespace {

struct TTick {
  bool onGuiThread;
  win::DWORD at;
};

class ThreadedTimer : public gui::testing::HeadlessAppTest {
public:
  // Serves the GUI thread's side of the ticks until Done holds; false after 10 s of real time.
  static bool PumpUntil(const std::function<bool()>& Done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      gui::CheckSynchronize(20);
    }
    return true;
  }
  // Serves the GUI thread for a while of real time without moving the clock itself.
  static void ServeRealTime(std::chrono::milliseconds Duration) {
    const auto end = std::chrono::steady_clock::now() + Duration;
    while (std::chrono::steady_clock::now() < end) gui::CheckSynchronize(10);
  }
  // Lets a second of virtual time pass with the GUI thread serving ticks meanwhile.
  static void IdleASecond() {
    win::Sleep(1000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < end) gui::CheckSynchronize(20);
  }

  gui::TNotifyEvent Recorder() {
    return [this](gui::TObject*) { ticks.push_back({gui::IsMainThread(), win::GetTickCount()}); };
  }

  std::vector<TTick> ticks;
};

TEST_F(ThreadedTimer, TicksRunOnTheGuiThreadOneIntervalApart) {
  auto timer = std::make_unique<TacThreadedTimer>(nullptr);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 1000u);
  timer->SetInterval(50);
  timer->SetOnTimer(Recorder());
  const win::DWORD started = win::GetTickCount();
  ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 5; }));
  timer.reset();
  for (const TTick& t : ticks) EXPECT_TRUE(t.onGuiThread);
  EXPECT_EQ(ticks[0].at - started, 50u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].at - ticks[i - 1].at, 50u) << i;
}

// A descendant made by the owning constructor with its tick assigned.
class TCountingTimer : public TacThreadedTimer {
public:
  explicit TCountingTimer(gui::TComponent* AOwner) : TacThreadedTimer(AOwner, true) {}
  int Count = 0;

protected:
  void DoTick() override { ++Count; }
};

TEST_F(ThreadedTimer, TheFirstTickComesOneIntervalAfterTheTimerStarts) {
  const struct {
    const char* name;
    uint32_t interval;
    // Makes the timer and starts it with `interval`; answers it.
    std::function<std::unique_ptr<TacThreadedTimer>(ThreadedTimer&, uint32_t)> start;
  } cases[] = {
      {"interval set on a new timer", 30,
       [](ThreadedTimer& t, uint32_t interval) {
         auto timer = std::make_unique<TacThreadedTimer>(nullptr);
         timer->SetOnTimer(t.Recorder());
         timer->SetInterval(interval);
         return timer;
       }},
      {"owned timer enabled", 12,
       [](ThreadedTimer& t, uint32_t interval) {
         auto timer = std::make_unique<TacThreadedTimer>(nullptr, false);
         timer->SetOnTimer(t.Recorder());
         timer->SetInterval(interval);
         ServeRealTime(std::chrono::milliseconds(60));  // a disabled timer's worker waits idle
         timer->SetEnabled(true);
         return timer;
       }},
      {"interval changed while ticking", 70,
       [](ThreadedTimer& t, uint32_t interval) {
         auto timer = std::make_unique<TacThreadedTimer>(nullptr);
         timer->SetOnTimer(t.Recorder());
         timer->SetInterval(25);
         EXPECT_TRUE(PumpUntil([&] { return t.ticks.size() >= 2; }));
         t.ticks.clear();
         timer->SetInterval(interval);
         return timer;
       }},
      {"enabled again after a pause", 40,
       [](ThreadedTimer& t, uint32_t interval) {
         auto timer = std::make_unique<TacThreadedTimer>(nullptr);
         timer->SetOnTimer(t.Recorder());
         timer->SetInterval(interval);
         EXPECT_TRUE(PumpUntil([&] { return t.ticks.size() >= 1; }));
         timer->SetEnabled(false);
         win::Sleep(interval / 2);
         ServeRealTime(std::chrono::milliseconds(60));
         t.ticks.clear();
         timer->SetEnabled(true);
         return timer;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ticks.clear();
    auto timer = c.start(*this, c.interval);
    const win::DWORD started = win::GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 3; }));
    timer.reset();
    EXPECT_EQ(ticks[0].at - started, c.interval);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].at - ticks[i - 1].at, c.interval) << i;
  }
}

TEST_F(ThreadedTimer, ATimerThatMayNotTickLeavesTheClockAlone) {
  gui::TComponent owner(nullptr);
  const struct {
    const char* name;
    std::function<std::unique_ptr<TacThreadedTimer>()> make;
  } cases[] = {
      {"new, without OnTimer", [] { return std::make_unique<TacThreadedTimer>(nullptr); }},
      {"owned, disabled", [&] { return std::make_unique<TCountingTimer>(&owner); }},
      {"disabled while waiting",
       [this] {
         auto timer = std::make_unique<TacThreadedTimer>(nullptr);
         timer->SetOnTimer(Recorder());
         timer->SetInterval(500);
         timer->SetEnabled(false);
         return timer;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto timer = c.make();
    const win::DWORD before = win::GetTickCount();
    // Far beyond the grace after which a waiting worker would move the clock to its deadline.
    ServeRealTime(std::chrono::milliseconds(150));
    EXPECT_EQ(win::GetTickCount(), before);
    EXPECT_TRUE(ticks.empty());
  }
}

TEST_F(ThreadedTimer, StoppingChangesSuspendTheWorkerAndANewValueResumesIt) {
  const struct {
    const char* name;
    std::function<void(TacThreadedTimer&, gui::TNotifyEvent)> stop, resume;
  } cases[] = {
      {"interval 0", [](TacThreadedTimer& t, gui::TNotifyEvent) { t.SetInterval(0); },
       [](TacThreadedTimer& t, gui::TNotifyEvent) { t.SetInterval(40); }},
      {"OnTimer cleared", [](TacThreadedTimer& t, gui::TNotifyEvent) { t.SetOnTimer(nullptr); },
       [](TacThreadedTimer& t, gui::TNotifyEvent e) { t.SetOnTimer(e); }},
      {"disabled", [](TacThreadedTimer& t, gui::TNotifyEvent) { t.SetEnabled(false); },
       [](TacThreadedTimer& t, gui::TNotifyEvent) { t.SetEnabled(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ticks.clear();
    auto timer = std::make_unique<TacThreadedTimer>(nullptr);
    timer->SetOnTimer(Recorder());
    timer->SetInterval(40);
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 2; }));
    c.stop(*timer, Recorder());
    EXPECT_TRUE(timer->Thread()->Suspended());
    IdleASecond();  // a tick already handed over may still arrive
    const size_t stopped = ticks.size();
    IdleASecond();
    EXPECT_EQ(ticks.size(), stopped);
    c.resume(*timer, Recorder());
    EXPECT_FALSE(timer->Thread()->Suspended());
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= stopped + 2; }));
  }
}

TEST_F(ThreadedTimer, ASuspendedTimerIsDestroyedCleanly) {
  auto timer = std::make_unique<TacThreadedTimer>(nullptr);
  timer->SetOnTimer(Recorder());
  // Suspended while its first wait is under way: the worker parks once that wait is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  timer->SetEnabled(false);
  // A loaded machine may take a while to run the worker up to its parking place.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!timer->Thread()->Suspended() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(timer->Thread()->Suspended());
  timer.reset();  // would hang here if the parked worker were not woken
  EXPECT_TRUE(ticks.empty());  // and the wait it parked after brings no tick
}

TEST_F(ThreadedTimer, OneMadeWhileTheApplicationTerminatesNeverTicks) {
  gui::Application->Terminate();
  auto timer = std::make_unique<TacThreadedTimer>(nullptr);
  EXPECT_EQ(timer->Thread(), nullptr);
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 0u);
  timer->SetOnTimer(Recorder());
  timer->SetInterval(20);
  timer->SetEnabled(true);
  EXPECT_EQ(timer->Thread(), nullptr);
  IdleASecond();
  EXPECT_TRUE(ticks.empty());
}

TEST_F(ThreadedTimer, TicksStopOnceTheApplicationTerminates) {
  auto timer = std::make_unique<TacThreadedTimer>(nullptr);
  timer->SetOnTimer(Recorder());
  timer->SetInterval(25);
  ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 2; }));
  gui::Application->Terminate();
  ASSERT_TRUE(PumpUntil([&] { return timer->Thread()->Finished(); }));
  const size_t last = ticks.size();
  IdleASecond();
  EXPECT_EQ(ticks.size(), last);
}

TEST_F(ThreadedTimer, AnOwnedTimerStartsDisabledAndTicksIntoDoTickOnceEnabled) {
  gui::TComponent owner(nullptr);
  auto timer = std::make_unique<TCountingTimer>(&owner);
  EXPECT_EQ(timer->TimerOwner(), &owner);
  EXPECT_FALSE(timer->Enabled());
  EXPECT_TRUE(timer->OnTimer());
  EXPECT_TRUE(timer->Thread()->Suspended());
  timer->SetInterval(30);
  IdleASecond();
  EXPECT_EQ(timer->Count, 0);
  timer->SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return timer->Count >= 3; }));
}

// A tick that raises stops its timer for good, before the failure goes to the application's
// exception handling, once: a report that serves the GUI thread a while (as a message box's
// loop does) gets no further tick, and the worker and the program go on.
TEST_F(ThreadedTimer, ATickThatRaisesStopsTheTimerAndIsReportedOnce) {
  for (const bool ownedTick : {false, true}) {
    SCOPED_TRACE(ownedTick ? "DoTick of an owned timer" : "OnTimer");
    std::unique_ptr<TacThreadedTimer> timer;
    int tries = 0;
    const auto fail = [&tries] {
      ++tries;
      throw gui::EOutOfResources("Out of system resources");
    };
    struct TFailingTimer : TacThreadedTimer {
      explicit TFailingTimer(std::function<void()> Fail) : TacThreadedTimer(nullptr, true), Fail(std::move(Fail)) {}
      void DoTick() override { Fail(); }
      std::function<void()> Fail;
    };
    if (ownedTick) {
      timer = std::make_unique<TFailingTimer>(fail);
      timer->SetEnabled(true);
    } else {
      timer = std::make_unique<TacThreadedTimer>(nullptr);
      timer->SetOnTimer([&fail](gui::TObject*) { fail(); });
    }
    std::vector<std::string> reports;
    int open = 0, deepest = 0;
    gui::Application->OnException = [&](gui::TObject* Sender, gui::Exception& E) {
      EXPECT_EQ(Sender, timer.get());
      reports.push_back(E.Message());
      deepest = std::max(deepest, ++open);
      ServeRealTime(std::chrono::milliseconds(100));
      --open;
    };
    timer->SetInterval(12);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
    IdleASecond();
    gui::Application->OnException = nullptr;
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(reports, std::vector<std::string>{"Out of system resources"});
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(timer->TickFailed());
    EXPECT_FALSE(timer->Enabled());
    // A failed timer stays stopped even when enabled again; it ends cleanly.
    timer->SetEnabled(true);
    IdleASecond();
    EXPECT_EQ(tries, 1);
    timer.reset();
  }
}

// A tick may free its own timer, and may raise after that: the worker it runs for ends by
// itself, and the failure is reported once with no sender (the timer is gone).
TEST_F(ThreadedTimer, ATickThatFreesItsTimerEndsItCleanlyRaisingOrNot) {
  for (const bool raises : {false, true}) {
    SCOPED_TRACE(raises ? "raises after" : "returns");
    auto* timer = new TacThreadedTimer(nullptr);
    bool ticked = false;
    timer->SetOnTimer([&](gui::TObject* Sender) {
      ticked = true;
      const bool raise = raises;  // this handler goes with the timer
      delete Sender;
      if (raise) throw gui::EOutOfResources("Out of system resources");
    });
    std::vector<gui::TObject*> senders;
    gui::Application->OnException = [&](gui::TObject* Sender, gui::Exception&) { senders.push_back(Sender); };
    timer->SetInterval(12);
    ASSERT_TRUE(PumpUntil([&] { return ticked; }));
    IdleASecond();
    gui::Application->OnException = nullptr;
    EXPECT_EQ(senders, raises ? std::vector<gui::TObject*>{nullptr} : std::vector<gui::TObject*>{});
  }
}

// A timer destroyed while its worker has handed a tick to the GUI thread ticks no more: the
// destruction, which serves the GUI thread's side while it waits for the worker, drops it.
TEST_F(ThreadedTimer, ATimerDestroyedWithATickHandedOverTicksNoMore) {
  std::mutex lock;
  std::condition_variable wake;
  bool handed = false;
  gui::SetWakeMainThread([&] {
    const std::lock_guard held(lock);
    handed = true;
    wake.notify_all();
  });
  struct TRestore {
    ~TRestore() { gui::SetWakeMainThread(nullptr); }
  } restore;
  auto timer = std::make_unique<TacThreadedTimer>(nullptr);
  timer->SetOnTimer(Recorder());
  timer->SetInterval(10);
  win::Sleep(1000);
  {
    std::unique_lock held(lock);
    ASSERT_TRUE(wake.wait_for(held, std::chrono::seconds(10), [&] { return handed; }));
  }
  timer.reset();
  EXPECT_TRUE(ticks.empty());
}

// A stored form sets every published value of the timer, its thread's priority included; a
// timer at the defaults writes none of them.
TEST_F(ThreadedTimer, AStoredFormSetsItsPublishedValues) {
  auto timer = std::make_unique<TacThreadedTimer>(nullptr);
  timer->SetName("Timer1");
  gui::TStringStream plain;
  plain.WriteComponent(timer.get());
  EXPECT_EQ(plain.DataString(), "object Timer1: TacThreadedTimer\nend\n");
  gui::TStringStream in("object Timer1: TacThreadedTimer\n  Enabled = False\n  Interval = 40\n"
                        "  ThreadPriority = tpHigher\nend\n");
  in.ReadComponent(timer.get());
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 40u);
  EXPECT_EQ(timer->ThreadPriority(), gui::tpHigher);
  EXPECT_EQ(timer->Thread()->Priority(), gui::tpHigher);
  gui::TStringStream out;
  out.WriteComponent(timer.get());
  EXPECT_EQ(out.DataString(), "object Timer1: TacThreadedTimer\n  Enabled = False\n  Interval = 40\n"
                              "  ThreadPriority = tpHigher\nend\n");
}

}  // namespace
}  // namespace skin
