// Scrolling pixels of a window or DC, and printing a window into a DC.
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/RecordedCalls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace {

// Copies the pixels and returns the region they left uncovered (a new region).
HRGN MovePixels(HDC dc, int dx, int dy, const RECT& scroll, const RECT& clip) {
  // Only pixels inside both rectangles move, and their destination is cut by clip again. With
  // scroll and clip both 0..100 across and dx 10, source is 0..100 and target 10..100: 90 columns
  // are copied starting from column 0, and columns 0..10 come back as uncovered. The caller must
  // delete the returned region.
  const RECT source = RectIntersection(scroll, clip);
  const RECT target = RectIntersection(RectOffset(source, dx, dy), clip);
  // A shift as long as the area leaves no overlap, so there is nothing to copy.
  if (target.right > target.left && target.bottom > target.top)
    BitBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, dc, target.left - dx,
           target.top - dy, SRCCOPY);
  HRGN uncovered = CreateRectRgnIndirect(&source);
  HRGN covered = CreateRectRgnIndirect(&target);
  CombineRgn(uncovered, uncovered, covered, RGN_DIFF);
  DeleteObject(covered);
  return uncovered;
}

// Both outputs are optional. The region type from GetRgnBox becomes ScrollWindowEx's own result,
// while ScrollDC ignores it.
int Report(HRGN uncovered, HRGN update, RECT* updateRect) {
  if (update) CombineRgn(update, uncovered, nullptr, RGN_COPY);
  RECT box;
  const int type = GetRgnBox(uncovered, &box);
  if (updateRect) *updateRect = box;
  return type;
}

}  // namespace

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect) {
  RECT bounds;
  if (!dc || GetClipBox(dc, &bounds) == ERROR) return FALSE;
  const RECT area = scroll ? *scroll : bounds;
  // Recorded with the resolved area, so the numbers hold a real rectangle even when the caller
  // passed null for scroll.
  RecordCall({"ScrollDC", WindowFromDC(dc), std::nullopt, std::nullopt, {dx, dy, area.left, area.top, area.right, area.bottom}});
  HRGN uncovered = MovePixels(dc, dx, dy, area, clip ? *clip : area);
  Report(uncovered, update, updateRect);
  DeleteObject(uncovered);
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags) {
  RECT client;
  if (!GetClientRect(hwnd, &client)) return ERROR;
  const RECT area = scroll ? RectIntersection(*scroll, client) : client;
  const RECT limit = clip ? RectIntersection(*clip, client) : client;
  HDC dc = GetDCEx(hwnd, nullptr, DCX_CLIPCHILDREN);
  if (!dc) return ERROR;
  HRGN uncovered = MovePixels(dc, dx, dy, area, limit);
  ReleaseDC(hwnd, dc);
  // What was waiting to be painted inside the area moves with the pixels.
  HRGN pending = CreateRectRgn(0, 0, 0, 0);
  // Both NULLREGION and ERROR fail this test. The pending part inside the area is shifted by (dx,
  // dy) and joined to the uncovered region, because stale pixels were copied along and need
  // painting at their new place as well.
  if (GetUpdateRgn(hwnd, pending, FALSE) > NULLREGION) {
    HRGN inArea = CreateRectRgnIndirect(&area);
    CombineRgn(inArea, inArea, pending, RGN_AND);
    OffsetRgn(inArea, dx, dy);
    CombineRgn(uncovered, uncovered, inArea, RGN_OR);
    DeleteObject(inArea);
  }
  DeleteObject(pending);
  if (flags & SW_SCROLLCHILDREN) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(child, &r);
      // The rectangle is passed as two points, turning screen coordinates into the client
      // coordinates of hwnd that SetWindowPos expects for a child.
      MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
      RECT overlap;
      // Without a scroll rectangle each child moves; with one, a child that merely touches the
      // area moves as a whole.
      if (!scroll || IntersectRect(&overlap, &r, &area))
        SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Without SW_INVALIDATE nothing is marked for painting here, and the caller has to use the
  // region or rectangle handed back.
  if (flags & SW_INVALIDATE) InvalidateRgn(hwnd, uncovered, (flags & SW_ERASE) ? TRUE : FALSE);
  const int type = Report(uncovered, update, updateRect);
  DeleteObject(uncovered);
  return type;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Children travel along only when the whole client area scrolls; a given rectangle leaves them
  // in place.
  const UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR;
}

BOOL PrintWindow(HWND hwnd, HDC dc, UINT flags) {
  if (!IsWindow(hwnd) || !dc) return FALSE;
  const LPARAM print = PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | ((flags & PW_CLIENTONLY) ? 0 : PRF_NONCLIENT);
  // The window paints itself into the caller's DC. The message's result is not looked at, so TRUE
  // tells only that the request was sent.
  detail::Send(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), print);
  return TRUE;
}

}  // namespace win
