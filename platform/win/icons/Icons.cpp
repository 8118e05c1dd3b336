// Icon objects live in the GDI handle table next to bitmaps, so a stale or foreign icon
// handle is refused like any other.
#include "platform/win/icons/Icons.h"

#include <cstring>
#include <vector>

#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Objects.h"

namespace win {
using namespace gdi;

namespace {

// Owns its bitmaps: the destructor frees whichever were made, which also cleans up after a
// creation that stopped halfway.
struct IconObject : Object {
  IconObject() : Object(Kind::Icon) {}
  ~IconObject() override {
    for (HBITMAP b : {color, mask, blend})
      if (b) DeleteObject(b);
  }
  int width = 0, height = 0;
  BOOL icon = TRUE;
  DWORD xHotspot = 0, yHotspot = 0;
  HBITMAP color = nullptr;  // 32-bit DIB, null for a monochrome icon
  HBITMAP mask = nullptr;   // monochrome; twice as high without a colour image
  HBITMAP blend = nullptr;  // the colour premultiplied by alpha, when any alpha is set
};

std::shared_ptr<IconObject> GetIcon(HICON h) { return Get<IconObject>(h, Kind::Icon); }

// Laid out as a BITMAPINFO with its two-entry colour table right behind the header, so Ptr() can
// pass it to the DIB calls; bit 0 is black, 1 white.
struct Info1 {
  BITMAPINFOHEADER header;
  RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  BITMAPINFO* Ptr() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A 32-bit DIB section copy of any bitmap; `bits` receives its pixels.
HBITMAP Copy32(HDC dc, HBITMAP source, int width, int height, uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biBitCount = 32;
  void* pixels = nullptr;
  HBITMAP copy = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!copy) return nullptr;
  // A short read counts as failure and leaves `bits` as it was; CreateIconIndirect relies on that
  // when it tests blended for null.
  if (GetDIBits(dc, source, 0, UINT(height), pixels, &info, DIB_RGB_COLORS) != height) {
    DeleteObject(copy);
    return nullptr;
  }
  *bits = static_cast<uint32_t*>(pixels);
  return copy;
}

// A monochrome copy of the top `height` rows of a one-bit (or any) bitmap.
HBITMAP CopyMask(HDC dc, HBITMAP source, int width, int height, int sourceHeight) {
  Info1 info;
  info.header.biWidth = width;
  info.header.biHeight = sourceHeight;
  info.header.biBitCount = 1;
  std::vector<uint8_t> rows(size_t(DibStride(width, 1)) * size_t(sourceHeight));
  if (GetDIBits(dc, source, 0, UINT(sourceHeight), rows.data(), info.Ptr(), DIB_RGB_COLORS) != sourceHeight)
    return nullptr;
  HBITMAP copy = CreateBitmap(width, height, 1, 1, nullptr);
  // Scan lines count from the bottom: the top rows of the source are its last ones.
  info.header.biHeight = height;
  // With 32 pixels across, 64 source rows and 32 kept, a row takes 4 bytes and skip is 4 * 32 =
  // 128, stepping over the bottom half.
  const size_t skip = size_t(DibStride(width, 1)) * size_t(sourceHeight - height);
  if (copy && SetDIBits(dc, copy, 0, UINT(height), rows.data() + skip, info.Ptr(), DIB_RGB_COLORS) != height) {
    DeleteObject(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

// Copies the caller's bitmaps into a new object, which gets a handle only once the mask and any
// colour image are complete.
HICON CreateIconIndirect(const ICONINFO* info) {
  BITMAP mask, color;
  if (!info || !GetObject(info->hbmMask, sizeof mask, &mask)) return nullptr;
  if (info->hbmColor && !GetObject(info->hbmColor, sizeof color, &color)) return nullptr;
  auto icon = std::make_shared<IconObject>();
  icon->icon = info->fIcon;
  icon->xHotspot = info->xHotspot;
  icon->yHotspot = info->yHotspot;
  // Without a colour image the mask holds two pictures, so a 32x64 mask makes a 32x32 icon. An odd
  // last row is dropped: 65 rows also give height 32. A single row gives height 0 and is refused
  // below.
  icon->width = info->hbmColor ? color.bmWidth : mask.bmWidth;
  icon->height = info->hbmColor ? color.bmHeight : mask.bmHeight / 2;
  if (icon->width <= 0 || icon->height <= 0 || mask.bmWidth < icon->width) return nullptr;
  const int maskRows = info->hbmColor ? icon->height : 2 * icon->height;
  if (mask.bmHeight < maskRows) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  icon->mask = CopyMask(dc, info->hbmMask, icon->width, maskRows, mask.bmHeight);
  bool ok = icon->mask != nullptr;
  if (ok && info->hbmColor) {
    uint32_t* pixels = nullptr;
    icon->color = Copy32(dc, info->hbmColor, icon->width, icon->height, &pixels);
    ok = icon->color != nullptr;
    const size_t count = size_t(icon->width) * size_t(icon->height);
    bool alpha = false;
    // Testing ok first keeps the null pixels of a failed copy from being read.
    for (size_t i = 0; ok && i < count && !alpha; ++i) alpha = pixels[i] >> 24;
    uint32_t* blended = nullptr;
    // If this copy fails, blended stays null and the icon is still created, to be drawn by mask
    // and XOR. color keeps its unmultiplied values, so a CopyIcon made from it does not multiply
    // by alpha twice.
    if (alpha) icon->blend = Copy32(dc, icon->color, icon->width, icon->height, &blended);
    for (size_t i = 0; blended && i < count; ++i) {
      const uint32_t p = blended[i], a = p >> 24;
      // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by alpha: red 0xFF at
      // alpha 0x80 is stored as red 0x80.
      blended[i] = Mul255(p & 0xFF, a) | (Mul255((p >> 8) & 0xFF, a) << 8) | (Mul255((p >> 16) & 0xFF, a) << 16) | (a << 24);
    }
  }
  DeleteDC(dc);
  return ok ? static_cast<HICON>(Insert(icon)) : nullptr;
}

BOOL GetIconInfo(HICON h, ICONINFO* out) {
  auto icon = GetIcon(h);
  if (!icon || !out) return FALSE;
  HDC dc = CreateCompatibleDC(nullptr);
  // The stored mask was already trimmed to this many rows, so CopyMask skips nothing here.
  const int maskRows = icon->color ? icon->height : 2 * icon->height;
  ICONINFO info{icon->icon, icon->xHotspot, icon->yHotspot, CopyMask(dc, icon->mask, icon->width, maskRows, maskRows),
                nullptr};
  uint32_t* pixels = nullptr;
  if (icon->color) info.hbmColor = Copy32(dc, icon->color, icon->width, icon->height, &pixels);
  DeleteDC(dc);
  // Both copies or neither: when one fails the other is freed and *out stays untouched.
  if (!info.hbmMask || (icon->color && !info.hbmColor)) {
    for (HBITMAP b : {info.hbmMask, info.hbmColor})
      if (b) DeleteObject(b);
    return FALSE;
  }
  *out = info;
  return TRUE;
}

BOOL GetIconSize(HICON h, SIZE* out) {
  auto icon = GetIcon(h);
  if (!icon || !out) return FALSE;
  *out = {icon->width, icon->height};
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
  auto icon = GetIcon(h);
  // Either bit of DI_NORMAL is enough; flags with neither are refused before anything is drawn.
  if (!icon || !GetDc(dc) || !(flags & DI_NORMAL)) return FALSE;
  if (cx == 0) cx = flags & DI_DEFAULTSIZE ? GetSystemMetrics(SM_CXICON) : icon->width;
  if (cy == 0) cy = flags & DI_DEFAULTSIZE ? GetSystemMetrics(SM_CYICON) : icon->height;
  if (flicker) {
    const RECT all{x, y, x + cx, y + cy};
    FillRect(dc, &all, flicker);
  }
  HDC mem = CreateCompatibleDC(dc);
  // The mask is also the image source of a monochrome icon, so it stays selected unless blend or
  // color replaces it.
  HGDIOBJ old = SelectObject(mem, icon->mask);
  // Mask bits 0 and 1 become black and white in the target, whatever its colours were.
  const COLORREF text = SetTextColor(dc, 0), back = SetBkColor(dc, 0xFFFFFF);
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  // With only one of the two flags, that picture is copied plainly over the target instead of
  // being combined with it.
  const bool both = (flags & DI_NORMAL) == DI_NORMAL;
  const int w = icon->width, hgt = icon->height;
  if (both && icon->blend) {
    SelectObject(mem, icon->blend);
    AlphaBlend(dc, x, y, cx, cy, mem, 0, 0, w, hgt, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  } else if (!both || !StretchMaskThenImage(dc, x, y, cx, cy, icon->mask, 0, icon->color ? icon->color : icon->mask,
                                            icon->color ? 0 : hgt, w, hgt)) {
    // The mask must go first: AND with white keeps the target and with black clears it, then XOR
    // puts the image into the cleared pixels. Black image pixels under a white mask leave the
    // background as it was. A monochrome icon's image starts at row hgt of the mask.
    if (flags & DI_MASK) StretchBlt(dc, x, y, cx, cy, mem, 0, 0, w, hgt, both ? SRCAND : SRCCOPY);
    if (flags & DI_IMAGE) {
      if (icon->color) SelectObject(mem, icon->color);
      StretchBlt(dc, x, y, cx, cy, mem, 0, icon->color ? 0 : hgt, w, hgt, both ? SRCINVERT : SRCCOPY);
    }
  }
  SetStretchBltMode(dc, mode);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  // The first bitmap goes back before the DC is deleted, so none of the icon's bitmaps stays
  // selected.
  SelectObject(mem, old);
  DeleteDC(mem);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// CreateIconIndirect copies what it is given, so the bitmaps in info still belong to this function
// and are freed whether or not the new icon was made.
HICON CopyIcon(HICON h) {
  ICONINFO info;
  if (!GetIconInfo(h, &info)) return nullptr;
  HICON copy = CreateIconIndirect(&info);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return copy;
}

// The kind check comes first, so a handle to another kind of object, such as a bitmap, is not
// removed.
BOOL DestroyIcon(HICON h) { return GetIcon(h) && Remove(h) ? TRUE : FALSE; }

}  // namespace win
