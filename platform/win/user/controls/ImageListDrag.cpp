// The image of a drag in progress, drawn straight onto the locked window: shown, hidden,
// moved, and taken away again with the pixels it covered put back.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/ImageList.h"

namespace win {
namespace {

// A null `image` means no drag is in progress, and a null `lock` means the drag is not inside a
// window. The three `saved` handles are valid only while `shown` is true: Show creates them and
// Hide releases them.
struct DragState {
  HIMAGELIST image = nullptr;  // our own copy of the dragged image
  int cx = 0, cy = 0;
  POINT hotspot{};
  HWND lock = nullptr;
  POINT pos{};  // in the locked window's coordinates, hot spot included
  bool shown = false;
  HDC saved = nullptr;  // what the image covers while it shows
  HBITMAP savedBitmap = nullptr;
  HGDIOBJ savedOld = nullptr;
};

DragState& Drag() {
  static thread_local DragState state;
  return state;
}

// Overwrites the saved handles, so it must be called only while the image is hidden.
// DCX_LOCKWINDOWUPDATE allows drawing in a window that LockWindowUpdate has locked.
void Show(DragState& d) {
  HDC dc = GetDCEx(d.lock, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  const int x = d.pos.x - d.hotspot.x, y = d.pos.y - d.hotspot.y;
  d.saved = CreateCompatibleDC(dc);
  d.savedBitmap = CreateCompatibleBitmap(dc, d.cx, d.cy);
  d.savedOld = SelectObject(d.saved, d.savedBitmap);
  // The background is copied before the image is drawn, otherwise the image itself would be put
  // back by Hide.
  BitBlt(d.saved, 0, 0, d.cx, d.cy, dc, x, y, SRCCOPY);
  ImageList_Draw(d.image, 0, dc, x, y, ILD_TRANSPARENT);
  ReleaseDC(d.lock, dc);
  d.shown = true;
}

// Finds the covered pixels through `pos` and `lock`, so it has to run before either of them
// changes.
void Hide(DragState& d) {
  if (!d.shown) return;
  // If the window is gone there is nothing to restore, but the memory DC and bitmap are still
  // released below.
  if (IsWindow(d.lock)) {
    const WindowDc dc(d.lock, GetDCEx(d.lock, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE));
    BitBlt(dc, d.pos.x - d.hotspot.x, d.pos.y - d.hotspot.y, d.cx, d.cy, d.saved, 0, 0, SRCCOPY);
  }
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(d.saved, d.savedOld);
  DeleteObject(d.savedBitmap);
  DeleteDC(d.saved);
  d.saved = nullptr;
  d.savedBitmap = nullptr;
  d.shown = false;
}

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST himl, int i, int dxHotspot, int dyHotspot) {
  DragState& d = Drag();
  // A second drag on the same thread is refused until ImageList_EndDrag resets the state.
  if (d.image || i < 0 || i >= ImageList_GetImageCount(himl)) return FALSE;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(himl, &cx, &cy);
  HIMAGELIST copy = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 0);
  if (!ImageList_SetImageCount(copy, 1) || !ImageList_Copy(copy, 0, himl, i, ILCF_MOVE)) {
    ImageList_Destroy(copy);
    return FALSE;
  }
  d = DragState{copy, cx, cy, {dxHotspot, dyHotspot}};
  return TRUE;
}

void ImageList_EndDrag() {
  DragState& d = Drag();
  Hide(d);
  ImageList_Destroy(d.image);
  d = DragState{};
}

BOOL ImageList_DragEnter(HWND hwndLock, int x, int y) {
  DragState& d = Drag();
  if (!d.image || !IsWindow(hwndLock)) return FALSE;
  Hide(d);
  d.lock = hwndLock;
  d.pos = {x, y};
  Show(d);
  return TRUE;
}

BOOL ImageList_DragLeave(HWND hwndLock) {
  DragState& d = Drag();
  if (!d.image || hwndLock != d.lock) return FALSE;
  Hide(d);
  d.lock = nullptr;
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  DragState& d = Drag();
  if (!d.image) return FALSE;
  // Hide clears `shown`, so it is remembered here; a hidden image only takes the new position.
  const bool wasShown = d.shown;
  Hide(d);
  d.pos = {x, y};
  if (wasShown) Show(d);
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL fShow) {
  DragState& d = Drag();
  if (!d.image || !d.lock) return FALSE;
  if (!fShow) Hide(d);
  else if (!d.shown && IsWindow(d.lock)) Show(d);
  return TRUE;
}

}  // namespace win
