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

// Runs the steps one per tick of a 10 ms thread timer, so that each piece of input is routed
// only after the drop-down's loop handled the one before (a drag needs the capture its press
// takes), and a step can look at the list while it is open.
inline void Script(std::vector<std::function<void()>> Steps) {
  static std::vector<std::function<void()>> steps;
  static size_t next;
  steps = std::move(Steps);
  next = 0;
  win::SetTimer(nullptr, 0, 10, [](win::HWND, win::UINT, uintptr_t Id, win::DWORD) {
    if (next < steps.size()) steps[next++]();
    if (next >= steps.size()) win::KillTimer(nullptr, Id);
  });
}

}  // namespace vet::testing
