/*
 * Holds the one display backend the program shows windows on. Initialize picks and installs it,
 * Finalize removes it, and a failed Initialize keeps nothing, so calling it again makes a new
 * attempt.
 */
#include "platform/display/Display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/display/Headless.h"
#include "platform/display/x11/X11Backend.h"

namespace display {
namespace {

std::unique_ptr<Backend> current;

// The X server DISPLAY names, or null (said on stderr) when there is none to use.
std::unique_ptr<Backend> OpenX11() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    std::fprintf(stderr, "quorvex: no X display (DISPLAY is not set)\n");
    return nullptr;
  }
  std::string error;
  std::unique_ptr<Backend> x11 = X11Backend::Open(name, &error);
  if (!x11) std::fprintf(stderr, "quorvex: cannot use the X display \"%s\" (%s)\n", name, error.c_str());
  return x11;
}

}  // namespace

bool Initialize() {
  if (current) return true;
  const char* asked = std::getenv(kDisplayVariable);
  if (asked && std::strcmp(asked, kHeadlessValue) == 0)
    current = std::make_unique<Headless>();
  else
    current = OpenX11();
  if (!current) return false;
  win::SetDisplayBackend(current.get());
  return true;
}

void Finalize() {
  if (!current) return;
  // The window layer was given a raw pointer, so it has to let go before the backend is destroyed.
  win::SetDisplayBackend(nullptr);
  current.reset();
}

Backend* Current() { return current.get(); }

bool Lost() {
  // The cast gives null for the in-memory display and for no display, so neither counts as lost.
  const auto* x11 = dynamic_cast<const X11Backend*>(current.get());
  return x11 && x11->Lost();
}

}  // namespace display
