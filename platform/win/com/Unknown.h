#pragma once
// IUnknown, the root of every interface. An interface is an abstract class that names its
// IID and its base interface:
//
//   struct IEnumFoo : IUnknown {
//     using Base = IUnknown;
//     static constexpr IID iid = GUIDOf("…");
//     virtual HRESULT Next(…) = 0;
//   };
//
// uuidof<I>() reads the IID; ComObject (ComObject.h) walks the Base chain to answer
// QueryInterface for every interface an object inherits.
#include <type_traits>

#include "platform/win/com/Guid.h"
#include "platform/win/kernel/HResult.h"

namespace win {

struct IUnknown {
  static constexpr IID iid = GUIDOf("00000000-0000-0000-C000-000000000046");

  // S_OK with a new reference in *object, or E_NOINTERFACE with *object null.
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  template <class Q>
  HRESULT QueryInterface(Q** object) {
    return QueryInterface(Q::iid, reinterpret_cast<void**>(object));
  }

protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
inline constexpr IID IID_IUnknown = IUnknown::iid;

template <class I>
constexpr const IID& uuidof() {
  return I::iid;
}

// The IID and the void** of a typed out-pointer, for QueryInterface-style calls.
#define IID_PPV_ARGS(pp) ::win::uuidof<std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>>(), \
                         reinterpret_cast<void**>(pp)

}  // namespace win
