/*
 * Carries shell items between programs as a data object that keeps each format as plain bytes,
 * keyed by clipboard format. GetData copies those bytes into a new global block and SetData copies
 * a block back into the store, so no memory handle is shared with the other side. The free
 * functions below work on any data object: they read or write one format, extract the paths, or
 * build a reduced object from selected items. Where both are present, item lists take precedence
 * over the dropped-files block.
 */
#include "platform/win/shell/ShellDataObject.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/win/shell/ShellItems.h"
#include "platform/win/shell/TransferBlocks.h"
#include "platform/win/user/Clipboard.h"

namespace win {
namespace {

// Returns a movable block that the caller owns, or null when memory runs out. Empty input skips
// the lock and the copy.
HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  if (!block) return nullptr;
  if (!bytes.empty()) {
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  return block;
}

std::optional<std::string> BytesOf(HGLOBAL block) {
  const auto* p = static_cast<const char*>(GlobalLock(block));
  if (!p) return std::nullopt;
  // The length is what GlobalSize reports for the block, so any bytes after the real content come
  // along.
  std::string bytes(p, GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

FORMATETC GlobalFormat(CLIPFORMAT format) { return {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

CLIPFORMAT IdListArrayFormat() { return CLIPFORMAT(RegisterClipboardFormatA(CFSTR_SHELLIDLIST)); }
CLIPFORMAT PreferredDropEffectFormat() { return CLIPFORMAT(RegisterClipboardFormatA(CFSTR_PREFERREDDROPEFFECT)); }

ShellDataObject::ShellDataObject(std::string parent, std::vector<std::string> children,
                                 std::vector<std::string> paths) {
  // Both formats are built at once from the same selection, so later changes on disk do not alter
  // what is handed out.
  formats_[IdListArrayFormat()] = MakeIdListArray(parent, children);
  formats_[CF_HDROP] = MakeDropFiles(paths);
}

HRESULT ShellDataObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  // Only the format and the medium are checked, in that order; the other fields of the request are
  // ignored.
  if (!formats_.contains(format->cfFormat)) return DV_E_FORMATETC;
  return (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
}

HRESULT ShellDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  if (HRESULT hr = QueryGetData(format); hr != S_OK) return hr;
  // QueryGetData has already found the format, so this lookup can't add an empty entry to the map.
  HGLOBAL block = BlockOf(formats_[format->cfFormat]);
  if (!block) return E_OUTOFMEMORY;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = block;
  // With no release object set, the receiver owns the block and frees it through ReleaseStgMedium.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT ShellDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT ShellDataObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  // The data does not depend on a target device, so requests that differ only there are reported
  // as the same format.
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT ShellDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_INVALIDARG;
  if (!(format->tymed & TYMED_HGLOBAL) || medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
  std::optional<std::string> bytes = BytesOf(medium->hGlobal);
  if (!bytes) return DV_E_FORMATETC;
  formats_[format->cfFormat] = std::move(*bytes);
  // The bytes were copied, so the medium can go. It is released only on success; after an error it
  // still belongs to the caller, and WriteGlobalFormat counts on that.
  if (release) ReleaseStgMedium(medium);
  return S_OK;
}

HRESULT ShellDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
  if (!enumerator) return E_INVALIDARG;
  *enumerator = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> list;
  for (const auto& entry : formats_) list.push_back(GlobalFormat(entry.first));
  return SHCreateStdEnumFmtEtc(UINT(list.size()), list.data(), enumerator);
}

HRESULT ShellDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT ShellDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT ShellDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

std::optional<std::string> ReadGlobalFormat(IDataObject* data, CLIPFORMAT format) {
  if (!data) return std::nullopt;
  FORMATETC wanted = GlobalFormat(format);
  STGMEDIUM medium;
  if (data->GetData(&wanted, &medium) != S_OK) return std::nullopt;
  // The bytes are copied out before the medium is released. A medium of another kind gives nothing
  // but is released all the same.
  std::optional<std::string> bytes = medium.tymed == TYMED_HGLOBAL ? BytesOf(medium.hGlobal) : std::nullopt;
  ReleaseStgMedium(&medium);
  return bytes;
}

HRESULT WriteGlobalFormat(IDataObject* data, CLIPFORMAT format, const std::string& bytes) {
  FORMATETC wanted = GlobalFormat(format);
  STGMEDIUM medium;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = BlockOf(bytes);
  if (!medium.hGlobal) return E_OUTOFMEMORY;
  // TRUE passes the block to the data object if it succeeds; on failure it is freed here. `data`
  // must not be null, unlike in ReadGlobalFormat.
  const HRESULT hr = data->SetData(&wanted, &medium, TRUE);
  if (FAILED(hr)) ReleaseStgMedium(&medium);
  return hr;
}

std::optional<std::vector<std::string>> PathsOf(IDataObject* data) {
  if (std::optional<std::string> block = ReadGlobalFormat(data, IdListArrayFormat())) {
    const auto lists = ReadIdListArray(block->data(), block->size());
    // An item list block that can't be read ends the search; the dropped files are tried only when
    // that format is absent. One item without a path also fails the whole call, so callers never
    // get a partial selection.
    if (!lists) return std::nullopt;
    std::vector<std::string> paths;
    for (const std::string& list : *lists) {
      std::optional<std::string> path = PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(list.data()));
      if (!path) return std::nullopt;
      paths.push_back(std::move(*path));
    }
    return paths;
  }
  if (std::optional<std::string> block = ReadGlobalFormat(data, CF_HDROP)) return ReadDropFiles(block->data(), block->size());
  return std::nullopt;
}

// Builds a new object with only the items whose paths are in `kept`, compared byte for byte. Null
// means the source could not be read; if nothing matches, the result is an object with empty
// lists. Other formats of the source are not carried over.
ComPtr<IDataObject> ItemsAmong(IDataObject* data, const std::vector<std::string>& kept) {
  const auto among = [&](const std::string& path) { return std::ranges::find(kept, path) != kept.end(); };
  std::map<CLIPFORMAT, std::string> formats;
  std::vector<std::string> paths;
  if (std::optional<std::string> block = ReadGlobalFormat(data, IdListArrayFormat())) {
    const auto lists = ReadIdListArray(block->data(), block->size());
    if (!lists) return nullptr;
    std::vector<std::string> children;
    for (const std::string& list : *lists) {
      std::optional<std::string> path = PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(list.data()));
      if (!path) return nullptr;
      if (!among(*path)) continue;
      children.push_back(list);
      paths.push_back(std::move(*path));
    }
    // Absolute lists are the children of the desktop, whose own list is the terminator alone.
    formats[IdListArrayFormat()] = MakeIdListArray(std::string(2, '\0'), children);
  } else {
    // Without item lists PathsOf falls through to the dropped files, and the result then offers
    // only that format.
    const std::optional<std::vector<std::string>> all = PathsOf(data);
    if (!all) return nullptr;
    std::ranges::copy_if(*all, std::back_inserter(paths), among);
  }
  formats[CF_HDROP] = MakeDropFiles(paths);
  return ComPtr<IDataObject>(new ShellDataObject(std::move(formats)));
}

}  // namespace win
