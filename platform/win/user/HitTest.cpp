// Which window is under a point: the geometry (visibility, enabling, window regions,
// click-through layered windows) and the input path's WM_NCHITTEST conversation.
#include <algorithm>
#include <vector>

#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Window.h"

namespace win {
namespace detail {
namespace {

bool Excluded(const std::vector<HWND>& excluded, HWND hwnd) {
  return std::find(excluded.begin(), excluded.end(), hwnd) != excluded.end();
}

// Lock held. The point falls on the window's shape (rectangle and window region).
bool OnWindow(const Window& w, POINT screen) {
  const RECT rect = ScreenRect(w);
  if (!PtInRect(&rect, screen)) return false;
  return !w.windowRegion || RegionContains(w.windowRegion, POINT{screen.x - rect.left, screen.y - rect.top});
}

bool OnClient(const Window& w, POINT screen) {
  const POINT origin = ClientOrigin(w);
  return RectContainsPoint(RECT{origin.x, origin.y, origin.x + (w.client.right - w.client.left),
                       origin.y + (w.client.bottom - w.client.top)},
                  screen);
}

// Lock held. The child of `parent` under the point, by CWP_* flags.
Window* ChildAt(const Window& parent, POINT screen, UINT flags, const std::vector<HWND>& excluded) {
  if (!OnClient(parent, screen)) return nullptr;
  for (HWND h : parent.children) {
    Window* c = Peek(h);
    if (!c || Excluded(excluded, h)) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (OnWindow(*c, screen)) return c;
  }
  return nullptr;
}

// Lock held. The deepest window under a screen point for input, skipping `excluded`.
Window* Deepest(POINT screen, const std::vector<HWND>& excluded) {
  Window* top = nullptr;
  for (HWND h : Peek(User().desktop)->children) {
    Window* w = Peek(h);
    if (!w || Excluded(excluded, h) || !(w->style & WS_VISIBLE) || ClickThrough(*w, screen)) continue;
    if (OnWindow(*w, screen)) {
      top = w;
      break;
    }
  }
  if (!top || (top->style & WS_DISABLED)) return top;
  Window* w = top;
  while (Window* child = ChildAt(*w, screen, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED, excluded)) w = child;
  return w;
}

}  // namespace

Window* TopLevelAt(POINT screen) {
  Window* w = Deepest(screen, {});
  return w ? &TopLevelOf(*w) : nullptr;
}

namespace {

// The window under the point, looking beneath those that answer HTTRANSPARENT. With
// `anyThread` false only the calling thread's windows are asked (as for WindowFromPoint, which
// must not wait for another thread); a window of another thread is taken as it is.
InputTarget HitTestFrom(POINT screen, bool anyThread) {
  std::vector<HWND> excluded;
  for (;;) {
    HWND hwnd;
    {
      auto lock = LockSystem();
      Window* w = Deepest(screen, excluded);
      if (!w) return {};
      if (w->style & WS_DISABLED) return {w->handle, HTERROR};
      if (!anyThread && w->thread != GetCurrentThreadId()) return {w->handle, HTCLIENT};
      hwnd = w->handle;
    }
    const LRESULT hit = Send(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit != HTTRANSPARENT) return {hwnd, hit};
    excluded.push_back(hwnd);  // look at what lies beneath
  }
}

}  // namespace

InputTarget FindInputTarget(POINT screen) { return HitTestFrom(screen, true); }

}  // namespace detail

using namespace detail;

HWND WindowFromPoint(POINT screen) { return HitTestFrom(screen, false).hwnd; }

HWND ChildWindowFromPointEx(HWND parent, POINT client, UINT flags) {
  auto lock = LockSystem();
  Window* p = Find(parent);
  if (!p) return nullptr;
  const POINT origin = ClientOrigin(*p);
  const POINT screen{client.x + origin.x, client.y + origin.y};
  if (!IsDesktop(*p) && !OnClient(*p, screen)) return nullptr;
  Window* child = ChildAt(*p, screen, flags, {});
  return child ? child->handle : parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) { return ChildWindowFromPointEx(parent, client, CWP_ALL); }

}  // namespace win
