// The reader thread: X events become input for the window manager, placement and
// activation requests, or repaints of exposed areas from the backend's copy.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/display/x11/BackendImpl.h"
#include "platform/display/x11/Keys.h"

namespace display {
namespace {

using Guard = x11::Connection::Guard;

constexpr int kWheelDelta = 120;

// X's buttons 1 to 7: left, middle, right, the wheel away and towards, left and right.
struct ButtonMeaning {
  InputEvent::Kind kind;  // ButtonDown stands for both press and release
  uint8_t button;
  int delta;
};
constexpr ButtonMeaning kButtons[] = {
    {InputEvent::ButtonDown, 0, 0}, {InputEvent::ButtonDown, 2, 0},           {InputEvent::ButtonDown, 1, 0},
    {InputEvent::Wheel, 0, kWheelDelta}, {InputEvent::Wheel, 0, -kWheelDelta}, {InputEvent::HWheel, 0, -kWheelDelta},
    {InputEvent::HWheel, 0, kWheelDelta},
};

// Focus moves we act on: not the pointer wandering under a pointer-root focus, not an
// X window manager grabbing the keyboard for a moment.
bool Meaningful(const XFocusChangeEvent& e) {
  if (e.mode == NotifyGrab || e.mode == NotifyUngrab) return false;
  return e.detail != NotifyPointer && e.detail != NotifyPointerRoot && e.detail != NotifyDetailNone &&
         e.detail != NotifyInferior;
}

// Text without a key of its own goes in as a press and release of the key that carries
// characters, as the other key's text would.
void Typed(x11::VirtualKey key, std::vector<X11Backend::Impl::Action>& actions) {
  X11Backend::Impl::Action press{X11Backend::Impl::Action::Input};
  press.input.kind = InputEvent::KeyDown;
  press.input.vk = key.vk;
  press.input.text = std::move(key.text);
  X11Backend::Impl::Action release{X11Backend::Impl::Action::Input};
  release.input.kind = InputEvent::KeyUp;
  release.input.vk = key.vk;
  actions.push_back(std::move(press));
  actions.push_back(std::move(release));
}

}  // namespace

void X11Backend::Impl::Read() {
  std::vector<Action> actions;
  while (!stopping) {
    {
      Guard guard(*c);
      while (!c->Lost() && XPending(c->display) > 0) {
        XEvent event;
        XNextEvent(c->display, &event);
        if (XFilterEvent(&event, None)) continue;  // the input method's: a dead key, a pre-edit
        Translate(event, actions);
      }
      FinishFocus(actions);
    }
    Perform(actions);
    actions.clear();
    if (c->Lost()) {
      CloseAfterLoss();
      break;
    }
    c->WaitForEvents();
  }
  {
    std::lock_guard lock(syncMutex);
  }
  synced.notify_all();  // a Sync waiting on a lost server gives up now
}

// Without its X server the program can show nothing more: its windows are closed, as
// if the user had closed them, so it ends the way it always ends; display::Lost() then
// tells it to end as failed.
void X11Backend::Impl::CloseAfterLoss() {
  std::fprintf(stderr, "quorvex: the connection to the X display was lost; closing the windows\n");
  std::vector<win::HWND> managed;
  {
    Guard guard(*c);
    for (const auto& [hwnd, w] : windows)
      if (w->id && !w->popup) managed.push_back(hwnd);
  }
  for (win::HWND hwnd : managed) {
    InputEvent close;
    close.kind = InputEvent::Close;
    close.window = hwnd;
    win::DeliverInput(close);
  }
}

void X11Backend::Impl::Translate(XEvent& e, std::vector<Action>& actions) {
  if (e.type == MappingNotify) {
    XRefreshKeyboardMapping(&e.xmapping);
    return;
  }
  if (e.type == ClientMessage && e.xclient.window == syncWindow && e.xclient.message_type == c->atoms.sync) {
    Action a{Action::Synced};
    a.ticket = uint64_t(e.xclient.data.l[0]);
    actions.push_back(a);
    return;
  }
  if (SelectionEvent(e)) return;
  auto found = byId.find(e.xany.window);
  if (found == byId.end()) return;
  Win& w = *found->second;
  switch (e.type) {
    case Expose: {
      const XExposeEvent& x = e.xexpose;
      ++traffic.exposes;
      traffic.pixels += w.image.Put(*c, w.id, w.gc, {x.x, x.y, x.x + x.width, x.y + x.height});
      break;
    }
    case ConfigureNotify: {
      const XConfigureEvent& x = e.xconfigure;
      int left = x.x, top = x.y;
      if (!x.send_event && w.reparented) {
        Window child;
        XTranslateCoordinates(c->display, w.id, c->root, 0, 0, &left, &top, &child);
      }
      const win::RECT r{left, top, left + x.width, top + x.height};
      if (x.serial < w.configureSerial || r == w.rect) break;  // our own move, or one we overtook
      w.rect = r;
      actions.push_back(Action(Action::Move, w.hwnd, r));
      break;
    }
    case ReparentNotify: w.reparented = e.xreparent.parent != c->root; break;
    case MapNotify:
      w.viewable = true;
      if (w.iconic) {  // restored from its icon by the X window manager
        w.iconic = false;
        w.mapped = true;
        actions.push_back(Action(Action::Restore, w.hwnd));
      }
      if (focusTarget == w.hwnd) GiveFocus(w);
      break;
    case UnmapNotify:
      w.viewable = false;
      if (w.mapped && !w.popup && c->Iconic(w.id)) {  // iconified by the X window manager
        w.mapped = false;
        w.iconic = true;
        actions.push_back(Action(Action::Iconify, w.hwnd));
      }
      break;
    case FocusIn:
    case FocusOut: {
      const XFocusChangeEvent& f = e.xfocus;
      if (!Meaningful(f)) break;
      // The input method follows the X focus, our own moves of it included.
      if (XIC ic = inputMethod->Usable(w.ic)) (e.type == FocusIn ? XSetICFocus : XUnsetICFocus)(ic);
      if (f.serial < focusSerial) break;
      if (e.type == FocusIn) {
        if (w.hwnd != focusTarget) gainedFocus = w.hwnd;  // given by the X window manager or a user
        focusTarget = w.hwnd;
        lostFocus = nullptr;
      } else if (w.hwnd == focusTarget && !(f.serial == w.unmapSerial && f.detail == NotifyAncestor)) {
        // Not when our own unmap sent the focus up to the parent: the window is only hidden
        // for a moment (its redraw switched off) or for good, and the keyboard comes back to
        // it when it is mapped again unless another of ours is activated meanwhile.
        lostFocus = w.hwnd;
      }
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = e.xbutton;
      if (b.button < 1 || b.button > std::size(kButtons)) break;
      const ButtonMeaning& m = kButtons[b.button - 1];
      const bool down = e.type == ButtonPress;
      if (m.kind == InputEvent::ButtonDown)
        Pointer(down ? InputEvent::ButtonDown : InputEvent::ButtonUp, b.x_root, b.y_root, actions, m.button);
      else if (down)  // a wheel notch is a press and a release
        Pointer(m.kind, b.x_root, b.y_root, actions, 0, m.delta);
      break;
    }
    case MotionNotify: Pointer(InputEvent::MouseMove, e.xmotion.x_root, e.xmotion.y_root, actions); break;
    case EnterNotify:
    case LeaveNotify:
      if (e.xcrossing.mode == NotifyNormal)
        Pointer(InputEvent::MouseMove, e.xcrossing.x_root, e.xcrossing.y_root, actions);
      break;
    case KeyPress:
    case KeyRelease: {
      x11::VirtualKey key = x11::TranslateKey(e.xkey, inputMethod->Usable(w.ic));
      if (!key.vk) break;
      if (e.xkey.keycode == 0) {  // an input method's text, pressed by no key: typed at once
        if (e.type == KeyPress && !key.text.empty()) Typed(std::move(key), actions);
        break;
      }
      Action a{Action::Input};
      a.input.kind = e.type == KeyPress ? InputEvent::KeyDown : InputEvent::KeyUp;
      a.input.vk = key.vk;
      a.input.extended = key.extended;
      if (e.type == KeyPress) a.input.text = std::move(key.text);
      actions.push_back(a);
      if (e.type == KeyPress)
        keysDown.insert(key.vk);
      else
        keysDown.erase(key.vk);
      break;
    }
    case ClientMessage:
      if (e.xclient.message_type == c->atoms.wmProtocols && Atom(e.xclient.data.l[0]) == c->atoms.wmDeleteWindow) {
        Action a{Action::Input};
        a.input.kind = InputEvent::Close;
        a.input.window = w.hwnd;
        actions.push_back(a);
      }
      break;
  }
}

void X11Backend::Impl::FinishFocus(std::vector<Action>& actions) {
  if (gainedFocus) {
    actions.push_back(Action(Action::Activate, gainedFocus));
  } else if (lostFocus && lostFocus == focusTarget) {
    // The keyboard went to another program: keys held now are released there.
    for (win::UINT vk : keysDown) {
      Action up{Action::Input};
      up.input.kind = InputEvent::KeyUp;
      up.input.vk = vk;
      actions.push_back(up);
    }
    keysDown.clear();
    actions.push_back(Action(Action::Deactivate, lostFocus));
    focusTarget = nullptr;
  }
  gainedFocus = lostFocus = nullptr;
}

void X11Backend::Impl::Pointer(InputEvent::Kind kind, int x, int y, std::vector<Action>& actions, uint8_t button,
                               int delta) {
  const win::POINT at{x, y};
  if (kind == InputEvent::MouseMove && at == pointer) return;
  if (kind != InputEvent::MouseMove && at != pointer) Pointer(InputEvent::MouseMove, x, y, actions);
  pointer = at;
  Action a{Action::Input};
  a.input.kind = kind;
  a.input.pt = at;
  a.input.button = button;
  a.input.delta = delta;
  actions.push_back(a);
}

void X11Backend::Impl::Perform(const std::vector<Action>& actions) {
  for (const Action& a : actions) {
    switch (a.kind) {
      case Action::Input: win::DeliverInput(a.input); break;
      case Action::Move: threads.Move(a.hwnd, a.rect); break;
      case Action::Iconify: threads.Iconify(a.hwnd, true); break;
      case Action::Restore: threads.Iconify(a.hwnd, false); break;
      case Action::Activate: threads.Activate(a.hwnd); break;
      case Action::Deactivate: threads.Deactivate(a.hwnd); break;
      case Action::Synced: {
        {
          std::lock_guard lock(syncMutex);
          syncSeen = std::max(syncSeen, a.ticket);
        }
        synced.notify_all();
        break;
      }
    }
  }
}

}  // namespace display
