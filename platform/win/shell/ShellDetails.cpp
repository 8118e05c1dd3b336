/*
 * Empties a variant, releasing its string if it holds one.
 */
#include "platform/win/shell/ShellDetails.h"

#include "platform/win/com/TaskMemory.h"

namespace win {

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_BSTR) CoTaskMemFree(value->bstrVal);
  // Marked empty, so a second clear frees nothing.
  value->vt = VT_EMPTY;
  value->llVal = 0;
  return S_OK;
}

}  // namespace win
