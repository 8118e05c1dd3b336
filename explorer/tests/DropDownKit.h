#pragma once
// Input for a drop-down's own message loop: mouse input queued without being handled, and
// steps run one by one inside the loop while the list is open.
#include <functional>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Timers.h"

namespace vet::testing {

// Queues mouse input without handling it, for the drop-down's loop to take.
inline void QueueMouse(display::InputEvent::Kind Kind, win::POINT Screen) {
  display::InputEvent e;
  e.kind = Kind;
  e.pt = Screen;
  win::DeliverInput(e);
}
inline void QueueMove(win::POINT Screen) { QueueMouse(display::InputEvent::MouseMove, Screen); }

// The steps Script runs and the timer that runs them.
struct TScriptState {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  uintptr_t timer = 0;
};
inline TScriptState& ScriptState() {
  static TScriptState state;
  return state;
}

// Drops the steps not run yet (the list closed before them).
inline void EndScript() {
  TScriptState& state = ScriptState();
  if (state.timer) win::KillTimer(nullptr, state.timer);
  state = {};
}

// Runs the steps one per tick of a 10 ms thread timer, so that each piece of input is routed
// only after the drop-down's loop handled the one before (a drag needs the capture its press
// takes), and a step can look at the list while it is open.
inline void Script(std::vector<std::function<void()>> Steps) {
  EndScript();
  TScriptState& state = ScriptState();
  state.steps = std::move(Steps);
  state.timer = win::SetTimer(nullptr, 0, 10, [](win::HWND, win::UINT, uintptr_t, win::DWORD) {
    TScriptState& state = ScriptState();
    if (state.next < state.steps.size()) state.steps[state.next++]();
    if (state.next >= state.steps.size()) EndScript();
  });
}

}  // namespace vet::testing
