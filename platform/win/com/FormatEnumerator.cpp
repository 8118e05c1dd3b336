// The stock FORMATETC enumerator. It owns copies of the formats' target devices, and each
// format it hands out carries a fresh copy for the caller to free.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win/com/DataObject.h"
#include "platform/win/com/ListEnumerator.h"
#include "platform/win/com/TaskMemory.h"

namespace win {

DVTARGETDEVICE* CopyTargetDevice(const DVTARGETDEVICE* device) {
  if (!device) return nullptr;
  const size_t size = std::max<size_t>(device->tdSize, sizeof(DVTARGETDEVICE));
  auto* copy = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(size));
  if (copy) {
    std::memset(copy, 0, size);
    std::memcpy(copy, device, std::min<size_t>(device->tdSize, size));
    copy->tdSize = DWORD(size);
  }
  return copy;
}

namespace {

FORMATETC WithCopiedDevice(FORMATETC format) {
  format.ptd = CopyTargetDevice(format.ptd);
  return format;
}

// A format that owns its copy of the target device.
struct OwnedFormat {
  FORMATETC format;
  explicit OwnedFormat(const FORMATETC& f) : format(WithCopiedDevice(f)) {}
  OwnedFormat(const OwnedFormat& other) : format(WithCopiedDevice(other.format)) {}
  OwnedFormat(OwnedFormat&& other) noexcept : format(std::exchange(other.format, FORMATETC())) {}
  OwnedFormat& operator=(const OwnedFormat&) = delete;
  ~OwnedFormat() { CoTaskMemFree(format.ptd); }
};

FORMATETC HandFormat(const OwnedFormat& owned) { return WithCopiedDevice(owned.format); }

using FormatEnumerator = detail::ListEnumerator<IEnumFORMATETC, FORMATETC, OwnedFormat, HandFormat>;

}  // namespace

HRESULT SHCreateStdEnumFmtEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** enumerator) {
  if (enumerator) *enumerator = nullptr;
  if (count > 0 && !formats) return E_INVALIDARG;
  std::vector<OwnedFormat> list;
  list.reserve(count);
  for (UINT i = 0; i < count; ++i) list.emplace_back(formats[i]);
  return detail::NewListEnumerator<FormatEnumerator>(std::move(list), enumerator);
}

}  // namespace win
