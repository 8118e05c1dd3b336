#include "platform/display/Display.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/display/Headless.h"

namespace display {
namespace {

std::unique_ptr<Backend> current;

// A real display: none is built yet, so every choice ends with the in-memory one.
std::unique_ptr<Backend> OpenX11() { return nullptr; }

}  // namespace

void Initialize() {
  if (current) return;
  const char* forced = std::getenv("QUORVEX_DISPLAY");
  const bool headless = forced && std::strcmp(forced, "headless") == 0;
  if (!headless && std::getenv("DISPLAY")) current = OpenX11();
  if (!current) current = std::make_unique<Headless>();
  win::SetDisplayBackend(current.get());
}

void Finalize() {
  if (!current) return;
  win::SetDisplayBackend(nullptr);
  current.reset();
}

Backend* Current() { return current.get(); }

}  // namespace display
