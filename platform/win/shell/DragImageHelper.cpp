/*
 * Gives a drag its picture. A caller's bitmap or the first dragged item's icon is turned into the
 * same top-down 32-bit pixel form, with a cursor offset and a colour key, and stored in the data
 * object. SHDoDragDrop fills in the icon only when the data object has no image yet, then runs the
 * drag loop, so a caller's image must be stored before that call.
 */
#include "platform/win/shell/DragImageHelper.h"

#include <cstring>

#include "platform/win/com/ComObject.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/user/DragImage.h"

namespace win {
namespace {

// The bitmap's pixels, top-down in 32 bits; nothing for a bitmap of another size or none.
std::optional<DragImageBits> PixelsOf(HBITMAP Bitmap, SIZE Size) {
  BITMAP facts{};
  // The size limits are checked before the pixel buffer is sized from them, so a zero, negative or
  // huge side never reaches the resize.
  if (!Bitmap || !GetObjectW(Bitmap, sizeof facts, &facts) || facts.bmWidth != Size.cx || facts.bmHeight != Size.cy ||
      Size.cx < 1 || Size.cy < 1 || Size.cx > kMaxDragImageSide || Size.cy > kMaxDragImageSide)
    return std::nullopt;
  DragImageBits image;
  image.width = Size.cx;
  image.height = Size.cy;
  image.pixels.resize(size_t(Size.cx) * size_t(Size.cy));
  BITMAPINFO info{};
  info.bmiHeader.biWidth = Size.cx;
  // A negative height asks for the top row first; a positive one would give the image upside down.
  info.bmiHeader.biHeight = -Size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  const int rows = GetDIBits(dc, Bitmap, 0, UINT(Size.cy), image.pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (rows != Size.cy) return std::nullopt;
  return image;
}

class DragSourceHelper final : public ComObject<IDragSourceHelper> {
public:
  // Takes the bitmap (freeing it) once the data object keeps the image.
  HRESULT InitializeFromBitmap(SHDRAGIMAGE* Image, IDataObject* Data) override {
    if (!Image || !Data) return E_INVALIDARG;
    std::optional<DragImageBits> bits = PixelsOf(Image->hbmpDragImage, Image->sizeDragImage);
    if (!bits) return E_INVALIDARG;
    bits->offset = Image->ptOffset;
    bits->key = Image->crColorKey;
    const HRESULT hr = StoreDragImage(Data, *bits);
    // After a failure the bitmap is still the caller's to free; after success the caller must not
    // free it again.
    if (SUCCEEDED(hr)) DeleteObject(Image->hbmpDragImage);
    return hr;
  }
};

// The first item's large icon on the colour key, the cursor just above its top-left corner.
std::optional<DragImageBits> ItemsImage(IDataObject* Data) {
  const std::optional<std::vector<std::string>> paths = PathsOf(Data);
  if (!paths || paths->empty()) return std::nullopt;
  SHFILEINFOW file{};
  if (!SHGetFileInfoW(PosixPathToWide(paths->front()).c_str(), 0, &file, sizeof file, SHGFI_ICON | SHGFI_LARGEICON) ||
      !file.hIcon)
    return std::nullopt;
  constexpr int side = 32;
  constexpr COLORREF key = RGB(255, 0, 255);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = side;
  info.bmiHeader.biHeight = -side;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::optional<DragImageBits> image;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH background = CreateSolidBrush(key);
    const RECT all{0, 0, side, side};
    // Pixels the icon leaves unpainted keep the key colour, which is what makes them transparent.
    FillRect(dc, &all, background);
    DeleteObject(background);
    DrawIconEx(dc, 0, 0, file.hIcon, side, side, 0, nullptr, DI_NORMAL);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    image.emplace();
    image->width = image->height = side;
    // With the cursor at (100, 100), the image's top-left corner lands at (108, 108).
    image->offset = {-8, -8};  // beside the cursor, never under its hot spot
    image->key = key;
    // Copies the 32 * 32 = 1024 pixels now, because deleting the bitmap frees the memory behind
    // them.
    image->pixels.assign(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + side * side);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyIcon(file.hIcon);
  return image;
}

// Goes on while a button is down, drops when none is, cancels on Escape.
class DefaultDropSource final : public ComObject<IDropSource> {
public:
  HRESULT QueryContinueDrag(BOOL Escape, DWORD Keys) override {
    if (Escape) return DRAGDROP_S_CANCEL;
    // With two buttons down, letting one go continues the drag; the drop waits for the last.
    return Keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

HRESULT SHDoDragDrop(HWND, IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (!data || !effect) return E_INVALIDARG;
  // The image is optional: when none can be made or stored, the drag still runs.
  if (!DragImageOf(data))
    if (std::optional<DragImageBits> image = ItemsImage(data)) StoreDragImage(data, *image);
  ComPtr<IDropSource> dropSource(source);
  if (!dropSource) dropSource = Make<DefaultDropSource>();
  return DoDragDrop(data, dropSource.Get(), okEffects, effect);
}

namespace detail {

ComPtr<IClassFactory> DragDropHelperFactory() {
  static const ComPtr<IClassFactory> factory = MakeClassFactory([](REFIID riid, void** object) {
    ComPtr<IDragSourceHelper> helper = Make<DragSourceHelper>();
    // The local reference ends on return, so the object lives on only through the one the query
    // hands out.
    return helper->QueryInterface(riid, object);
  });
  return factory;
}

}  // namespace detail
}  // namespace win
