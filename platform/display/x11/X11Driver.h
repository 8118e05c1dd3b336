#pragma once
// Plays a user, and other programs, at an X server from a connection of its own: pointer
// moves, clicks and key presses through the XTest extension, windows of another program,
// moves and focus changes as an X window manager makes them, and screenshots. Tests of
// the X11 display drive real X events with it.
#include <memory>
#include <optional>
#include <string>

#include "platform/win/Surface.h"

namespace display {

class X11Driver {
public:
  // Null when no server answers at `name` or it lacks XTest; `error` says why.
  static std::unique_ptr<X11Driver> Open(const char* name, std::string* error);
  ~X11Driver();
  X11Driver(const X11Driver&) = delete;
  X11Driver& operator=(const X11Driver&) = delete;

  // Input as devices make it. Buttons are X's: 1 left, 2 middle, 3 right, 4/5 wheel.
  void MovePointer(int x, int y);
  void Button(unsigned button, bool down);
  void Click(int x, int y, unsigned button = 1);
  // Keys by X key symbol name ("a", "Return", "KP_7", "F5", "odiaeresis"). A symbol no
  // key makes is put on a spare key first, as a user's keyboard layout would have it;
  // false for an unknown name or when no key is spare.
  bool Key(const std::string& keysymName, bool down);
  bool Tap(const std::string& keysymName);

  // A window of another program that nothing else moves (override-redirect).
  unsigned long CreateWindow(int x, int y, int width, int height);
  void DestroyWindow(unsigned long window);
  // As an X window manager does it.
  void MoveWindow(unsigned long window, int x, int y);
  void Focus(unsigned long window);
  void SetIconic(unsigned long window, bool iconic);  // iconify, or restore from the task list
  void RequestClose(unsigned long window);  // its close button

  // What an X window manager sees of a window.
  struct WindowFacts {
    bool exists = false;
    bool overrideRedirect = false;
    bool viewable = false;
    bool takesPointer = false;  // its input shape is not empty
    int depth = 0;
    int x = 0, y = 0, width = 0, height = 0;  // on the screen
    std::string name;        // _NET_WM_NAME (UTF-8)
    std::string legacyName;  // WM_NAME, converted to UTF-8
    std::string type;        // _NET_WM_WINDOW_TYPE without its prefix: NORMAL, DIALOG, ...
    unsigned long transientFor = 0;
    // WM_NORMAL_HINTS' least and greatest size (0 x 0 when not given).
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  };
  WindowFacts Facts(unsigned long window);
  unsigned long FocusedWindow();  // where the keyboard goes
  // Makes layered windows believe a compositing manager runs (until the driver closes).
  void ClaimCompositor();

  // Another program's clipboard: the CLIPBOARD selection's data as `target` (8-bit data of
  // that type; none: no owner, no such data, or no answer within `timeoutMs`).
  std::optional<std::string> ReadClipboard(int timeoutMs = 3000, const char* target = "UTF8_STRING");
  // Takes CLIPBOARD (or another `selection`) with `utf8`, answering requests for it from a
  // connection and thread of its own until the driver closes or owns one again; `answer`
  // false: an owner that never answers.
  void OwnClipboard(const std::string& utf8, bool answer = true, const char* selection = "CLIPBOARD");
  // A clipboard manager instead (the same one selection owner at a time): asked to save the
  // clipboard (SAVE_TARGETS), it takes the text of CLIPBOARD (through MULTIPLE, with a
  // picture the clipboard does not offer, which must come back refused), and then
  // CLIPBOARD itself.
  void RunClipboardManager();

  // Waits until the server has carried out everything asked of it so far.
  void Sync();
  // The screen's, or one window's, pixels as 32-bit B, G, R, A (alpha as the window
  // holds it; 255 on the screen).
  win::Surface Screenshot();
  win::Surface Capture(unsigned long window);

private:
  struct Impl;
  explicit X11Driver(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace display
