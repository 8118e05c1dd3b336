#include "platform/display/x11/InputMethod.h"

#include <clocale>
#include <string>

namespace display::x11 {
namespace {

// Pre-edit and status drawn by the method in a window of its own, or not at all.
constexpr XIMStyle kStyles[] = {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNothing | XIMStatusNone,
                                XIMPreeditNone | XIMStatusNothing, XIMPreeditNone | XIMStatusNone};

bool Plain(const char* locale) {
  const std::string name = locale ? locale : "C";
  return name == "C" || name == "POSIX";
}

XIM Open(Display* display) {
  if (!XSupportsLocale()) return nullptr;
  if (XSetLocaleModifiers("")) {
    if (XIM im = XOpenIM(display, nullptr, nullptr, nullptr)) return im;
  }
  // The named method's server is not there: Xlib's own still composes.
  if (!XSetLocaleModifiers("@im=none")) return nullptr;
  return XOpenIM(display, nullptr, nullptr, nullptr);
}

XIMStyle Supported(XIM im) {
  XIMStyles* styles = nullptr;
  if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) || !styles) return 0;
  XIMStyle chosen = 0;
  for (XIMStyle wanted : kStyles) {
    for (unsigned short i = 0; i < styles->count_styles && !chosen; ++i)
      if (styles->supported_styles[i] == wanted) chosen = wanted;
    if (chosen) break;
  }
  XFree(styles);
  return chosen;
}

}  // namespace

InputMethod::InputMethod(Display* display) : display_(display) {
  // Xlib reads the locale when the method opens and keeps it; the program's own stays.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  if (Plain(current) && Plain(std::setlocale(LC_CTYPE, ""))) std::setlocale(LC_CTYPE, "C.UTF-8");
  im_ = Open(display);
  std::setlocale(LC_CTYPE, saved.c_str());
  if (im_ && !(style_ = Supported(im_))) {
    XCloseIM(im_);
    im_ = nullptr;
  }
  // An input method's server that ends takes the method and its contexts with it: keys are
  // then looked up alone.
  XIMCallback ended{reinterpret_cast<XPointer>(this), &InputMethod::Ended};
  if (im_) XSetIMValues(im_, XNDestroyCallback, &ended, nullptr);
}

void InputMethod::Ended(XIM, XPointer self, XPointer) { reinterpret_cast<InputMethod*>(self)->im_ = nullptr; }

InputMethod::~InputMethod() {
  if (im_) XCloseIM(im_);
}

XIC InputMethod::CreateContext(Window window, long eventMask) {
  if (!im_) return nullptr;
  XIC context = XCreateIC(im_, XNInputStyle, style_, XNClientWindow, window, XNFocusWindow, window, nullptr);
  if (!context) return nullptr;
  long wanted = 0;
  if (!XGetICValues(context, XNFilterEvents, &wanted, nullptr) && (wanted & ~eventMask))
    XSelectInput(display_, window, eventMask | wanted);
  return context;
}

void InputMethod::DestroyContext(XIC context) {
  if (im_ && context) XDestroyIC(context);
}

}  // namespace display::x11
