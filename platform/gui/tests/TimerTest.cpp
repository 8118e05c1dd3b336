/*
 * Checks timers against a session clock that is moved by hand, so tick counts are exact and
 * nothing waits in real time. Two tests drive a bare TTimer through its setters; the last one
 * takes a timer that came with its form and counts ticks through the form's published handler.
 */
#include "platform/gui/rtl/Timer.h"

#include <gtest/gtest.h>

#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

class TTimerTestForm : public TForm {
  QUORVEX_CLASS(TTimerTestForm, TForm)

public:
  using TForm::TForm;
  TTimer* Timer1 = nullptr;
  int Ticks = 0;
  void Timer1Timer(TObject*) { ++Ticks; }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Timer1), QUORVEX_METHOD(Timer1Timer))
};

using Timer = GuiTest;

TEST_F(Timer, TicksOnTheClockWhileEnabledWithAnIntervalAndAHandler) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(100);
  session.AdvanceTime(500);  // no handler, no timer
  timer.SetOnTimer([&](TObject* Sender) {
    EXPECT_EQ(Sender, &timer);
    ++ticks;
  });
  // Ticks fall at 100, 200 and 300 ms, counted from the handler's arrival; the 500 ms before it
  // leave nothing to catch up.
  session.AdvanceTime(350);
  EXPECT_EQ(ticks, 3);
  timer.SetEnabled(false);
  session.AdvanceTime(300);
  EXPECT_EQ(ticks, 3);
  timer.SetInterval(50);
  timer.SetEnabled(true);
  session.AdvanceTime(100);
  EXPECT_EQ(ticks, 5);
  // An interval of 0 stops the timer although it is still enabled.
  timer.SetInterval(0);
  session.AdvanceTime(500);
  EXPECT_EQ(ticks, 5);
}

TEST_F(Timer, AnExceptionInOnTimerIsShownAndTheTimerGoesOn) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(100);
  timer.SetOnTimer([&](TObject*) {
    if (++ticks == 1) throw Exception("Tick failed");
  });
  win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(win::IDOK); });
  session.AdvanceTime(250);
  EXPECT_EQ(ticks, 2);
  ASSERT_EQ(win::ShownDialogs().size(), 1u);
  // The exception's message has no full stop; the dialog adds it.
  EXPECT_EQ(win::ShownDialogs()[0].Text, "Tick failed.");
}

TEST_F(Timer, ADescribedTimerKeepsItsPropertiesAndHandler) {
  auto* form = NewForm<TTimerTestForm>(Application);
  ASSERT_NE(form->Timer1, nullptr);
  EXPECT_EQ(form->Timer1->Interval(), 100u);
  EXPECT_FALSE(form->Timer1->Enabled());
  session.AdvanceTime(300);
  EXPECT_EQ(form->Ticks, 0);
  form->Timer1->SetEnabled(true);
  session.AdvanceTime(300);
  EXPECT_EQ(form->Ticks, 3);
}

}  // namespace
}  // namespace gui::testing
