#pragma once
// Watches what a test session's headless display is told about its windows: the picture each
// layered window shows on screen at each moment of the clock (the last one reported then), with its
// constant alpha, its place and the part of it that is not transparent. Installed over the session's display for its life.
// Beside it: the ticks of threaded timers served in virtual time, and the alphas of shots.
#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/rtl/Threads.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Backend.h"

namespace skin::testing {

struct TLayeredShot {
  win::HWND Wnd;
  win::DWORD At;
  int Alpha;
  bool Visible;
  win::RECT Rect;     // on the screen
  win::RECT Opaque;   // a per-pixel picture's box of pixels with alpha; empty for none or no picture
};

// The constant alphas of the shots, in their order.
inline std::vector<int> AlphasOf(const std::vector<TLayeredShot>& Shots) {
  std::vector<int> alphas;
  for (const TLayeredShot& s : Shots) alphas.push_back(s.Alpha);
  return alphas;
}

// Serves the ticks threaded timers hand to the test's thread (their workers move the virtual
// clock) until Done holds; false when it did not within 20 seconds of real time.
inline bool ServeTicksUntil(display::HeadlessSession& Session, const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    gui::CheckSynchronize(20);
    Session.PumpUntilIdle();
  }
  return true;
}

class TLayeredRecorder final : public display::Backend {
public:
  explicit TLayeredRecorder(display::Headless& Display) : FDisplay(Display) { win::SetDisplayBackend(this); }
  ~TLayeredRecorder() override { win::SetDisplayBackend(&FDisplay); }

  // The shots of one window with a per-pixel picture, oldest first.
  std::vector<TLayeredShot> Of(win::HWND Wnd) const {
    std::lock_guard lock(FMutex);
    std::vector<TLayeredShot> shots;
    for (const TLayeredShot& s : FShots)
      if (s.Wnd == Wnd) shots.push_back(s);
    return shots;
  }
  // The first window other than Except that showed a per-pixel picture.
  win::HWND FirstLayered(win::HWND Except = nullptr) const {
    std::lock_guard lock(FMutex);
    for (const TLayeredShot& s : FShots)
      if (s.Wnd != Except) return s.Wnd;
    return nullptr;
  }
  // Hears each picture once the display shows it (on the thread that changed the window).
  std::function<void(const TLayeredShot&)> OnShot;

  void Clear() {
    std::lock_guard lock(FMutex);
    FShots.clear();
  }

  win::SIZE ScreenSize() const override { return FDisplay.ScreenSize(); }
  void WindowCreated(win::HWND hwnd) override { FDisplay.WindowCreated(hwnd); }
  void WindowDestroyed(win::HWND hwnd) override { FDisplay.WindowDestroyed(hwnd); }
  void WindowChanged(win::HWND hwnd, const display::WindowInfo& info) override {
    const bool shown = info.visible && info.layered;
    TLayeredShot shot{};
    if (shown) {
      const win::RECT opaque = info.perPixelAlpha && info.pixels ? Bounds(*info.pixels) : win::RECT{};
      shot = {hwnd, win::GetTickCount(), info.alpha, info.visible, info.rect, opaque};
      Record(shot);
    }
    // The display first learns the new picture (the old one's pixels are gone), so that the
    // hook may read the screen.
    FDisplay.WindowChanged(hwnd, info);
    if (shown && OnShot) OnShot(shot);
  }
  void Restack(const std::vector<win::HWND>& order) override { FDisplay.Restack(order); }
  void SetTitle(win::HWND hwnd, const std::string& utf8) override { FDisplay.SetTitle(hwnd, utf8); }
  void Present(win::HWND hwnd, const win::RECT& dirty) override { FDisplay.Present(hwnd, dirty); }
  void SetCursorShape(display::CursorShape shape) override { FDisplay.SetCursorShape(shape); }
  void ScreenDrawn(const win::RECT& area) override { FDisplay.ScreenDrawn(area); }
  void ScreenNeeded() override { FDisplay.ScreenNeeded(); }

private:
  void Record(const TLayeredShot& shot) {
    std::lock_guard lock(FMutex);
    auto last = std::find_if(FShots.rbegin(), FShots.rend(), [&](const TLayeredShot& s) { return s.Wnd == shot.Wnd; });
    if (last != FShots.rend() && Same(*last, shot))
      *last = shot;
    else
      FShots.push_back(shot);
  }
  static win::RECT Bounds(const win::Surface& S) {
    win::RECT r{S.width, S.height, 0, 0};
    for (int y = 0; y < S.height; ++y)
      for (int x = 0; x < S.width; ++x)
        if (S.pixels[size_t(y) * size_t(S.width) + size_t(x)] >> 24) {
          r.left = std::min(r.left, win::LONG(x)), r.top = std::min(r.top, win::LONG(y));
          r.right = std::max(r.right, win::LONG(x + 1)), r.bottom = std::max(r.bottom, win::LONG(y + 1));
        }
    return r.left < r.right ? r : win::RECT{};
  }
  // One picture a window and a moment: a later report at the same time replaces the earlier.
  static bool Same(const TLayeredShot& A, const TLayeredShot& B) { return A.Wnd == B.Wnd && A.At == B.At; }

  display::Headless& FDisplay;
  mutable std::mutex FMutex;
  std::vector<TLayeredShot> FShots;
};

}  // namespace skin::testing
