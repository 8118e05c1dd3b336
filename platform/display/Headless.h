#pragma once
// The in-memory display: top-level windows composed onto the desktop surface in z-order
// (window regions, layered alpha and colour keys honoured), and a test driver that feeds
// input through the same path as a real display, runs the clock and reads pixels back.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/user/Backend.h"

namespace display {

class Headless final : public Backend {
public:
  explicit Headless(win::SIZE screen = {1280, 1024});

  win::SIZE ScreenSize() const override { return screen_; }
  void WindowCreated(win::HWND hwnd) override;
  void WindowDestroyed(win::HWND hwnd) override;
  void WindowChanged(win::HWND hwnd, const WindowInfo& info) override;
  void Restack(const std::vector<win::HWND>& topToBottom) override;
  void SetTitle(win::HWND hwnd, const std::string& utf8) override;
  void Present(win::HWND hwnd, const win::RECT& dirty) override;
  void SetCursorShape(CursorShape shape) override { cursor_ = shape; }
  void ScreenNeeded() override { Screen(); }
  void ScreenDrawn(const win::RECT&) override { ++ScreenDraws; }
  bool Watched() const override { return false; }

  // What the display knows about a window (null if nothing).
  const WindowInfo* Info(win::HWND hwnd) const;
  std::string Title(win::HWND hwnd) const;
  CursorShape Cursor() const { return cursor_; }

  // The whole screen as composed now.
  const win::Surface& Screen();
  // How many screen DCs were drawn on and released (tests reset it as they like).
  int ScreenDraws = 0;

private:
  void Compose(const win::RECT& area);

  win::SIZE screen_;
  std::map<win::HWND, WindowInfo> windows_;
  std::map<win::HWND, std::string> titles_;
  std::vector<win::HWND> stack_;  // topmost first
  CursorShape cursor_ = CursorShape::Arrow;
  bool dirty_ = true;
};

// Drives the calling thread's windows through a headless display. The constructor
// installs the display and switches the clock to virtual time; the destructor destroys
// the thread's remaining windows and timers, restores real time and removes the display.
class HeadlessSession {
public:
  explicit HeadlessSession(win::SIZE screen = {1280, 1024});
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  Headless& Display() { return display_; }

  // Input, at screen coordinates, followed by pumping until idle.
  void MoveMouse(win::POINT screen);
  void Press(int button = 0);
  void Release(int button = 0);
  void Click(win::POINT screen, int button = 0);
  void Wheel(int delta);
  void KeyDown(win::UINT vk);
  void KeyUp(win::UINT vk);
  void Key(win::UINT vk);            // down and up
  void Type(std::u16string_view text);  // keys (with Shift) that make these characters
  void RequestClose(win::HWND hwnd);

  // Dispatches every message the calling thread has, including due timers and paints.
  // Returns false when it gave up after a very long run (a window posting forever).
  bool PumpUntilIdle();
  // Moves virtual time forward, firing due timers in clock order, pumping at each step.
  void AdvanceTime(win::DWORD milliseconds);

  // A window's pixels as shown (children included): the client area, or the whole
  // window with its frame.
  win::Surface Capture(win::HWND hwnd, bool clientOnly = true);
  win::COLORREF PixelAt(win::HWND hwnd, int x, int y, bool clientOnly = true);

private:
  void Deliver(const InputEvent& event);
  void Button(InputEvent::Kind kind, int button);
  void KeyEvent(InputEvent::Kind kind, win::UINT vk);
  // The top-level window's pixels that hold hwnd (null when it has none yet), the area
  // captured in screen coordinates, and where the top-level window's pixels start.
  const win::Surface* CaptureSource(win::HWND hwnd, bool clientOnly, win::RECT& area, win::POINT& origin);

  Headless display_;
};

// Image files for a look at pixels: 32-bit top-down BGRA surfaces as PNG (RGBA) or BMP. False
// when the file cannot be written whole (WriteFileBytes).
bool SavePng(const win::Surface& surface, const std::string& path);
bool SaveBmp(const win::Surface& surface, const std::string& path);
// Writes `bytes` as the whole of the file at `path`; false when any of them or the close fails
// (a full disk may first show at the close).
bool WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace display
