/*
 * Counts COM and OLE starts in thread-local state, which needs no lock. Each successful OLE start
 * also takes one COM count, which its matching end gives back.
 */
#include "platform/win/com/ComInit.h"

#include "platform/win/com/OleInternal.h"

namespace win {
namespace {

struct ThreadCom {
  ULONG com = 0, ole = 0;
  DWORD model = 0;
};
thread_local ThreadCom tls;

}  // namespace

HRESULT CoInitializeEx(void*, DWORD coinit) {
  // Other flags don't affect the model: 0x6 & 0x2 = 0x2 is still apartment-threaded.
  const DWORD model = coinit & COINIT_APARTMENTTHREADED;
  if (tls.com > 0 && model != tls.model) return RPC_E_CHANGED_MODE;
  tls.model = model;
  return tls.com++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (tls.com > 0) --tls.com;
}

HRESULT OleInitialize(void* reserved) {
  const HRESULT hr = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  return tls.ole++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  // Without this, an unmatched call would take a COM count that a plain CoInitialize owns.
  if (tls.ole == 0) return;
  if (--tls.ole == 0) detail::EndOleOfThread();
  CoUninitialize();
}

ULONG CoInitializeCount() { return tls.com; }
ULONG OleInitializeCount() { return tls.ole; }

}  // namespace win
