/*
 * Puts the shell's data object in front of the tree's own. Seven of the methods put the request to
 * the shell's object, if one is set, and fall back to the inherited answer unless it returns S_OK.
 * EnumFormatEtc instead joins both sets of formats into one enumerator.
 */
#include "explorer/VETDataObject.h"

#include "platform/win/com/TaskMemory.h"

namespace vet {
using namespace win;

namespace {

// More formats than any real data object offers: an enumerator that never ends stops here.
constexpr int kMaxShellFormats = 4096;

}  // namespace

HRESULT TVETDataObject::GetData(FORMATETC* FormatEtcIn, STGMEDIUM* Medium) {
  if (FShellDataObject && FShellDataObject->GetData(FormatEtcIn, Medium) == S_OK) return S_OK;
  return inherited::GetData(FormatEtcIn, Medium);
}

HRESULT TVETDataObject::GetDataHere(FORMATETC* FormatEtc, STGMEDIUM* Medium) {
  if (FShellDataObject && FShellDataObject->GetDataHere(FormatEtc, Medium) == S_OK) return S_OK;
  return inherited::GetDataHere(FormatEtc, Medium);
}

HRESULT TVETDataObject::QueryGetData(FORMATETC* FormatEtc) {
  if (FShellDataObject && FShellDataObject->QueryGetData(FormatEtc) == S_OK) return S_OK;
  return inherited::QueryGetData(FormatEtc);
}

// S_OK alone counts as the shell's answer. Another success code, such as DATA_S_SAMEFORMATETC,
// passes the question on to the tree.
HRESULT TVETDataObject::GetCanonicalFormatEtc(FORMATETC* FormatEtc, FORMATETC* FormatEtcOut) {
  if (FShellDataObject && FShellDataObject->GetCanonicalFormatEtc(FormatEtc, FormatEtcOut) == S_OK) return S_OK;
  return inherited::GetCanonicalFormatEtc(FormatEtc, FormatEtcOut);
}

HRESULT TVETDataObject::DAdvise(FORMATETC* FormatEtc, DWORD advf, IAdviseSink* advSink, DWORD* Connection) {
  if (FShellDataObject && FShellDataObject->DAdvise(FormatEtc, advf, advSink, Connection) == S_OK) return S_OK;
  return inherited::DAdvise(FormatEtc, advf, advSink, Connection);
}

HRESULT TVETDataObject::DUnadvise(DWORD Connection) {
  if (FShellDataObject && FShellDataObject->DUnadvise(Connection) == S_OK) return S_OK;
  return inherited::DUnadvise(Connection);
}

HRESULT TVETDataObject::EnumDAdvise(IEnumSTATDATA** EnumAdvise) {
  if (FShellDataObject && FShellDataObject->EnumDAdvise(EnumAdvise) == S_OK) return S_OK;
  return inherited::EnumDAdvise(EnumAdvise);
}

HRESULT TVETDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** EnumFormatEtc) {
  // Tested before anything else, since the next statement clears the caller's pointer, which then
  // stays null if building the list throws.
  if (!EnumFormatEtc) return E_INVALIDARG;
  *EnumFormatEtc = nullptr;
  try {
    vt::TOwnedFormatEtcArray formats(FormatEtcArray());
    ComPtr<IEnumFORMATETC> shellFormats;
    if (FShellDataObject && SUCCEEDED(FShellDataObject->EnumFormatEtc(DATADIR_GET, shellFormats.GetAddressOf())) &&
        shellFormats) {
      FORMATETC format{};
      ULONG fetched = 0;
      // Formats are fetched singly; the first result other than S_OK ends the list, and those
      // already appended stay in it.
      for (int i = 0; i < kMaxShellFormats && shellFormats->Next(1, &format, &fetched) == S_OK && fetched == 1; ++i) {
        formats.Append(format);  // the list keeps its own copy of the target device
        CoTaskMemFree(format.ptd);
        // Cleared so that the pointer just freed cannot reach the next round.
        format = FORMATETC();
        fetched = 0;
      }
    }
    *EnumFormatEtc = new vt::TEnumFormatEtc(nullptr, formats.Items());
    (*EnumFormatEtc)->AddRef();
    return S_OK;
  } catch (...) {
    // Exceptions stop here because a COM caller can only be told of failure through an HRESULT.
    return E_FAIL;
  }
}

}  // namespace vet
