/*
 * Registers the built-in control classes and holds the helpers their window procedures share for
 * fonts, background brushes, text copying and notifications. Per-control state lives in the
 * window's extra bytes, which RegisterControlClass reserves, so the font helpers need a window
 * whose class has that space. StaticWndProc, for one, offers each message to HandleFontMessage
 * first and paints with what ParentBrush and ControlFont find.
 */
#include "platform/win/user/SystemControls.h"

#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {

LRESULT ButtonWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxWndProc(HWND, UINT, WPARAM, LPARAM);

void RegisterSystemControlClasses() {
  detail::RegisterControlClass(u"Button", ButtonWndProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
  detail::RegisterControlClass(u"Static", StaticWndProc, CS_DBLCLKS | CS_PARENTDC);
  detail::RegisterControlClass(u"ScrollBar", ScrollBarWndProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
  detail::RegisterControlClass(u"Edit", EditWndProc, CS_DBLCLKS | CS_PARENTDC);
  detail::RegisterControlClass(u"ListBox", ListBoxWndProc, CS_DBLCLKS | CS_PARENTDC);
  RegisterMdiClientClass();
}

namespace detail {

void RegisterControlClass(const char16_t* name, WNDPROC proc, UINT style) {
  WNDCLASSW wc{};
  // A name that is already registered keeps its class, so repeated calls change nothing.
  if (GetClassInfoW(nullptr, name, &wc)) return;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kControlExtraBytes;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}

HFONT ControlFont(HWND hwnd) {
  if (auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kControlFontSlot))) return font;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool HandleFontMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_GETFONT) {
    *result = GetWindowLongPtrW(hwnd, kControlFontSlot);
    return true;
  }
  if (message != WM_SETFONT) return false;
  // A zero handle brings ControlFont back to the stock font.
  SetWindowLongPtrW(hwnd, kControlFontSlot, LONG_PTR(wParam));
  if (LOWORD(uintptr_t(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
  *result = 0;
  return true;
}

HBRUSH ParentBrush(HWND hwnd, HDC dc, UINT message) {
  HWND parent = GetParent(hwnd);
  // A control without a parent sends the message to itself; a null answer falls back to the button
  // face colour.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(parent ? parent : hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

std::u16string ControlText(HWND hwnd) {
  std::u16string text(size_t(GetWindowTextLengthW(hwnd)), u'\0');
  // The count passed includes the terminator: 5 units of text ask for 6. The resize then drops
  // what was not copied.
  if (!text.empty()) text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()) + 1)));
  return text;
}

LRESULT CopyTextOut(std::u16string_view text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char16_t*>(buffer);
  if (!out || size == 0) return 0;
  size_t n = std::min<size_t>(text.size(), size - 1);
  // A cut between surrogates would leave half a character: "ab" plus a surrogate pair, with size
  // 4, gives n = 3, then 2.
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return LRESULT(n);
}

// Steps back while the first byte left out is a continuation byte: "a" plus a two-byte character,
// with size 3, gives n = 2, then 1. A size of SIZE_MAX copies the whole text.
LRESULT CopyTextOutA(std::string_view text, size_t size, char* buffer) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min(text.size(), size - 1);
  while (n > 0 && n < text.size() && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return LRESULT(n);
}

void NotifyParent(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetWindowLongPtrW(hwnd, GWLP_ID), code), reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace detail
}  // namespace win
