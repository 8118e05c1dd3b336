#pragma once
// Internal: what the system's control classes share: the font a control draws with, the
// colours its parent hands out, and its text.
#include <string>
#include <string_view>

#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"

namespace win::detail {

// Window extra bytes of the system controls: the font, one class-specific value, and an
// image with its IMAGE_* type (a button's BM_SETIMAGE).
inline constexpr int kControlFontSlot = 0;
inline constexpr int kControlDataSlot = sizeof(intptr_t);
inline constexpr int kControlImageSlot = 2 * sizeof(intptr_t);
inline constexpr int kControlImageTypeSlot = 3 * sizeof(intptr_t);
inline constexpr int kControlExtraBytes = 4 * sizeof(intptr_t);

// Registers one system control class (a string name) once.
void RegisterControlClass(const char16_t* name, WNDPROC proc, UINT style);
// The control's font (WM_SETFONT) or the default GUI font.
HFONT ControlFont(HWND hwnd);
// The default handling of WM_SETFONT/WM_GETFONT; other messages answer false.
bool HandleFontMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Asks the parent for the background brush (and text colours in dc) with a WM_CTLCOLOR* message.
HBRUSH ParentBrush(HWND hwnd, HDC dc, UINT message);
std::u16string ControlText(HWND hwnd);
// Answers WM_GETTEXT (UTF-16) with `text`: as much as fits in the `size` units at `buffer`,
// whole characters, terminated; the units copied.
LRESULT CopyTextOut(std::u16string_view text, WPARAM size, LPARAM buffer);
// The same for UTF-8 text into `size` bytes at `buffer`.
LRESULT CopyTextOutA(std::string_view text, size_t size, char* buffer);
// WM_PAINT and WM_PRINTCLIENT both end up here, with the DC to draw on.
template <class Paint>
LRESULT PaintControl(HWND hwnd, UINT message, WPARAM wParam, Paint paint);
// Sends WM_COMMAND with a notification code to the parent.
void NotifyParent(HWND hwnd, WORD code);

}  // namespace win::detail

#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"

namespace win::detail {

template <class Paint>
LRESULT PaintControl(HWND hwnd, UINT message, WPARAM wParam, Paint paint) {
  if (message == WM_PRINTCLIENT) {
    paint(reinterpret_cast<HDC>(wParam));
    return 0;
  }
  PAINTSTRUCT ps;
  HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps);
  if (!dc) return 0;
  if (IsWindow(hwnd)) paint(dc);  // a window destroyed inside its own WM_ERASEBKGND paints nothing
  if (!wParam) EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace win::detail
