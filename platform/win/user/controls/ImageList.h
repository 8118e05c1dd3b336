#pragma once
// Image lists: equally sized images kept side by side in one 32-bit colour bitmap with a
// one-bit mask beside it (mask bit 1 = transparent). Included by CommCtrl.h. A null,
// destroyed or foreign HIMAGELIST is refused (FALSE, -1, null or CLR_NONE).
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

inline constexpr UINT ILC_MASK = 0x1, ILC_COLOR = 0x0, ILC_COLORDDB = 0xFE, ILC_COLOR4 = 0x4, ILC_COLOR8 = 0x8,
                      ILC_COLOR16 = 0x10, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20;

inline constexpr UINT ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1, ILD_BLEND25 = 0x2, ILD_BLEND50 = 0x4,
                      ILD_MASK = 0x10, ILD_IMAGE = 0x20, ILD_OVERLAYMASK = 0xF00, ILD_SELECTED = ILD_BLEND50,
                      ILD_FOCUS = ILD_BLEND25, ILD_BLEND = ILD_BLEND50;
inline constexpr UINT INDEXTOOVERLAYMASK(UINT i) { return i << 8; }
// DrawIndirect's fState: ILS_ALPHA draws with the constant alpha given in Frame.
inline constexpr DWORD ILS_NORMAL = 0x0, ILS_ALPHA = 0x8;
inline constexpr UINT ILCF_MOVE = 0x0, ILCF_SWAP = 0x1;

inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF, CLR_DEFAULT = 0xFF000000;

struct IMAGEINFO {
  HBITMAP hbmImage;  // the list's own bitmaps, not copies
  HBITMAP hbmMask;   // null for a list without ILC_MASK
  int Unused1;
  int Unused2;
  RECT rcImage;  // where the image lies in them
};

struct IMAGELISTDRAWPARAMS {
  DWORD cbSize = sizeof(IMAGELISTDRAWPARAMS);
  HIMAGELIST himl = nullptr;
  int i = 0;
  HDC hdcDst = nullptr;
  int x = 0, y = 0;
  int cx = 0, cy = 0;            // 0: the whole image
  int xBitmap = 0, yBitmap = 0;  // offset into the image
  COLORREF rgbBk = CLR_DEFAULT;  // CLR_DEFAULT: the list's colour; CLR_NONE: transparent
  COLORREF rgbFg = CLR_DEFAULT;  // blend colour; CLR_DEFAULT: the highlight colour; CLR_NONE: the destination
  UINT fStyle = ILD_NORMAL;
  DWORD dwRop = 0;
  DWORD fState = ILS_NORMAL;
  DWORD Frame = 0;
  COLORREF crEffect = 0;
};

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
// Growing adds black, fully transparent images; shrinking drops images from the end.
BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Removes every image.
BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);
// The bitmap holds width / cx images side by side; answers the index of the first, or -1.
int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask);
// Pixels of the key colour become transparent and are blackened in the stored image.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF key);
// i == -1 appends; an icon of another size is stretched to the list's size.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST himl, HICON icon) { return ImageList_ReplaceIcon(himl, -1, icon); }
BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask);
// i == -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
inline BOOL ImageList_RemoveAll(HIMAGELIST himl) { return ImageList_Remove(himl, -1); }
HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags);
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* info);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color);  // answers the previous colour
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
// Overlay 1..15 draws image i on top when a draw asks for INDEXTOOVERLAYMASK(overlay).
BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int i, int overlay);
// ILCF_MOVE copies the source image over the destination image; ILCF_SWAP exchanges them.
BOOL ImageList_Copy(HIMAGELIST dst, int iDst, HIMAGELIST src, int iSrc, UINT flags);

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style);
BOOL ImageList_DrawIndirect(const IMAGELISTDRAWPARAMS* params);

// The drag image: one image of a list (copied at BeginDrag) drawn over a locked window at a
// position in that window's coordinates less the hot spot, with what lay beneath kept to be
// put back when it hides, moves or leaves. One drag at a time; the calls fail (FALSE) while
// there is none.
BOOL ImageList_BeginDrag(HIMAGELIST himl, int i, int dxHotspot, int dyHotspot);
void ImageList_EndDrag();
BOOL ImageList_DragEnter(HWND hwndLock, int x, int y);
BOOL ImageList_DragLeave(HWND hwndLock);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL fShow);

}  // namespace win
