#pragma once
// Mouse input queued on the headless display as a user's hand gives it, for windows worked
// through their window procedures (skinned forms and dialogs).
#include "platform/display/Headless.h"
#include "platform/win/user/Input.h"

namespace skin::testing {

inline void QueueMouse(display::InputEvent::Kind Kind, win::POINT At, int Button = 0) {
  display::InputEvent e;
  e.kind = Kind;
  e.pt = At;
  e.button = uint8_t(Button);
  win::DeliverInput(e);
}

// Press at From, move through To, release there: queued at once, so that a move loop started
// by the press finds the rest waiting.
inline void DragOn(display::HeadlessSession& Session, win::POINT From, win::POINT To, int Button = 0) {
  // Apart in time from the click before, so that the press is no double-click.
  Session.AdvanceTime(1000);
  QueueMouse(display::InputEvent::MouseMove, From);
  QueueMouse(display::InputEvent::ButtonDown, From, Button);
  QueueMouse(display::InputEvent::MouseMove, {(From.x + To.x) / 2, (From.y + To.y) / 2});
  QueueMouse(display::InputEvent::MouseMove, To);
  QueueMouse(display::InputEvent::ButtonUp, To, Button);
  Session.PumpUntilIdle();
}

inline void DoubleClickOn(display::HeadlessSession& Session, win::POINT At) {
  Session.AdvanceTime(1000);
  for (int i = 0; i < 2; ++i) {
    QueueMouse(display::InputEvent::MouseMove, At);
    QueueMouse(display::InputEvent::ButtonDown, At);
    QueueMouse(display::InputEvent::ButtonUp, At);
  }
  Session.PumpUntilIdle();
}

}  // namespace skin::testing
