// Keeps the display backend informed about top-level windows.
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Styles.h"

namespace win {
namespace detail {
namespace {

// Passes window state to the display backend in two steps: copy what is needed under the system
// lock, then call the backend once the lock is released. The per-window `announced` flag ties the
// calls together, since it makes WindowCreated precede the first WindowChanged and holds titles
// back until then. Installing a backend clears the flags and replays every existing top-level
// window to it.
display::Backend* backend = nullptr;

}  // namespace

display::Backend* BackendLocked() { return backend; }

void SyncWindow(HWND hwnd) {
  display::Backend* target = GetDisplayBackend();
  if (!target) return;
  display::WindowInfo info;
  bool announce;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w || !IsTopLevel(*w)) return;
    // Read and set within one hold of the lock, so when two threads sync the same new window only
    // one of them sends WindowCreated.
    announce = !w->announced;
    w->announced = true;
    info.rect = ScreenRect(*w);
    info.visible = (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE);
    info.topmost = w->exStyle & WS_EX_TOPMOST;
    info.layered = w->exStyle & WS_EX_LAYERED;
    info.perPixelAlpha = info.layered && w->layered.perPixel && w->layeredImage;
    // A per-pixel window that has no layered image yet falls back to its ordinary surface, and is
    // then reported without per-pixel alpha.
    info.pixels = info.perPixelAlpha ? w->layeredImage.get() : w->surface.get();
    info.alpha = info.layered && (w->layered.flags & 0x2) ? w->layered.alpha : 255;
    info.colorKeyed = info.layered && (w->layered.flags & 0x1);
    info.colorKey = w->layered.key;
    info.region = w->windowRegion;
    info.clickThrough = info.layered && (w->exStyle & WS_EX_TRANSPARENT);
    info.dropShadow = !info.layered && w->cls && (w->cls->style & CS_DROPSHADOW);
    info.fixedSize = !(w->style & WS_THICKFRAME);
  }
  if (announce) target->WindowCreated(hwnd);
  target->WindowChanged(hwnd, info);
}

void SyncStacking() {
  display::Backend* target = GetDisplayBackend();
  if (!target) return;
  std::vector<HWND> order;
  {
    auto lock = LockSystem();
    order = Peek(User().desktop)->children;
  }
  target->Restack(order);
}

void SetTitle(HWND hwnd) {
  display::Backend* target = GetDisplayBackend();
  if (!target) return;
  std::string title;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w || !IsTopLevel(*w) || !w->announced) return;
    title = Utf16ToUtf8(w->text);
  }
  target->SetTitle(hwnd, title);
}

}  // namespace detail

void SetDisplayBackend(display::Backend* newBackend) {
  std::vector<HWND> tops;
  {
    auto lock = detail::LockSystem();
    detail::backend = newBackend;
    detail::UserState& user = detail::User();
    if (newBackend) {
      const SIZE screen = newBackend->ScreenSize();
      detail::Window* desktop = detail::Peek(user.desktop);
      // The desktop window takes the backend's size, so a 1920 by 1080 screen gives {0, 0, 1920,
      // 1080} for all three rectangles.
      desktop->rect = desktop->client = desktop->normalRect = {0, 0, screen.cx, screen.cy};
      DesktopSurface().Resize(screen.cx, screen.cy);
      SetDesktopSize(screen.cx, screen.cy);
    }
    tops = detail::Peek(user.desktop)->children;
    // A new backend knows none of these windows; clearing the flag makes SyncWindow announce each
    // one again.
    for (HWND top : tops)
      if (detail::Window* w = detail::Peek(top)) w->announced = false;
  }
  // SyncWindow has to come first, because SetTitle ignores a window that is not announced. With a
  // null backend both return at once.
  for (HWND top : tops) {
    detail::SyncWindow(top);
    detail::SetTitle(top);
  }
  detail::SyncStacking();
  detail::SyncCursor();
}

display::Backend* GetDisplayBackend() {
  auto lock = detail::LockSystem();
  return detail::backend;
}

Surface& DesktopSurface() {
  static Surface desktop;
  return desktop;
}

void ForegroundLost() {
  detail::ActivateWindow(nullptr, WA_INACTIVE);
  SetFocus(nullptr);
}

}  // namespace win
