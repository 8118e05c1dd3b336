// The OLE clipboard over the clipboard. A hidden window per thread owns the clipboard for
// the objects that thread sets: it renders promised formats and lets go of the object when
// the clipboard is emptied.
#include "platform/win/com/OleClipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/win/com/ComObject.h"
#include "platform/win/com/OleInternal.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"

namespace win {
namespace {

struct Held {
  std::mutex mutex;
  ComPtr<IDataObject> data;  // the object on the clipboard, if any
  HWND owner = nullptr;      // the hidden window that set it
};

Held& Current() {
  static Held held;
  return held;
}

ComPtr<IDataObject> HeldObject() {
  std::lock_guard lock(Current().mutex);
  return Current().data;
}

// Takes the object off the clipboard's record; the caller releases it (outside the lock).
ComPtr<IDataObject> TakeHeld() {
  std::lock_guard lock(Current().mutex);
  Current().owner = nullptr;
  return std::move(Current().data);
}

// A copy of a block, or null.
HGLOBAL CopyBlock(HGLOBAL block) {
  const size_t size = GlobalSize(block);
  const void* from = GlobalLock(block);
  if (!from) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (void* to = copy ? GlobalLock(copy) : nullptr) {
    std::memcpy(to, from, size);
    GlobalUnlock(copy);
  }
  GlobalUnlock(block);
  return copy;
}

FORMATETC GlobalFormat(UINT format) { return {CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// The object's rendering of `format` as a block the caller owns, or null.
HGLOBAL Render(IDataObject* data, UINT format) {
  FORMATETC request = GlobalFormat(format);
  STGMEDIUM medium;
  if (FAILED(data->GetData(&request, &medium))) return nullptr;
  HGLOBAL block = nullptr;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    // A medium without an owner is ours to keep; an owner's data is copied.
    block = medium.pUnkForRelease ? CopyBlock(medium.hGlobal) : std::exchange(medium.hGlobal, nullptr);
  }
  ReleaseStgMedium(&medium);
  return block;
}

// The object's formats that travel in global memory, each once, in its order.
std::vector<UINT> GlobalFormatsOf(IDataObject* data, HRESULT* hr) {
  std::vector<UINT> formats;
  ComPtr<IEnumFORMATETC> enumerator;
  *hr = data->EnumFormatEtc(DATADIR_GET, enumerator.ReleaseAndGetAddressOf());
  if (FAILED(*hr) || !enumerator) return formats;
  FORMATETC format;
  while (enumerator->Next(1, &format, nullptr) == S_OK) {
    CoTaskMemFree(format.ptd);
    if ((format.tymed & TYMED_HGLOBAL) && format.cfFormat && std::ranges::find(formats, format.cfFormat) == formats.end())
      formats.push_back(format.cfFormat);
  }
  *hr = S_OK;
  return formats;
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RENDERFORMAT:
      if (const ComPtr<IDataObject> data = HeldObject())
        if (HGLOBAL block = Render(data.Get(), UINT(wParam)))
          if (!SetClipboardData(UINT(wParam), block)) GlobalFree(block);
      return 0;
    case WM_DESTROYCLIPBOARD: {
      bool mine;
      {
        std::lock_guard lock(Current().mutex);
        mine = Current().owner == hwnd;
      }
      if (mine) TakeHeld();
      return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

thread_local HWND ownerWindow = nullptr;

// The calling thread's clipboard window, made on first use.
HWND OwnerWindow() {
  HWND& window = ownerWindow;
  if (window && IsWindow(window)) return window;
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"CLIPBRDWNDCLASS";
    RegisterClassW(&wc);
  });
  window = CreateWindowExW(0, u"CLIPBRDWNDCLASS", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  return window;
}

// Reads what the clipboard holds, for OleGetClipboard when no object is on it.
class ClipboardReader final : public ComObject<IDataObject> {
public:
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    *medium = STGMEDIUM();
    const HRESULT hr = QueryGetData(format);
    if (hr != S_OK) return hr;
    if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
    HGLOBAL copy = nullptr;
    if (HANDLE block = GetClipboardData(format->cfFormat)) copy = CopyBlock(block);
    CloseClipboard();
    if (!copy) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (format->lindex != -1) return DV_E_LINDEX;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    return IsClipboardFormatAvailable(format->cfFormat) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
    if (!enumerator) return E_INVALIDARG;
    *enumerator = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    if (OpenClipboard(nullptr)) {
      for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(GlobalFormat(f));
      CloseClipboard();
    }
    return SHCreateStdEnumFmtEtc(UINT(formats.size()), formats.data(), enumerator);
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

}  // namespace

HRESULT OleSetClipboard(IDataObject* data) {
  const HWND owner = OwnerWindow();
  if (!owner || !OpenClipboard(owner)) return CLIPBRD_E_CANT_OPEN;
  // The previous owner (this window or another) lets go of its object here.
  EmptyClipboard();
  ComPtr<IDataObject> previous = TakeHeld();
  HRESULT hr = S_OK;
  if (data) {
    const std::vector<UINT> formats = GlobalFormatsOf(data, &hr);
    if (SUCCEEDED(hr)) {
      {
        std::lock_guard lock(Current().mutex);
        Current().data = data;
        Current().owner = owner;
      }
      for (UINT format : formats) SetClipboardData(format, nullptr);
    }
  }
  CloseClipboard();
  return hr;
}

HRESULT OleGetClipboard(IDataObject** data) {
  if (!data) return E_INVALIDARG;
  *data = nullptr;
  ComPtr<IDataObject> held = HeldObject();
  if (!held) held = Make<ClipboardReader>();
  *data = held.Detach();
  return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject* data) {
  if (!data) return S_FALSE;
  const ComPtr<IDataObject> held = HeldObject();
  if (!held) return S_FALSE;
  ComPtr<IUnknown> a, b;
  data->QueryInterface(IID_PPV_ARGS(a.ReleaseAndGetAddressOf()));
  held->QueryInterface(IID_PPV_ARGS(b.ReleaseAndGetAddressOf()));
  return a && a == b ? S_OK : S_FALSE;
}

HRESULT OleFlushClipboard() {
  const ComPtr<IDataObject> held = HeldObject();
  if (!held) return S_OK;
  HWND owner;
  {
    std::lock_guard lock(Current().mutex);
    owner = Current().owner;
  }
  if (!OpenClipboard(owner)) return CLIPBRD_E_CANT_OPEN;
  HRESULT hr = S_OK;
  for (const UINT format : GlobalFormatsOf(held.Get(), &hr))
    if (HGLOBAL block = Render(held.Get(), format))
      if (!SetClipboardData(format, block)) GlobalFree(block);
  TakeHeld();
  CloseClipboard();
  return S_OK;
}

namespace detail {
void EndOleOfThread() {
  HWND owner;
  {
    std::lock_guard lock(Current().mutex);
    owner = Current().owner;
  }
  if (owner && owner == ownerWindow) OleFlushClipboard();
  if (ownerWindow) DestroyWindow(std::exchange(ownerWindow, nullptr));
}
}  // namespace detail

}  // namespace win
