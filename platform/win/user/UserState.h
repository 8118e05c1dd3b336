#pragma once
// The window manager's internal state: classes, windows and the input state shared by
// all threads. Everything is guarded by the system lock (kernel/SystemLock.h); functions
// marked "lock held" expect the caller to hold it. Window procedures, hooks and other
// user code are only ever called with the lock released, and a window is looked up
// again by handle after every such call, since the call may have destroyed it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cstddef>  // Surface.h uses size_t

#include "platform/win/Surface.h"
#include "platform/win/Types.h"
#include "platform/win/kernel/HandleTable.h"
#include "platform/win/user/MessageQueue.h"
#include "platform/win/kernel/SystemLock.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/ScrollBarState.h"

namespace win::detail {

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;  // empty for a class registered under an integer atom
  UINT style = 0;
  WNDPROC proc = nullptr;
  bool unicode = false;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  uintptr_t menuName = 0;  // resource id, or an index into menuNames
  std::vector<BYTE> extra;
  int windows = 0;
};

// Layered-window attributes: constant alpha and colour key (SetLayeredWindowAttributes)
// or a per-pixel image (UpdateLayeredWindow).
struct Layered {
  DWORD flags = 0;  // LWA_ALPHA | LWA_COLORKEY
  BYTE alpha = 255;
  COLORREF key = 0;
  bool perPixel = false;
};

struct Window {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();  // runs `releases`

  HWND handle = nullptr;
  DWORD thread = 0;
  WindowClass* cls = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  WNDPROC proc = nullptr;
  bool unicode = false;
  HWND parent = nullptr;  // the desktop for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect;                   // window rectangle in the parent's client coordinates
  RECT client;                 // client rectangle relative to the window's top-left
  RECT normalRect;             // restored placement while minimised or maximised
  std::u16string text;
  HMENU menu = nullptr;
  HMENU systemMenu = nullptr;  // the window's own copy, made by GetSystemMenu; freed with it
  bool madeWithSystemMenu = false;  // keeps its system menu when WS_SYSMENU is taken away later
  intptr_t id = 0;
  intptr_t userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  std::vector<std::pair<ATOM, HANDLE>> props;
  HICON iconSmall = nullptr;
  HICON iconBig = nullptr;

  bool destroying = false;
  // Each goes to a window once, however its procedures nest destructions inside them.
  bool sentDestroy = false;
  bool sentNcDestroy = false;
  bool announced = false;    // the display backend knows this top-level window
  bool sendSizeMove = true;  // WM_SIZE/WM_MOVE still owed from creation
  bool redraw = true;        // WM_SETREDRAW state

  // Painting: pending work for WM_PAINT (update region in client coordinates).
  HRGN update = nullptr;
  bool erasePending = false;
  bool framePending = false;
  bool internalPaint = false;
  bool paintCounted = false;  // counted in the thread's paintPending
  bool painted = false;       // BeginPaint or a validation ran during the current WM_PAINT
  uint64_t paintedUs = 0;     // when WM_PAINT was last taken for it (message clock)
  bool ncActive = false;      // the caption is drawn active

  // Scroll bars by SB_HORZ, SB_VERT, SB_CTL; a window's own bars start with the range 0..100.
  ScrollBarState scrollBars[3] = {{.max = 100}, {.max = 100}, {}};

  HRGN windowRegion = nullptr;  // window coordinates; owned by the window manager
  Layered layered;
  std::unique_ptr<Surface> surface;  // top-level windows only
  std::unique_ptr<Surface> layeredImage;  // the last UpdateLayeredWindow image

  // Destruction inside a call for the window: a dead record is out of every look-up by
  // handle but kept, with what it releases, until the last call for it returns.
  int calls = 0;
  bool dead = false;
  std::vector<std::function<void()>> releases;  // run, last first, when the record goes
  std::vector<std::function<void()>> afterCalls;  // run when no call is left (or with the record)
};

struct UserState {
  HandleTable<Window> windows;
  std::vector<std::unique_ptr<WindowClass>> classes;
  HWND desktop = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND updateLock = nullptr;  // LockWindowUpdate's window
  DWORD activeThread = 0;
  POINT cursorPos;
  std::array<uint8_t, 256> asyncKeys{};
  HWND mouseWindow = nullptr;  // where the last mouse event went, and its hit-test code
  LRESULT mouseHit = 0;
};

// Lock held. The state, with the desktop window created on first use.
UserState& User();

inline HWND ToHwnd(uintptr_t value) { return reinterpret_cast<HWND>(value); }
inline uintptr_t HandleValue(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

// Lock held. The window behind a handle, or null (sets ERROR_INVALID_WINDOW_HANDLE).
Window* Find(HWND hwnd);
// Lock held. As Find, but without touching the last error.
Window* Peek(HWND hwnd);
// Lock held. As Peek, and also a dead window whose record a running call still holds.
Window* PeekHeld(HWND hwnd);

inline bool IsDesktop(const Window& w) { return w.parent == nullptr; }
bool IsTopLevel(const Window& w);
// Lock held. The top-level window containing `w` (w itself when top-level).
Window& TopLevelOf(Window& w);
// Lock held. Screen position of the window's top-left corner, and of its client area.
POINT WindowOrigin(const Window& w);
POINT ClientOrigin(const Window& w);
RECT ScreenRect(const Window& w);
// Lock held. Window visible along with every ancestor.
bool IsShowing(const Window& w);
// Lock held. `descendant` lies below `ancestor` in the parent chain (not the same window).
bool IsDescendant(const Window& ancestor, HWND descendant);

// Lock held. Recomputes whether the window needs WM_PAINT and keeps its thread's count.
void UpdatePaintPending(Window& w);

}  // namespace win::detail
