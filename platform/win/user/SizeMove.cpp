// The modal loops of the non-client area: dragging a window by its caption or frame,
// and pressing a caption button. They end when the button is released (or was already
// released before the loop began), on Escape, or when the window loses the capture.
#include <algorithm>

#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

constexpr WPARAM WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
                 WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8;

enum class Step { Continue, Done, Cancel };

// Runs one iteration of a capture loop: hands mouse messages for `hwnd` to `onMouse`,
// dispatches everything else. Waits for input while the button is held.
template <class OnMouse>
Step Pump(HWND hwnd, OnMouse onMouse) {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000) || GetCapture() != hwnd) return Step::Done;
    WaitMessage();
    return Step::Continue;
  }
  if (msg.message == WM_QUIT) {
    PostQuitMessage(int(msg.wParam));
    return Step::Cancel;
  }
  if (msg.hwnd == hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
    onMouse(msg.pt);
    return msg.message == WM_LBUTTONUP ? Step::Done : Step::Continue;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return Step::Cancel;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) return Step::Done;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return GetCapture() == hwnd ? Step::Continue : Step::Done;
}

RECT Dragged(const RECT& start, WPARAM edge, bool sizing, int dx, int dy) {
  RECT r = start;
  if (!sizing) return RectOffset(r, dx, dy);
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) r.left += dx;
  if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right += dx;
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) r.top += dy;
  if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom += dy;
  return r;
}

void Place(HWND hwnd, RECT screen) {
  HWND parent = GetAncestor(hwnd, GA_PARENT);
  if (parent && parent != GetDesktopWindow()) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&screen), 2);
  SetWindowPos(hwnd, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void MoveSizeLoop(HWND hwnd, WPARAM command, POINT start) {
  const bool sizing = (command & 0xFFF0) == SC_SIZE;
  const WPARAM edge = command & 0xF;
  if (start.x == 0 && start.y == 0) GetCursorPos(&start);
  RECT original;
  if (!GetWindowRect(hwnd, &original)) return;
  SetCapture(hwnd);
  Send(hwnd, WM_ENTERSIZEMOVE);
  Step step = Step::Continue;
  while (step == Step::Continue && IsWindow(hwnd)) {
    step = Pump(hwnd, [&](POINT pt) {
      RECT r = Dragged(original, edge, sizing, pt.x - start.x, pt.y - start.y);
      Send(hwnd, sizing ? WM_SIZING : WM_MOVING, sizing ? edge : 0, reinterpret_cast<LPARAM>(&r));
      Place(hwnd, r);
    });
  }
  if (step == Step::Cancel && IsWindow(hwnd)) Place(hwnd, original);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) Send(hwnd, WM_EXITSIZEMOVE);
}

bool TrackCaptionButton(HWND hwnd, LRESULT hit) {
  SetCapture(hwnd);
  POINT last;
  GetCursorPos(&last);
  Step step = Step::Continue;
  while (step == Step::Continue && IsWindow(hwnd)) step = Pump(hwnd, [&](POINT pt) { last = pt; });
  if (GetCapture() == hwnd) ReleaseCapture();
  return step == Step::Done && IsWindow(hwnd) && DefaultNcHitTest(hwnd, last) == hit;
}

}  // namespace detail
}  // namespace win
