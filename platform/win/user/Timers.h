#pragma once
// Window and thread timers. WM_TIMER is not queued: like WM_PAINT it is made when a
// thread looks for messages and has nothing else, for the timer that is most overdue,
// and a timer that fell behind fires once, not once per missed period. Timers run on the
// one clock, so under virtual time they fire in clock order without real waiting.
#include "platform/win/Types.h"

namespace win {

using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);
inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// With a window: replaces that window's timer `id` and returns nonzero. Without one (a
// thread timer): returns a new id, or reuses `id` when it names an existing thread timer.
// The interval is clamped to USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, uintptr_t id);

}  // namespace win
