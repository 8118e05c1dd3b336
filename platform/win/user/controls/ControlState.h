#pragma once
// Internal: a control's own record, made on WM_NCCREATE, kept in the data slot of the
// system controls' extra bytes and released with the window's record: after the last call
// for the window returns, so that control code after a send that destroyed the control
// still finds its record.
// A control's helpers live in a namespace named for it (win::button, win::listview, ...) or,
// where detail shares them with its painting, carry its name (TrackStyle, kTabInput), so that
// sources compiled as one unit keep their State, Paint and message tables apart.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowHold.h"

namespace win::detail {

// The window's style bits (GWL_STYLE), which the controls consult for their options.
inline DWORD ControlStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// The index of the entry (an item, a tab, a button) its `serial` names, -1 when it went: what a
// parent's answer to a notification may have moved or deleted is found again by it.
template <class Entries>
int IndexOfSerial(const Entries& entries, uint64_t serial) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].serial == serial) return int(i);
  return -1;
}

template <class State>
State* ControlState(HWND hwnd) {
  return reinterpret_cast<State*>(HeldWindowLong(hwnd, kControlDataSlot));
}

// How many control records are alive in the process: each goes with its window, so the count
// returns to where it was once the windows made meanwhile are gone.
inline std::atomic<long>& LiveControlStates() {
  static std::atomic<long> count{0};
  return count;
}

// Makes the record on WM_NCCREATE and hands it at once to the window's record, which
// releases it once however the window goes: destroyed (whatever its procedures do with
// WM_NCDESTROY), refused at creation, or left by a thread that ended.
template <class State>
State* TrackControlState(HWND hwnd, UINT message) {
  if (message != WM_NCCREATE) return nullptr;
  auto* state = new State();
  ++LiveControlStates();
  const auto release = [state] {
    delete state;
    --LiveControlStates();
  };
  if (!ReleaseWithWindow(hwnd, release)) {
    release();
    return nullptr;
  }
  SetWindowLongPtrW(hwnd, kControlDataSlot, reinterpret_cast<LONG_PTR>(state));
  return state;
}

}  // namespace win::detail
