#pragma once
// The reference-counting base of objects that implement interfaces:
//
//   class Enumerator : public ComObject<IEnumFORMATETC> { … };
//
// QueryInterface answers each listed interface and every base interface along its chain;
// IUnknown always gives the same pointer (the object's identity). The count starts at 0,
// is atomic, and the object deletes itself when the last reference goes.
#include <atomic>

#include "platform/win/com/ComPtr.h"

namespace win {

namespace detail {
// `object` as the interface named `riid` when I is that interface or derives from it.
template <class I>
void* FindInterface(I* object, REFIID riid) {
  if (riid == I::iid) return object;
  if constexpr (std::is_same_v<typename I::Base, IUnknown>)
    return nullptr;
  else
    return FindInterface<typename I::Base>(object, riid);
}

// The first of Interfaces (or their bases, IUnknown excluded) that `self` answers for riid.
template <class... Interfaces, class Self>
void* FindAmong(Self* self, REFIID riid) {
  void* found = nullptr;
  ((found = found ? found : FindInterface<Interfaces>(static_cast<Interfaces*>(self), riid)), ...);
  return found;
}
}  // namespace detail

template <class First, class... Rest>
class ComObject : public First, public Rest... {
public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    void* found = riid == IID_IUnknown ? static_cast<IUnknown*>(static_cast<First*>(this))
                                       : detail::FindAmong<First, Rest...>(this, riid);
    *object = found;
    if (!found) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

protected:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

private:
  std::atomic<ULONG> refs_{0};
};

}  // namespace win
