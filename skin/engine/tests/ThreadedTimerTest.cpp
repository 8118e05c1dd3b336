// The threaded timer on the virtual clock: ticks made by its worker run on the GUI thread,
// one interval apart; changes suspend and resume the worker; destruction and a terminating
// application end it cleanly.
#include "skin/engine/ThreadedTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/kernel/Clock.h"

namespace skin {
namespace {

struct TTick {
  bool onGuiThread;
  win::DWORD at;
};

class ThreadedTimer : public gui::testing::HeadlessAppTest {
protected:
  // Serves the GUI thread's side of the ticks until Done holds; false after 10 s of real time.
  static bool PumpUntil(const std::function<bool()>& Done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      gui::CheckSynchronize(20);
    }
    return true;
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
  timer->SetOnTimer(Recorder());
  timer->SetInterval(50);
  ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 5; }));
  timer.reset();
  for (const TTick& t : ticks) EXPECT_TRUE(t.onGuiThread);
  // The wait under way when the interval changed keeps its time-out; the next ones use 50 ms.
  for (size_t i = 2; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].at - ticks[i - 1].at, 50u) << i;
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

// A descendant made by the owning constructor with its tick assigned.
class TCountingTimer : public TacThreadedTimer {
public:
  explicit TCountingTimer(gui::TComponent* AOwner) : TacThreadedTimer(AOwner, true) {}
  int Count = 0;

protected:
  void DoTick() override { ++Count; }
};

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

}  // namespace
}  // namespace skin
