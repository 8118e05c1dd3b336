#pragma once
// The in-process class table: CoCreateInstance makes objects of the classes registered
// with CoRegisterClassObject and of the system's own classes, and of no others
// (REGDB_E_CLASSNOTREG). The table is
// process-wide; a registration holds its factory until it is revoked.
#include <functional>

#include "platform/win/com/ComPtr.h"

namespace win {

struct IClassFactory : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00000001-0000-0000-C000-000000000046");

  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};
inline constexpr IID IID_IClassFactory = IClassFactory::iid;

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1, CLSCTX_INPROC_HANDLER = 0x2, CLSCTX_LOCAL_SERVER = 0x4,
                       CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD REGCLS_SINGLEUSE = 0, REGCLS_MULTIPLEUSE = 1, REGCLS_MULTI_SEPARATE = 2;

// Registers `factory` (which must answer IClassFactory) for `clsid`; the cookie revokes it.
// A class already registered keeps its first factory until that is revoked.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
// CO_E_OBJNOTREG for an unknown cookie.
HRESULT CoRevokeClassObject(DWORD cookie);
// The factory of a registered class, as `riid`.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server, REFIID riid, void** object);
// A new object of a registered class, as `riid`; *object is null on failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);

// A factory that makes objects through `create` (which answers like CreateInstance) and
// refuses aggregation.
ComPtr<IClassFactory> MakeClassFactory(std::function<HRESULT(REFIID riid, void** object)> create);

namespace detail {
// The factory of a class the system provides without registration (defined beside the
// class); nil for other classes. A registration of the same class takes precedence.
ComPtr<IClassFactory> SystemClassFactory(REFCLSID clsid);
}  // namespace detail

}  // namespace win
