#pragma once
// The X11 backend's state. Everything but the reader's own fields is guarded by the
// connection's lock; window-manager functions are only called with it released.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <unordered_map>
#include <vector>

#include "platform/display/x11/Connection.h"
#include "platform/display/x11/Image.h"
#include "platform/display/x11/InputMethod.h"
#include "platform/display/x11/WindowPixels.h"
#include "platform/display/x11/OwnerThreads.h"
#include "platform/display/x11/X11Backend.h"

namespace display {

// What the X server is to know about a window beyond its WindowInfo; read from the
// window manager before the connection's lock is taken.
struct X11WindowTraits {
  bool popup = false;         // override-redirect: menus, drop-down lists, hints
  bool tool = false;          // a tool window with a caption
  bool dialog = false;        // owned, or a captioned pop-up
  bool minimized = false;
  win::HWND owner = nullptr;
  std::vector<XRectangle> shape;  // the window region's rectangles
};

struct X11Backend::Impl {
  struct Win {
    win::HWND hwnd = nullptr;
    Window id = 0;
    GC gc = nullptr;
    XIC ic = nullptr;  // its input context (managed windows, when there is an input method)
    x11::Target target = x11::Target::Opaque;
    bool popup = false;
    bool mapped = false;      // we asked for it to be shown
    bool viewable = false;    // the server shows it
    bool reparented = false;  // an X window manager framed it
    bool iconic = false;      // shown as an icon by the X window manager
    win::RECT rect;           // the X window's geometry on the screen
    unsigned long configureSerial = 0;  // our last move: older configure events are echoes
    unsigned long unmapSerial = 0;      // our last unmap: the focus it sent to the parent stays ours
    WindowInfo info;
    bool shaped = false;       // a window region cuts its outline
    bool clickThrough = false;  // it takes no pointer input
    std::string title;
    x11::Image image;
  };

  // One thing the reader learned, to hand on once the lock is released.
  struct Action {
    enum Kind { Input, Move, Iconify, Restore, Activate, Deactivate, Synced } kind;
    explicit Action(Kind k, win::HWND window = nullptr, win::RECT area = {}) : kind(k), hwnd(window), rect(area) {}
    InputEvent input;
    win::HWND hwnd = nullptr;
    win::RECT rect;
    uint64_t ticket = 0;
  };

  explicit Impl(std::unique_ptr<x11::Connection> connection);
  ~Impl();

  // Lock held.
  Win* Find(win::HWND hwnd);
  void Create(Win& w, const X11WindowTraits& traits, bool alpha);
  void DescribeToWindowManager(Win& w, const X11WindowTraits& traits);
  // WM_NORMAL_HINTS: the place and size, and for a fixed-size window its only size.
  void GiveSizeHints(Win& w);
  void DestroyXWindow(Win& w);
  void Configure(Win& w, const WindowInfo& info, const X11WindowTraits& traits);
  void Refresh(Win& w);
  void ApplyTitle(Win& w);
  Cursor CursorFor(CursorShape shape);
  void Activated(win::HWND hwnd);
  void GiveFocus(Win& w);

  // The reader thread.
  void Read();
  void Translate(XEvent& event, std::vector<Action>& actions);  // lock held
  void FinishFocus(std::vector<Action>& actions);                // lock held
  void Pointer(InputEvent::Kind kind, int x, int y, std::vector<Action>& actions, uint8_t button = 0,
               int delta = 0);
  void Perform(const std::vector<Action>& actions);
  void CloseAfterLoss();

  // The CLIPBOARD and PRIMARY selections (Selection.cpp); lock held.
  bool SelectionEvent(const XEvent& event);  // false: not one of ours
  void Serve(const XSelectionRequestEvent& request);
  void ServePrimary(const XSelectionRequestEvent& request);
  void Answered(const XSelectionEvent& answer);
  std::optional<std::string> OfferedType(Atom target) const;  // none: not offered
  // Writes to the requestor's property when it fits in one request.
  bool Put(Window requestor, Atom property, Atom type, int format, const void* data, long items);
  void Reply(const XSelectionRequestEvent& request, Atom type, int format, const void* data, long items);
  // The render thread: requests for offered types, answered in turn (lock not held).
  void RenderRequests();
  std::optional<std::string> Rendered(Atom target);  // none: not offered, or not rendered
  void RenderMultiple(const XSelectionRequestEvent& request);
  // Another client's text in `selection` (lock not held).
  ForeignClipboard Fetch(Atom selection);
  // Asks a running clipboard manager to keep what the program offers and waits until it
  // did, a few seconds at most (lock not held); the manager's answer arrives in HandedOver.
  void HandOverClipboard();
  void HandedOver();

  std::unique_ptr<x11::Connection> c;
  std::unique_ptr<x11::InputMethod> inputMethod;
  Window syncWindow = 0;
  std::map<win::HWND, std::unique_ptr<Win>> windows;
  std::unordered_map<Window, Win*> byId;
  std::vector<Window> stack;  // as last restacked, top first
  CursorShape cursor = CursorShape::Arrow;
  std::map<CursorShape, Cursor> cursors;
  win::HWND focusTarget = nullptr;  // the window the X keyboard focus is on, or is to go to
  unsigned long focusSerial = 0;    // our last focus change: older focus events are echoes
  Traffic traffic;

  // Focus events of one batch of X events, settled together.
  win::HWND gainedFocus = nullptr;
  win::HWND lostFocus = nullptr;

  // The reader's own state.
  std::set<win::UINT> keysDown;
  win::POINT pointer{-1, -1};

  std::mutex syncMutex;
  std::condition_variable synced;
  uint64_t syncSent = 0, syncSeen = 0;

  // The clipboard: the window owning CLIPBOARD for us and receiving other owners' text,
  // the types we offer (atom and name), the requests for them waiting to be rendered, and
  // the one fetch under way (answered by the reader).
  Window selectionWindow = 0;
  std::vector<std::pair<Atom, std::string>> offered;
  std::optional<std::string> primaryText;  // PRIMARY's text while we own it
  std::mutex requestMutex;  // not the connection's lock
  std::condition_variable requestArrived;
  std::deque<XSelectionRequestEvent> requests;
  Window unansweredOwner = 0;  // an owner that let a fetch time out: not asked again
  std::mutex fetchMutex;       // one fetch at a time
  std::mutex answerMutex;
  std::condition_variable answered;
  bool answerArrived = false;
  std::optional<std::string> answer;
  bool handedOver = false;  // a clipboard manager answered SAVE_TARGETS

  std::atomic<bool> stopping{false};
  std::thread reader;
  std::thread renderer;
  // Last, so its hooks go first when the backend goes.
  x11::OwnerThreads threads;
};

}  // namespace display
