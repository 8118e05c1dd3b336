#pragma once
// The class library's reference-counted objects that implement interfaces, and Supports.
//
//   class TTextData : public gui::Implements<gui::TInterfacedObject, win::IDataObject> {
//     QUORVEX_CLASS(TTextData, gui::TInterfacedObject)
//     …
//   };
//
// A class derived from such an object adds interfaces with another Implements layer over
// it. The count starts at 0: the first interface pointer holds the object, so a constructor
// must not hand the object out as an interface. The object frees itself when the last
// reference goes. QueryInterface for IUnknown always answers the TInterfacedObject's own
// IUnknown, the object's identity.
#include <atomic>
#include <concepts>

#include "platform/gui/rtl/Object.h"
#include "platform/win/com/ComObject.h"

namespace gui {

namespace detail {
bool ObjectSupports(TObject* instance, win::REFIID riid, void** intf);
}

class TInterfacedObject : public TObject, public win::IUnknown {
  QUORVEX_CLASS(TInterfacedObject, TObject)
public:
  TInterfacedObject() = default;

  win::HRESULT QueryInterface(win::REFIID riid, void** object) override;
  win::ULONG AddRef() override;
  win::ULONG Release() override;
  int RefCount() const { return int(FRefCount.load()); }

private:
  friend bool detail::ObjectSupports(TObject*, win::REFIID, void**);
  std::atomic<win::ULONG> FRefCount{0};
};

// Base (TInterfacedObject or a class derived from it) that also implements Interfaces.
template <class Base, class... Interfaces>
class Implements : public Base, public Interfaces... {
public:
  using Base::Base;

  win::HRESULT QueryInterface(win::REFIID riid, void** object) override {
    if (!object) return win::E_POINTER;
    if (riid != win::IID_IUnknown)
      if (void* found = win::detail::FindAmong<Interfaces...>(this, riid)) {
        *object = found;
        AddRef();
        return win::S_OK;
      }
    return Base::QueryInterface(riid, object);
  }
  win::ULONG AddRef() override { return Base::AddRef(); }
  win::ULONG Release() override { return Base::Release(); }
};

// True when `instance` answers `riid`; `intf`, when given, receives the new reference (null
// otherwise). A null instance supports nothing.
bool Supports(win::IUnknown* instance, win::REFIID riid, void** intf = nullptr);
template <class I>
bool Supports(win::IUnknown* instance, win::ComPtr<I>& intf) {
  return Supports(instance, I::iid, reinterpret_cast<void**>(intf.ReleaseAndGetAddressOf()));
}
// An object supports the interfaces of its class when it is an interfaced object. Asking
// without taking the interface leaves the object alive even when nothing holds it yet.
template <std::derived_from<TObject> T>
bool Supports(T* instance, win::REFIID riid, void** intf = nullptr) {
  return detail::ObjectSupports(instance, riid, intf);
}
template <std::derived_from<TObject> T, class I>
bool Supports(T* instance, win::ComPtr<I>& intf) {
  return detail::ObjectSupports(instance, I::iid, reinterpret_cast<void**>(intf.ReleaseAndGetAddressOf()));
}

}  // namespace gui
