/*
 * Implements a data object that keeps each format with the medium carrying it in one list and
 * serves OLE callers from that list. SetData fills it; GetData asks the event handler first, then
 * checks the request with QueryGetData and lends out the stored medium. SetFormatData and
 * GetFormatData wrap that pair for plain bytes. A lent memory block or file name holds a reference
 * to the object, which therefore outlives its borrowers when it is counted. The format identifiers
 * and a PIDL manager are shared by the whole unit and come from one initialisation.
 */
#include "shell/CommonDataObject.h"

#include <cstring>
#include <memory>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/shell/DragImageHelper.h"
#include "platform/win/user/Clipboard.h"
#include "shell/PIDLManager.h"
#include "shell/PlatformFunctions.h"

namespace shell {
using namespace win;

// Zero until InitCommonDataObjectUnit has run, so a FORMATETC built from one of these before that
// names no registered format.
uint16_t CF_SHELLIDLIST, CF_LOGICALPERFORMEDDROPEFFECT, CF_PREFERREDDROPEFFECT, CF_PERFORMEDDROPEFFECT,
    CF_PASTESUCCEEDED, CF_INSHELLDRAGLOOP, CF_SHELLOBJECTOFFSETS, CF_FILECONTENTS, CF_FILEGROUPDESCRIPTORA,
    CF_FILEGROUPDESCRIPTORW;

namespace {

// Ties a format's name to the variable that receives its identifier.
struct TRegisteredFormat {
  uint16_t* Id;
  const char* Name;
};
const TRegisteredFormat kRegisteredFormats[] = {
    {&CF_SHELLIDLIST, "Shell IDList Array"},
    {&CF_LOGICALPERFORMEDDROPEFFECT, "Logical Performed DropEffect"},
    {&CF_PREFERREDDROPEFFECT, "Preferred DropEffect"},
    {&CF_PERFORMEDDROPEFFECT, "Performed DropEffect"},
    {&CF_PASTESUCCEEDED, "Paste Succeeded"},
    {&CF_INSHELLDRAGLOOP, "InShellDragLoop"},
    {&CF_SHELLOBJECTOFFSETS, "Shell Object Offsets"},
    {&CF_FILECONTENTS, "FileContents"},
    {&CF_FILEGROUPDESCRIPTORA, "FileGroupDescriptor"},
    {&CF_FILEGROUPDESCRIPTORW, "FileGroupDescriptorW"},
};

// Doubles as the mark that the unit is initialised: it is made last, after every format has been
// registered.
std::unique_ptr<TCommonPIDLManager> UnitPIDLManager;

// A new fixed, zero-filled block with a copy of Source's bytes; nil when out of memory.
HGLOBAL DuplicateHGlobal(HGLOBAL Source) {
  // GlobalSize reports the allocated size, which may exceed the size once asked for; the whole
  // block is copied.
  const size_t size = GlobalSize(Source);
  HGLOBAL copy = GlobalAlloc(GPTR, size);
  if (!copy) return nullptr;
  const void* from = GlobalLock(Source);
  void* to = GlobalLock(copy);
  if (from && to) std::memcpy(to, from, size);
  GlobalUnlock(copy);
  if (from) GlobalUnlock(Source);
  return copy;
}

// The object's identity: what it answers for IUnknown.
IUnknown* ControllingUnknown(IUnknown* Unknown) {
  IUnknown* identity = nullptr;
  if (!Unknown || FAILED(Unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) return nullptr;
  // The reference goes back at once because the pointer serves only for comparing addresses;
  // callers must not use it to reach the object.
  identity->Release();
  return identity;
}

}  // namespace

void InitCommonDataObjectUnit() {
  if (UnitPIDLManager) return;
  for (const TRegisteredFormat& format : kRegisteredFormats) {
    const UINT id = RegisterClipboardFormatA(format.Name);
    // The identifiers are stored in 16 bits. Throwing here leaves UnitPIDLManager nil, so a later
    // call starts the registration again.
    if (id > 0xFFFF) throw gui::ERangeError("Range check error");
    *format.Id = uint16_t(id);
  }
  UnitPIDLManager = std::make_unique<TCommonPIDLManager>();
}

// The format identifiers keep their values; a later call of DataObjectPIDLManager makes a new
// manager.
void FinalizeCommonDataObjectUnit() { UnitPIDLManager.reset(); }

TCommonPIDLManager& DataObjectPIDLManager() {
  if (!UnitPIDLManager) InitCommonDataObjectUnit();
  return *UnitPIDLManager;
}

// The medium types must be equal, not just overlap: a request for TYMED_HGLOBAL | TYMED_ISTREAM (1
// | 4 = 5) does not match an entry stored with TYMED_HGLOBAL (1).
bool SameFormatEtc(const FORMATETC& A, const FORMATETC& B) {
  return uint16_t(A.cfFormat) == uint16_t(B.cfFormat) && A.ptd == B.ptd && A.dwAspect == B.dwAspect &&
         A.lindex == B.lindex && A.tymed == B.tymed;
}

// --- TCommonDataObject -----------------------------------------------------------------

TCommonDataObject::TCommonDataObject(bool RefCounted) : FRefCounted(RefCounted) { FRefCount = 0; }

// ReleaseStgMedium frees an entry's data, or releases its owner where pUnkForRelease is set.
TCommonDataObject::~TCommonDataObject() {
  for (TDataObjectInfo& info : FFormats) ReleaseStgMedium(&info.StgMedium);
}

// All four identifiers yield the same pointer, the ICommonDataObject one. SetData relies on this
// when it compares an owner's identity with its own.
HRESULT TCommonDataObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDataObject || riid == ICommonDataObject::iid ||
      riid == ICommonDataObject::iid2) {
    *object = static_cast<ICommonDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TCommonDataObject::AddRef() { return FRefCounted ? ULONG(++FRefCount) : ULONG(-1); }

// A counted object starts at 0, not 1, so the creator must take a reference before lending it out:
// one AddRef and Release pair (0, 1, 0) deletes it.
ULONG TCommonDataObject::Release() {
  if (!FRefCounted) return ULONG(-1);
  const int32_t left = --FRefCount;
  if (left == 0) delete this;
  return ULONG(left);
}

// The pointer is valid only until FFormats grows, since push_back may move the entries.
TDataObjectInfo* TCommonDataObject::Find(const FORMATETC& FormatEtc) {
  for (TDataObjectInfo& info : FFormats)
    if (SameFormatEtc(info.FormatEtc, FormatEtc)) return &info;
  return nullptr;
}

// SetData calls this with Duplicate to keep its own copy of a caller's data, GetData without it to
// lend the stored data. In the lending case pUnkForRelease makes the receiver's ReleaseStgMedium
// drop a reference to this object instead of freeing the block or name, which stays with the
// entry.
HRESULT TCommonDataObject::CopyStgMedium(const STGMEDIUM& Source, STGMEDIUM& Dest, bool Duplicate) {
  Dest = Source;
  // For handle kinds that can be lent but not copied: SetData accepts them only when the caller
  // gives them away with Release set.
  const auto shareOrFail = [&] {
    if (Duplicate) return DV_E_TYMED;
    Dest.pUnkForRelease = static_cast<ICommonDataObject*>(this);
    return S_OK;
  };
  HRESULT hr = S_OK;
  switch (Source.tymed) {
    case TYMED_HGLOBAL:
      if (Duplicate) {
        Dest.hGlobal = DuplicateHGlobal(Source.hGlobal);
        if (!Dest.hGlobal) hr = E_OUTOFMEMORY;
      } else {
        Dest.pUnkForRelease = static_cast<ICommonDataObject*>(this);
      }
      break;
    case TYMED_FILE:
      if (Duplicate) {
        // A nil name counts as length 0 and is copied as an empty string.
        const size_t length = Source.lpszFileName ? std::char_traits<WCHAR>::length(Source.lpszFileName) : 0;
        auto* name = static_cast<WCHAR*>(CoTaskMemAlloc((length + 1) * sizeof(WCHAR)));
        if (!name) {
          hr = E_OUTOFMEMORY;
          break;
        }
        if (length) std::memcpy(name, Source.lpszFileName, length * sizeof(WCHAR));
        name[length] = 0;
        Dest.lpszFileName = name;
      } else {
        Dest.pUnkForRelease = static_cast<ICommonDataObject*>(this);
      }
      break;
    case TYMED_ISTREAM:
      // Streams and storages are never copied, even with Duplicate: both sides hold the same
      // object, and a stream's seek position is common to them.
      if (Source.pstm) Source.pstm->AddRef();
      break;
    case TYMED_ISTORAGE:
      if (Source.pstg) Source.pstg->AddRef();
      break;
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF: hr = shareOrFail(); break;
    default: hr = DV_E_TYMED;
  }
  if (FAILED(hr)) {
    // Dest still holds Source's handle from the assignment at the top; clearing it keeps a failed
    // copy from being freed as if Dest owned it.
    Dest = STGMEDIUM();
    return hr;
  }
  // This reference belongs to Dest and is given back by ReleaseStgMedium.
  if (Dest.pUnkForRelease) Dest.pUnkForRelease->AddRef();
  return S_OK;
}

HRESULT TCommonDataObject::SetData(FORMATETC* FormatEtc, STGMEDIUM* Medium, BOOL Release) {
  if (!FormatEtc || !Medium) return E_INVALIDARG;
  TDataObjectInfo* info = Find(*FormatEtc);
  if (!info) {
    // The entry is added with an empty medium, so that new and replaced formats are filled by the
    // same code below.
    FFormats.push_back({*FormatEtc, STGMEDIUM(), false});
    info = &FFormats.back();
  } else {
    // A block handed back that is the stored one itself (shared out by GetData) must survive
    // the replacement: the stored entry lets go of it without freeing it.
    if (Medium->tymed == TYMED_HGLOBAL && info->StgMedium.tymed == TYMED_HGLOBAL &&
        info->StgMedium.hGlobal == Medium->hGlobal)
      info->StgMedium = STGMEDIUM();
    ReleaseStgMedium(&info->StgMedium);
  }
  info->OwnedData = true;
  HRESULT hr = S_OK;
  if (Release)
    info->StgMedium = *Medium;
  else
    hr = CopyStgMedium(*Medium, info->StgMedium, true);
  // A medium owned by this very object would keep it alive for ever.
  if (info->StgMedium.pUnkForRelease &&
      ControllingUnknown(info->StgMedium.pUnkForRelease) == static_cast<IUnknown*>(static_cast<ICommonDataObject*>(this))) {
    // With no release owner left, the entry owns the data itself and ReleaseStgMedium frees it.
    std::exchange(info->StgMedium.pUnkForRelease, nullptr)->Release();
  }
  // Sent after the medium is stored, so a sink that asks for the data gets the new one.
  if (FAdviseHolder) FAdviseHolder->SendOnDataChange(this, 0, 0);
  return hr;
}

// The handler's answer is final when it sets Handled; setting only FormatAvailable can accept a
// format but not refuse one. Otherwise the first entry with the same format decides, and here one
// common medium type is enough: stored 1 against requested 5 gives 1, thus S_OK.
HRESULT TCommonDataObject::QueryGetData(FORMATETC* FormatEtc) {
  if (!FormatEtc) return E_INVALIDARG;
  bool available = false, handled = false;
  DoQueryGetData(*FormatEtc, available, handled);
  if (handled) return available ? S_OK : DV_E_FORMATETC;
  if (available) return S_OK;
  if (FFormats.empty()) return E_UNEXPECTED;
  for (const TDataObjectInfo& info : FFormats) {
    if (uint16_t(info.FormatEtc.cfFormat) != uint16_t(FormatEtc->cfFormat)) continue;
    if (info.FormatEtc.dwAspect != FormatEtc->dwAspect) return DV_E_DVASPECT;
    return info.FormatEtc.tymed & FormatEtc->tymed ? S_OK : DV_E_TYMED;
  }
  return DV_E_FORMATETC;
}

HRESULT TCommonDataObject::GetData(FORMATETC* FormatEtcIn, STGMEDIUM* Medium) {
  if (!FormatEtcIn || !Medium) return E_INVALIDARG;
  *Medium = STGMEDIUM();
  bool handled = false;
  DoGetData(*FormatEtcIn, *Medium, handled);
  if (handled) return S_OK;
  if (FFormats.empty()) return E_UNEXPECTED;
  if (const HRESULT hr = QueryGetData(FormatEtcIn); FAILED(hr)) return hr;
  // Find wants an exact match, while QueryGetData accepts overlapping medium types or a handler's
  // word; requests that pass only the latter go to ProvideData.
  if (TDataObjectInfo* info = Find(*FormatEtcIn); info && info->OwnedData)
    return CopyStgMedium(info->StgMedium, *Medium, false);
  return ProvideData(*FormatEtcIn, *Medium) ? S_OK : E_UNEXPECTED;
}

HRESULT TCommonDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT TCommonDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* Out) {
  // The interface asks for a nil target device even when the call is not implemented.
  if (Out) Out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TCommonDataObject::EnumFormatEtc(DWORD Direction, IEnumFORMATETC** EnumFormatEtc) {
  if (!EnumFormatEtc) return E_INVALIDARG;
  *EnumFormatEtc = nullptr;
  if (Direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> formats;
  // The enumerator gets its own copy of the list, so later SetData calls do not disturb an
  // enumeration under way.
  for (const TDataObjectInfo& info : FFormats) formats.push_back(info.FormatEtc);
  AddEnumFormats(Direction, formats);
  ComPtr<IEnumFORMATETC> made(new (std::nothrow) TCommonEnumFormatEtc(std::move(formats)));
  if (!made) return E_OUTOFMEMORY;
  *EnumFormatEtc = made.Detach();
  return S_OK;
}

HRESULT TCommonDataObject::DAdvise(FORMATETC* FormatEtc, DWORD advf, IAdviseSink* Sink, DWORD* Connection) {
  // The holder is made on the first advise; until then SetData has nobody to notify.
  if (!FAdviseHolder) CreateDataAdviseHolder(FAdviseHolder.ReleaseAndGetAddressOf());
  if (!FAdviseHolder) return OLE_E_ADVISENOTSUPPORTED;
  return FAdviseHolder->Advise(this, FormatEtc, advf, Sink, Connection);
}

HRESULT TCommonDataObject::DUnadvise(DWORD Connection) {
  return FAdviseHolder ? FAdviseHolder->Unadvise(Connection) : OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TCommonDataObject::EnumDAdvise(IEnumSTATDATA** EnumAdvise) {
  if (EnumAdvise) *EnumAdvise = nullptr;
  return FAdviseHolder ? FAdviseHolder->EnumAdvise(EnumAdvise) : OLE_E_ADVISENOTSUPPORTED;
}

// The shell's drag-image object keeps a copy of the bitmap in this data object; the drag loop
// then shows it.
bool TCommonDataObject::SetDragImage(gui::TBitmap* Bitmap, POINT Offset, uint32_t ColorKey) {
  if (!Bitmap || IsWinNT4()) return false;
  ComPtr<IDragSourceHelper> helper;
  if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDragSourceHelper,
                              reinterpret_cast<void**>(helper.GetAddressOf()))))
    return false;
  // The helper takes over the bitmap handle on success, so it is given a copy and the caller's
  // bitmap stays untouched. ReleaseHandle detaches the handle from the copy, whose destructor
  // would otherwise delete it.
  gui::TBitmap copy;
  copy.Assign(Bitmap);
  const SIZE size{copy.GetWidth(), copy.GetHeight()};
  SHDRAGIMAGE image{size, Offset, copy.ReleaseHandle(), gui::ColorToRGB(gui::TColor(ColorKey))};
  if (!image.hbmpDragImage) return false;
  if (SUCCEEDED(helper->InitializeFromBitmap(&image, this))) return true;
  // On failure the handle was not taken over and must be deleted here.
  DeleteObject(image.hbmpDragImage);
  return false;
}

bool TCommonDataObject::SetFormatData(uint16_t Format, const void* Data, size_t Size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, Size);
  if (!block) return false;
  // A movable block of size 0 has no memory to lock, so an empty format skips the copy instead of
  // failing.
  if (Size) {
    void* bytes = GlobalLock(block);
    if (!bytes) {
      GlobalFree(block);
      return false;
    }
    std::memcpy(bytes, Data, Size);
    GlobalUnlock(block);
  }
  // GetFormatData builds the same FORMATETC; the two must stay equal in every field for Find to
  // match.
  FORMATETC format{Format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  // Release is TRUE, so on success the block belongs to the entry and must not be freed here.
  if (SUCCEEDED(SetData(&format, &medium, TRUE))) return true;
  GlobalFree(block);
  return false;
}

bool TCommonDataObject::GetFormatData(uint16_t Format, std::vector<uint8_t>& Data) {
  FORMATETC format{Format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium;
  if (FAILED(QueryGetData(&format)) || FAILED(GetData(&format, &medium))) return false;
  bool copied = false;
  // A handler may have delivered another kind of medium; that one is released below without being
  // read.
  if (medium.tymed == TYMED_HGLOBAL) {
    const size_t size = GlobalSize(medium.hGlobal);
    if (const void* bytes = GlobalLock(medium.hGlobal)) {
      // The size is that of the allocated block, so Data can end with more bytes than
      // SetFormatData was given.
      Data.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
      GlobalUnlock(medium.hGlobal);
      copied = true;
    }
  }
  // For a stored format this only drops the reference that GetData took on this object.
  ReleaseStgMedium(&medium);
  return copied;
}

void TCommonDataObject::AddEnumFormats(DWORD, std::vector<FORMATETC>&) {}

void TCommonDataObject::DoGetData(const FORMATETC& FormatEtcIn, STGMEDIUM& Medium, bool& Handled) {
  // Without a handler Handled stays false and the stored formats serve the request.
  if (OnGetData) OnGetData(this, FormatEtcIn, Medium, Handled);
}

void TCommonDataObject::DoQueryGetData(const FORMATETC& FormatEtc, bool& FormatAvailable, bool& Handled) {
  if (OnQueryGetData) OnQueryGetData(this, FormatEtc, FormatAvailable, Handled);
}

bool TCommonDataObject::ProvideData(const FORMATETC&, STGMEDIUM&) { return false; }

// --- TCommonEnumFormatEtc ------------------------------------------------------------

HRESULT TCommonEnumFormatEtc::Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) {
  if (FFormats.empty()) return E_UNEXPECTED;
  ULONG copied = 0;
  while (copied < Count && FPosition < FFormats.size()) Formats[copied++] = FFormats[FPosition++];
  if (Fetched) *Fetched = copied;
  // With 3 formats and position 2, a Count of 2 copies one, reports 1 as fetched and answers
  // S_FALSE.
  return copied == Count ? S_OK : S_FALSE;
}

HRESULT TCommonEnumFormatEtc::Skip(ULONG Count) {
  if (FFormats.empty()) return E_UNEXPECTED;
  // A skip past the end leaves the position alone: with 3 formats and position 1, skipping 2 moves
  // to 3, skipping 3 changes nothing.
  if (FPosition + Count > FFormats.size()) return S_FALSE;
  FPosition += Count;
  return S_OK;
}

HRESULT TCommonEnumFormatEtc::Reset() {
  FPosition = 0;
  return S_OK;
}

HRESULT TCommonEnumFormatEtc::Clone(IEnumFORMATETC** Enum) {
  if (!Enum) return E_INVALIDARG;
  // The clone starts at the current position and then moves independently.
  ComPtr<IEnumFORMATETC> clone(new TCommonEnumFormatEtc(FFormats, FPosition));
  *Enum = clone.Detach();
  return S_OK;
}

}  // namespace shell
