#pragma once
// Events: a handler is code plus the object it runs on, as a method pointer of the class
// library. Two events are the same handler when both parts are equal, so "is this handler
// assigned", "is it this form's Button1Click" and clearing all work.
//
//   TNotifyEvent OnClick;
//   OnClick = Bind(form, &TForm1::Button1Click);
//   if (OnClick == Bind(form, &TForm1::Button1Click)) ...
//   if (OnClick) OnClick(this);
//
// A plain function binds no object. Any other callable (a lambda) is kept in shared storage
// whose address is its identity: copies of that event are equal, separately built ones not.
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

class TObject;

template <class Signature>
class TEvent;

template <class R, class... Args>
class TEvent<R(Args...)> {
public:
  TEvent() = default;
  TEvent(std::nullptr_t) {}
  TEvent(R (*function)(Args...)) {
    if (!function) return;
    StoreCode(function);
    FThunk = &CallFunction;
  }
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TEvent> && !std::is_pointer_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
  TEvent(F&& callable) {
    auto stored = std::make_shared<std::decay_t<F>>(std::forward<F>(callable));
    FData = stored.get();
    FCallable = std::move(stored);
    FThunk = &CallCallable<std::decay_t<F>>;
  }

  // The handler `method` run on `object`.
  template <class C, class T>
    requires std::is_base_of_v<T, C>
  static TEvent Bind(C* object, R (T::*method)(Args...)) {
    return Bound<T>(static_cast<T*>(object), method);
  }
  template <class C, class T>
    requires std::is_base_of_v<T, C>
  static TEvent Bind(const C* object, R (T::*method)(Args...) const) {
    return Bound<const T>(static_cast<const T*>(object), method);
  }

  explicit operator bool() const noexcept { return FThunk != nullptr; }
  void Clear() noexcept { *this = TEvent(); }
  // The object the handler runs on (nullptr for a plain function).
  const void* Data() const noexcept { return FCallable ? nullptr : FData; }

  // Calling an unassigned event does nothing when it returns nothing, and raises
  // EInvalidOperation when a result is expected.
  R operator()(Args... args) const {
    if (!FThunk) {
      if constexpr (std::is_void_v<R>) return;
      else throw EInvalidOperation("Event handler not assigned");
    }
    return FThunk(*this, std::forward<Args>(args)...);
  }

  friend bool operator==(const TEvent& a, const TEvent& b) noexcept {
    return a.FThunk == b.FThunk && a.FData == b.FData && std::memcmp(a.FCode, b.FCode, sizeof a.FCode) == 0;
  }

private:
  using Thunk = R (*)(const TEvent&, Args...);
  struct Probe {
    void Method();
  };
  static constexpr size_t CodeSize = sizeof(void (Probe::*)()) > sizeof(void (*)()) ? sizeof(void (Probe::*)()) : sizeof(void (*)());

  template <class Code>
  void StoreCode(Code code) {
    static_assert(sizeof(Code) <= CodeSize && std::is_trivially_copyable_v<Code>);
    std::memcpy(FCode, &code, sizeof code);
  }
  template <class Code>
  Code LoadCode() const {
    Code code;
    std::memcpy(&code, FCode, sizeof code);
    return code;
  }

  template <class T, class Method>
  static TEvent Bound(T* object, Method method) {
    TEvent e;
    if (!object || !method) return e;
    e.StoreCode(method);
    e.FData = const_cast<std::remove_const_t<T>*>(object);
    e.FThunk = &CallMethod<T, Method>;
    return e;
  }

  static R CallFunction(const TEvent& e, Args... args) {
    return e.LoadCode<R (*)(Args...)>()(std::forward<Args>(args)...);
  }
  template <class T, class Method>
  static R CallMethod(const TEvent& e, Args... args) {
    return (static_cast<T*>(e.FData)->*e.LoadCode<Method>())(std::forward<Args>(args)...);
  }
  template <class F>
  static R CallCallable(const TEvent& e, Args... args) {
    return (*static_cast<F*>(e.FData))(std::forward<Args>(args)...);
  }

  Thunk FThunk = nullptr;
  void* FData = nullptr;
  alignas(void*) unsigned char FCode[CodeSize] = {};
  std::shared_ptr<void> FCallable;
};

// Bind(object, &TClass::Method): the event type follows from the method's signature.
template <class C, class T, class R, class... Args>
  requires std::is_base_of_v<T, C>
TEvent<R(Args...)> Bind(C* object, R (T::*method)(Args...)) {
  return TEvent<R(Args...)>::Bind(object, method);
}
template <class C, class T, class R, class... Args>
  requires std::is_base_of_v<T, C>
TEvent<R(Args...)> Bind(const C* object, R (T::*method)(Args...) const) {
  return TEvent<R(Args...)>::Bind(object, method);
}

using TNotifyEvent = TEvent<void(TObject* Sender)>;

}  // namespace gui
