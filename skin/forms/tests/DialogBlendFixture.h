#pragma once
// Dialogs dragged by their title with the manager's blend on moving on: the pictures of the
// layered windows are recorded, and the ticks of the blend's timer thread reach the test's
// thread through the application's window.
#include <utility>

#include "platform/gui/Forms.h"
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

  TLayeredRecorder recorder{session.Display()};
};

}  // namespace skin::testing
