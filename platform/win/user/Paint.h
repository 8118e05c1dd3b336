#pragma once
// Painting: update regions, WM_PAINT, device contexts for windows, window regions and
// layered windows. A window draws into its top-level window's surface through a DC
// clipped to the window's visible region (ancestors' client areas, WS_CLIPSIBLINGS,
// WS_CLIPCHILDREN, window regions) and, during WM_PAINT, to the update region.
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing (WM_ERASEBKGND returned 0)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // client coordinates; null: all
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
// Holds back the drawing of one window and its children: their DCs draw nothing until the
// lock is released (hwnd null), which redraws the window whole. FALSE when another window
// is locked, for a dead window, and for a release without a lock. A destroyed window loses
// its lock.
BOOL LockWindowUpdate(HWND hwnd);

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;
// Invalidation and validation together invalidate (as on Windows).
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

inline constexpr DWORD DCX_WINDOW = 0x00000001;
inline constexpr DWORD DCX_CACHE = 0x00000002;
inline constexpr DWORD DCX_PARENTCLIP = 0x00000020;
inline constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
inline constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
inline constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
inline constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
inline constexpr DWORD DCX_VALIDATE = 0x00200000;
// Draws on a window even while its updates are locked (drag images).
inline constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
// GetDC(0) and GetWindowDC(0) draw on the screen.
HDC GetDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);
// SYSRGN (the only region asked for): where a DC from GetDC, GetDCEx or GetWindowDC may
// draw, in screen coordinates, copied into `out`. 1 with a region; 0 for a DC no window
// handed out (memory DCs); -1 for anything else.
inline constexpr INT SYSRGN = 4;
int GetRandomRgn(HDC dc, HRGN out, INT which);

// The window manager owns `region` afterwards (window coordinates; null removes it).
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
int GetWindowRgn(HWND hwnd, HRGN out);

inline constexpr DWORD LWA_COLORKEY = 0x1;
inline constexpr DWORD LWA_ALPHA = 0x2;
inline constexpr DWORD ULW_COLORKEY = 0x1;
inline constexpr DWORD ULW_ALPHA = 0x2;
inline constexpr DWORD ULW_OPAQUE = 0x4;
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
// Takes the window's image (premultiplied with ULW_ALPHA) from `source` at `sourcePoint`.
BOOL UpdateLayeredWindow(HWND hwnd, HDC screen, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF key, const BLENDFUNCTION* blend, DWORD flags);

}  // namespace win

namespace win {

inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;
// Moves client pixels by (dx, dy) within `scroll` (null: the client area), clipped to
// `clip`; the uncovered part is reported (client coordinates) and, with SW_INVALIDATE,
// invalidated. Children move along with SW_SCROLLCHILDREN (ScrollWindow with no
// rectangle always moves them).
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect);

inline constexpr UINT PW_CLIENTONLY = 0x1;
// Renders a window (and its children) into `dc` through WM_PRINT.
BOOL PrintWindow(HWND hwnd, HDC dc, UINT flags);

}  // namespace win
