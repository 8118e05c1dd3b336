// The mouse on a scroll bar: a modal loop that owns the capture while the button is held.
// Arrows and page areas send their request at once and repeat after a pause while the
// pointer stays on them; the thumb follows the pointer with SB_THUMBTRACK and reports
// where it was let go with SB_THUMBPOSITION; every press ends with SB_ENDSCROLL.
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/ScrollBarState.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win::detail {
namespace {

constexpr uintptr_t kRepeatTimer = 0xFFF0;
constexpr UINT kFirstRepeatMs = 250, kRepeatMs = 50;

struct Press {
  HWND hwnd;
  int bar;
  ScrollPart part;
  int grab = 0;  // pointer offset from the thumb's leading edge
};

// The bar's layout in screen coordinates, with its current state.
bool ScreenLayout(const Press& p, ScrollLayout* layout, ScrollBarState* state) {
  if (!ReadScrollBar(p.hwnd, p.bar, state)) return false;
  RECT r;
  POINT origin{0, 0};
  if (p.bar == SB_CTL) {
    if (!GetClientRect(p.hwnd, &r)) return false;
    ClientToScreen(p.hwnd, &origin);
  } else {
    if (!WindowScrollBarRect(p.hwnd, p.bar, &r)) return false;
    RECT window;
    GetWindowRect(p.hwnd, &window);
    origin = {window.left, window.top};
  }
  r = {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  const bool vertical = p.bar == SB_CTL ? (GetWindowLongPtrW(p.hwnd, GWL_STYLE) & SBS_VERT) : p.bar == SB_VERT;
  *layout = LayoutScrollBar(r, vertical, *state);
  return true;
}

WORD Request(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    default: return SB_LINEDOWN;
  }
}

bool ArrowDisabled(ScrollPart part, UINT disabled) {
  return (part == ScrollPart::LineUp && (disabled & ESB_DISABLE_LTUP)) ||
         (part == ScrollPart::LineDown && (disabled & ESB_DISABLE_RTDN));
}

void ShowPressed(const Press& p, ScrollPart part, bool shown) {
  bool changed = false;
  ChangeScrollBar(p.hwnd, p.bar, [&](ScrollBarState& s) {
    changed = s.pressed != part || s.pressedShown != shown;
    s.pressed = part;
    s.pressedShown = shown;
  });
  if (changed) RepaintScrollBar(p.hwnd, p.bar);
}

// The pointer moved (or was let go) at `pt`.
void Follow(const Press& p, POINT pt) {
  ScrollLayout layout;
  ScrollBarState state;
  if (!ScreenLayout(p, &layout, &state)) return;
  if (p.part != ScrollPart::Thumb) {
    ShowPressed(p, p.part, ScrollPartAt(layout, pt) == p.part);
    return;
  }
  const int along = layout.vertical ? pt.y : pt.x;
  const int pos = ScrollPosForThumb(layout, state, along - p.grab);
  if (pos == state.trackPos) return;
  ChangeScrollBar(p.hwnd, p.bar, [&](ScrollBarState& s) { s.trackPos = pos; });
  RepaintScrollBar(p.hwnd, p.bar);
  SendScroll(p.hwnd, p.bar, SB_THUMBTRACK, pos);
}

// The repeat timer: requests again while the pointer still holds the part.
void Repeat(const Press& p) {
  {
    auto lock = LockSystem();
    SetSystemTimer(p.hwnd, kRepeatTimer, kRepeatMs, [p] { Repeat(p); });
  }
  ScrollLayout layout;
  ScrollBarState state;
  POINT pt;
  GetCursorPos(&pt);
  if (!ScreenLayout(p, &layout, &state) || ScrollPartAt(layout, pt) != p.part) return;
  SendScroll(p.hwnd, p.bar, Request(p.part));
}

void StopRepeating(HWND hwnd) {
  auto lock = LockSystem();
  KillSystemTimer(hwnd, kRepeatTimer);
}

// Pumps until the button is released or the capture is lost.
template <class OnMouse>
void HoldLoop(HWND hwnd, OnMouse onMouse) {
  for (;;) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000) || GetCapture() != hwnd) return;
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      return;
    }
    if (msg.hwnd == hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
      onMouse(msg.pt);
      if (msg.message == WM_LBUTTONUP) return;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (GetCapture() != hwnd || !IsWindow(hwnd)) return;
  }
}

}  // namespace

void TrackScrollBar(HWND hwnd, int bar, POINT screen) {
  Press p{hwnd, bar, ScrollPart::None};
  ScrollLayout layout;
  ScrollBarState state;
  if (!ScreenLayout(p, &layout, &state)) return;
  p.part = ScrollPartAt(layout, screen);
  if (p.part == ScrollPart::None || ArrowDisabled(p.part, state.disabledArrows)) return;
  SetCapture(hwnd);
  ShowPressed(p, p.part, true);
  if (p.part == ScrollPart::Thumb) {
    p.grab = (layout.vertical ? screen.y - layout.thumb.top : screen.x - layout.thumb.left);
    ChangeScrollBar(hwnd, bar, [](ScrollBarState& s) {
      s.tracking = true;
      s.trackPos = s.pos;
    });
  } else {
    SendScroll(hwnd, bar, Request(p.part));
    auto lock = LockSystem();
    SetSystemTimer(hwnd, kRepeatTimer, kFirstRepeatMs, [p] { Repeat(p); });
  }
  HoldLoop(hwnd, [&](POINT pt) { Follow(p, pt); });
  StopRepeating(hwnd);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  if (p.part == ScrollPart::Thumb) {
    ScrollBarState now;
    if (ReadScrollBar(hwnd, bar, &now)) SendScroll(hwnd, bar, SB_THUMBPOSITION, now.trackPos);
    ChangeScrollBar(hwnd, bar, [](ScrollBarState& s) { s.tracking = false; });
  }
  ShowPressed(p, ScrollPart::None, false);
  if (IsWindow(hwnd)) SendScroll(hwnd, bar, SB_ENDSCROLL);
}

}  // namespace win::detail
