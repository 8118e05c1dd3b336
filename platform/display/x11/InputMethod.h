#pragma once
// The X input method that turns key presses into text: the one the locale's modifiers
// name (XMODIFIERS, as a CJK method's server sets it), or Xlib's own when they name none or
// its server does not answer, which composes dead keys and Compose sequences from the
// locale's table. Each managed window gets an input context whose pre-edit text the
// method draws itself. Every call with the connection's lock held.
#include "platform/display/x11/Xlib.h"

namespace display::x11 {

class InputMethod {
public:
  // Opened for the user's locale (a program still in the "C" locale types in the user's,
  // or in C.UTF-8 when the user has none); without any method keys are looked up alone.
  explicit InputMethod(Display* display);
  ~InputMethod();
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // A context for the top-level `window`, which then also selects the events the method
  // needs besides `eventMask`; null without a method.
  XIC CreateContext(Window window, long eventMask);
  void DestroyContext(XIC context);
  // The context while its method lasts (an input method's server may end); else null.
  XIC Usable(XIC context) const { return im_ ? context : nullptr; }
  // The X server went away: nothing is asked of it when the method goes.
  void Abandon() { im_ = nullptr; }

private:
  static void Ended(XIM im, XPointer self, XPointer);

  Display* const display_;
  XIM im_ = nullptr;
  XIMStyle style_ = 0;
};

}  // namespace display::x11
