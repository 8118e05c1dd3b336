/*
 * Maps class ids to factories and makes objects through them. Registering appends an entry under a
 * new cookie, lookup takes the first matching entry before falling back to the system's own
 * factories, and revoking erases by cookie. One mutex guards the entries and the cookie counter;
 * objects are created outside it, so a factory may itself register or revoke classes.
 */
#include "platform/win/com/ClassTable.h"

#include <mutex>
#include <vector>

#include "platform/win/com/ComObject.h"

namespace win {
namespace {

struct Registration {
  CLSID clsid;
  DWORD cookie;
  ComPtr<IClassFactory> factory;
};

struct ClassTable {
  std::mutex mutex;
  std::vector<Registration> entries;  // in registration order: the first for a class wins
  DWORD nextCookie = 1;
};

ClassTable& Table() {
  static ClassTable table;
  return table;
}

ComPtr<IClassFactory> FactoryOf(REFCLSID clsid) {
  {
    std::lock_guard lock(Table().mutex);
    // The returned copy takes its reference under the lock, so a revoke on another thread cannot
    // free the factory while the caller uses it.
    for (const Registration& entry : Table().entries)
      if (entry.clsid == clsid) return entry.factory;
  }
  return detail::SystemClassFactory(clsid);
}

class FunctionFactory final : public ComObject<IClassFactory> {
public:
  explicit FunctionFactory(std::function<HRESULT(REFIID, void**)> create) : create_(std::move(create)) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    return outer ? CLASS_E_NOAGGREGATION : create_(riid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

private:
  std::function<HRESULT(REFIID, void**)> create_;
};

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) {
  if (!factory || !cookie) return E_INVALIDARG;
  ComPtr<IClassFactory> classFactory;
  // Runs the factory's own code, so it comes before the lock: the mutex is not recursive.
  if (FAILED(factory->QueryInterface(IID_PPV_ARGS(classFactory.ReleaseAndGetAddressOf())))) return E_INVALIDARG;
  std::lock_guard lock(Table().mutex);
  *cookie = Table().nextCookie++;
  Table().entries.push_back({clsid, *cookie, std::move(classFactory)});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  ComPtr<IClassFactory> gone;  // released outside the lock: its destructor may call back
  std::lock_guard lock(Table().mutex);
  auto& entries = Table().entries;
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->cookie == cookie) {
      gone = std::move(it->factory);
      entries.erase(it);
      return S_OK;
    }
  return CO_E_OBJNOTREG;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // CLSCTX_LOCAL_SERVER alone gives 0x4 & 0x3 = 0, so no lookup is made and the class counts as
  // unregistered; CLSCTX_ALL gives 0x17 & 0x3 = 0x3 and goes on.
  const ComPtr<IClassFactory> factory = (context & CLSCTX_INPROC) ? FactoryOf(clsid) : nullptr;
  return factory ? factory->QueryInterface(riid, object) : REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const ComPtr<IClassFactory> factory = (context & CLSCTX_INPROC) ? FactoryOf(clsid) : nullptr;
  if (!factory) return REGDB_E_CLASSNOTREG;
  const HRESULT hr = factory->CreateInstance(outer, riid, object);
  // A factory may write the pointer and then fail; clearing it keeps the result null on failure.
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

ComPtr<IClassFactory> MakeClassFactory(std::function<HRESULT(REFIID riid, void** object)> create) {
  return ComPtr<IClassFactory>(new FunctionFactory(std::move(create)));
}

}  // namespace win
