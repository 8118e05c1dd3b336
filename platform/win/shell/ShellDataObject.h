#pragma once
// The data object folders hand out for their items (GetUIObjectOf with IID_IDataObject):
// "Shell IDList Array" (the folder and its items, TransferBlocks.h) and CF_HDROP (the items'
// paths), both in global memory. SetData keeps any global-memory format given to it (such as
// "Preferred DropEffect"), which GetData then answers in place of its own; EnumFormatEtc
// lists both kinds. Internal to the shell.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/com/ComObject.h"
#include "platform/win/com/DataObject.h"

namespace win {

class ShellDataObject : public ComObject<IDataObject> {
public:
  // `parent`: the folder's absolute list; `children`: the items' lists below it; `paths`:
  // the items' paths. Lists are bytes with their terminators.
  ShellDataObject(std::string parent, std::vector<std::string> children, std::vector<std::string> paths);
  // The global-memory formats given, bytes as GetData is to answer them.
  explicit ShellDataObject(std::map<CLIPFORMAT, std::string> formats) : formats_(std::move(formats)) {}

  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
  HRESULT DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) override;
  HRESULT DUnadvise(DWORD connection) override;
  HRESULT EnumDAdvise(IEnumSTATDATA** enumerator) override;

private:
  std::map<CLIPFORMAT, std::string> formats_;  // the bytes each format answers
};

// The registered id of "Shell IDList Array".
CLIPFORMAT IdListArrayFormat();
// The registered id of "Preferred DropEffect".
CLIPFORMAT PreferredDropEffectFormat();

// A global-memory format of a data object, read whole; nothing when it does not offer one.
std::optional<std::string> ReadGlobalFormat(IDataObject* data, CLIPFORMAT format);
// Offers `bytes` as a global-memory format through SetData.
HRESULT WriteGlobalFormat(IDataObject* data, CLIPFORMAT format, const std::string& bytes);

// The paths a data object carries: those of its "Shell IDList Array" when it has one, else
// those of its CF_HDROP; nothing when it has neither or its block does not hold together.
std::optional<std::vector<std::string>> PathsOf(IDataObject* data);

// A new object of the items of `data` whose paths (as PathsOf reads them) are among `kept`, in
// the order `data` gives them: its item lists as they were (below the desktop) when it has
// them, and their paths; nothing when `data` carries no paths that hold together.
ComPtr<IDataObject> ItemsAmong(IDataObject* data, const std::vector<std::string>& kept);

}  // namespace win
