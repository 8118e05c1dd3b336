/*
 * Serves one tree's data through OLE's data object interface. GetData tries its sources in a fixed
 * order: the tree reference block, a medium stored earlier by SetData, then rendering by the tree.
 * The offered format list and the stored media are linked only by clipboard format, and SetData
 * keeps the two in step, undoing its own additions when it fails. Ownership of each medium rests
 * on pUnkForRelease: ShareMedium decides whether the receiver frees the data itself or merely
 * drops a reference to the object that holds it.
 */
#include "tree/TreeDataObject.h"

#include <cstring>

#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/Thread.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeGlobals.h"
#include "tree/core/TreeRegistry.h"

namespace vt {
namespace {
using namespace win;

// The media only need to overlap: an entry offering global memory or a stream (1 | 4 = 5) matches
// a request for a stream alone (5 & 4 = 4). The device is compared by address here, so
// IndexOfFormat has to line up the pointers first.
bool SameFormat(const FORMATETC& A, const FORMATETC& B) {
  return A.cfFormat == B.cfFormat && A.ptd == B.ptd && A.dwAspect == B.dwAspect && A.lindex == B.lindex &&
         (A.tymed & B.tymed) != 0;
}

// Target devices are compared by content: the offered list keeps its own copies.
bool SameDevice(const DVTARGETDEVICE* A, const DVTARGETDEVICE* B) {
  if (!A || !B) return A == B;
  return A->tdSize == B->tdSize && std::memcmp(A, B, A->tdSize) == 0;
}

int IndexOfFormat(const FORMATETC& Format, const TFormatEtcArray& List) {
  for (size_t i = 0; i < List.size(); ++i) {
    // The entry is a copy, so giving it the request's device pointer when both devices have equal
    // content lets SameFormat succeed without touching the list.
    FORMATETC entry = List[i];
    if (SameDevice(entry.ptd, Format.ptd)) entry.ptd = Format.ptd;
    if (SameFormat(entry, Format)) return int(i);
  }
  return -1;
}

// A new fixed block with the same bytes, null when there is no memory or no block.
HGLOBAL CloneGlobal(HGLOBAL Handle) {
  // GlobalSize may report more than was originally asked for, so the clone can carry trailing
  // padding; readers must not take the block size as the exact data length.
  const size_t size = GlobalSize(Handle);
  const void* source = GlobalLock(Handle);
  if (!source) return nullptr;
  HGLOBAL clone = GlobalAlloc(GPTR, size);
  if (void* target = clone ? GlobalLock(clone) : nullptr) {
    std::memcpy(target, source, size);
    GlobalUnlock(clone);
  }
  GlobalUnlock(Handle);
  return clone;
}

// COM guarantees comparable pointers only for IUnknown, so two interfaces belong to one object
// exactly when these results are equal. The reference is dropped before returning: the result is
// for comparing, not for calling.
IUnknown* IdentityUnknown(IUnknown* Object) {
  IUnknown* identity = nullptr;
  if (Object && SUCCEEDED(Object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
    identity->Release();
  return identity;
}

// Out takes In's medium: shared where it can be, copied where CopyIn asks or the medium
// cannot be shared. A copy belongs to Out alone, so it has no release interface.
HRESULT ShareMedium(const STGMEDIUM& In, STGMEDIUM& Out, IDataObject* DataObject, bool CopyIn) {
  ComPtr<IDataObject> hold(DataObject);
  Out = In;
  HRESULT result = S_OK;
  switch (In.tymed) {
    case TYMED_HGLOBAL:
      if (CopyIn) {
        Out.hGlobal = CloneGlobal(In.hGlobal);
        Out.pUnkForRelease = nullptr;
        if (!Out.hGlobal) result = E_OUTOFMEMORY;
      } else {
        // The receiver's ReleaseStgMedium then releases the data object instead of freeing the
        // block, which stays with the stored medium.
        Out.pUnkForRelease = DataObject;
      }
      break;
    case TYMED_FILE: {
      // A file name is copied even when sharing is allowed. The extra character is the terminator:
      // a name of 10 characters takes 22 bytes, and a null name becomes an empty string.
      const size_t length = In.lpszFileName ? std::char_traits<OLECHAR>::length(In.lpszFileName) : 0;
      Out.lpszFileName = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(OLECHAR)));
      Out.pUnkForRelease = nullptr;
      if (!Out.lpszFileName)
        result = E_OUTOFMEMORY;
      else if (In.lpszFileName)
        std::memcpy(Out.lpszFileName, In.lpszFileName, (length + 1) * sizeof(OLECHAR));
      else
        Out.lpszFileName[0] = 0;
      break;
    }
    case TYMED_ISTREAM:
      // Streams and storages are shared by reference even when CopyIn is set. Any release
      // interface of In stays in Out and gets its own reference below.
      if (In.pstm) In.pstm->AddRef();
      break;
    case TYMED_ISTORAGE:
      if (In.pstg) In.pstg->AddRef();
      break;
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
      // These handles are not duplicated here, so SetData without a transfer of ownership rejects
      // them, while GetData can still share them.
      if (CopyIn)
        result = DV_E_TYMED;
      else
        Out.pUnkForRelease = DataObject;
      break;
    default:
      result = DV_E_TYMED;
  }
  // Clearing Out keeps the caller from releasing handles that still belong to In. No failing path
  // has added a reference by this point, so there is none to give back.
  if (FAILED(result)) {
    Out = STGMEDIUM();
    return result;
  }
  if (Out.pUnkForRelease) Out.pUnkForRelease->AddRef();
  return S_OK;
}

}  // namespace

FORMATETC TreeDataRequest(WORD FormatId) {
  return {FormatId, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM};
}

// The formats are collected once, here; afterwards the list changes only through SetData.
TVTDataObject::TVTDataObject(TBaseVirtualTree* AOwner, bool AForClipboard)
    : FOwnerId(TreeIdOf(AOwner)), FForClipboard(AForClipboard) {
  TFormatEtcArray formats;
  AOwner->CollectNativeClipboardFormats(formats);
  for (const FORMATETC& format : formats) FFormatEtcArray.Append(format);
}

TVTDataObject::~TVTDataObject() {
  // The clipboard let go of the data: the marks of a pending cut or copy are stale.
  if (TBaseVirtualTree* owner = Owner(); owner && FForClipboard && !owner->TreeStates().Contains(tsClipboardFlushing))
    owner->CancelCutCopyMarks();
  for (TInternalStgMedium& stored : FInternalStgMediumArray) ReleaseStgMedium(&stored.Medium);
}

TBaseVirtualTree* TVTDataObject::Owner() const { return TreeById(FOwnerId); }

// At most one medium is kept per clipboard format, whatever its aspect or index. The pointer goes
// into the vector, so adding or removing an entry can invalidate it.
TVTDataObject::TInternalStgMedium* TVTDataObject::FindInternalStgMedium(CLIPFORMAT Format) {
  for (TInternalStgMedium& stored : FInternalStgMediumArray)
    if (stored.Format == Format) return &stored;
  return nullptr;
}

HRESULT TVTDataObject::GetData(FORMATETC* FormatEtcIn, STGMEDIUM* Medium) {
  if (!FormatEtcIn || !Medium) return E_INVALIDARG;
  *Medium = STGMEDIUM();
  // Rendering runs tree code that may throw, and an exception must not cross the COM boundary; it
  // becomes E_FAIL with an empty medium.
  try {
    TBaseVirtualTree* owner = Owner();
    if (!owner) return E_FAIL;
    // Answered before the offered formats are consulted, so it does not depend on the list. The
    // block holds 8 bytes, the process id followed by the tree id, and has no release interface,
    // so the receiver frees it.
    if (FormatEtcIn->cfFormat == TreeGlobals().CF_VTREFERENCE) {
      if (owner->TreeStates().Contains(tsClipboardFlushing)) return E_FAIL;
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 2 * sizeof(uint32_t));
      auto* fields = block ? static_cast<uint32_t*>(GlobalLock(block)) : nullptr;
      if (!fields) {
        GlobalFree(block);
        return E_OUTOFMEMORY;
      }
      fields[0] = GetCurrentProcessId();
      fields[1] = FOwnerId;
      GlobalUnlock(block);
      Medium->tymed = TYMED_HGLOBAL;
      Medium->hGlobal = block;
      return S_OK;
    }
    const HRESULT result = QueryGetData(FormatEtcIn);
    if (result != S_OK) return result;
    // Accepted with a target device that no offered format has: nothing to hand out.
    const int index = IndexOfFormat(*FormatEtcIn, FFormatEtcArray.Items());
    if (index < 0) return DV_E_FORMATETC;
    // A stored medium takes precedence over rendering, so data set from outside replaces what the
    // tree would produce for that format.
    if (TInternalStgMedium* stored = FindInternalStgMedium(FFormatEtcArray[size_t(index)].cfFormat))
      return ShareMedium(stored->Medium, *Medium, this, false);
    return owner->RenderOLEData(*FormatEtcIn, *Medium, FForClipboard);
  } catch (...) {
    *Medium = STGMEDIUM();
    return E_FAIL;
  }
}

HRESULT TVTDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

// The target device is not checked. With several entries of the same clipboard format, one full
// match is enough; otherwise the error describes the last such entry, not the closest one.
HRESULT TVTDataObject::QueryGetData(FORMATETC* FormatEtc) {
  if (!FormatEtc) return E_INVALIDARG;
  HRESULT result = DV_E_FORMATETC;
  for (const FORMATETC& offered : FFormatEtcArray.Items()) {
    if (offered.cfFormat != FormatEtc->cfFormat) continue;
    if ((offered.tymed & FormatEtc->tymed) == 0)
      result = DV_E_TYMED;
    else if (offered.dwAspect != FormatEtc->dwAspect)
      result = DV_E_DVASPECT;
    else if (offered.lindex != FormatEtc->lindex)
      result = DV_E_LINDEX;
    else
      return S_OK;
  }
  return result;
}

HRESULT TVTDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return DATA_S_SAMEFORMATETC; }

HRESULT TVTDataObject::SetData(FORMATETC* FormatEtc, STGMEDIUM* Medium, BOOL DoRelease) {
  if (!FormatEtc || !Medium) return E_INVALIDARG;
  const int index = IndexOfFormat(*FormatEtc, FFormatEtcArray.Items());
  // Both flags record what this call appends, so that a failure removes just those entries from
  // the ends of the lists.
  const bool newFormat = index < 0;
  if (newFormat) FFormatEtcArray.Append(*FormatEtc);
  const CLIPFORMAT format = FFormatEtcArray[newFormat ? FFormatEtcArray.Count() - 1 : size_t(index)].cfFormat;
  // An offered format that was only rendered so far gets its stored medium now.
  TInternalStgMedium* target = FindInternalStgMedium(format);
  const bool newMedium = !target;
  if (newMedium) {
    FInternalStgMediumArray.push_back({format, STGMEDIUM()});
    target = &FInternalStgMediumArray.back();
  } else {
    ReleaseStgMedium(&target->Medium);
  }

  HRESULT result = S_OK;
  // With DoRelease the handles move in as they are and this object frees them from now on; the
  // caller must not release them after success.
  if (DoRelease) {
    target->Medium = *Medium;
  } else {
    result = ShareMedium(*Medium, target->Medium, this, true);
    // A medium held by this very object would keep the object alive for ever.
    if (IUnknown* release = target->Medium.pUnkForRelease;
        release && IdentityUnknown(release) == IdentityUnknown(static_cast<IDataObject*>(this))) {
      target->Medium.pUnkForRelease = nullptr;
      release->Release();
    }
  }
  if (FAILED(result)) {
    if (newMedium) FInternalStgMediumArray.pop_back();
    if (newFormat) FFormatEtcArray.RemoveLast();
    return result;
  }
  // Sinks are told only after the medium is in place, so one that calls GetData in response gets
  // the new data.
  if (FAdviseHolder) FAdviseHolder->SendOnDataChange(this, 0, 0);
  return result;
}

HRESULT TVTDataObject::EnumFormatEtc(DWORD Direction, IEnumFORMATETC** EnumFormatEtc) {
  if (!EnumFormatEtc) return E_INVALIDARG;
  *EnumFormatEtc = nullptr;
  // OLE_S_USEREG is a success code, yet the enumerator stays null, so callers need to check the
  // pointer as well.
  if (Direction != DATADIR_GET) return OLE_S_USEREG;
  *EnumFormatEtc = new TEnumFormatEtc(Owner(), FFormatEtcArray.Items());
  (*EnumFormatEtc)->AddRef();
  return S_OK;
}

HRESULT TVTDataObject::DAdvise(FORMATETC* FormatEtc, DWORD advf, IAdviseSink* advSink, DWORD* Connection) {
  // The holder is created on the first advise request; until then SetData notifies nobody and
  // DUnadvise returns E_NOTIMPL.
  if (!FAdviseHolder)
    if (const HRESULT result = CreateDataAdviseHolder(FAdviseHolder.ReleaseAndGetAddressOf()); FAILED(result))
      return result;
  return FAdviseHolder->Advise(this, FormatEtc, advf, advSink, Connection);
}

HRESULT TVTDataObject::DUnadvise(DWORD Connection) {
  return FAdviseHolder ? FAdviseHolder->Unadvise(Connection) : E_NOTIMPL;
}

HRESULT TVTDataObject::EnumDAdvise(IEnumSTATDATA** EnumAdvise) {
  if (!EnumAdvise) return E_INVALIDARG;
  *EnumAdvise = nullptr;
  return FAdviseHolder ? FAdviseHolder->EnumAdvise(EnumAdvise) : OLE_E_ADVISENOTSUPPORTED;
}

}  // namespace vt
