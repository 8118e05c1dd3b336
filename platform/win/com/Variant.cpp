/*
 * Keeps BSTR texts on the task heap and empties VARIANTs, giving back the text or the interface
 * reference they hold.
 */
#include "platform/win/com/Variant.h"

#include <cstring>

#include "platform/win/com/TaskMemory.h"
#include "platform/win/com/Unknown.h"

namespace win {

BSTR SysAllocString(std::u16string_view Text) {
  // One more WCHAR than the text holds, for the terminator.
  auto* copy = static_cast<BSTR>(CoTaskMemAlloc((Text.size() + 1) * sizeof(WCHAR)));
  if (!copy) return nullptr;
  std::memcpy(copy, Text.data(), Text.size() * sizeof(WCHAR));
  copy[Text.size()] = 0;
  return copy;
}

void SysFreeString(BSTR Text) { CoTaskMemFree(Text); }

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  if ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal) value->punkVal->Release();
  // With the tag reset, a second clear finds nothing to release.
  value->vt = VT_EMPTY;
  value->llVal = 0;
  return S_OK;
}

}  // namespace win
