/*
 * Reference counting for interfaced objects, and the helpers behind Supports. A successful
 * QueryInterface adds a reference, which the helpers hand to the caller through intf or, when no
 * intf is given, take back.
 */
#include "platform/gui/rtl/InterfacedObject.h"

namespace gui {

using namespace win;

HRESULT TInterfacedObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid != IID_IUnknown) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IUnknown*>(this);
  AddRef();
  return S_OK;
}

ULONG TInterfacedObject::AddRef() { return ++FRefCount; }

ULONG TInterfacedObject::Release() {
  // The new count is kept in a local because the member is gone once the object has deleted
  // itself.
  const ULONG left = --FRefCount;
  if (left == 0) delete this;
  return left;
}

bool Supports(IUnknown* instance, REFIID riid, void** intf) {
  void* found = nullptr;
  const bool supported = instance && SUCCEEDED(instance->QueryInterface(riid, &found));
  if (intf)
    *intf = found;
  else if (found)
    static_cast<IUnknown*>(found)->Release();
  return supported;
}

namespace detail {
bool ObjectSupports(TObject* instance, REFIID riid, void** intf) {
  auto* interfaced = dynamic_cast<TInterfacedObject*>(instance);
  if (!interfaced) {
    if (intf) *intf = nullptr;
    return false;
  }
  if (intf) return Supports(static_cast<IUnknown*>(interfaced), riid, intf);
  // The reference the query adds is dropped without freeing: the caller still has the object.
  void* found = nullptr;
  if (FAILED(interfaced->QueryInterface(riid, &found))) return false;
  // An object nobody holds yet goes from 0 to 1 in the query and back to 0 here; Release would
  // delete it at that point.
  --interfaced->FRefCount;
  return true;
}
}  // namespace detail

}  // namespace gui
