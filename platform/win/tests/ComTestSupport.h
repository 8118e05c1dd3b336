/*
 * Both classes count a Release before passing it to ComObject, and report their own destruction
 * through a pointer into the test. Those counters must therefore outlive the object. Global memory
 * moves through BlockOf and BytesOf, which copy, so a test's strings never share storage with a
 * block.
 */
#pragma once
// Small COM objects for tests: a tracked unknown, and a data object over a few global-memory
// formats that counts its renderings and its releases.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win/com/ComObject.h"
#include "platform/win/com/DataObject.h"

namespace win::test {

// An object that counts how often it was released and tells when it is gone.
class Tracked final : public ComObject<IStorage> {
public:
  explicit Tracked(int* releases = nullptr, bool* gone = nullptr) : releases_(releases), gone_(gone) {}
  ~Tracked() override {
    if (gone_) *gone_ = true;
  }
  ULONG Release() override {
    // Counted first, because the base call may destroy this object and releases_ with it.
    if (releases_) ++*releases_;
    return ComObject::Release();
  }

private:
  int* releases_;
  bool* gone_;
};

// The caller owns the block, unless it passes it on in a medium.
inline HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

inline std::string BytesOf(HGLOBAL block) {
  const auto* p = static_cast<const char*>(GlobalLock(block));
  std::string bytes = p ? std::string(p, GlobalSize(block)) : std::string();
  GlobalUnlock(block);
  return bytes;
}

// Offers each format in global memory, rendered fresh on every GetData.
class BytesDataObject final : public ComObject<IDataObject> {
public:
  struct Counts {
    int renders = 0;
    int releases = 0;
    bool gone = false;
  };
  BytesDataObject(std::map<UINT, std::string> formats, Counts* counts) : formats_(std::move(formats)), counts_(counts) {}
  ~BytesDataObject() override { counts_->gone = true; }
  ULONG Release() override {
    ++counts_->releases;
    return ComObject::Release();
  }

  // Leaving pUnkForRelease null hands the block to the receiver, whose ReleaseStgMedium then frees
  // it. A refused request is not counted as a rendering and leaves the medium untouched.
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    const HRESULT hr = QueryGetData(format);
    if (hr != S_OK) return hr;
    ++counts_->renders;
    medium->tymed = TYMED_HGLOBAL;
    // The index operator would add an empty entry for an unknown format; the query above has
    // already ruled that out.
    medium->hGlobal = BlockOf(formats_[format->cfFormat]);
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* format) override {
    if (!formats_.count(format->cfFormat)) return DV_E_FORMATETC;
    // tymed is a set of bits: a request for global memory or a stream passes, one for a stream
    // alone gets DV_E_TYMED.
    return (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return DATA_S_SAMEFORMATETC; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> list;
    for (const auto& entry : formats_) list.push_back({CLIPFORMAT(entry.first), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    // The list is local and ends with this call, so it relies on the enumerator taking a copy.
    return SHCreateStdEnumFmtEtc(UINT(list.size()), list.data(), enumerator);
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
  std::map<UINT, std::string> formats_;
  Counts* counts_;
};

}  // namespace win::test
