#pragma once
// The library's own data object: an IDataObject that stores any number of formats (each a
// FORMATETC with the medium that carries it), hands them out shared with itself as their
// owner, and lists them through its own format enumerator. Shell items leave the library in
// it (drag and drop, the clipboard); the shell clipboard formats it carries are registered
// once at start-up.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/gui/rtl/Events.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/com/DataObject.h"

namespace gui {
class TBitmap;
}

namespace shell {

// The shell clipboard formats, registered by the unit's start-up in this order.
extern uint16_t CF_SHELLIDLIST;                 // "Shell IDList Array"
extern uint16_t CF_LOGICALPERFORMEDDROPEFFECT;  // "Logical Performed DropEffect"
extern uint16_t CF_PREFERREDDROPEFFECT;         // "Preferred DropEffect"
extern uint16_t CF_PERFORMEDDROPEFFECT;         // "Performed DropEffect"
extern uint16_t CF_PASTESUCCEEDED;              // "Paste Succeeded"
extern uint16_t CF_INSHELLDRAGLOOP;             // "InShellDragLoop"
extern uint16_t CF_SHELLOBJECTOFFSETS;          // "Shell Object Offsets"
extern uint16_t CF_FILECONTENTS;                // "FileContents"
extern uint16_t CF_FILEGROUPDESCRIPTORA;        // "FileGroupDescriptor"
extern uint16_t CF_FILEGROUPDESCRIPTORW;        // "FileGroupDescriptorW"

// Registers the formats (ERangeError for an identifier past 16 bits) and makes the unit's
// PIDL manager, once; the finalisation frees it. Programs that leave the unit out of their
// start-up get it on first use of the manager or of a format class.
void InitCommonDataObjectUnit();
void FinalizeCommonDataObjectUnit();
class TCommonPIDLManager;
TCommonPIDLManager& DataObjectPIDLManager();

// The data object's own interface (answered under both of its identifiers).
struct ICommonDataObject : win::IDataObject {
  using Base = win::IDataObject;
  static constexpr win::IID iid = win::GUIDOf("1E707CE8-F2E7-4566-A87E-630859509F97");
  static constexpr win::IID iid2 = win::GUIDOf("F8B3EE47-C6C1-4FE3-9D94-757AA35DC038");
  virtual bool SetDragImage(gui::TBitmap* Bitmap, win::POINT Offset, uint32_t ColorKey) = 0;
  // Size bytes of Data as a global-memory format owned by the object.
  virtual bool SetFormatData(uint16_t Format, const void* Data, size_t Size) = 0;
  // A copy of a global-memory format's bytes; false when the object does not offer it.
  virtual bool GetFormatData(uint16_t Format, std::vector<uint8_t>& Data) = 0;
  virtual bool GetCheckDuplicates() = 0;
  virtual bool GetDuplicatesChecked() = 0;
  virtual void SetCheckDuplicates(bool Value) = 0;
  virtual void SetDuplicatesChecked(bool Value) = 0;
};

// One stored format.
struct TDataObjectInfo {
  win::FORMATETC FormatEtc;
  win::STGMEDIUM StgMedium;
  bool OwnedData = false;
};
using TDataObjectInfoArray = std::vector<TDataObjectInfo>;

class TCommonDataObject;
using TGetDataEvent =
    gui::TEvent<void(TCommonDataObject* Sender, const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium,
                     bool& Handled)>;
using TQueryGetDataEvent = gui::TEvent<void(TCommonDataObject* Sender, const win::FORMATETC& FormatEtc,
                                            bool& FormatAvailable, bool& Handled)>;

class TCommonDataObject : public ICommonDataObject {
public:
  // Without reference counting AddRef and Release answer -1 and the creator frees the object.
  explicit TCommonDataObject(bool RefCounted = true);
  virtual ~TCommonDataObject();
  TCommonDataObject(const TCommonDataObject&) = delete;
  TCommonDataObject& operator=(const TCommonDataObject&) = delete;

  win::HRESULT QueryInterface(win::REFIID riid, void** object) override;
  win::ULONG AddRef() override;
  win::ULONG Release() override;

  win::HRESULT GetData(win::FORMATETC* FormatEtcIn, win::STGMEDIUM* Medium) override;
  win::HRESULT GetDataHere(win::FORMATETC* FormatEtc, win::STGMEDIUM* Medium) override;
  win::HRESULT QueryGetData(win::FORMATETC* FormatEtc) override;
  win::HRESULT GetCanonicalFormatEtc(win::FORMATETC* In, win::FORMATETC* Out) override;
  win::HRESULT SetData(win::FORMATETC* FormatEtc, win::STGMEDIUM* Medium, win::BOOL Release) override;
  win::HRESULT EnumFormatEtc(win::DWORD Direction, win::IEnumFORMATETC** EnumFormatEtc) override;
  win::HRESULT DAdvise(win::FORMATETC* FormatEtc, win::DWORD advf, win::IAdviseSink* Sink,
                       win::DWORD* Connection) override;
  win::HRESULT DUnadvise(win::DWORD Connection) override;
  win::HRESULT EnumDAdvise(win::IEnumSTATDATA** EnumAdvise) override;

  // The platform has no drag-image helper: always false.
  bool SetDragImage(gui::TBitmap* Bitmap, win::POINT Offset, uint32_t ColorKey) override;
  bool SetFormatData(uint16_t Format, const void* Data, size_t Size) override;
  bool GetFormatData(uint16_t Format, std::vector<uint8_t>& Data) override;
  bool GetCheckDuplicates() override { return FCheckDuplicates; }
  bool GetDuplicatesChecked() override { return FDuplicatesChecked; }
  void SetCheckDuplicates(bool Value) override { FCheckDuplicates = Value; }
  void SetDuplicatesChecked(bool Value) override { FDuplicatesChecked = Value; }

  const TDataObjectInfoArray& Formats() const { return FFormats; }

  TGetDataEvent OnGetData;
  TQueryGetDataEvent OnQueryGetData;

protected:
  // Lets a descendant add formats to a new enumerator (nothing here).
  virtual void AddEnumFormats(win::DWORD Direction, std::vector<win::FORMATETC>& Formats);
  virtual void DoGetData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium, bool& Handled);
  virtual void DoQueryGetData(const win::FORMATETC& FormatEtc, bool& FormatAvailable, bool& Handled);
  // Renders a format the object does not store; false here.
  virtual bool ProvideData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium);

private:
  // Duplicate: a copy of the data Dest owns; otherwise Dest shares the data with this object
  // as its release owner.
  win::HRESULT CopyStgMedium(const win::STGMEDIUM& Source, win::STGMEDIUM& Dest, bool Duplicate);
  TDataObjectInfo* Find(const win::FORMATETC& FormatEtc);

  std::atomic<int32_t> FRefCount{1};
  bool FRefCounted;
  bool FCheckDuplicates = false, FDuplicatesChecked = false;
  win::ComPtr<win::IDataAdviseHolder> FAdviseHolder;
  TDataObjectInfoArray FFormats;
};

class TCommonEnumFormatEtc : public win::ComObject<win::IEnumFORMATETC> {
public:
  explicit TCommonEnumFormatEtc(std::vector<win::FORMATETC> Formats, size_t Position = 0)
      : FFormats(std::move(Formats)), FPosition(Position) {}

  win::HRESULT Next(win::ULONG Count, win::FORMATETC* Formats, win::ULONG* Fetched) override;
  win::HRESULT Skip(win::ULONG Count) override;
  win::HRESULT Reset() override;
  win::HRESULT Clone(win::IEnumFORMATETC** Enum) override;

private:
  std::vector<win::FORMATETC> FFormats;
  size_t FPosition;
};

// Whether two FORMATETCs name the same rendering (the format compared as 16 bits).
bool SameFormatEtc(const win::FORMATETC& A, const win::FORMATETC& B);

}  // namespace shell
