#include "platform/display/x11/X11Driver.h"

#include <cstring>

#include "platform/display/x11/Xlib.h"

namespace display {

struct X11Driver::Impl {
  Display* display = nullptr;
  Window root = 0;
  Window compositor = 0;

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
  if (!XTestQueryExtension(impl->display, &event, &errorBase, &major, &minor)) {
    if (error) *error = "the X server lacks the XTest extension";
    return nullptr;
  }
  impl->root = DefaultRootWindow(impl->display);
  return std::unique_ptr<X11Driver>(new X11Driver(std::move(impl)));
}

X11Driver::X11Driver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Driver::~X11Driver() = default;

void X11Driver::MovePointer(int x, int y) { XTestFakeMotionEvent(impl_->display, -1, x, y, CurrentTime); }

void X11Driver::Button(unsigned button, bool down) {
  XTestFakeButtonEvent(impl_->display, button, down ? True : False, CurrentTime);
}

void X11Driver::Click(int x, int y, unsigned button) {
  MovePointer(x, y);
  Button(button, true);
  Button(button, false);
}

bool X11Driver::Key(const std::string& keysymName, bool down) {
  const KeySym sym = XStringToKeysym(keysymName.c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(impl_->display, sym);
  if (!code) return false;
  XTestFakeKeyEvent(impl_->display, code, down ? True : False, CurrentTime);
  return true;
}

bool X11Driver::Tap(const std::string& keysymName) { return Key(keysymName, true) && Key(keysymName, false); }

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

void X11Driver::Focus(unsigned long window) {
  XSetInputFocus(impl_->display, window, RevertToParent, CurrentTime);
}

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
  if (XRectangle* input = XShapeGetRectangles(d, window, ShapeInput, &rectangles, &ordering)) XFree(input);
  facts.takesPointer = rectangles > 0;
  facts.width = a.width, facts.height = a.height;
  Window child;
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
      facts.type = std::string(name).substr(std::strlen("_NET_WM_WINDOW_TYPE_"));
      XFree(name);
    }
    XFree(data);
  }
  Window owner = 0;
  if (XGetTransientForHint(d, window, &owner)) facts.transientFor = owner;
  XTextProperty legacy{};
  if (XGetWMName(d, window, &legacy) && legacy.value) {
    if (legacy.encoding == XInternAtom(d, "UTF8_STRING", False)) {
      facts.legacyName.assign(reinterpret_cast<char*>(legacy.value), legacy.nitems);
    } else {
      char** list = nullptr;
      int n = 0;
      if (Xutf8TextPropertyToTextList(d, &legacy, &list, &n) >= Success && n > 0) facts.legacyName = list[0];
      if (list) XFreeStringList(list);
    }
    XFree(legacy.value);
  }
  return facts;
}

unsigned long X11Driver::FocusedWindow() {
  Window focus = 0;
  int revert;
  XGetInputFocus(impl_->display, &focus, &revert);
  return focus;
}

void X11Driver::ClaimCompositor() {
  Display* d = impl_->display;
  if (!impl_->compositor) impl_->compositor = XCreateSimpleWindow(d, impl_->root, 0, 0, 1, 1, 0, 0, 0);
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
  XSetSelectionOwner(d, XInternAtom(d, name.c_str(), False), impl_->compositor, CurrentTime);
}

void X11Driver::Sync() { XSync(impl_->display, False); }

win::Surface X11Driver::Screenshot() { return Capture(impl_->root); }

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
      row[x] = alpha ? p : (p | 0xFF000000);
    }
  }
  XDestroyImage(image);
  return out;
}

}  // namespace display
