/*
 * Packs a drag's picture into a flat byte record, carries it in an IDataObject as global memory,
 * and shows it in a layered popup at the cursor. StoreDragImage encodes and hands over the block;
 * the drag loop reads it back through DragImageOf, which decodes and checks it, and gives the
 * result to a DragImageWindow. The window procedure paints straight from that object's own image_,
 * so the object has to outlive its window and stay at one address.
 */
#include "platform/win/user/DragImage.h"

#include <cstring>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/GlobalMemory.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace {

constexpr size_t kHeaderSize = 5 * 4;

// Shifts out the low byte first whatever the host's byte order: 0x11223344 is stored as 44 33 22
// 11.
void Put(std::string& Out, uint32_t Value) {
  for (int shift = 0; shift < 32; shift += 8) Out += char((Value >> shift) & 0xFF);
}

// Reads single bytes, so In needs no alignment, but four bytes must be there. Widening before the
// shift keeps a high byte of 0x80 or more out of a signed int's sign bit.
uint32_t Get(const unsigned char* In) {
  return uint32_t(In[0]) | (uint32_t(In[1]) << 8) | (uint32_t(In[2]) << 16) | (uint32_t(In[3]) << 24);
}

FORMATETC GlobalFormatOf(CLIPFORMAT Format) { return {Format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

LRESULT ImageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* image = reinterpret_cast<const DragImageBits*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // Null while CreateWindowExW is still sending its creation messages, as the pointer is set
      // only afterwards.
      if (image) {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = image->width;
        // A negative height marks the rows as top-down; a positive one would show the image upside
        // down.
        info.bmiHeader.biHeight = -image->height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        StretchDIBits(dc, 0, 0, image->width, image->height, 0, 0, image->width, image->height, image->pixels.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

CLIPFORMAT DragImageFormat() {
  static const CLIPFORMAT format = CLIPFORMAT(RegisterClipboardFormatA("Drag Image Bits"));
  return format;
}

std::string EncodeDragImage(const DragImageBits& Image) {
  std::string out;
  out.reserve(kHeaderSize + Image.pixels.size() * 4);
  // This order is the record's layout and must match the offsets DecodeDragImage reads. A negative
  // offset survives the cast and comes back through int32_t.
  for (uint32_t value : {uint32_t(Image.width), uint32_t(Image.height), uint32_t(Image.offset.x),
                         uint32_t(Image.offset.y), uint32_t(Image.key)})
    Put(out, value);
  for (uint32_t pixel : Image.pixels) Put(out, pixel);
  return out;
}

std::optional<DragImageBits> DecodeDragImage(const void* Bytes, size_t Size) {
  if (!Bytes || Size < kHeaderSize) return std::nullopt;
  const auto* in = static_cast<const unsigned char*>(Bytes);
  DragImageBits image;
  image.width = int32_t(Get(in));
  image.height = int32_t(Get(in + 4));
  // Checked before the multiplication, so count is at most 1024 * 1024 and neither it nor the
  // resize can run away on a bad header.
  if (image.width < 1 || image.height < 1 || image.width > kMaxDragImageSide || image.height > kMaxDragImageSide)
    return std::nullopt;
  const size_t count = size_t(image.width) * size_t(image.height);
  // An exact match: a 2 by 3 image needs 20 + 6 * 4 = 44 bytes, and 43 or 45 are both refused.
  if (Size != kHeaderSize + count * 4) return std::nullopt;
  image.offset = {int32_t(Get(in + 8)), int32_t(Get(in + 12))};
  image.key = Get(in + 16);
  image.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) image.pixels[i] = Get(in + kHeaderSize + i * 4);
  return image;
}

HRESULT StoreDragImage(IDataObject* Data, const DragImageBits& Image) {
  if (!Data) return E_INVALIDARG;
  const std::string bytes = EncodeDragImage(Image);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  void* out = block ? GlobalLock(block) : nullptr;
  if (!out) {
    if (block) GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  std::memcpy(out, bytes.data(), bytes.size());
  GlobalUnlock(block);
  FORMATETC format = GlobalFormatOf(DragImageFormat());
  STGMEDIUM medium;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  // TRUE passes the block to the data object on success; after a failure it still belongs to this
  // function, which frees it.
  const HRESULT hr = Data->SetData(&format, &medium, TRUE);
  if (FAILED(hr)) GlobalFree(block);
  return hr;
}

std::optional<DragImageBits> DragImageOf(IDataObject* Data) {
  if (!Data) return std::nullopt;
  FORMATETC format = GlobalFormatOf(DragImageFormat());
  STGMEDIUM medium;
  if (Data->GetData(&format, &medium) != S_OK) return std::nullopt;
  std::optional<DragImageBits> image;
  if (medium.tymed == TYMED_HGLOBAL)
    if (const void* bytes = GlobalLock(medium.hGlobal)) {
      image = DecodeDragImage(bytes, GlobalSize(medium.hGlobal));
      GlobalUnlock(medium.hGlobal);
    }
  // The medium is the caller's after GetData. Decoding has copied the pixels by now, and the
  // release also covers a medium that did not decode.
  ReleaseStgMedium(&medium);
  return image;
}

DragImageWindow::DragImageWindow(DragImageBits Image) : image_(std::move(Image)) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ImageProc;
    wc.lpszClassName = u"DragImageWindow";
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT,
                          u"DragImageWindow", u"", WS_POPUP, 0, 0, image_.width, image_.height, nullptr, nullptr,
                          nullptr, nullptr);
  if (!hwnd_) return;
  // Set only now, and pointing at the member itself: the deleted copy operations keep this address
  // valid.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&image_));
  if (image_.key != kNoColorKey) SetLayeredWindowAttributes(hwnd_, image_.key, 255, LWA_COLORKEY);
  else SetLayeredWindowAttributes(hwnd_, 0, 255, LWA_ALPHA);
}

DragImageWindow::~DragImageWindow() {
  // Runs before image_ is destroyed, so no paint can reach freed pixels.
  if (hwnd_) DestroyWindow(hwnd_);
}

void DragImageWindow::MoveTo(POINT Cursor) {
  if (!hwnd_) return;
  // The first call also shows the window, which is created hidden. With the cursor at (200, 150)
  // and an offset of (10, 20), the corner goes to (190, 130).
  SetWindowPos(hwnd_, HWND_TOPMOST, Cursor.x - image_.offset.x, Cursor.y - image_.offset.y, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(hwnd_);
}

}  // namespace win
