/*
 * Acts on an X server over the one Xlib connection held in Impl: input is faked through XTest,
 * windows are changed by ordinary requests, and properties and pixels are read back. Requests that
 * need no reply may wait in Xlib's buffer, so a caller uses Sync before relying on their effect. A
 * selection held as another program lives in a ClipboardOwner, whose own connection and thread let
 * it answer while the driver's caller is blocked in ReadClipboard. Impl keeps at most one such
 * owner, and OwnClipboard replaces it.
 */
#include "platform/display/x11/X11Driver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <poll.h>

#include "platform/display/x11/Xlib.h"

namespace display {
namespace {

// Another program holding the clipboard, on a connection of its own; or a clipboard
// manager, which holds CLIPBOARD_MANAGER and, asked to save the clipboard (SAVE_TARGETS),
// fetches its text, takes CLIPBOARD with it and then answers.
class ClipboardOwner {
public:
  // Takes over `display`, which the destructor closes. `selection` is the one to claim, CLIPBOARD
  // or CLIPBOARD_MANAGER for instance.
  ClipboardOwner(Display* display, std::string text, bool answer, const char* selection)
      : display_(display), text_(std::move(text)), answer_(answer) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(display_, selection, False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    manager_ = XInternAtom(display_, "CLIPBOARD_MANAGER", False);
    XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    // Once this returns the server has handled the claim, so a request made afterwards on another
    // connection finds this owner.
    XSync(display_, False);
    // Started last: from here until the destructor's join, the connection and every member but
    // stop_ are used by this thread alone.
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the thread sees the flag after at most one 20 ms poll, and only when it has
  // ended may its connection be closed. Closing also destroys window_ and so gives up the
  // selection.
  ~ClipboardOwner() {
    stop_ = true;
    thread_.join();
    XCloseDisplay(display_);
  }

private:
  // Empties Xlib's queue before each poll, since events already read from the socket would not
  // wake it. With answer_ false a request is taken and dropped, so the requestor waits until it
  // gives up.
  void Serve() {
    while (!stop_) {
      while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == SelectionRequest && answer_) Answer(e.xselectionrequest);
        // A requestor in saver_ marks a save under way; without one no answer is expected.
        if (e.type == SelectionNotify && saver_.requestor) Saved(e.xselection);
      }
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, 20);
    }
  }

  // Serves both roles. On CLIPBOARD_MANAGER only SAVE_TARGETS is accepted, and only one at a time;
  // its reply is put off until Saved has run. On another selection the text or the list of types
  // is written to the requestor's property.
  void Answer(const XSelectionRequestEvent& r) {
    if (r.selection == manager_) {
      if (r.target == XInternAtom(display_, "SAVE_TARGETS", False) && !saver_.requestor) {
        saver_ = r;  // answered once the text is ours
        // Fetched as managers do, several types at once: the text, and a picture it lacks.
        const Atom pairs[] = {utf8_, utf8_, XInternAtom(display_, "image/png", False),
                              XInternAtom(display_, "MANAGER_PNG", False)};
        // Each pair is a type and the property on window_ to receive it: the text goes to a
        // property also called UTF8_STRING, where Saved looks for it, and the picture to
        // MANAGER_PNG.
        const Atom list = XInternAtom(display_, "MANAGER_PAIRS", False);
        // Xlib takes items of format 32 as longs, whatever a long's size, so the Atom array is
        // passed as it is. The 4 counts atoms, not pairs.
        XChangeProperty(display_, window_, list, XInternAtom(display_, "ATOM_PAIR", False), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs), 4);
        XConvertSelection(display_, XInternAtom(display_, "CLIPBOARD", False),
                          XInternAtom(display_, "MULTIPLE", False), list, window_, r.time);
        XFlush(display_);
        return;
      }
      return Reply(r, None);
    }
    if (r.target == utf8_) {
      XChangeProperty(display_, r.requestor, r.property, utf8_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text_.data()), int(text_.size()));
    } else if (r.target == targets_) {
      const Atom offered[] = {targets_, utf8_};
      XChangeProperty(display_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
    }
    // Sent after the data is written, because the requestor reads its property on this notice. Any
    // other type, such as image/png, is refused with None.
    Reply(r, r.target == utf8_ || r.target == targets_ ? r.property : None);
  }

  // The answer to MULTIPLE: the list says which types came (the picture must not have).
  void Saved(const XSelectionEvent& e) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool listed = false;
    // A None property means the whole request was refused; nothing is listed then and the save is
    // refused too. Reading deletes the list.
    if (e.property != None && XGetWindowProperty(display_, window_, e.property, 0, 4, True, AnyPropertyType, &type,
                                                 &format, &items, &after, &data) == Success && data) {
      // An owner marks a type it could not deliver by putting None in its place. The list expected
      // back is therefore UTF8_STRING, UTF8_STRING, None, MANAGER_PNG.
      const auto* pairs = reinterpret_cast<const unsigned long*>(data);
      listed = format == 32 && items == 4 && pairs[0] == utf8_ && pairs[2] == None;
    }
    if (data) XFree(data);
    // Cleared because the second read is skipped when nothing was listed, and the XFree below
    // would then free the list again.
    data = nullptr;
    // Lengths are counted in 32-bit units, so 1 << 20 allows 4 MiB of text.
    const bool got = listed && XGetWindowProperty(display_, window_, utf8_, 0, 1 << 20, True, utf8_, &type, &format,
                                                  &items, &after, &data) == Success &&
                     data;
    // The claim goes out before the reply: the program being saved may exit as soon as it is
    // answered, and its text would go with it.
    if (got) {
      text_.assign(reinterpret_cast<const char*>(data), items);
      clipboard_ = e.selection;
      XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    }
    if (data) XFree(data);
    Reply(saver_, got ? saver_.property : None);
    // Makes room for the next SAVE_TARGETS.
    saver_ = {};
  }

  // Echoes the request's selection, type and time, by which the requestor recognises its answer. A
  // None property tells it that the request failed.
  void Reply(const XSelectionRequestEvent& r, Atom property) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = property;
    XSendEvent(display_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
  }

  Display* const display_;
  std::string text_;
  const bool answer_;
  Window window_ = 0;
  // clipboard_ is the selection claimed last: the constructor's, or CLIPBOARD after a successful
  // save.
  Atom clipboard_ = 0, targets_ = 0, utf8_ = 0, manager_ = 0;
  XSelectionRequestEvent saver_{};  // the program asking the manager to save the clipboard
  // Atomic because it is set by the destroying thread while Serve reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A key code without symbols, given `sym` (and its capital); 0 when none is spare.
KeyCode SpareKeyFor(Display* d, KeySym sym) {
  int first = 0, last = 0, perCode = 0;
  XDisplayKeycodes(d, &first, &last);
  KeySym* map = XGetKeyboardMapping(d, KeyCode(first), last - first + 1, &perCode);
  if (!map) return 0;
  KeyCode spare = 0;
  for (int code = last; code >= first && !spare; --code) {
    // The map holds perCode symbols for each key, starting at the first code: with first 8 and
    // perCode 7, key code 10 begins at index 14.
    const KeySym* syms = map + size_t(code - first) * size_t(perCode);
    if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; })) spare = KeyCode(code);
  }
  XFree(map);
  if (!spare) return 0;
  // The lower case goes on the plain level and the capital on the shifted one; a symbol without
  // case fills both.
  KeySym cases[2];
  XConvertCase(sym, &cases[0], &cases[1]);
  XChangeKeyboardMapping(d, spare, 2, cases, 1);
  // The server must have the new mapping before the key is pressed.
  XSync(d, False);
  return spare;
}

}  // namespace

struct X11Driver::Impl {
  Display* display = nullptr;
  Window root = 0;
  Window compositor = 0;
  // Kept so that OwnClipboard can connect to the same server; empty stands for a null name.
  std::string name;
  Window requestor = 0;  // receives the clipboard text it asks for
  std::unique_ptr<ClipboardOwner> clipboardOwner;

  ~Impl() {
    if (display) XCloseDisplay(display);
  }
};

std::unique_ptr<X11Driver> X11Driver::Open(const char* name, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(name);
  if (!impl->display) {
    if (error) *error = "the X server does not answer";
    return nullptr;
  }
  int event, errorBase, major, minor;
  // The early returns need no cleanup of their own, since ~Impl closes the connection.
  if (!XTestQueryExtension(impl->display, &event, &errorBase, &major, &minor)) {
    if (error) *error = "the X server lacks the XTest extension";
    return nullptr;
  }
  impl->root = DefaultRootWindow(impl->display);
  impl->name = name ? name : "";
  return std::unique_ptr<X11Driver>(new X11Driver(std::move(impl)));
}

X11Driver::X11Driver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Driver::~X11Driver() = default;

// Screen -1 means the one the pointer is on.
void X11Driver::MovePointer(int x, int y) { XTestFakeMotionEvent(impl_->display, -1, x, y, CurrentTime); }

void X11Driver::Button(unsigned button, bool down) {
  XTestFakeButtonEvent(impl_->display, button, down ? True : False, CurrentTime);
}

void X11Driver::Click(int x, int y, unsigned button) {
  MovePointer(x, y);
  Button(button, true);
  Button(button, false);
}

// Presses only the key that carries the symbol. Shift is left to the caller, so a symbol on a
// key's shifted level needs its own Shift press around it.
bool X11Driver::Key(const std::string& keysymName, bool down) {
  const KeySym sym = XStringToKeysym(keysymName.c_str());
  if (sym == NoSymbol) return false;
  KeyCode code = XKeysymToKeycode(impl_->display, sym);
  if (!code) code = SpareKeyFor(impl_->display, sym);
  if (!code) return false;
  XTestFakeKeyEvent(impl_->display, code, down ? True : False, CurrentTime);
  return true;
}

bool X11Driver::Tap(const std::string& keysymName) { return Key(keysymName, true) && Key(keysymName, false); }

// Width and height must be above zero, as X refuses a window without area. The id is valid at
// once, but the window may not be on the screen until Sync.
unsigned long X11Driver::CreateWindow(int x, int y, int width, int height) {
  Display* d = impl_->display;
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = WhitePixel(d, DefaultScreen(d));
  const Window w = XCreateWindow(d, impl_->root, x, y, unsigned(width), unsigned(height), 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapWindow(d, w);
  return w;
}

void X11Driver::DestroyWindow(unsigned long window) { XDestroyWindow(impl_->display, window); }

void X11Driver::MoveWindow(unsigned long window, int x, int y) { XMoveWindow(impl_->display, window, x, y); }

// X reports an error for a window that is not viewable when the request is handled, so it must be
// mapped first.
void X11Driver::Focus(unsigned long window) {
  XSetInputFocus(impl_->display, window, RevertToParent, CurrentTime);
}

// WM_STATE is written before the window is unmapped, because the X11 backend checks for the iconic
// state when UnmapNotify arrives, to tell iconifying from its own hiding.
void X11Driver::SetIconic(unsigned long window, bool iconic) {
  Display* d = impl_->display;
  const Atom wmState = XInternAtom(d, "WM_STATE", False);
  const long state[2] = {iconic ? IconicState : NormalState, None};
  XChangeProperty(d, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
  if (iconic)
    XUnmapWindow(d, window);
  else
    XMapWindow(d, window);
}

// Only asks: with an empty event mask the message goes to the client that created the window,
// which decides what to do.
void X11Driver::RequestClose(unsigned long window) {
  Display* d = impl_->display;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &message);
}

X11Driver::WindowFacts X11Driver::Facts(unsigned long window) {
  Display* d = impl_->display;
  WindowFacts facts;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, window, &a)) return facts;
  facts.exists = true;
  facts.overrideRedirect = a.override_redirect;
  facts.viewable = a.map_state == IsViewable;
  facts.depth = a.depth;
  int rectangles = 0, ordering = 0;
  // Only the number of rectangles matters; an empty input shape has none.
  if (XRectangle* input = XShapeGetRectangles(d, window, ShapeInput, &rectangles, &ordering)) XFree(input);
  facts.takesPointer = rectangles > 0;
  facts.width = a.width, facts.height = a.height;
  Window child;
  // The attributes' position is relative to the parent, which may be a frame. A window at 4, 20
  // inside a frame at 100, 50 is reported at 104, 70.
  XTranslateCoordinates(d, window, impl_->root, 0, 0, &facts.x, &facts.y, &child);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
      data) {
    facts.name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    if (count == 1) {
      char* name = XGetAtomName(d, *reinterpret_cast<Atom*>(data));
      // Cuts the common prefix: _NET_WM_WINDOW_TYPE_DIALOG becomes DIALOG.
      facts.type = std::string(name).substr(std::strlen("_NET_WM_WINDOW_TYPE_"));
      XFree(name);
    }
    XFree(data);
  }
  Window owner = 0;
  if (XGetTransientForHint(d, window, &owner)) facts.transientFor = owner;
  XSizeHints size{};
  long given = 0;
  if (XGetWMNormalHints(d, window, &size, &given)) {
    // Sizes count only when their flag is set; otherwise the facts keep their zeros.
    if (size.flags & PMinSize) facts.minWidth = size.min_width, facts.minHeight = size.min_height;
    if (size.flags & PMaxSize) facts.maxWidth = size.max_width, facts.maxHeight = size.max_height;
  }
  XTextProperty legacy{};
  if (XGetWMName(d, window, &legacy) && legacy.value) {
    if (legacy.encoding == XInternAtom(d, "UTF8_STRING", False)) {
      facts.legacyName.assign(reinterpret_cast<char*>(legacy.value), legacy.nitems);
    } else {
      char** list = nullptr;
      int n = 0;
      // A positive result is the number of characters that could not be converted, and the text is
      // still used; errors are negative. Only the first string of the list is taken.
      if (Xutf8TextPropertyToTextList(d, &legacy, &list, &n) >= Success && n > 0) facts.legacyName = list[0];
      if (list) XFreeStringList(list);
    }
    XFree(legacy.value);
  }
  return facts;
}

// Besides a window, X may report None (0) or PointerRoot (1).
unsigned long X11Driver::FocusedWindow() {
  Window focus = 0;
  int revert;
  XGetInputFocus(impl_->display, &focus, &revert);
  return focus;
}

void X11Driver::ClaimCompositor() {
  Display* d = impl_->display;
  if (!impl_->compositor) impl_->compositor = XCreateSimpleWindow(d, impl_->root, 0, 0, 1, 1, 0, 0, 0);
  // Owning this selection, _NET_WM_CM_S0 on screen 0, is how a compositing manager announces
  // itself.
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
  XSetSelectionOwner(d, XInternAtom(d, name.c_str(), False), impl_->compositor, CurrentTime);
}

std::optional<std::string> X11Driver::ReadClipboard(int timeoutMs, const char* target) {
  Display* d = impl_->display;
  if (!impl_->requestor) impl_->requestor = XCreateSimpleWindow(d, impl_->root, 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(d, "DRIVER_CLIPBOARD", False);
  const Atom wanted = XInternAtom(d, target, False);
  XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), wanted, property, impl_->requestor, CurrentTime);
  XFlush(d);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  XEvent e;
  // Takes only this window's SelectionNotify and leaves other events queued. The short poll keeps
  // the deadline checked about every 10 ms.
  while (!XCheckTypedWindowEvent(d, impl_->requestor, SelectionNotify, &e)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 10);
  }
  // There is no owner, or it refused the type.
  if (e.xselection.property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  if (XGetWindowProperty(d, impl_->requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items,
                         &after, &data) == Success &&
      data && type == wanted && format == 8)
    text.emplace(reinterpret_cast<const char*>(data), items);
  if (data) XFree(data);
  return text;
}

void X11Driver::OwnClipboard(const std::string& utf8, bool answer, const char* selection) {
  // The old owner's thread is joined and its connection closed before the new claim. If the new
  // connection fails, the driver holds no selection.
  impl_->clipboardOwner.reset();
  Display* own = XOpenDisplay(impl_->name.empty() ? nullptr : impl_->name.c_str());
  if (own) impl_->clipboardOwner = std::make_unique<ClipboardOwner>(own, utf8, answer, selection);
}

void X11Driver::RunClipboardManager() { OwnClipboard("", true, "CLIPBOARD_MANAGER"); }

void X11Driver::Sync() { XSync(impl_->display, False); }

win::Surface X11Driver::Screenshot() { return Capture(impl_->root); }

// Gives an empty surface when the attributes or the image cannot be had. X needs the window
// viewable and wholly on the screen to read its pixels.
win::Surface X11Driver::Capture(unsigned long window) {
  win::Surface out;
  Display* d = impl_->display;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, window, &attributes)) return out;
  XImage* image =
      XGetImage(d, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.Resize(image->width, image->height);
  const bool alpha = attributes.depth == 32;
  for (int y = 0; y < image->height; ++y) {
    uint32_t* row = out.Row(y);
    for (int x = 0; x < image->width; ++x) {
      const uint32_t p = uint32_t(XGetPixel(image, x, y));
      // Only a 32-bit deep window holds alpha. Elsewhere the top byte is forced to opaque:
      // 0x00336699 becomes 0xFF336699.
      row[x] = alpha ? p : (p | 0xFF000000);
    }
  }
  XDestroyImage(image);
  return out;
}

}  // namespace display
