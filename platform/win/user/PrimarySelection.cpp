/*
 * Keeps the program's own primary selection under a mutex and reports each change to the display
 * backend, which is asked first on reading.
 */
#include "platform/win/user/PrimarySelection.h"

#include <mutex>

#include "platform/win/user/Backend.h"

namespace win {
namespace {

std::mutex mutex;
std::optional<std::string> own;

}  // namespace

void SetPrimarySelection(std::string utf8) {
  {
    std::lock_guard lock(mutex);
    own = utf8;
  }
  if (display::Backend* backend = GetDisplayBackend()) backend->PrimaryChanged(utf8);
}

std::optional<std::string> PrimarySelection() {
  if (display::Backend* backend = GetDisplayBackend()) {
    display::Backend::ForeignClipboard foreign = backend->ForeignPrimaryText();
    // Own text is no fallback once the backend says another program holds the selection.
    if (foreign.foreign) return std::move(foreign.utf8);
  }
  std::lock_guard lock(mutex);
  return own;
}

}  // namespace win
