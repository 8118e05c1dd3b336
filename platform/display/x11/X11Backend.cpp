/*
 * Keeps an X window in step with each top-level window it is told about. WindowChanged leads to
 * Configure, which creates or rebuilds the X window and then sizes, shapes, paints and maps it
 * from the latest WindowInfo; Present converts a dirty area into the window's image and puts it on
 * the screen. The window records, the focus target and the traffic counts are shared between
 * threads under the connection's Guard. A reader thread and a clipboard renderer run beside the
 * callers, and once the connection is lost, records are released locally without further X
 * requests.
 */
#include "platform/display/x11/X11Backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <unistd.h>

#include "platform/display/RegionRects.h"
#include "platform/display/x11/BackendImpl.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Window.h"

namespace display {
namespace {

using Guard = x11::Connection::Guard;

// Used both for the X windows and for their input contexts.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask |
                            KeyReleaseMask;

// CursorFor searches this table; a shape without an entry gets the arrow.
constexpr struct {
  CursorShape shape;
  unsigned glyph;
} kFontCursors[] = {
    {CursorShape::Arrow, XC_left_ptr},
    {CursorShape::IBeam, XC_xterm},
    {CursorShape::Wait, XC_watch},
    {CursorShape::Cross, XC_crosshair},
    {CursorShape::UpArrow, XC_sb_up_arrow},
    {CursorShape::SizeNWSE, XC_bottom_right_corner},
    {CursorShape::SizeNESW, XC_bottom_left_corner},
    {CursorShape::SizeWE, XC_sb_h_double_arrow},
    {CursorShape::SizeNS, XC_sb_v_double_arrow},
    {CursorShape::SizeAll, XC_fleur},
    {CursorShape::No, XC_X_cursor},
    {CursorShape::Hand, XC_hand2},
    {CursorShape::AppStarting, XC_watch},
    {CursorShape::Help, XC_question_arrow},
};

// The window's geometry as an X window can have it: 16-bit position, 1 to 32767 pixels
// each way.
win::RECT XGeometry(const win::RECT& r) {
  // The subtraction is done in 64 bits because right minus left can overflow a 32-bit value. A
  // left edge of -40000 becomes -32768, and an empty rectangle still gets a width of 1, as X
  // refuses a window of size zero.
  constexpr int64_t kMost = 32767;
  const int left = int(std::clamp<int64_t>(r.left, -kMost - 1, kMost));
  const int top = int(std::clamp<int64_t>(r.top, -kMost - 1, kMost));
  const int width = int(std::clamp<int64_t>(int64_t(r.right) - r.left, 1, kMost));
  const int height = int(std::clamp<int64_t>(int64_t(r.bottom) - r.top, 1, kMost));
  return {left, top, left + width, top + height};
}
int Width(const win::RECT& r) { return r.right - r.left; }
int Height(const win::RECT& r) { return r.bottom - r.top; }

// Compares which surface is used, not what is drawn in it; changed contents arrive through
// Present.
bool SameLayering(const WindowInfo& a, const WindowInfo& b) {
  return a.pixels == b.pixels && a.layered == b.layered && a.perPixelAlpha == b.perPixelAlpha && a.alpha == b.alpha &&
         a.colorKeyed == b.colorKeyed && a.colorKey == b.colorKey;
}

std::vector<XRectangle> RegionRectangles(win::HRGN region) {
  // XRectangle holds 16-bit values, so each side is clamped before narrowing; a plain cast would
  // wrap 40000 round to a negative position.
  std::vector<XRectangle> out;
  for (const win::RECT& r : RegionRects(region))
    out.push_back({short(std::clamp<int>(r.left, -32768, 32767)), short(std::clamp<int>(r.top, -32768, 32767)),
                   static_cast<unsigned short>(std::clamp<int64_t>(int64_t(r.right) - r.left, 0, 65535)),
                   static_cast<unsigned short>(std::clamp<int64_t>(int64_t(r.bottom) - r.top, 0, 65535))});
  return out;
}

X11WindowTraits TraitsOf(win::HWND hwnd, const WindowInfo& info) {
  using namespace win;
  X11WindowTraits t;
  const DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const DWORD exStyle = DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  // WS_CAPTION is made of two bits, and WS_BORDER is one of them, so both must be set: a window
  // with a mere border has no caption.
  const bool captioned = (style & WS_CAPTION) == WS_CAPTION;
  // A popup becomes an override-redirect window, which the X window manager leaves alone. A
  // caption rules that out, so a captioned tool window is still managed and is described as a
  // utility window instead.
  t.popup = !captioned && ((style & WS_POPUP) || (exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)));
  t.tool = captioned && (exStyle & WS_EX_TOOLWINDOW);
  t.owner = GetWindow(hwnd, GW_OWNER);
  t.dialog = t.owner || (style & WS_POPUP);
  t.minimized = IsIconic(hwnd);
  if (info.region) t.shape = RegionRectangles(info.region);
  return t;
}

}  // namespace

// The activation callback runs on the thread that owns the window, so it takes the Guard itself
// before it touches the records. The two threads start last, after the helper windows and the
// input method they may need exist.
X11Backend::Impl::Impl(std::unique_ptr<x11::Connection> connection)
    : c(std::move(connection)), threads([this](win::HWND hwnd) {
        Guard guard(*c);
        if (!c->Lost()) Activated(hwnd);
      }) {
  Guard guard(*c);
  inputMethod = std::make_unique<x11::InputMethod>(c->display);
  XSetWindowAttributes attributes{};
  syncWindow = XCreateWindow(c->display, c->root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
  selectionWindow =
      XCreateWindow(c->display, c->root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
  reader = std::thread([this] { Read(); });
  renderer = std::thread([this] { RenderRequests(); });
}

// The threads are joined before the Guard is taken: the renderer takes it while serving a request,
// so joining under it could wait forever. The records are torn down once neither thread can use
// them.
X11Backend::Impl::~Impl() {
  {
    // Set under the mutex, so the renderer cannot check the flag, miss the change and then sleep
    // through the notification.
    std::lock_guard lock(requestMutex);
    stopping = true;
  }
  requestArrived.notify_one();
  renderer.join();
  c->Wake();
  reader.join();
  Guard guard(*c);
  for (auto& [hwnd, w] : windows) DestroyXWindow(*w);
  if (c->Lost()) inputMethod->Abandon();
  inputMethod.reset();
  if (c->Lost()) return;
  for (const auto& [shape, xc] : cursors) XFreeCursor(c->display, xc);
  XDestroyWindow(c->display, syncWindow);
  XDestroyWindow(c->display, selectionWindow);
}

X11Backend::Impl::Win* X11Backend::Impl::Find(win::HWND hwnd) {
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

// Expects w.info to be filled in already, as Configure does. Depth, visual and the popup kind are
// decided here for the life of the X window; Configure destroys and recreates it when they must
// change.
void X11Backend::Impl::Create(Win& w, const X11WindowTraits& traits, bool alpha) {
  Display* d = c->display;
  XSetWindowAttributes a{};
  a.background_pixmap = None;  // exposed areas are put from our copy, never cleared first
  // Together with the colormap this is required where the depth differs from the root's: the
  // defaults come from the parent, and the server would reject a 32-bit window with BadMatch.
  a.border_pixel = 0;
  // On a resize the server keeps the old contents at the top left instead of discarding them.
  a.bit_gravity = NorthWestGravity;
  a.colormap = alpha ? c->argbColormap : c->colormap;
  a.override_redirect = traits.popup ? True : False;
  a.save_under = traits.popup ? True : False;
  a.event_mask = kEventMask;
  a.cursor = CursorFor(cursor);
  const unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWColormap | CWOverrideRedirect |
                             CWSaveUnder | CWEventMask | CWCursor;
  const win::RECT r = XGeometry(w.info.rect);
  w.id = XCreateWindow(d, c->root, r.left, r.top, unsigned(Width(r)), unsigned(Height(r)), 0, alpha ? 32 : 24,
                       InputOutput, alpha ? c->argbVisual : c->visual, mask, &a);
  w.gc = XCreateGC(d, w.id, 0, nullptr);
  // Popups get no input context; w.ic stays null for them.
  if (!traits.popup) w.ic = inputMethod->CreateContext(w.id, kEventMask);
  w.rect = r;
  w.popup = traits.popup;
  w.target = !w.info.layered ? x11::Target::Opaque : alpha ? x11::Target::Alpha : x11::Target::OverDesktop;
  // Maps the X id back to the record. The pointer stays good because records are held by
  // unique_ptr, and DestroyXWindow removes the entry before the record goes.
  byId[w.id] = &w;
  // Popups bypass the X window manager, so they carry no hints for it.
  if (!traits.popup) DescribeToWindowManager(w, traits);
  if (!w.title.empty()) ApplyTitle(w);
}

// Runs before the window is first mapped, since X window managers read these properties when they
// start to manage a window.
void X11Backend::Impl::DescribeToWindowManager(Win& w, const X11WindowTraits& traits) {
  Display* d = c->display;
  const x11::Atoms& atoms = c->atoms;
  Atom protocols[] = {atoms.wmDeleteWindow};
  XSetWMProtocols(d, w.id, protocols, 1);

  XClassHint classHint{const_cast<char*>("quorvex"), const_cast<char*>("Quorvex")};
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMProperties(d, w.id, nullptr, nullptr, nullptr, 0, nullptr, &hints, &classHint);
  GiveSizeHints(w);

  // Our window manager draws the frame: the X window manager adds none.
  const long motif[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
  // Xlib takes format 32 data as an array of long, even where long has 64 bits. The type and pid
  // below follow the same rule, so a 32-bit variable there would be read past its end.
  XChangeProperty(d, w.id, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  const Atom type = traits.tool ? atoms.typeUtility : traits.dialog ? atoms.typeDialog : atoms.typeNormal;
  XChangeProperty(d, w.id, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  const long pid = getpid();
  XChangeProperty(d, w.id, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  // The hint is left out when the owner has no X window at this moment.
  if (Win* owner = Find(traits.owner); owner && owner->id) XSetTransientForHint(d, w.id, owner->id);
}

// Reads w.rect, so callers update that first.
void X11Backend::Impl::GiveSizeHints(Win& w) {
  XSizeHints size{};
  size.flags = USPosition | USSize;
  size.x = w.rect.left, size.y = w.rect.top, size.width = Width(w.rect), size.height = Height(w.rect);
  // A window without a sizing border is as large as its program makes it, never stretched.
  if (w.info.fixedSize) {
    // Equal minimum and maximum sizes tell the X window manager not to resize it: a 300 by 200
    // window gets 300 and 200 for both.
    size.flags |= PMinSize | PMaxSize;
    size.min_width = size.max_width = size.width;
    size.min_height = size.max_height = size.height;
  }
  XSetWMNormalHints(c->display, w.id, &size);
}

// Removes the X side and keeps the record with its title and info, so that Configure can create a
// new X window from it. Calling it for a record without an X window does nothing.
void X11Backend::Impl::DestroyXWindow(Win& w) {
  if (!w.id) return;
  byId.erase(w.id);
  stack.erase(std::remove(stack.begin(), stack.end(), w.id), stack.end());
  w.image.Release(*c);
  // On a lost connection no request can be sent, so the local objects are given up without one.
  if (c->Lost()) {
    x11::Connection::Abandon(w.gc);
    x11::Connection::Abandon(w.ic);
  } else {
    inputMethod->DestroyContext(w.ic);
    XFreeGC(c->display, w.gc);
    XDestroyWindow(c->display, w.id);
  }
  w.id = 0;
  w.gc = nullptr;
  w.ic = nullptr;
  // A new X window starts unmapped and unshaped; stale flags would make Configure skip mapping it
  // or applying its shape again.
  w.mapped = w.viewable = w.reparented = w.shaped = w.clickThrough = w.iconic = false;
}

// Brings the X window to the given state in a fixed order: recreate if needed, geometry, image,
// shape, pixels, and mapping last, so the image is filled before the window appears. The caller
// holds the Guard and has checked that the connection is alive.
void X11Backend::Impl::Configure(Win& w, const WindowInfo& info, const X11WindowTraits& traits) {
  const bool alpha = info.layered && c->argbVisual && c->CompositorRunning();
  // For example, a layered window changes visual when a compositing manager starts, so it is
  // destroyed here and created again below with 32-bit depth.
  if (w.id && (w.popup != traits.popup || (w.target == x11::Target::Alpha) != alpha)) DestroyXWindow(w);
  const bool created = !w.id;
  // Kept for the comparisons below, as w.info is overwritten next.
  const WindowInfo previous = w.info;
  w.info = info;
  if (created) Create(w, traits, alpha);
  w.target = !info.layered ? x11::Target::Opaque : alpha ? x11::Target::Alpha : x11::Target::OverDesktop;

  const win::RECT r = XGeometry(info.rect);
  const bool moved = r.left != w.rect.left || r.top != w.rect.top;
  // Measured against the image rather than w.rect, because Create has already set w.rect for a new
  // window while the image is still to be allocated.
  const bool sized = created || Width(r) != w.image.Width() || Height(r) != w.image.Height();
  if (r != w.rect) {
    // NextRequest gives the serial of the request that follows, so no other X call may come
    // between these two lines.
    w.configureSerial = NextRequest(c->display);
    XMoveResizeWindow(c->display, w.id, r.left, r.top, unsigned(Width(r)), unsigned(Height(r)));
    w.rect = r;
  }
  // The hints of a fixed-size window contain its size and go stale when it changes; with the old
  // limits the X window manager could refuse the new size.
  if (!created && !w.popup && (info.fixedSize != previous.fixedSize || (info.fixedSize && sized))) GiveSizeHints(w);
  // Without an image there is nothing to show: a failure ends here, before shaping and mapping, so
  // a new window stays unmapped.
  if (sized && !w.image.Allocate(*c, Width(r), Height(r), alpha ? c->argbVisual : c->visual, alpha ? 32 : 24)) return;

  if (info.region) {
    std::vector<XRectangle> rects = traits.shape;
    XShapeCombineRectangles(c->display, w.id, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                            Unsorted);
    // Remembered so that the shape is removed once when the region goes, with no request for
    // windows that never had one.
    w.shaped = true;
  } else if (w.shaped) {
    XShapeCombineMask(c->display, w.id, ShapeBounding, 0, 0, None, ShapeSet);
    w.shaped = false;
  }
  // A click-through window takes no pointer input: the server hands it to what lies below.
  if (info.clickThrough != w.clickThrough) {
    if (info.clickThrough)
      XShapeCombineRectangles(c->display, w.id, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    else
      XShapeCombineMask(c->display, w.id, ShapeInput, 0, 0, None, ShapeSet);
    w.clickThrough = info.clickThrough;
  }

  // XGeometry turns an empty rectangle into one pixel, so emptiness is judged by the original: a
  // visible 0 by 0 window has a 1 by 1 X window that stays unmapped.
  const bool show = info.visible && info.rect.right > info.rect.left && info.rect.bottom > info.rect.top;
  // A layered window's image arrives whole, as a change of the window, not as a Present.
  const bool refresh = sized || (show && !w.mapped) || !SameLayering(previous, info) || info.layered ||
                       (moved && w.target == x11::Target::OverDesktop);
  // A move matters for OverDesktop because the pixels are blended with the desktop beneath, which
  // differs at the new position.
  if (refresh) Refresh(w);
  if (show && !w.mapped) {
    XMapWindow(c->display, w.id);
    w.mapped = true;
    w.iconic = false;
  } else if (!show && w.mapped) {
    // A minimised window stays on the X window manager's task list, as an icon.
    const bool iconify = !w.popup && traits.minimized && c->WindowManagerRunning();
    // The serial is recorded for unmapping requested here, not for iconifying, which is left to
    // the X window manager.
    if (!iconify) w.unmapSerial = NextRequest(c->display);
    // A popup has no window manager to inform, so a plain unmap is enough; withdrawing also sends
    // the notice that makes a window manager let go of a managed window.
    if (w.popup)
      XUnmapWindow(c->display, w.id);
    else if (iconify)
      XIconifyWindow(c->display, w.id, c->screen);
    else
      XWithdrawWindow(c->display, w.id, c->screen);
    // Follows the minimized state even when the window was withdrawn because no X window manager
    // is running.
    w.iconic = traits.minimized;
    w.mapped = w.viewable = false;
  }
}

// Converts the whole window. While it is not viewable the result stays in the image and nothing is
// sent.
void X11Backend::Impl::Refresh(Win& w) {
  if (!w.info.pixels) return;
  const win::RECT all{0, 0, w.image.Width(), w.image.Height()};
  x11::ConvertPixels(*w.info.pixels, w.info, w.target, all, {w.rect.left, w.rect.top}, w.image);
  if (w.viewable) traffic.pixels += w.image.Put(*c, w.id, w.gc, all);
}

void X11Backend::Impl::ApplyTitle(Win& w) {
  Display* d = c->display;
  XChangeProperty(d, w.id, c->atoms.netWmName, c->atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(w.title.data()), int(w.title.size()));
  // WM_NAME for older X window managers: Latin-1 when that carries every character,
  // else the UTF-8 bytes (Xlib's own conversion depends on the locale and drops them).
  char* list[] = {w.title.data()};
  XTextProperty legacy{};
  // A positive result counts characters that could not be converted, so a title that is only
  // partly Latin-1 takes the other branch too.
  if (Xutf8TextListToTextProperty(d, list, 1, XStringStyle, &legacy) == Success) {
    XSetWMName(d, w.id, &legacy);
  } else {
    XChangeProperty(d, w.id, c->atoms.wmName, c->atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(w.title.data()), int(w.title.size()));
  }
  // The conversion can allocate a value even when it reports lost characters, so it is freed after
  // both branches.
  if (legacy.value) XFree(legacy.value);
}

// Each shape is made once and kept until the destructor frees it, so windows share the cursors.
Cursor X11Backend::Impl::CursorFor(CursorShape shape) {
  if (auto it = cursors.find(shape); it != cursors.end()) return it->second;
  Cursor made = None;
  if (shape == CursorShape::Hidden) {
    const char empty = 0;
    // One bitmap serves as image and mask; its single mask bit is clear, so nothing is drawn. It
    // can be freed at once, because the server's cursor does not depend on it afterwards.
    Pixmap blank = XCreateBitmapFromData(c->display, c->root, &empty, 1, 1);
    XColor black{};
    made = XCreatePixmapCursor(c->display, blank, blank, &black, &black, 0, 0);
    XFreePixmap(c->display, blank);
  } else {
    unsigned glyph = XC_left_ptr;
    for (const auto& entry : kFontCursors)
      if (entry.shape == shape) glyph = entry.glyph;
    made = XCreateFontCursor(c->display, glyph);
  }
  return cursors[shape] = made;
}

// The X keyboard focus follows activation by our window manager.
void X11Backend::Impl::Activated(win::HWND hwnd) {
  if (hwnd == focusTarget) return;  // the X server gave it, or we asked already
  // Recorded even when the window cannot take the focus yet: X refuses the focus to a window that
  // is not viewable.
  focusTarget = hwnd;
  if (Win* w = Find(hwnd); w && w->viewable) GiveFocus(*w);  // else once it is mapped
}

void X11Backend::Impl::GiveFocus(Win& w) {
  // Read directly before the request, so that it is the serial of the focus change itself.
  focusSerial = NextRequest(c->display);
  XSetInputFocus(c->display, w.id, RevertToParent, CurrentTime);
}

// Returns null when no connection could be opened; the error text is left to Connection::Open.
std::unique_ptr<X11Backend> X11Backend::Open(const char* name, std::string* error) {
  auto connection = x11::Connection::Open(name, error);
  if (!connection) return nullptr;
  return std::unique_ptr<X11Backend>(new X11Backend(std::make_unique<Impl>(std::move(connection))));
}

X11Backend::X11Backend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The program leaves the display (it ends): what it put on the clipboard would go with it.
X11Backend::~X11Backend() { impl_->HandOverClipboard(); }

win::SIZE X11Backend::ScreenSize() const {
  const x11::Connection& c = *impl_->c;
  // These macros read values stored in the Display when it was opened, so no request is sent and
  // no Guard is taken.
  return {DisplayWidth(c.display, c.screen), DisplayHeight(c.display, c.screen)};
}

// Makes just the record. The X window follows with the first WindowChanged, when its style and
// rectangle are known.
void X11Backend::WindowCreated(win::HWND hwnd) {
  impl_->threads.Watch(hwnd);
  Guard guard(*impl_->c);
  auto& slot = impl_->windows[hwnd];
  if (!slot) slot = std::make_unique<Impl::Win>();
  slot->hwnd = hwnd;
}

void X11Backend::WindowDestroyed(win::HWND hwnd) {
  impl_->threads.Forget(hwnd);
  Guard guard(*impl_->c);
  Impl::Win* w = impl_->Find(hwnd);
  if (!w) return;
  // Must come before the erase, because byId still points at this record.
  impl_->DestroyXWindow(*w);
  impl_->windows.erase(hwnd);
  if (impl_->focusTarget == hwnd) impl_->focusTarget = nullptr;
}

void X11Backend::WindowChanged(win::HWND hwnd, const WindowInfo& info) {
  // Gathered before the Guard is taken, so the connection is not held during the calls into the
  // window manager. The record is created here if WindowCreated has not done so.
  const X11WindowTraits traits = TraitsOf(hwnd, info);
  Guard guard(*impl_->c);
  if (impl_->c->Lost()) return;
  auto& slot = impl_->windows[hwnd];
  if (!slot) slot = std::make_unique<Impl::Win>();
  slot->hwnd = hwnd;
  impl_->Configure(*slot, info, traits);
}

void X11Backend::Restack(const std::vector<win::HWND>& topToBottom) {
  Guard guard(*impl_->c);
  if (impl_->c->Lost()) return;
  std::vector<Window> ids;
  bool framed = false;
  for (win::HWND hwnd : topToBottom) {
    if (Impl::Win* w = impl_->Find(hwnd); w && w->id) {
      ids.push_back(w->id);
      framed = framed || w->reparented;
    }
  }
  // An unchanged order costs no request. Windows without an X window are left out of the list, so
  // a newly created one changes it and triggers a restack.
  if (ids != impl_->stack && !ids.empty()) {
    // Framed windows are stacked by the X window manager, which honours a raise.
    if (framed)
      XRaiseWindow(impl_->c->display, ids.front());
    else
      XRestackWindows(impl_->c->display, ids.data(), int(ids.size()));
    impl_->stack = std::move(ids);
  }
}

void X11Backend::SetTitle(win::HWND hwnd, const std::string& utf8) {
  Guard guard(*impl_->c);
  Impl::Win* w = impl_->Find(hwnd);
  if (!w) return;
  // Stored even without an X window; Create applies it later, also after a rebuild.
  w->title = utf8;
  if (w->id && !impl_->c->Lost()) impl_->ApplyTitle(*w);
}

void X11Backend::Present(win::HWND hwnd, const win::RECT& dirty) {
  Guard guard(*impl_->c);
  Impl::Win* w = impl_->Find(hwnd);
  if (!w || !w->id || !w->info.pixels || impl_->c->Lost()) return;
  ++impl_->traffic.presents;
  // The image is updated even while the window is not viewable, so it is current when the window
  // is next put on the screen. ConvertPixels clips the dirty area to the surface and the image.
  x11::ConvertPixels(*w->info.pixels, w->info, w->target, dirty, {w->rect.left, w->rect.top}, w->image);
  if (w->viewable) impl_->traffic.pixels += w->image.Put(*impl_->c, w->id, w->gc, dirty);
}

void X11Backend::SetCursorShape(CursorShape shape) {
  Guard guard(*impl_->c);
  if (impl_->cursor == shape || impl_->c->Lost()) return;
  // Windows created later take their cursor from here in Create; existing ones are updated below.
  impl_->cursor = shape;
  const Cursor xc = impl_->CursorFor(shape);
  for (const auto& [id, w] : impl_->byId) XDefineCursor(impl_->c->display, id, xc);
}

X11Backend::Traffic X11Backend::TrafficSoFar() const {
  Guard guard(*impl_->c);
  return impl_->traffic;
}

void X11Backend::ResetTraffic() {
  Guard guard(*impl_->c);
  impl_->traffic = {};
}

// Sends a numbered message to a window of our own and waits until it comes back through the event
// reader, behind the events queued before it. Returns false on a timeout or a lost connection. The
// Guard is not held during the wait, so other threads can go on using the connection.
bool X11Backend::Sync(int timeoutMs) {
  Impl& impl = *impl_;
  uint64_t ticket;
  {
    std::lock_guard lock(impl.syncMutex);
    ticket = ++impl.syncSent;
  }
  {
    Guard guard(*impl.c);
    if (impl.c->Lost()) return false;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = impl.syncWindow;
    message.xclient.message_type = impl.c->atoms.sync;
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(ticket);
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is this one.
    XSendEvent(impl.c->display, impl.syncWindow, False, NoEventMask, &message);
  }
  {
    std::unique_lock lock(impl.syncMutex);
    // Any count at or past the ticket will do: with tickets 4 and 5 out, a syncSeen of 5 releases
    // both waiters.
    const bool seen = impl.synced.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                           [&] { return impl.syncSeen >= ticket || impl.c->Lost(); });
    if (!seen || impl.c->Lost()) return false;
  }
  Guard guard(*impl.c);
  // Waits for the server to finish requests made while those events were handled; False keeps
  // newly arrived events in the queue.
  XSync(impl.c->display, False);
  return !impl.c->Lost();
}

unsigned long X11Backend::XWindowOf(win::HWND hwnd) const {
  Guard guard(*impl_->c);
  const Impl::Win* w = impl_->Find(hwnd);
  // Zero stands both for an unknown window and for one that has no X window yet.
  return w ? w->id : 0;
}

bool X11Backend::UsesSharedMemory() const { return impl_->c->sharedMemory; }

bool X11Backend::Lost() const { return impl_->c->Lost(); }

}  // namespace display
