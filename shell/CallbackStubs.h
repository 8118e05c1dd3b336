#pragma once
// Platform callbacks (window, timer and thread procedures) that land in a given object: a
// stub is an ordinary function of the callback's own signature that calls
// Method(Object, arguments...). Every stub is one of a fixed set of functions generated at
// compile time for that signature, so no code is made at run time and no memory is made
// executable.
//
//   WNDPROC proc = CreateObjectCallbackStub(this, &TMyWindow::StaticWndProc);
//   ...
//   FreeObjectCallbackStub(proc);
#include <array>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace shell {

namespace detail {

// Stubs of one signature that may exist at once.
inline constexpr size_t kCallbackStubs = 256;

template <class R, class... A>
struct CallbackStubs {
  using Method = R (*)(void*, A...);
  using Stub = R (*)(A...);
  struct Slot {
    Method method = nullptr;
    void* object = nullptr;
  };

  static inline std::array<Slot, kCallbackStubs> slots;
  static inline std::mutex lock;

  template <size_t I>
  static R Trampoline(A... args) {
    const Slot slot = slots[I];
    return slot.method(slot.object, args...);
  }
  template <size_t... I>
  static constexpr std::array<Stub, kCallbackStubs> Make(std::index_sequence<I...>) {
    return {&Trampoline<I>...};
  }
  static constexpr std::array<Stub, kCallbackStubs> stubs = Make(std::make_index_sequence<kCallbackStubs>{});

  static Stub Create(void* object, Method method) {
    std::lock_guard guard(lock);
    for (size_t i = 0; i < kCallbackStubs; ++i) {
      if (!slots[i].method) {
        slots[i] = {method, object};
        return stubs[i];
      }
    }
    return nullptr;
  }
  static void Free(Stub stub) {
    std::lock_guard guard(lock);
    for (size_t i = 0; i < kCallbackStubs; ++i)
      if (stubs[i] == stub) slots[i] = {};
  }
};

}  // namespace detail

// A stub that calls Method(Object, ...); nullptr for a null Method or when every stub of
// this signature is in use.
template <class R, class... A>
R (*CreateObjectCallbackStub(void* Object, R (*Method)(void*, A...)))(A...) {
  return Method ? detail::CallbackStubs<R, A...>::Create(Object, Method) : nullptr;
}

// Makes the stub free for reuse; calling it afterwards is an error, as calling freed code is.
template <class R, class... A>
void FreeObjectCallbackStub(R (*Stub)(A...)) {
  detail::CallbackStubs<R, A...>::Free(Stub);
}

}  // namespace shell
