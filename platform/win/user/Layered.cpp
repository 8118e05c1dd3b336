// Layered windows: a constant alpha and colour key over the window's own pixels, or an
// image with per-pixel alpha handed over by UpdateLayeredWindow.
#include <memory>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"

namespace win {

using namespace detail;

// Sets and reports how a layered top-level window is blended. SetLayeredWindowAttributes stores a
// constant alpha and colour key and drops any per-pixel image; UpdateLayeredWindow copies a source
// image and either keeps it as that image or makes it the window's own pixels. Both change the
// window's record under the system lock and call SyncWindow only after letting go of it, because
// that function must run without the lock.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (!(w->exStyle & WS_EX_LAYERED) || !IsTopLevel(*w)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    w->layered = {flags & (LWA_ALPHA | LWA_COLORKEY), alpha, key, false};
    w->layeredImage.reset();
  }
  SyncWindow(hwnd);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  // After a per-pixel update there are no constant attributes to report, until
  // SetLayeredWindowAttributes clears the mark.
  if (!w || !(w->exStyle & WS_EX_LAYERED) || w->layered.perPixel) return FALSE;
  if (key) *key = w->layered.key;
  if (alpha) *alpha = w->layered.alpha;
  if (flags) *flags = w->layered.flags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF key, const BLENDFUNCTION* blend, DWORD flags) {
  SIZE extent{};
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (!(w->exStyle & WS_EX_LAYERED) || !IsTopLevel(*w)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    extent = size ? *size : SIZE{w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  }
  // Negative sizes are refused before the casts, and the product is taken in 64 bits so it cannot
  // wrap. 16384 by 16384 is exactly 1 << 28 and still passes.
  if (extent.cx < 0 || extent.cy < 0 || uint64_t(extent.cx) * uint64_t(extent.cy) > (1u << 28))
    return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  if (position || size)
    SetWindowPos(hwnd, nullptr, position ? position->x : 0, position ? position->y : 0, extent.cx, extent.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (position ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
  auto image = std::make_unique<Surface>();
  image->Resize(extent.cx, extent.cy);
  if (source) {
    HDC target = CreateSurfaceDC(image.get(), {0, 0}, nullptr);
    const POINT from = sourcePoint ? *sourcePoint : POINT{0, 0};
    BitBlt(target, 0, 0, extent.cx, extent.cy, source, from.x, from.y, SRCCOPY);
    DeleteDC(target);
  }
  {
    auto lock = LockSystem();
    // The lock was released while the window was placed and the image drawn, so the window is
    // looked up again and may be gone.
    Window* w = Peek(hwnd);
    if (!w) return FALSE;
    const bool perPixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
    w->layered.flags = ((flags & ULW_ALPHA) ? LWA_ALPHA : 0) | ((flags & ULW_COLORKEY) ? LWA_COLORKEY : 0);
    // Without ULW_ALPHA or a blend function the window counts as fully opaque, 255.
    w->layered.alpha = (flags & ULW_ALPHA) && blend ? blend->SourceConstantAlpha : 255;
    w->layered.key = key;
    w->layered.perPixel = perPixel;
    if (perPixel) {
      w->layeredImage = std::move(image);
    } else {
      if (w->surface) *w->surface = std::move(*image);  // without per-pixel alpha the image is the window's pixels
      w->layeredImage.reset();
    }
  }
  SyncWindow(hwnd);
  return TRUE;
}

}  // namespace win
