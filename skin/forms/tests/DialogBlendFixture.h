#pragma once
// Dialogs dragged by their title with the manager's blend on moving on: the pictures of the
// layered windows are recorded, and the ticks of the blend's timer thread reach the test's
// thread through the application's window.
#include <functional>
#include <utility>

#include "platform/gui/forms/Forms.h"
#include "skin/engine/tests/LayeredRecorder.h"
#include "skin/forms/MoveBlend.h"
#include "skin/forms/tests/DialogInputFixture.h"

namespace skin::testing {

class DialogBlendTest : public DialogInputTest {
protected:
  explicit DialogBlendTest(kit::TSkin Skin = kit::FullSkin()) : DialogInputTest(std::move(Skin)) {
    gui::Application->Handle();
  }
  void BlendOn(uint8_t Value) {
    TacBlendOnMoving* blend = manager->AnimEffects()->BlendOnMoving();
    blend->SetActive(true);
    blend->SetBlendValue(Value);
  }

  // Presses at From and drags: the hand moves to To at the first fading step of Faded's
  // picture and lets go once that shows 245 or less. Watch hears each picture of Faded until then.
  void DragWhileFading(win::HWND Faded, win::POINT From, win::POINT To,
                       const std::function<void(const TLayeredShot&)>& Watch) {
    recorder.Clear();
    bool moved = false, released = false;
    recorder.OnShot = [&](const TLayeredShot& Shot) {
      if (Shot.Wnd != Faded || released) return;
      Watch(Shot);
      // The hand moves once the move loop runs (the timer's first fading step).
      if (Shot.Alpha == 255) return;
      if (!moved) {
        moved = true;
        QueueMouse(display::InputEvent::MouseMove, To);
      }
      if (Shot.Alpha > 245) return;
      released = true;
      QueueMouse(display::InputEvent::ButtonUp, To);
    };
    session.AdvanceTime(1000);
    QueueMouse(display::InputEvent::MouseMove, From);
    QueueMouse(display::InputEvent::ButtonDown, From);
    EXPECT_TRUE(ServeTicksUntil(session, [&] { return released; }));
    session.PumpUntilIdle();
    recorder.OnShot = nullptr;
  }

  TLayeredRecorder recorder{session.Display()};
};

}  // namespace skin::testing
