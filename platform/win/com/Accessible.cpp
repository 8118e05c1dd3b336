/*
 * Answers lookups with S_FALSE, which passes SUCCEEDED, so callers must check the pointer.
 */
#include "platform/win/com/Accessible.h"

namespace win {

HRESULT AccessibleObjectFromWindow(HWND, DWORD, REFIID, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return S_FALSE;
}

}  // namespace win
