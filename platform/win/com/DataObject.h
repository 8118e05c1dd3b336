#pragma once
// Data transfer: formats (FORMATETC), the media that carry them (STGMEDIUM), data objects
// and their format enumerators, and advise sinks told of data changes. The clipboard and
// drag and drop hand data objects around; media are freed by whoever receives them, through
// ReleaseStgMedium.
#include "platform/win/com/ComPtr.h"
#include "platform/win/com/Stream.h"
#include "platform/win/kernel/GlobalMemory.h"

namespace win {

using CLIPFORMAT = WORD;

// The target device a rendering is for; nothing here renders for a device, so only its size is
// looked at.
struct DVTARGETDEVICE {
  DWORD tdSize;
  WORD tdDriverNameOffset, tdDeviceNameOffset, tdPortNameOffset, tdExtDevmodeOffset;
  BYTE tdData[1];
};

inline constexpr DWORD DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8;
inline constexpr DWORD TYMED_NULL = 0, TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4, TYMED_ISTORAGE = 8,
                       TYMED_GDI = 16, TYMED_MFPICT = 32, TYMED_ENHMF = 64;
inline constexpr DWORD DATADIR_GET = 1, DATADIR_SET = 2;
inline constexpr DWORD ADVF_NODATA = 1, ADVF_PRIMEFIRST = 2, ADVF_ONLYONCE = 4, ADVF_DATAONSTOP = 64;

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  DVTARGETDEVICE* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_NULL;
};

// A storage (structured file); only its identity is used here.
struct IStorage : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("0000000b-0000-0000-C000-000000000046");
};

struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  union {
    HBITMAP hBitmap;
    HGLOBAL hMetaFilePict;
    HANDLE hEnhMetaFile;
    HGLOBAL hGlobal;
    LPOLESTR lpszFileName;  // task memory
    IStream* pstm;
    IStorage* pstg;
  };
  // When set, the medium belongs to this object: releasing the medium releases it instead of
  // freeing the data.
  IUnknown* pUnkForRelease = nullptr;

  STGMEDIUM() : hGlobal(nullptr) {}
};
using LPSTGMEDIUM = STGMEDIUM*;

// Frees what the medium carries, or, when it has an owner, releases the owner instead (an
// interface medium is released in either case). A file medium frees its name and leaves the
// file alone. The medium is cleared afterwards, so a second call does nothing.
void ReleaseStgMedium(STGMEDIUM* medium);

struct IEnumFORMATETC : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00000103-0000-0000-C000-000000000046");
  // S_OK when all `count` came, S_FALSE when fewer were left.
  virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** clone) = 0;
};

struct IAdviseSink : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("0000010f-0000-0000-C000-000000000046");
  virtual void OnDataChange(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual void OnViewChange(DWORD aspect, LONG index) = 0;
  virtual void OnRename(IUnknown* moniker) = 0;
  virtual void OnSave() = 0;
  virtual void OnClose() = 0;
};

struct STATDATA {
  FORMATETC formatetc;
  DWORD advf = 0;
  IAdviseSink* pAdvSink = nullptr;
  DWORD dwConnection = 0;
};

struct IEnumSTATDATA : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00000105-0000-0000-C000-000000000046");
  // Each STATDATA handed out holds a reference to its sink, which the caller releases.
  virtual HRESULT Next(ULONG count, STATDATA* data, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumSTATDATA** clone) = 0;
};

struct IDataObject : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("0000010e-0000-0000-C000-000000000046");
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** enumerator) = 0;
};
using LPDATAOBJECT = IDataObject*;

struct IDataAdviseHolder : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00000110-0000-0000-C000-000000000046");
  // Connections count from 1; OLE_E_NOCONNECTION for an unknown one.
  virtual HRESULT Advise(IDataObject* data, FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT Unadvise(DWORD connection) = 0;
  virtual HRESULT EnumAdvise(IEnumSTATDATA** enumerator) = 0;
  // Tells each sink: with the data in its format unless it asked for none (ADVF_NODATA);
  // ADVF_ONLYONCE sinks are dropped after their first notice.
  virtual HRESULT SendOnDataChange(IDataObject* data, DWORD reserved, DWORD advf) = 0;
};

inline constexpr IID IID_IEnumFORMATETC = IEnumFORMATETC::iid;
inline constexpr IID IID_IAdviseSink = IAdviseSink::iid;
inline constexpr IID IID_IEnumSTATDATA = IEnumSTATDATA::iid;
inline constexpr IID IID_IDataObject = IDataObject::iid;
inline constexpr IID IID_IDataAdviseHolder = IDataAdviseHolder::iid;

// A copy of a target device in task memory (the caller frees it); null for none or no memory.
DVTARGETDEVICE* CopyTargetDevice(const DVTARGETDEVICE* device);

HRESULT CreateDataAdviseHolder(IDataAdviseHolder** holder);
// The stock enumerator over a copy of `formats`. A target device in a format it hands out
// is a copy in task memory, which the caller frees.
HRESULT SHCreateStdEnumFmtEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** enumerator);

}  // namespace win
