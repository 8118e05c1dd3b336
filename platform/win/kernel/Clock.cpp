#include "platform/win/kernel/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "platform/win/kernel/ClockWait.h"

namespace win {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How long, in real time, a virtual-time wait that another thread may end waits for it
// before the waiter moves the clock on by itself.
constexpr auto kPeerGrace = std::chrono::milliseconds(20);

uint64_t RealUs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count());
}

// Real time reads RealUs() + realOffset; virtual time reads virtualNow. Switching keeps
// the reading continuous, so time never runs backwards.
std::atomic<bool> isVirtual{false};
std::atomic<uint64_t> virtualNow{0};
std::atomic<int64_t> realOffset{0};

}  // namespace

namespace clock {

uint64_t NowUs() {
  return isVirtual.load(std::memory_order_acquire) ? virtualNow.load(std::memory_order_acquire)
                                                   : uint64_t(int64_t(RealUs()) + realOffset.load());
}

bool IsVirtual() { return isVirtual.load(std::memory_order_acquire); }

void SetVirtual(bool on) {
  auto lock = detail::LockSystem();
  if (on == IsVirtual()) return;
  if (on) {
    virtualNow.store(NowUs());
    isVirtual.store(true, std::memory_order_release);
  } else {
    realOffset.store(int64_t(virtualNow.load()) - int64_t(RealUs()));
    isVirtual.store(false, std::memory_order_release);
  }
  detail::WakeWaiters();
}

void AdvanceTo(uint64_t us) {
  if (!IsVirtual()) return;
  uint64_t now = virtualNow.load();
  while (us > now && !virtualNow.compare_exchange_weak(now, us)) {
  }
  detail::WakeWaiters();
}

}  // namespace clock

namespace detail {

uint64_t DeadlineAfter(DWORD timeoutMs) {
  return timeoutMs == INFINITE ? kForever : clock::NowUs() + uint64_t(timeoutMs) * 1000;
}

bool WaitRealUntil(SystemGuard& lock, uint64_t deadlineUs, std::condition_variable& signal, bool (*ready)(void*),
                   void* context) {
  while (!ready(context)) {
    if (clock::IsVirtual()) return WaitVirtualUntil(lock, deadlineUs, WaitKind::Peer, signal, ready, context);
    if (deadlineUs == kForever) {
      signal.wait(lock);
      continue;
    }
    const uint64_t now = clock::NowUs();
    if (now >= deadlineUs) return false;
    signal.wait_for(lock, std::chrono::microseconds(deadlineUs - now));
  }
  return true;
}

bool WaitVirtualUntil(SystemGuard& lock, uint64_t deadlineUs, WaitKind kind, std::condition_variable& signal,
                      bool (*ready)(void*), void* context) {
  if (deadlineUs == kForever) {
    while (!ready(context)) signal.wait(lock);
    return true;
  }
  if (kind == WaitKind::Peer) {
    // ready() grants what it finds (an auto-reset event resets), so a true answer is never
    // asked for a second time: the second would find the event taken by the first.
    const auto graceEnd = SteadyClock::now() + kPeerGrace;
    bool done = ready(context);
    while (!done && clock::NowUs() < deadlineUs && signal.wait_until(lock, graceEnd) != std::cv_status::timeout)
      done = ready(context);
    if (done || ready(context)) return true;
  }
  if (clock::NowUs() < deadlineUs) {
    lock.unlock();
    clock::AdvanceTo(deadlineUs);
    lock.lock();
  }
  return ready(context);
}

}  // namespace detail

DWORD GetTickCount() { return DWORD(GetTickCount64()); }
uint64_t GetTickCount64() { return clock::NowUs() / 1000; }
DWORD timeGetTime() { return GetTickCount(); }

void Sleep(DWORD milliseconds) {
  if (clock::IsVirtual() && milliseconds != INFINITE) {
    clock::AdvanceTo(clock::NowUs() + uint64_t(milliseconds) * 1000);
    std::this_thread::yield();
    return;
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  auto lock = detail::LockSystem();
  detail::WaitUntil(lock, detail::DeadlineAfter(milliseconds), detail::WaitKind::SelfTimed, [] { return false; });
}

namespace {
std::mutex periodLock;
std::multiset<UINT> periods;  // the resolutions asked for and not given back
}  // namespace

MMRESULT timeBeginPeriod(UINT periodMs) {
  if (periodMs == 0) return TIMERR_NOCANDO;
  std::lock_guard lock(periodLock);
  periods.insert(periodMs);
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT periodMs) {
  std::lock_guard lock(periodLock);
  const auto it = periods.find(periodMs);
  if (it == periods.end()) return TIMERR_NOCANDO;
  periods.erase(it);
  return TIMERR_NOERROR;
}

UINT ActiveTimerPeriod() {
  std::lock_guard lock(periodLock);
  return periods.empty() ? 0 : *periods.begin();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = int64_t(clock::NowUs());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1'000'000;
  return TRUE;
}

}  // namespace win
