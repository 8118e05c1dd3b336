// Window procedures bound to data. Each slot has its own real function, generated at
// compile time, that forwards to the slot's (fn, data); handing out a slot hands out that
// function's address, so thunks are ordinary, distinct, callable WNDPROC values and no
// code is generated at run time.
#include <array>
#include <utility>
#include <vector>

#include "platform/win/kernel/SystemLock.h"
#include "platform/win/user/Messaging.h"

namespace win {
namespace {

constexpr size_t kThunks = 4096;

struct Slot {
  WndProcThunkFn fn = nullptr;
  void* data = nullptr;
};
std::array<Slot, kThunks> slots;

template <size_t I>
LRESULT Trampoline(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Slot slot = slots[I];
  return slot.fn ? slot.fn(slot.data, hwnd, message, wParam, lParam) : 0;
}

template <size_t... I>
constexpr std::array<WNDPROC, kThunks> MakeTrampolines(std::index_sequence<I...>) {
  return {&Trampoline<I>...};
}
constexpr std::array<WNDPROC, kThunks> trampolines = MakeTrampolines(std::make_index_sequence<kThunks>{});

std::vector<size_t>& FreeSlots() {
  static std::vector<size_t> free = [] {
    std::vector<size_t> all(kThunks);
    for (size_t i = 0; i < kThunks; ++i) all[i] = kThunks - 1 - i;
    return all;
  }();
  return free;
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
  for (size_t i = 0; i < kThunks; ++i) {
    if (trampolines[i] == thunk && slots[i].fn) {
      slots[i] = {};
      FreeSlots().push_back(i);
      return;
    }
  }
}

}  // namespace win
