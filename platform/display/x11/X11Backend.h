#pragma once
// The X11 display: every top-level window is an X window showing the window's surface
// (child windows are already drawn into it by the window manager). Pop-ups without a
// caption (menus, drop-down lists, hints) are override-redirect windows the X window
// manager leaves alone; other windows are managed but undecorated, since the window
// manager draws their frames itself. A reader thread turns X events into input for the
// window manager, repaints exposed areas from the backend's own copy of the pixels,
// and keeps placement and activation in step with the X window manager.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/user/Backend.h"

namespace display {

class X11Backend final : public Backend {
public:
  // Connects to the X server `name` (null: $DISPLAY). Null when none answers there or
  // it cannot show our pixels; `error` then says why. One X11 display at a time.
  static std::unique_ptr<X11Backend> Open(const char* name, std::string* error);
  ~X11Backend() override;

  win::SIZE ScreenSize() const override;
  void WindowCreated(win::HWND hwnd) override;
  void WindowDestroyed(win::HWND hwnd) override;
  void WindowChanged(win::HWND hwnd, const WindowInfo& info) override;
  void Restack(const std::vector<win::HWND>& topToBottom) override;
  void SetTitle(win::HWND hwnd, const std::string& utf8) override;
  void Present(win::HWND hwnd, const win::RECT& dirty) override;
  void SetCursorShape(CursorShape shape) override;
  // The program's clipboard text is the X CLIPBOARD selection's; another X client's
  // selection is fetched as UTF8_STRING, waiting at most a second for its answer.
  void ClipboardChanged() override;
  ForeignClipboard ForeignClipboardText() override;
  // The user's selected text is the PRIMARY selection's, fetched from another owner alike.
  void PrimaryChanged(const std::string& utf8) override;
  ForeignClipboard ForeignPrimaryText() override;

  // What went to the server since the last reset: Present calls, exposed areas put
  // again, and the pixels sent for both.
  struct Traffic {
    uint64_t presents = 0;
    uint64_t exposes = 0;
    uint64_t pixels = 0;
  };
  Traffic TrafficSoFar() const;
  void ResetTraffic();

  // Returns once every event the server sent before the call has been handed on to the
  // window manager and every request made before it has been carried out by the server;
  // false when that took longer than `timeoutMs`.
  bool Sync(int timeoutMs = 5000);
  // The X window showing a top-level window (0: none).
  unsigned long XWindowOf(win::HWND hwnd) const;
  bool UsesSharedMemory() const;
  // Whether the connection to the server was lost (the windows were then closed).
  bool Lost() const;

  struct Impl;

private:
  explicit X11Backend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace display
