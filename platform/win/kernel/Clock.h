#pragma once
// The one clock behind tick counts, multimedia time, the performance counter, Sleep,
// timed waits and window timers. It runs in real time, or in virtual time, where it
// stands still until a thread would wait: Sleep and waits then move it forward instead
// of blocking, so delays, animations and repeating timers run instantly and in a fixed
// order.
#include <cstdint>

#include "platform/win/Types.h"

namespace win {

inline constexpr DWORD INFINITE = 0xFFFFFFFF;

DWORD GetTickCount();
uint64_t GetTickCount64();
DWORD timeGetTime();
void Sleep(DWORD milliseconds);

using MMRESULT = UINT;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;
MMRESULT timeBeginPeriod(UINT periodMs);
// TIMERR_NOCANDO for a period that was not begun.
MMRESULT timeEndPeriod(UINT periodMs);
// The finest resolution asked for and not given back; 0 when none is.
UINT ActiveTimerPeriod();

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  int64_t QuadPart;
};
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);  // 1 MHz

namespace clock {

// Microseconds since an arbitrary start, monotonic across switches between modes.
uint64_t NowUs();

// Switches between real and virtual time. Virtual time starts where the clock stands.
void SetVirtual(bool on);
bool IsVirtual();

// Virtual time only: moves the clock to `us` (never backwards) and wakes every waiter
// whose deadline has come.
void AdvanceTo(uint64_t us);

}  // namespace clock
}  // namespace win
