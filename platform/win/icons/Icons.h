#pragma once
// Icons: a colour image and a one-bit AND mask (1 = keep the background), or a colour image
// with per-pixel alpha. The OS keeps its own copies of the bitmaps an icon is made from.
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

struct ICONINFO {
  BOOL fIcon = TRUE;  // FALSE: a cursor with the hot spot below
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;   // without a colour image: AND mask above, XOR image below
  HBITMAP hbmColor = nullptr;  // may be null for a monochrome icon
};

inline constexpr UINT DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3, DI_COMPAT = 4, DI_DEFAULTSIZE = 8;

HICON CreateIconIndirect(const ICONINFO* info);
// Fresh copies of the icon's bitmaps (the colour image as a 32-bit DIB section); the caller frees them.
BOOL GetIconInfo(HICON icon, ICONINFO* out);
// The icon's width and height, without copying its bitmaps out; FALSE for a handle that is no icon.
BOOL GetIconSize(HICON icon, SIZE* out);
// cx or cy 0: the icon's own size (with DI_DEFAULTSIZE: the system icon size). A 32-bit
// colour image with any non-zero alpha is blended by its alpha; otherwise the mask is
// ANDed and the colour image XORed. `flicker` (may be null) fills the rectangle first.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);

}  // namespace win
