// The window-message timer of the skin: a tick that raises stops it and is reported once; a
// tick may free the timer it runs for, raising after that or not.
#include "skin/engine/animations/TickGuard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/tests/HeadlessApp.h"

namespace skin {
namespace {

using SkinTimer = gui::testing::HeadlessAppTest;

TEST_F(SkinTimer, ATickThatRaisesStopsItForGoodAndIsReportedOnce) {
  TacSkinTimer timer(nullptr);
  int tries = 0;
  timer.SetInterval(10);
  timer.SetOnTimer([&](gui::TObject*) {
    ++tries;
    throw gui::EOutOfResources("Out of system resources");
  });
  std::vector<gui::TObject*> senders;
  gui::Application->OnException = [&](gui::TObject* Sender, gui::Exception&) { senders.push_back(Sender); };
  session.AdvanceTime(100);
  timer.SetEnabled(true);
  session.AdvanceTime(100);
  gui::Application->OnException = nullptr;
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(senders, std::vector<gui::TObject*>{&timer});
  EXPECT_TRUE(timer.TickFailed());
}

TEST_F(SkinTimer, ATickThatFreesItsTimerRaisingOrNotTouchesNothingFreed) {
  for (const bool raises : {false, true}) {
    SCOPED_TRACE(raises ? "raises after" : "returns");
    auto* timer = new TacSkinTimer(nullptr);
    int ticks = 0;
    timer->SetInterval(10);
    timer->SetOnTimer([&](gui::TObject* Sender) {
      ++ticks;
      const bool raise = raises;  // this handler goes with the timer
      delete Sender;
      if (raise) throw gui::EOutOfResources("Out of system resources");
    });
    std::vector<gui::TObject*> senders;
    gui::Application->OnException = [&](gui::TObject* Sender, gui::Exception&) { senders.push_back(Sender); };
    session.AdvanceTime(100);
    gui::Application->OnException = nullptr;
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(senders, raises ? std::vector<gui::TObject*>{nullptr} : std::vector<gui::TObject*>{});
  }
}

}  // namespace
}  // namespace skin
