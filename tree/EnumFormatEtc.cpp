/*
 * Keeps lists of formats whose target devices are copied on the way in and freed with the list,
 * and walks such a list for a caller. Next, Skip, Reset and Clone work on one position that stays
 * between zero and the count, so the subtraction that gives the entries left cannot wrap.
 */
#include "tree/EnumFormatEtc.h"

#include <algorithm>

#include "platform/win/com/TaskMemory.h"

namespace vt {
namespace {

win::FORMATETC WithOwnDevice(win::FORMATETC Format) {
  Format.ptd = win::CopyTargetDevice(Format.ptd);
  return Format;
}

}  // namespace

TOwnedFormatEtcArray::TOwnedFormatEtcArray(const TFormatEtcArray& Formats) {
  FItems.reserve(Formats.size());
  for (const win::FORMATETC& format : Formats) Append(format);
}

TOwnedFormatEtcArray::~TOwnedFormatEtcArray() {
  for (win::FORMATETC& format : FItems) win::CoTaskMemFree(format.ptd);
}

void TOwnedFormatEtcArray::Append(const win::FORMATETC& Format) { FItems.push_back(WithOwnDevice(Format)); }

void TOwnedFormatEtcArray::RemoveLast() {
  win::CoTaskMemFree(FItems.back().ptd);
  FItems.pop_back();
}

TEnumFormatEtc::TEnumFormatEtc(TBaseVirtualTree*, const TFormatEtcArray& AFormatEtcArray)
    : FFormatEtcArray(AFormatEtcArray) {}

win::HRESULT TEnumFormatEtc::Next(win::ULONG Count, win::FORMATETC* Elements, win::ULONG* Fetched) {
  // With Count 5 and 2 entries left, n is 2: two elements are filled, the position reaches the end
  // and S_FALSE comes back.
  const size_t n = std::min<size_t>(Count, FFormatEtcArray.Count() - FCurrentIndex);
  if (n > 0 && !Elements) return win::E_INVALIDARG;
  for (size_t i = 0; i < n; ++i) Elements[i] = WithOwnDevice(FFormatEtcArray[FCurrentIndex + i]);
  FCurrentIndex += n;
  if (Fetched) *Fetched = win::ULONG(n);
  return n == Count ? win::S_OK : win::S_FALSE;
}

win::HRESULT TEnumFormatEtc::Skip(win::ULONG Count) {
  if (Count > FFormatEtcArray.Count() - FCurrentIndex) return win::S_FALSE;
  FCurrentIndex += Count;
  return win::S_OK;
}

win::HRESULT TEnumFormatEtc::Reset() {
  FCurrentIndex = 0;
  return win::S_OK;
}

win::HRESULT TEnumFormatEtc::Clone(win::IEnumFORMATETC** Enum) {
  if (!Enum) return win::E_INVALIDARG;
  *Enum = nullptr;
  try {
    // The constructor copies each target device again, so the clone and this enumerator can be
    // released in either order.
    auto* clone = new TEnumFormatEtc(nullptr, FFormatEtcArray.Items());
    clone->FCurrentIndex = FCurrentIndex;
    *Enum = clone;
    clone->AddRef();
    return win::S_OK;
  } catch (...) {
    return win::E_FAIL;
  }
}

}  // namespace vt
