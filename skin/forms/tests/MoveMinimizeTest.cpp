// Blend on moving: a skinned form dragged by its caption through the system's move loop with
// injected mouse input, its alpha read at every step on the virtual clock, and the form after
// the drag.
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/win/user/Window.h"
#include "skin/engine/tests/LayeredRecorder.h"
#include "skin/forms/MoveBlend.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

class BlendOnMoving : public FormProcTest {
protected:
  BlendOnMoving() {
    // Ticks of the blend's timer thread reach the form's thread through the application's window.
    gui::Application->Handle();
  }

  // Presses on the caption and moves; the button is let go once the form showed Until (or
  // at once when Until is none); answers the form's alphas, one a step, and their moments.
  std::vector<TLayeredShot> DragCaption(gui::TForm* Form, std::optional<int> Until, int Dx = 40, int Dy = 30) {
    const win::POINT from = At(Form, 150, 12), to{from.x + Dx, from.y + Dy};
    const win::HWND wnd = Form->Handle();
    recorder.Clear();
    bool moved = false, released = false;
    session.AdvanceTime(1000);
    // The drag's steps come later than its start (when the form may pass through other alphas):
    // the hand moves at the first of them and lets go once the form showed Until.
    const win::DWORD start = win::GetTickCount();
    recorder.OnShot = [&](const TLayeredShot& Shot) {
      if (Shot.Wnd != wnd || released || !Until || Shot.At == start) return;
      if (!moved) {
        moved = true;
        Queue(display::InputEvent::MouseMove, to);
      }
      if (Shot.Alpha > *Until) return;
      released = true;
      Queue(display::InputEvent::ButtonUp, to);
    };
    Queue(display::InputEvent::MouseMove, from);
    Queue(display::InputEvent::ButtonDown, from);
    if (!Until) {
      Queue(display::InputEvent::MouseMove, to);
      Queue(display::InputEvent::ButtonUp, to);
    }
    session.PumpUntilIdle();
    recorder.OnShot = nullptr;
    return recorder.Of(wnd);
  }
  void Blend(int Value, int Time) {
    TacBlendOnMoving* blend = manager->AnimEffects()->BlendOnMoving();
    blend->SetActive(true);
    blend->SetBlendValue(uint8_t(Value));
    blend->SetTime(uint16_t(Time));
  }

  TLayeredRecorder recorder{session.Display()};
};

TEST_F(BlendOnMoving, TheFormFadesOneStepEveryTwelveMillisecondsOfTheDrag) {
  const struct {
    int value, time, until;
    std::vector<int> alphas;  // shown by the timer's steps, the first 12 ms into the drag
  } cases[] = {
      {170, 1000, 250, {255, 254, 253, 252, 251, 250}},  // 85 over 1000 / 12 steps: 1 a step
      {170, 240, 203, {255, 251, 247, 243, 239, 235, 231, 227, 223, 219, 215, 211, 207, 203}},  // 85 / 20 = 4.25: 4
      {170, 12, 170, {255, 170}},  // one step or less: the whole way at once
      {170, 0, 170, {255, 170}},
      {100, 1, 100, {255, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " over " << c.time << " ms");
    Blend(c.value, c.time);
    gui::TForm* form = RecordedForm(gui::bsSizeable);
    const win::DWORD start = win::GetTickCount() + 1000;  // DragCaption lets a second pass first
    const std::vector<TLayeredShot> shots = DragCaption(form, c.until);
    std::vector<TLayeredShot> steps;
    std::copy_if(shots.begin(), shots.end(), std::back_inserter(steps), [&](const TLayeredShot& s) { return s.At > start; });
    ASSERT_GE(steps.size(), c.alphas.size()) << ::testing::PrintToString(AlphasOf(steps));
    steps.resize(c.alphas.size());
    EXPECT_EQ(AlphasOf(steps), c.alphas);
    for (size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(steps[i].At - (i ? steps[i - 1].At : start), 12u) << i;
    delete form;
  }
}

TEST_F(BlendOnMoving, AStepThatMissesZeroStopsAtZeroWithoutWrappingAround) {
  Blend(0, 120);  // (255 - 0) / 10 = 25.5, a step of 26
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  const std::vector<TLayeredShot> shots = DragCaption(form, 0);
  const std::vector<int> alphas = AlphasOf(shots);
  ASSERT_GE(alphas.size(), 3u);
  for (size_t i = alphas.size() - 3; i < alphas.size(); ++i) EXPECT_EQ(shots[i].At - shots[i - 1].At, 12u) << i;
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]) << i;
  EXPECT_EQ(std::vector<int>(alphas.end() - 3, alphas.end()), (std::vector<int>{47, 21, 0}));
  // Opaque again and without its timer once the drag ended.
  EXPECT_FALSE(win::GetWindowLongA(form->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
  EXPECT_EQ(ProviderOf(form)->FAnimTimer, nullptr);
}

TEST_F(BlendOnMoving, WithoutAllowBlendOnMovingTheDraggedFormStaysOpaque) {
  Blend(170, 1000);
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  ProviderOf(form)->SetAllowBlendOnMoving(false);
  const win::RECT before = Bounds(form);
  const std::vector<TLayeredShot> shots = DragCaption(form, std::nullopt);
  for (const TLayeredShot& s : shots) EXPECT_EQ(s.Alpha, 255);
  EXPECT_EQ(Bounds(form).left, before.left + 40);
}

TEST_F(BlendOnMoving, AFormWithItsOwnAlphaFadesFromItAndGetsItBack) {
  Blend(170, 1000);
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  form->SetAlphaBlend(true);
  form->SetAlphaBlendValue(200);
  session.PumpUntilIdle();
  const std::vector<int> alphas = AlphasOf(DragCaption(form, 196));
  // From the form's own 200 down by one a step; the 196 shows no more, as the drag ends at once.
  ASSERT_GE(alphas.size(), 5u);
  EXPECT_EQ(std::vector<int>(alphas.end() - 5, alphas.end()), (std::vector<int>{200, 199, 198, 197, 200}));
  win::BYTE alpha = 0;
  ASSERT_TRUE(win::GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 200);
}

}  // namespace
}  // namespace skin::testing
