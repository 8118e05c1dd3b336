// The system's static control: a line or block of text, or an icon, on the background its
// parent hands out (WM_CTLCOLORSTATIC). Transparent to the mouse unless SS_NOTIFY.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/StdControls.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace {

using namespace detail;

DWORD Style(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// Zero until STM_SETICON stores a handle, in which case Paint leaves only the background.
HICON Icon(HWND hwnd) { return reinterpret_cast<HICON>(GetWindowLongPtrW(hwnd, kControlDataSlot)); }

// Picks one alignment from the type bits and adds the prefix rule: style 0x81 gives DT_CENTER,
// DT_WORDBREAK, DT_NOPREFIX and DT_EXPANDTABS. SS_LEFT and types with no case of their own take
// the wrapped default.
UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return format | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT: return format | DT_RIGHT | DT_WORDBREAK;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return format | DT_SINGLELINE;
    default: return format | DT_WORDBREAK;
  }
}

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  // Comes before any drawing, since the parent may set text colours in dc while it answers.
  FillRect(dc, &r, ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC));
  const DWORD style = Style(hwnd);
  if ((style & SS_TYPEMASK) == SS_ICON) {
    if (HICON icon = Icon(hwnd)) {
      ICONINFO info;
      int x = 0, y = 0;
      if ((style & SS_CENTERIMAGE) && GetIconInfo(icon, &info)) {
        BITMAP bm{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        // A mask-only icon stacks its two masks in one bitmap, so a 64-row mask means a 32-row
        // icon.
        const int height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
        x = (r.right - bm.bmWidth) / 2;
        y = (r.bottom - height) / 2;
        // GetIconInfo hands out bitmap copies that the caller must delete, or each centred paint
        // would leak them.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
      }
      DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
    return;
  }
  const std::u16string text = ControlText(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  // Set after the parent's answer, so that grey wins over the parent's text colour.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), int(text.size()), &r, TextFormat(style));
  // The DC may belong to the sender of WM_PRINTCLIENT, so its own font goes back in.
  SelectObject(dc, oldFont);
}

}  // namespace

LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_NCHITTEST: return (Style(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    // Reports the background as erased, since Paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT:
      result = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    case STM_GETICON: return reinterpret_cast<LRESULT>(Icon(hwnd));
    case STM_SETICON: {
      // The previous handle goes back to the caller; neither icon is destroyed here.
      const LRESULT old = SetWindowLongPtrW(hwnd, kControlDataSlot, LONG_PTR(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
