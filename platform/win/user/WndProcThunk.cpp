// Window procedures bound to data. Each slot has its own real function, generated at
// compile time, that forwards to the slot's (fn, data); handing out a slot hands out that
// function's address, so thunks are ordinary, distinct, callable WNDPROC values and no
// code is generated at run time.
#include <array>
#include <utility>
#include <vector>

#include "platform/win/kernel/SystemLock.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"

namespace win {
namespace {

constexpr size_t kThunks = 4096;

// A slot in use either calls fn(data, ...) or, once its owner went while a window still
// called it, forwards to `next` until `window` is freed. The freeing, not a WM_NCDESTROY
// passing through the thunk, gives it back: a procedure over it may keep that message, take
// the thunk out of the chain, or send it to a window that lives on.
struct Slot {
  WndProcThunkFn fn = nullptr;
  void* data = nullptr;
  bool forwarding = false;
  WNDPROC next = nullptr;
  HWND window = nullptr;
};
std::array<Slot, kThunks> slots;
size_t forwardingSlots = 0;  // so that freeing a window costs no look through the pool

std::vector<size_t>& FreeSlots() {
  static std::vector<size_t> free = [] {
    std::vector<size_t> all(kThunks);
    for (size_t i = 0; i < kThunks; ++i) all[i] = kThunks - 1 - i;
    return all;
  }();
  return free;
}

void Release(size_t index) {
  forwardingSlots -= slots[index].forwarding;
  slots[index] = {};
  FreeSlots().push_back(index);
}

template <size_t I>
LRESULT Trampoline(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Slot slot = slots[I];  // read once: what is called may free or reuse it
  if (slot.forwarding)
    return slot.next ? CallWindowProcA(slot.next, hwnd, message, wParam, lParam)
                     : DefWindowProcA(hwnd, message, wParam, lParam);
  return slot.fn ? slot.fn(slot.data, hwnd, message, wParam, lParam) : 0;
}

template <size_t... I>
constexpr std::array<WNDPROC, kThunks> MakeTrampolines(std::index_sequence<I...>) {
  return {&Trampoline<I>...};
}
constexpr std::array<WNDPROC, kThunks> trampolines = MakeTrampolines(std::make_index_sequence<kThunks>{});

// The slot of a thunk handed out and not yet freed or forwarding; kThunks for none.
size_t SlotOf(WNDPROC thunk) {
  for (size_t i = 0; i < kThunks; ++i)
    if (trampolines[i] == thunk && slots[i].fn && !slots[i].forwarding) return i;
  return kThunks;
}

}  // namespace

WNDPROC CreateWndProcThunk(WndProcThunkFn fn, void* data) {
  if (!fn) return nullptr;
  auto lock = detail::LockSystem();
  auto& free = FreeSlots();
  if (free.empty()) return nullptr;
  const size_t index = free.back();
  free.pop_back();
  slots[index] = {fn, data};
  return trampolines[index];
}

void FreeWndProcThunk(WNDPROC thunk) {
  auto lock = detail::LockSystem();
  if (const size_t index = SlotOf(thunk); index < kThunks) Release(index);
}

void ForwardWndProcThunk(WNDPROC thunk, HWND hwnd, WNDPROC next) {
  const bool windowLives = IsWindow(hwnd);
  auto lock = detail::LockSystem();
  const size_t index = SlotOf(thunk);
  if (index == kThunks) return;
  if (!windowLives) return Release(index);
  slots[index] = {nullptr, nullptr, true, next, hwnd};
  ++forwardingSlots;
}

namespace detail {

void ReleaseForwardingThunks(HWND hwnd) {
  for (size_t i = 0; forwardingSlots > 0 && i < kThunks; ++i)
    if (slots[i].forwarding && slots[i].window == hwnd) Release(i);
}

}  // namespace detail

}  // namespace win
