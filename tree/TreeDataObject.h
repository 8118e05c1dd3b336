#pragma once
// TVTDataObject: the data object a tree hands to the clipboard and to drag and drop. It offers
// the formats its tree collects, renders them through the tree on request, keeps media others
// set into it, and answers "Virtual Tree Reference" (the process id and the tree's id), by
// which trees of this process recognise each other. It names its tree by id: once the tree
// is gone, the object renders nothing and GetData fails.
#include <cstdint>
#include <vector>

#include "platform/gui/rtl/InterfacedObject.h"
#include "tree/EnumFormatEtc.h"

namespace vt {

// The request trees make for "Virtual Tree Data" (or another format id): no device, content,
// every index, in global memory or a stream.
win::FORMATETC TreeDataRequest(win::WORD FormatId);

class TVTDataObject : public gui::Implements<gui::TInterfacedObject, win::IDataObject> {
  QUORVEX_CLASS(TVTDataObject, gui::TInterfacedObject)

public:
  TVTDataObject(TBaseVirtualTree* AOwner, bool AForClipboard);
  ~TVTDataObject() override;

  win::HRESULT GetData(win::FORMATETC* FormatEtcIn, win::STGMEDIUM* Medium) override;
  win::HRESULT GetDataHere(win::FORMATETC* FormatEtc, win::STGMEDIUM* Medium) override;
  win::HRESULT QueryGetData(win::FORMATETC* FormatEtc) override;
  win::HRESULT GetCanonicalFormatEtc(win::FORMATETC* FormatEtc, win::FORMATETC* FormatEtcOut) override;
  win::HRESULT SetData(win::FORMATETC* FormatEtc, win::STGMEDIUM* Medium, win::BOOL DoRelease) override;
  win::HRESULT EnumFormatEtc(win::DWORD Direction, win::IEnumFORMATETC** EnumFormatEtc) override;
  win::HRESULT DAdvise(win::FORMATETC* FormatEtc, win::DWORD advf, win::IAdviseSink* advSink,
                       win::DWORD* Connection) override;
  win::HRESULT DUnadvise(win::DWORD Connection) override;
  win::HRESULT EnumDAdvise(win::IEnumSTATDATA** EnumAdvise) override;

protected:
  // The tree that made the object, nullptr once it is gone.
  TBaseVirtualTree* Owner() const;
  bool ForClipboard() const { return FForClipboard; }
  const TFormatEtcArray& FormatEtcArray() const { return FFormatEtcArray.Items(); }

private:
  struct TInternalStgMedium {
    win::CLIPFORMAT Format;
    win::STGMEDIUM Medium;
  };
  TInternalStgMedium* FindInternalStgMedium(win::CLIPFORMAT Format);

  uint32_t FOwnerId;
  bool FForClipboard;
  TOwnedFormatEtcArray FFormatEtcArray;
  std::vector<TInternalStgMedium> FInternalStgMediumArray;
  win::ComPtr<win::IDataAdviseHolder> FAdviseHolder;
};

}  // namespace vt
