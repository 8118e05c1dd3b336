// Blend on moving: a skinned form dragged by its caption through the system's move loop with
// injected mouse input, its alpha read at every step on the virtual clock, and the form after
// the drag.
#include <algorithm>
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
    bool released = false;
    recorder.OnShot = [&](const TLayeredShot& Shot) {
      if (Shot.Wnd != wnd || released || !Until || Shot.Alpha > *Until) return;
      released = true;
      Queue(display::InputEvent::ButtonUp, to);
    };
    session.AdvanceTime(1000);
    Queue(display::InputEvent::MouseMove, from);
    Queue(display::InputEvent::ButtonDown, from);
    Queue(display::InputEvent::MouseMove, to);
    if (!Until) Queue(display::InputEvent::ButtonUp, to);
    session.PumpUntilIdle();
    recorder.OnShot = nullptr;
    return recorder.Of(wnd);
  }
  static std::vector<int> AlphasOf(const std::vector<TLayeredShot>& Shots) {
    std::vector<int> alphas;
    for (const TLayeredShot& s : Shots) alphas.push_back(s.Alpha);
    return alphas;
  }
  void Blend(int Value, int Time) {
    TacBlendOnMoving* blend = manager->AnimEffects()->BlendOnMoving();
    blend->SetActive(true);
    blend->SetBlendValue(uint8_t(Value));
    blend->SetTime(uint16_t(Time));
  }

  TLayeredRecorder recorder{session.Display()};
};

TEST_F(BlendOnMoving, TheFormFadesByItsStepEveryTwelveMillisecondsWhileDraggedAndComesBackOpaque) {
  const struct {
    const char* name;
    int value, time;
    std::vector<int> head;  // the first alphas the form shows
    int last;               // where the fade stops
  } cases[] = {
      {"170 over 1000 ms: steps of 1", 170, 1000, {255, 254, 253, 252, 251}, 170},
      {"12 ms or less jumps", 170, 12, {255, 170}, 170},
      {"a step that misses 0 stops at 0", 0, 120, {255, 229, 203, 177}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Blend(c.value, c.time);
    gui::TForm* form = RecordedForm(gui::bsSizeable);
    const win::RECT before = Bounds(form);
    // Let go once the fade has shown its last alpha twice (it stays there).
    std::vector<TLayeredShot> shots = DragCaption(form, c.last);
    // From the first step on (the form turned layered at 255 as the drag began).
    auto first = std::find_if(shots.begin() + 1, shots.end(), [&](const TLayeredShot& s) { return s.At != shots[0].At; });
    shots.erase(shots.begin(), first);
    const std::vector<int> alphas = AlphasOf(shots);
    ASSERT_GE(alphas.size(), c.head.size()) << ::testing::PrintToString(alphas);
    EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.begin() + long(c.head.size())), c.head);
    for (size_t i = 1; i < alphas.size(); ++i) {
      if (c.time == 1000) EXPECT_EQ(alphas[i - 1] - alphas[i], 1) << i;
      EXPECT_EQ(shots[i].At - shots[i - 1].At, 12u) << i;
    }
    EXPECT_EQ(alphas.back(), c.last);
    // Moved by the drag, and opaque again.
    EXPECT_EQ(Bounds(form).left, before.left + 40);
    EXPECT_EQ(Bounds(form).top, before.top + 30);
    EXPECT_FALSE(win::GetWindowLongA(form->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
    EXPECT_EQ(ProviderOf(form)->FAnimTimer, nullptr);
    EXPECT_FALSE(ProviderOf(form)->FFormFlags & ffBlendOnMoving);
    delete form;
  }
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
  ASSERT_GE(alphas.size(), 5u);
  EXPECT_EQ(std::vector<int>(alphas.end() - 5, alphas.end()), (std::vector<int>{200, 199, 198, 197, 196}));
  win::BYTE alpha = 0;
  ASSERT_TRUE(win::GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 200);
}

}  // namespace
}  // namespace skin::testing
