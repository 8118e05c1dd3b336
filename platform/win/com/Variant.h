#pragma once
// VARIANT: a tagged value passed through COM interfaces (shell details, accessibility), and
// the text type the accessibility interfaces hand out.
#include <cstdint>
#include <string_view>

#include "platform/win/Types.h"
#include "platform/win/kernel/HResult.h"

namespace win {

struct IUnknown;
struct IDispatch;

using VARTYPE = WORD;
inline constexpr VARTYPE VT_EMPTY = 0, VT_NULL = 1, VT_I4 = 3, VT_R8 = 5, VT_BSTR = 8, VT_DISPATCH = 9,
                         VT_UNKNOWN = 13, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21;

// A text allocated with SysAllocString (or CoTaskMemAlloc) and freed with SysFreeString.
using BSTR = WCHAR*;
// A copy of Text with a terminating zero; nil when memory runs out.
BSTR SysAllocString(std::u16string_view Text);
void SysFreeString(BSTR Text);

// A value: integers, a double, a text or a counted interface, which VariantClear releases.
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    LONG lVal;
    ULONG ulVal;
    int64_t llVal;
    uint64_t ullVal;
    double dblVal;
    WCHAR* bstrVal;
    IDispatch* pdispVal;
    IUnknown* punkVal;
  };
  VARIANT() : llVal(0) {}
};
// Frees the text or releases the interface it holds; the value becomes VT_EMPTY.
HRESULT VariantClear(VARIANT* value);

}  // namespace win
