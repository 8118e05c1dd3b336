/*
 * Keeps each thread's timers as entries in its ThreadQueue and works out when the next one is due.
 * Setting a timer updates the matching entry or appends one, moves its due time and wakes message
 * waiters. An entry with an action is a system timer and is looked up apart from user timers, so
 * one window and id can name one of each. SetTimer and KillTimer take the system lock, while
 * SetSystemTimer and KillSystemTimer rely on their caller for it.
 */
#include "platform/win/user/Timers.h"

#include <algorithm>

#include "platform/win/kernel/ClockWait.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Internal.h"

namespace win {
namespace detail {
namespace {

// Thread timers get ids from here; the window manager's own timers use ids above it.
constexpr uintptr_t kFirstThreadTimerId = 0x7FFF;

// Due times are in microseconds, so 10 ms is now + 10000. Widening first keeps large intervals
// from overflowing 32 bits.
uint64_t DueAfter(UINT intervalMs) { return clock::NowUs() + uint64_t(intervalMs) * 1000; }

std::vector<Timer>::iterator FindTimer(ThreadQueue& queue, HWND hwnd, uintptr_t id, bool system) {
  return std::find_if(queue.timers.begin(), queue.timers.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && bool(t.action) == system;
  });
}

}  // namespace

// Goes through the queues of other threads too and drops user and system timers alike.
void KillWindowTimers(HWND hwnd) {
  ForEachQueue([&](ThreadQueue& queue) {
    auto& timers = queue.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
  });
}

uint64_t NextTimerDue(const ThreadQueue& queue, HWND filter) {
  uint64_t next = kForever;
  // System timers count even when the filter names another window; thread timers, having no
  // window, count only without a filter.
  for (const Timer& t : queue.timers)
    if (!filter || t.hwnd == filter || t.action) next = std::min(next, t.dueUs);
  return next;
}

void SetSystemTimer(HWND hwnd, uintptr_t id, UINT intervalMs, std::function<void()> action) {
  ThreadQueue& queue = CurrentQueue();
  auto it = FindTimer(queue, hwnd, id, true);
  if (it == queue.timers.end()) it = queue.timers.insert(queue.timers.end(), Timer{hwnd, id, 0, 0, nullptr, {}});
  it->intervalMs = intervalMs;
  it->dueUs = DueAfter(intervalMs);
  it->action = std::move(action);
  WakeMessageWaiters();
}

void KillSystemTimer(HWND hwnd, uintptr_t id) {
  ThreadQueue& queue = CurrentQueue();
  auto it = FindTimer(queue, hwnd, id, true);
  if (it != queue.timers.end()) queue.timers.erase(it);
}

}  // namespace detail

uint64_t NextDueTimerUs() {
  auto lock = detail::LockSystem();
  return detail::NextTimerDue(detail::CurrentQueue(), nullptr);
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc) {
  using namespace detail;
  elapseMs = std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto lock = LockSystem();
  ThreadQueue& queue = CurrentQueue();
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    // The timer goes into the calling thread's queue, so that thread must own the window.
    if (w->thread != GetCurrentThreadId()) return SetLastError(ERROR_ACCESS_DENIED), 0;
  } else if (id == 0 || FindTimer(queue, nullptr, id, false) == queue.timers.end()) {
    // A new thread timer: pick an id no thread timer uses.
    id = kFirstThreadTimerId;
    while (FindTimer(queue, nullptr, id, false) != queue.timers.end()) ++id;
  }
  auto it = FindTimer(queue, hwnd, id, false);
  if (it == queue.timers.end()) it = queue.timers.insert(queue.timers.end(), Timer{hwnd, id, 0, 0, nullptr, {}});
  it->intervalMs = elapseMs;
  it->dueUs = DueAfter(elapseMs);
  it->proc = proc;
  WakeMessageWaiters();
  // Zero means failure, so a window timer with id 0 reports 1, though it stays stored under 0 and
  // KillTimer needs 0.
  return hwnd && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, uintptr_t id) {
  auto lock = detail::LockSystem();
  auto& queue = detail::CurrentQueue();
  auto it = detail::FindTimer(queue, hwnd, id, false);
  if (it == queue.timers.end()) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  queue.timers.erase(it);
  return TRUE;
}

}  // namespace win
