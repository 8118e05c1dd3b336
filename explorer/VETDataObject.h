#pragma once
// TVETDataObject: the data object an explorer tree hands to the clipboard and to drag and
// drop. The shell's data object of the selected items answers first, so other programs see
// the items as files; the tree's own data object answers whatever the shell's does not, so
// trees of this process still find their nodes.
#include "tree/TreeDataObject.h"

namespace vet {

class TVETDataObject : public vt::TVTDataObject {
  QUORVEX_CLASS(TVETDataObject, vt::TVTDataObject)

public:
  using vt::TVTDataObject::TVTDataObject;

  // The shell's data object for the selected items, or nil.
  win::IDataObject* ShellDataObject() const { return FShellDataObject.Get(); }
  void SetShellDataObject(win::IDataObject* Value) { FShellDataObject = Value; }

  // The shell's object first; anything but S_OK from it (or no object) lets the tree answer.
  win::HRESULT GetData(win::FORMATETC* FormatEtcIn, win::STGMEDIUM* Medium) override;
  win::HRESULT GetDataHere(win::FORMATETC* FormatEtc, win::STGMEDIUM* Medium) override;
  win::HRESULT QueryGetData(win::FORMATETC* FormatEtc) override;
  win::HRESULT GetCanonicalFormatEtc(win::FORMATETC* FormatEtc, win::FORMATETC* FormatEtcOut) override;
  win::HRESULT DAdvise(win::FORMATETC* FormatEtc, win::DWORD advf, win::IAdviseSink* advSink,
                       win::DWORD* Connection) override;
  win::HRESULT DUnadvise(win::DWORD Connection) override;
  win::HRESULT EnumDAdvise(win::IEnumSTATDATA** EnumAdvise) override;
  // In any direction: the tree's formats followed by every format the shell's object offers
  // for reading. E_FAIL when no enumerator could be made.
  win::HRESULT EnumFormatEtc(win::DWORD Direction, win::IEnumFORMATETC** EnumFormatEtc) override;

private:
  win::ComPtr<win::IDataObject> FShellDataObject;
};

}  // namespace vet
