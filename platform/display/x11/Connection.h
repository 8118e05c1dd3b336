#pragma once
// One connection to an X server, shared by the threads that present pixels and the
// thread that reads events. Every Xlib call is made under a Guard, which serialises the
// calls and, on release, sends the requests made and wakes the event reader when Xlib
// queued events the reader's poll would not notice (a round trip reads them early).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/display/x11/Xlib.h"

namespace display::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, wmName, wmState, netWmName, utf8String, netWmPid, netWmWindowType, typeNormal,
      typeDialog, typeUtility, motifWmHints, windowManager, compositor, sync, clipboard, targets, text, incr,
      selection,  // the property selections we ask for are delivered to
      plainText, clipboardManager, saveTargets,
      saved,  // the property a clipboard manager's answer to SAVE_TARGETS is delivered to
      multiple, atomPair;
};

class Connection {
public:
  // Null when no X server answers at `name` (null: $DISPLAY) or it has no 24-bit
  // true-colour visual; `error` says why.
  static std::unique_ptr<Connection> Open(const char* name, std::string* error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  class Guard {
  public:
    explicit Guard(Connection& c) : c_(c), lock_(c.mutex_) {}
    ~Guard() { c_.Release(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    Connection& c_;
    std::lock_guard<std::mutex> lock_;
  };

  // Blocks until the server sent something or Wake was called (lock not held).
  void WaitForEvents();
  void Wake();
  // The server went away; nothing more is asked of it.
  bool Lost() const { return lost_; }

  // Xlib's memory for a lost display that Xlib can no longer free (it would wait for the
  // server forever): kept, and reachable, until the program ends.
  static void Abandon(void* memory);

  // Lock held. Whether an X window manager runs (it iconifies windows), and whether a
  // compositing manager does (layered windows can then carry alpha).
  bool WindowManagerRunning();
  bool CompositorRunning();
  // Lock held. Whether the X window manager shows `window` as an icon.
  bool Iconic(Window window);

  Display* const display;
  const int screen;
  const Window root;
  Visual* visual = nullptr;  // 24-bit true colour, pixels B, G, R in memory
  Colormap colormap = 0;
  Visual* argbVisual = nullptr;  // 32-bit true colour with alpha, or null
  Colormap argbColormap = 0;
  bool sharedMemory = false;  // MIT-SHM works on this connection
  Atoms atoms{};

private:
  explicit Connection(Display* display);
  void Release();  // lock held: sends the requests made, wakes the reader if needed
  bool ProbeSharedMemory();

  std::mutex mutex_;
  int wake_[2] = {-1, -1};
  std::atomic<bool> lost_{false};
};

// Lock held. Runs `request` and reports whether the server refused it (waits for the
// server's answer). Errors outside such a check are ignored: a window that vanished
// under a request is no reason to stop.
void BeginErrorCheck(Display* display);
bool EndErrorCheck(Display* display);
template <class Request>
bool Refused(Display* display, Request request) {
  BeginErrorCheck(display);
  request();
  return EndErrorCheck(display);
}

}  // namespace display::x11
