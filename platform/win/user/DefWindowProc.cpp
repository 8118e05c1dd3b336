// Default handling of the messages a window procedure passes on.
#include <algorithm>
#include <cstring>

#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/MenuInternal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Metrics.h"
#include "platform/win/user/ScrollBarState.h"
#include "platform/win/user/SystemMenu.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

// A copy of the window's fields taken in one go under the lock, so that handlers can send messages
// afterwards without holding it. It does not follow later changes: a handler that sends a message
// and then reads it sees the values from before the send.
struct Snapshot {
  DWORD style = 0, exStyle = 0;
  HWND parent = nullptr;
  bool topLevel = false;
  HCURSOR classCursor = nullptr;
  RECT client;
  RECT rect;
};

// Answers false when the handle no longer names a window, leaving the snapshot at its defaults;
// callers then give up with a neutral answer.
bool Snap(HWND hwnd, Snapshot* s) {
  auto lock = LockSystem();
  Window* w = Peek(hwnd);
  if (!w) return false;
  s->style = w->style;
  s->exStyle = w->exStyle;
  s->parent = w->parent;
  s->topLevel = IsTopLevel(*w);
  s->classCursor = w->cls ? w->cls->cursor : nullptr;
  s->client = w->client;
  s->rect = w->rect;
  return true;
}

// Stores the text under the lock, then releases it before the title and caption are updated. The
// caption is redrawn through DefaultNcActivate with the state it should have: active when this
// window's root is the active window.
LRESULT SetText(HWND hwnd, std::u16string text) {
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w) return FALSE;
    w->text = std::move(text);
  }
  SetTitle(hwnd);
  DefaultNcActivate(hwnd, GetActiveWindow() == GetAncestor(hwnd, GA_ROOT));
  return TRUE;
}

std::u16string Text(HWND hwnd) {
  auto lock = LockSystem();
  Window* w = Peek(hwnd);
  return w ? w->text : std::u16string();
}

// Copies as much text as fits in `size` characters, the terminator included, and answers the
// number copied without it. A null buffer or a zero size writes nothing, not even a terminator.
template <class Char>
LRESULT CopyText(const std::basic_string<Char>& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<Char*>(buffer);
  if (!out || size == 0) return 0;
  // One place is kept for the terminator; size 0 has already returned, so the subtraction cannot
  // wrap.
  size_t n = std::min(text.size(), size_t(size) - 1);
  // 8-bit text is not cut inside a UTF-8 sequence: while the first byte left out is a continuation
  // byte, the cut moves back. With the bytes 61 C3 A9 and size 3, n starts at 2, the byte at 2 is
  // A9, so n drops to 1 and only 61 is copied.
  if constexpr (sizeof(Char) == 1)
    while (n > 0 && n < text.size() && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text.data(), n * sizeof(Char));
  out[n] = 0;
  return LRESULT(n);
}

// Pairs of a border hit code and an index into `shapes` in SetCursorDefault; the order of that
// array must match. Opposite edges and corners share a cursor.
const LRESULT kSizingCursors[][2] = {
    {HTLEFT, 0}, {HTRIGHT, 0}, {HTTOP, 1}, {HTBOTTOM, 1}, {HTTOPLEFT, 2}, {HTBOTTOMRIGHT, 2},
    {HTTOPRIGHT, 3}, {HTBOTTOMLEFT, 3}};

LRESULT SetCursorDefault(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Snapshot s;
  if (!Snap(hwnd, &s)) return FALSE;
  // The hit code is signed: HTERROR is -2 and arrives as 0xFFFE in the low word, so without the
  // int16_t cast it would read as 65534 and never match.
  const auto hit = LRESULT(int16_t(LOWORD(lParam)));
  const UINT mouse = HIWORD(lParam);
  // The parent is asked first and a nonzero answer ends the matter, which lets a parent override
  // the cursor over its children. The request climbs one level at a time as each parent's default
  // handling does the same.
  if ((s.style & WS_CHILD) && Send(s.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  if (hit == HTERROR) {
    if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) {
      // A click on a window disabled by a modal popup brings that popup forward.
      if (HWND popup = GetWindow(hwnd, GW_ENABLEDPOPUP)) SetActiveWindow(popup);
      MessageBeep(0);
    }
    return FALSE;
  }
  if (hit == HTCLIENT) {
    // A class without a cursor leaves the current one alone, so a window that sets its own on
    // mouse moves is not overridden here.
    if (s.classCursor) SetCursor(s.classCursor);
    return FALSE;
  }
  static const char* const shapes[] = {IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW};
  for (const auto& [code, shape] : kSizingCursors) {
    if (hit == code) {
      SetCursor(LoadCursorA(nullptr, shapes[shape]));
      return FALSE;
    }
  }
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return FALSE;
}

LRESULT MouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Snapshot s;
  if (!Snap(hwnd, &s)) return MA_ACTIVATE;
  // A child lets its parent decide, and any nonzero answer is taken as it is. Only when the parent
  // answers 0, or there is none to ask, does the window's own WS_EX_NOACTIVATE style count.
  if (s.style & WS_CHILD)
    if (LRESULT parent = Send(s.parent, WM_MOUSEACTIVATE, wParam, lParam)) return parent;
  return (s.exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
}

// Turns one position change into the older WM_SIZE and WM_MOVE messages. A window procedure that
// handles WM_WINDOWPOSCHANGED without passing it on therefore receives neither from here.
void WindowPosChanged(HWND hwnd, const WINDOWPOS& pos) {
  Snapshot s;
  if (!Snap(hwnd, &s)) return;
  if (!(pos.flags & kNoClientSize)) {
    const WPARAM kind = (s.style & WS_MINIMIZE) ? SIZE_MINIMIZED : (s.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Send(hwnd, WM_SIZE, kind, MAKELPARAM(s.client.right - s.client.left, s.client.bottom - s.client.top));
  }
  // The client rectangle is kept relative to the window's corner, so the two are added: a window
  // at left 100 whose client area starts at 4 reports 104.
  if (!(pos.flags & kNoClientMove))
    Send(hwnd, WM_MOVE, 0, MAKELPARAM(s.rect.left + s.client.left, s.rect.top + s.client.top));
  // The pending mark is cleared only when both messages have gone out; a change that skipped
  // either one leaves it set.
  if (!(pos.flags & (kNoClientSize | kNoClientMove))) {
    auto lock = LockSystem();
    if (Window* w = Peek(hwnd)) w->sendSizeMove = false;
  }
}

// Holds a new size within the window's tracking limits, writing the result back into the caller's
// structure. Only windows with a sizing border are limited, and not while minimised or when the
// size is not changing.
void WindowPosChanging(HWND hwnd, WINDOWPOS& pos) {
  Snapshot s;
  if ((pos.flags & SWP_NOSIZE) || !Snap(hwnd, &s) || !(s.style & WS_THICKFRAME) || (s.style & WS_MINIMIZE)) return;
  // The defaults are filled in before the window is asked, so a handler need only change the
  // limits it cares about.
  MINMAXINFO info = DefaultMinMaxInfo(hwnd);
  Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // std::clamp needs its lower bound not to exceed the upper, and a window may answer otherwise.
  // Raising the maximum to the minimum settles it: a minimum of 200 and a maximum of 100 give
  // exactly 200.
  pos.cx = std::clamp<int>(pos.cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
  pos.cy = std::clamp<int>(pos.cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
}

// SC_KEYMENU: Alt+Space opens the system menu; a lone Alt or F10 (key 0) selects the menu
// bar, and Alt with a letter opens the bar's item with that mnemonic.
void KeyMenu(HWND hwnd, WCHAR key) {
  if (key == u' ') return TrackSystemMenu(hwnd, SystemMenuOrigin(hwnd), 0);
  if (GetMenu(hwnd)) TrackMenuBarByKey(hwnd, key);
  else if (key) MessageBeep(0);
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // A nonzero answer from a CBT hook cancels the command before anything happens.
  if (CallHooks(WH_CBT, HCBT_SYSCOMMAND, wParam, lParam)) return 0;
  // The low four bits carry extra detail, such as a hit code or the edge being sized, so they are
  // masked off before comparing. MoveSizeLoop still gets the whole wParam because it needs them.
  const WPARAM command = wParam & 0xFFF0;
  switch (command) {
    case SC_CLOSE: Send(hwnd, WM_CLOSE); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: MoveSizeLoop(hwnd, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); break;
    case SC_HSCROLL:
    case SC_VSCROLL:
      TrackScrollBar(hwnd, command == SC_HSCROLL ? SB_HORZ : SB_VERT, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case SC_MOUSEMENU:
      // NcButtonDown put the hit code in the low bits, which tells a press on the system menu icon
      // from one on the menu bar.
      if ((wParam & 0x000F) == HTSYSMENU) TrackSystemMenu(hwnd, SystemMenuOrigin(hwnd), 0);
      else TrackMenuBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case SC_KEYMENU: KeyMenu(hwnd, WCHAR(lParam)); break;
  }
  return 0;
}

// A press on the non-client area: caption drags, borders size, caption buttons click.
LRESULT NcButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  Snapshot s;
  if (!Snap(hwnd, &s)) return 0;
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const auto code = LRESULT(hit);
  if (code == HTCAPTION) {
    // A maximised window is not dragged by its caption.
    if (!(s.style & WS_MAXIMIZE)) Send(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
  } else if (code >= HTLEFT && code <= HTBOTTOMRIGHT) {
    if ((s.style & WS_THICKFRAME) && !(s.style & WS_MAXIMIZE))
      Send(hwnd, WM_SYSCOMMAND, SC_SIZE | WPARAM(code - HTLEFT + 1), lParam);
  } else if (code == HTHSCROLL || code == HTVSCROLL) {
    Send(hwnd, WM_SYSCOMMAND, (code == HTHSCROLL ? SC_HSCROLL : SC_VSCROLL) | WPARAM(code), lParam);
  } else if (code == HTMENU || code == HTSYSMENU) {
    Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | WPARAM(code), lParam);
  } else if (code == HTCLOSE || code == HTMINBUTTON || code == HTMAXBUTTON) {
    // A caption button whose style bit is absent takes the press but does nothing; the close
    // button is not checked here.
    const bool greyed = (code == HTMINBUTTON && !(s.style & WS_MINIMIZEBOX)) ||
                        (code == HTMAXBUTTON && !(s.style & WS_MAXIMIZEBOX));
    // The command follows only if TrackCaptionButton answers true. It is sent as WM_SYSCOMMAND
    // rather than carried out here, so the window procedure and the hooks can still refuse it.
    if (!greyed && TrackCaptionButton(hwnd, code)) {
      const WPARAM command = code == HTCLOSE       ? SC_CLOSE
                             : code == HTMINBUTTON ? SC_MINIMIZE
                             : (s.style & WS_MAXIMIZE) ? SC_RESTORE
                                                     : SC_MAXIMIZE;
      Send(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(pt.x, pt.y));
    }
  }
  return 0;
}

bool IsAlt(WPARAM vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

// The keys that reach the menu: Alt or F10 released with nothing pressed since (and F10
// without Shift, which asks for a context menu), Alt+Space and Alt with a letter.
LRESULT MenuKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (message == WM_SYSKEYUP) {
    // Pressing Alt, then F, then releasing Alt leaves F as the last key down, so the release does
    // not open the menu.
    const bool lone = IsAlt(wParam) ? IsAlt(LastKeyDown()) : wParam == VK_F10 && LastKeyDown() == VK_F10;
    if (lone && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000))
      Send(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
  } else if (message == WM_SYSCHAR && (lParam & (1 << 29)) && wParam != u'\r' && wParam != u'\t' && wParam != 0x1B) {
    Send(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
  }
  return 0;
}

// Alt+F4 closes the top-level window whichever child has the focus. The Apps key and Shift+F10 ask
// for a context menu at (-1, -1), the mark of a request from the keyboard.
LRESULT KeyDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (1 << 29))) {
    Send(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if ((message == WM_KEYDOWN && wParam == VK_APPS) ||
             (message == WM_SYSKEYDOWN && wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))) {
    Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
  }
  return 0;
}

// Children pass a context menu request up until someone handles it; a top-level window
// answers one on its caption with the system menu.
LRESULT ContextMenu(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Snapshot s;
  if (!Snap(hwnd, &s)) return 0;
  // wParam is passed on unchanged, so an ancestor can still tell which window was clicked.
  if (s.style & WS_CHILD) return Send(s.parent, WM_CONTEXTMENU, wParam, lParam);
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // A keyboard request has no point to hit-test, so no system menu opens for it.
  if (pt.x == -1 && pt.y == -1) return 0;
  const LRESULT hit = Send(hwnd, WM_NCHITTEST, 0, lParam);
  if (hit == HTCAPTION || hit == HTSYSMENU) TrackSystemMenu(hwnd, pt, TPM_RIGHTBUTTON);
  return 0;
}

LRESULT Common(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode) {
  switch (message) {
    case WM_NCCREATE: {
      const void* name = unicode ? static_cast<const void*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpszName)
                                 : static_cast<const void*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpszName);
      // A name can be an integer resource id instead of a pointer, and only a real pointer may be
      // read as text.
      if (name && !IS_INTRESOURCE(name))
        SetText(hwnd, unicode ? std::u16string(static_cast<const WCHAR*>(name))
                              : PosixPathToWide(static_cast<const char*>(name)));
      // Answering FALSE here would make the creation of the window fail.
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      Snapshot s;
      if (!lParam || !Snap(hwnd, &s)) return 0;
      bool menu;
      {
        auto lock = LockSystem();
        menu = Peek(hwnd) && Peek(hwnd)->menu;
      }
      // With wParam set, lParam points to NCCALCSIZE_PARAMS and the first rectangle is the one to
      // change; otherwise it points to a bare RECT. Either way the window rectangle goes in and
      // the client rectangle comes out in the same place.
      RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      *rect = DefaultClientRect(*rect, s.style, s.exStyle, menu);
      return 0;
    }
    case WM_NCHITTEST: return DefaultNcHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: DefaultNcPaint(hwnd, reinterpret_cast<HRGN>(wParam)); return 0;
    case WM_NCACTIVATE: DefaultNcActivate(hwnd, wParam != 0); return TRUE;
    case WM_PAINT: return DefaultPaint(hwnd);
    case WM_ERASEBKGND: return DefaultEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PRINT: DefaultPrint(hwnd, reinterpret_cast<HDC>(wParam), lParam); return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return DefaultCtlColor(hwnd, message, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETCURSOR: return SetCursorDefault(hwnd, wParam, lParam);
    case WM_MOUSEACTIVATE: return MouseActivate(hwnd, wParam, lParam);
    case WM_NCLBUTTONDOWN: return NcButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      if (LRESULT(wParam) == HTSYSMENU) return Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      // The second press of a fast pair on a scroll bar arrives as a double click and must act
      // like another press, or quick clicking would lose every other step.
      if (LRESULT(wParam) == HTHSCROLL || LRESULT(wParam) == HTVSCROLL) return NcButtonDown(hwnd, wParam, lParam);
      if (LRESULT(wParam) == HTCAPTION && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
        Send(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, wParam, lParam);
    case WM_WINDOWPOSCHANGING: WindowPosChanging(hwnd, *reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_WINDOWPOSCHANGED: WindowPosChanged(hwnd, *reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_SETREDRAW: {
      {
        auto lock = LockSystem();
        if (Window* w = Peek(hwnd)) {
          // Redraw is switched by changing WS_VISIBLE directly, without the messages of showing or
          // hiding. Turning it on sets the bit even if the window was hidden before redraw was
          // turned off.
          w->redraw = wParam != 0;
          w->style = wParam ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        }
      }
      // The screen may have been told the window was hidden while its redraw was off (a
      // frame or region change meanwhile); it shows again with redraw on.
      if (wParam) SyncWindow(hwnd);
      return 0;
    }
    case WM_CANCELMODE:
      // Capture held by another window is left alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return KeyDefault(hwnd, message, wParam, lParam);
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return MenuKey(hwnd, message, wParam, lParam);
    case WM_NCRBUTTONUP:
      Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_CONTEXTMENU carries screen coordinates while WM_RBUTTONUP carries client ones. The
      // non-client message above is in screen coordinates already, so its lParam goes on as it is.
      ClientToScreen(hwnd, &pt);
      Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_CONTEXTMENU: return ContextMenu(hwnd, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      // Children pass these up until someone handles them.
      Snapshot s;
      if (Snap(hwnd, &s) && (s.style & WS_CHILD)) return Send(s.parent, message, wParam, lParam);
      return 0;
    }
    case WM_GETICON: {
      auto lock = LockSystem();
      const Window* w = Peek(hwnd);
      if (!w) return 0;
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    }
    case WM_SETICON: {
      auto lock = LockSystem();
      Window* w = Peek(hwnd);
      if (!w) return 0;
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      // The previous icon is handed back and not destroyed here.
      return reinterpret_cast<LRESULT>(std::exchange(slot, reinterpret_cast<HICON>(lParam)));
    }
    // The answers are NFR_UNICODE (2) and NFR_ANSI (1).
    case WM_NOTIFYFORMAT: return IsWindowUnicode(hwnd) ? 2 : 1;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
  }
  return 0;
}

}  // namespace
}  // namespace detail

// Handles the text messages in 8-bit form, then shares the rest with the wide version. The last
// argument tells Common how to read the name in the creation structure.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace detail;
  switch (message) {
    // A window's text keeps the bytes of an 8-bit text that are not UTF-8 (as the text
    // messages' conversions do), so a file name set as a caption reads back as it was.
    case WM_SETTEXT: return SetText(hwnd, lParam ? PosixPathToWide(reinterpret_cast<const char*>(lParam)) : u"");
    case WM_GETTEXT: return CopyText(WidePathToPosix(Text(hwnd)), wParam, lParam);
    // Counts bytes after conversion, not UTF-16 units, so that a caller can size its buffer: a
    // single é is one unit but two bytes.
    case WM_GETTEXTLENGTH: return LRESULT(WidePathToPosix(Text(hwnd)).size());
  }
  return Common(hwnd, message, wParam, lParam, false);
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace detail;
  switch (message) {
    case WM_SETTEXT: return SetText(hwnd, lParam ? std::u16string(reinterpret_cast<const WCHAR*>(lParam)) : u"");
    case WM_GETTEXT: return CopyText(Text(hwnd), wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(Text(hwnd).size());
  }
  return Common(hwnd, message, wParam, lParam, true);
}

}  // namespace win
