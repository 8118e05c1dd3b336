#pragma once
// The seam between the window manager and whatever shows its windows. The window
// manager keeps every top-level window's pixels in a Surface and tells the backend what
// changed; the backend shows them (in memory, or on an X server) and hands user input
// and close requests back through win::DeliverInput. Backend calls are made on the
// thread that changed the window, never with the window manager's lock held.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <cstddef>  // Surface.h uses size_t

#include "platform/win/Surface.h"
#include "platform/win/Types.h"

namespace display {

enum class CursorShape : uint8_t {
  Arrow, IBeam, Wait, Cross, UpArrow, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No, Hand, AppStarting, Help,
  Hidden
};

struct InputEvent {
  enum Kind : uint8_t { MouseMove, ButtonDown, ButtonUp, Wheel, HWheel, KeyDown, KeyUp, Close } kind = MouseMove;
  win::POINT pt;             // screen coordinates of mouse events
  uint8_t button = 0;        // 0 left, 1 right, 2 middle
  int delta = 0;             // wheel distance, WHEEL_DELTA per notch
  win::UINT vk = 0;          // virtual-key code of key events
  win::UINT scan = 0;
  bool extended = false;
  win::HWND window = nullptr;  // Close: the top-level window to close
  // KeyDown: the characters the display's keyboard layout makes of the press (UTF-16);
  // empty: the window manager's own layout derives them from the virtual key.
  std::u16string text;
};

// How a top-level window is to be shown. `pixels` stays valid until the next call
// about this window (it is the window's surface, or its layered image).
struct WindowInfo {
  win::RECT rect;  // screen coordinates
  bool visible = false;
  bool topmost = false;
  const win::Surface* pixels = nullptr;
  bool layered = false;
  bool perPixelAlpha = false;  // pixels carry premultiplied alpha
  uint8_t alpha = 255;         // constant alpha (layered)
  bool colorKeyed = false;
  win::COLORREF colorKey = 0;
  win::HRGN region = nullptr;  // window region in window coordinates, owned by the window manager
  bool clickThrough = false;   // WS_EX_TRANSPARENT on a layered window
  bool dropShadow = false;     // its class has CS_DROPSHADOW: a soft shadow to the right and below
  bool fixedSize = false;      // no sizing border: the window manager should keep it at its size
};

class Backend {
public:
  virtual ~Backend() = default;
  virtual win::SIZE ScreenSize() const = 0;
  virtual void WindowCreated(win::HWND hwnd) = 0;
  virtual void WindowDestroyed(win::HWND hwnd) = 0;
  virtual void WindowChanged(win::HWND hwnd, const WindowInfo& info) = 0;
  virtual void Restack(const std::vector<win::HWND>& topToBottom) = 0;
  virtual void SetTitle(win::HWND hwnd, const std::string& utf8) = 0;
  // Pixels of `dirty` (window coordinates) changed in the window's pixels.
  virtual void Present(win::HWND hwnd, const win::RECT& dirty) = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  // The screen changed outside any window (drawing on the screen DC).
  virtual void ScreenDrawn(const win::RECT& area) { (void)area; }
  // A screen DC is being made: a backend that composes into DesktopSurface brings it up to
  // date, so that what the DC reads is what the screen shows.
  virtual void ScreenNeeded() {}
  // Whether a person sees the windows and can answer them. On a display no one watches, a
  // modal window that nothing else can end ends with its default answer (AnswerIdleDialog).
  virtual bool Watched() const { return true; }

  // The program's clipboard changed. A display shared with other programs offers it to them
  // (win::SharedClipboardTypes), rendered when they ask (win::SharedClipboardData).
  virtual void ClipboardChanged() {}
  // What another program put on the display's clipboard since the program last did.
  struct ForeignClipboard {
    bool foreign = false;              // false: the program's own clipboard stands
    std::optional<std::string> utf8;  // its text; none when it has none or did not answer in time
  };
  virtual ForeignClipboard ForeignClipboardText() { return {}; }
  // The text the user selected last (win::SetPrimarySelection): a display shared with other
  // programs offers it to them as what a middle click pastes, and tells when another
  // program's selection came after it.
  virtual void PrimaryChanged(const std::string& utf8) { (void)utf8; }
  virtual ForeignClipboard ForeignPrimaryText() { return {}; }
};

}  // namespace display

namespace win {

// Installs the backend (null: none). Top-level windows created before keep working; the
// backend learns about windows created after it is installed.
void SetDisplayBackend(display::Backend* backend);
display::Backend* GetDisplayBackend();

// Feeds a device event into the window manager (any thread): it is queued on the thread
// that owns the window it is for and becomes window messages when that thread pumps.
void DeliverInput(const display::InputEvent& event);

// The screen's pixels (the virtual desktop the backend composes windows onto).
Surface& DesktopSurface();

// The display gave the keyboard to another program: on the calling thread no window stays
// active or focused, and the next activation starts afresh.
void ForegroundLost();

// When the calling thread's next timer falls due, in clock microseconds (UINT64_MAX: it
// has none). Lets a display that drives the virtual clock step from timer to timer.
uint64_t NextDueTimerUs();

}  // namespace win
