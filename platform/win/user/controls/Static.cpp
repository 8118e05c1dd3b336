// The system's static control: a line or block of text, an icon or a bitmap, or an etched
// line or frame, on the background its parent hands out (WM_CTLCOLORSTATIC). Transparent
// to the mouse unless SS_NOTIFY, which makes it tell clicks and double clicks.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace statictext {
namespace {

using namespace detail;

// The kinds are numbers within the mask, not separate flags, so they have to be compared for
// equality after masking.
DWORD Kind(HWND hwnd) { return ControlStyle(hwnd) & SS_TYPEMASK; }

// The icon or bitmap shown, kept in the data slot.
HANDLE Image(HWND hwnd) { return reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, kControlDataSlot)); }

// SS_CENTER with SS_NOPREFIX, for example, gives DT_EXPANDTABS, DT_NOPREFIX, DT_CENTER and
// DT_WORDBREAK. Plain left text takes the default branch and wraps too.
UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0) | ((style & SS_EDITCONTROL) ? DT_EDITCONTROL : 0);
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return format | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT: return format | DT_RIGHT | DT_WORDBREAK;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return format | DT_SINGLELINE;
    default: return format | DT_WORDBREAK;
  }
}

SIZE ImageSize(DWORD kind, HANDLE image) {
  // Zeroed so that a handle GetObjectW cannot read yields 0 by 0, a size SetImage does not adopt.
  BITMAP bm{};
  if (kind == SS_BITMAP) {
    GetObjectW(image, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
  }
  SIZE size{0, 0};
  GetIconSize(static_cast<HICON>(image), &size);
  return size;
}

void DrawImage(HWND hwnd, HDC dc, const RECT& r, DWORD style) {
  HANDLE image = Image(hwnd);
  if (!image) return;
  const DWORD kind = style & SS_TYPEMASK;
  POINT at{0, 0};
  if (style & SS_CENTERIMAGE) {
    const SIZE size = ImageSize(kind, image);
    // The client rectangle starts at 0, so right and bottom are its width and height. In a 100
    // pixel wide control a 32 pixel image lands at 34, and a 120 pixel one at -10, cropped on both
    // sides.
    at = {(r.right - size.cx) / 2, (r.bottom - size.cy) / 2};
  }
  if (kind == SS_ICON) {
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
    DrawIconEx(dc, at.x, at.y, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  const SIZE size = ImageSize(kind, image);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, image);
  BitBlt(dc, at.x, at.y, size.cx, size.cy, source, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that is deleted, since a bitmap can be selected
  // into only one DC at a time and the next paint selects it again.
  SelectObject(source, old);
  DeleteDC(source);
}

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = ControlStyle(hwnd);
  const DWORD kind = style & SS_TYPEMASK;
  // Asked before any drawing because the parent may also set colours on the DC. The transparent
  // mode and the grey of a disabled control are set further down so that they override the
  // parent's choice.
  HBRUSH brush = ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC);
  switch (kind) {
    // The etched kinds return before the fill, so they draw just their edges and leave the rest of
    // the client area untouched.
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
  }
  FillRect(dc, &r, brush);
  if (kind == SS_ICON || kind == SS_BITMAP) return DrawImage(hwnd, dc, r, style);
  const std::u16string text = ControlText(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), int(text.size()), &r, TextFormat(style));
  SelectObject(dc, oldFont);
}

// Shows a new image and returns the previous one; the control takes the image's size
// unless it centres it.
LRESULT SetImage(HWND hwnd, HANDLE image) {
  // Stored before the resize, so a paint caused by the new size already finds the new image. The
  // previous handle is returned and not destroyed here; disposing of it is left to the caller.
  const LRESULT old = SetWindowLongPtrW(hwnd, kControlDataSlot, reinterpret_cast<LONG_PTR>(image));
  if (image && !(ControlStyle(hwnd) & SS_CENTERIMAGE)) {
    const SIZE size = ImageSize(Kind(hwnd), image);
    if (size.cx > 0 && size.cy > 0)
      SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

bool Notifies(HWND hwnd) { return ControlStyle(hwnd) & SS_NOTIFY; }

}  // namespace
}  // namespace statictext

LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace statictext;
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_NCCREATE:
      // A sunken static wears the thin static edge around its client area.
      if (ControlStyle(hwnd) & SS_SUNKEN)
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_STATICEDGE);
      // The default procedure must still see WM_NCCREATE, since its result lets the creation go
      // on. The edge style is added this early so that the first client area calculation allows
      // for it.
      break;
    // HTTRANSPARENT passes the mouse on to the window beneath in the same thread, usually the
    // parent.
    case WM_NCHITTEST: return Notifies(hwnd) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    // Claims the erase as done; Paint fills the background itself, which avoids a flash between
    // the two.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
      if (Notifies(hwnd)) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Notifies(hwnd)) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (Notifies(hwnd)) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETTEXT:
      // The default procedure stores the text first, and the repaint then reads the new one
      // through ControlText.
      result = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    case STM_GETICON: return Kind(hwnd) == SS_ICON ? reinterpret_cast<LRESULT>(Image(hwnd)) : 0;
    case STM_SETICON: return Kind(hwnd) == SS_ICON ? SetImage(hwnd, reinterpret_cast<HANDLE>(wParam)) : 0;
    case STM_GETIMAGE: {
      const DWORD kind = Kind(hwnd);
      // wParam names the image type and has to agree with the control's kind: asking an SS_ICON
      // control for IMAGE_BITMAP answers 0.
      const bool fits = (wParam == IMAGE_ICON && kind == SS_ICON) || (wParam == IMAGE_BITMAP && kind == SS_BITMAP);
      return fits ? reinterpret_cast<LRESULT>(Image(hwnd)) : 0;
    }
    case STM_SETIMAGE: {
      const DWORD kind = Kind(hwnd);
      const bool fits = (wParam == IMAGE_ICON && kind == SS_ICON) || (wParam == IMAGE_BITMAP && kind == SS_BITMAP);
      // The handle comes in lParam here, whereas STM_SETICON carries it in wParam. On a mismatch
      // the current image stays.
      return fits ? SetImage(hwnd, reinterpret_cast<HANDLE>(lParam)) : 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
