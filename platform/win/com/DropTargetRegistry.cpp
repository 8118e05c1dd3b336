/*
 * Keeps one process-wide map from window to drop target, guarded by a mutex. Registration and
 * lookup first sweep out entries whose windows are gone, while revoking removes just the entry
 * asked for. Each of these functions declares the holder for removed targets before the lock, so
 * that the references drop after the mutex is free.
 */
#include "platform/win/com/DropTargetRegistry.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/win/user/Window.h"

namespace win {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<HWND, ComPtr<IDropTarget>> targets;
};

Registry& Targets() {
  static Registry registry;
  return registry;
}

// Takes out the targets of destroyed windows; the caller releases them outside the lock.
std::vector<ComPtr<IDropTarget>> TakeDeadLocked() {
  std::vector<ComPtr<IDropTarget>> dead;
  auto& targets = Targets().targets;
  for (auto it = targets.begin(); it != targets.end();)
    if (IsWindow(it->first)) {
      ++it;
    } else {
      dead.push_back(std::move(it->second));
      it = targets.erase(it);
    }
  return dead;
}

}  // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
  if (!target) return E_INVALIDARG;
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  std::vector<ComPtr<IDropTarget>> dead;
  std::lock_guard lock(Targets().mutex);
  dead = TakeDeadLocked();
  // try_emplace leaves an existing entry alone, so a second registration fails and the first
  // target stays.
  return Targets().targets.try_emplace(hwnd, target).second ? S_OK : DRAGDROP_E_ALREADYREGISTERED;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  ComPtr<IDropTarget> gone;  // released outside the lock: its destructor may register again
  std::lock_guard lock(Targets().mutex);
  const auto it = Targets().targets.find(hwnd);
  // A destroyed window still in the map is revoked with S_OK; IsWindow only picks the error when
  // nothing was found.
  if (it == Targets().targets.end()) return IsWindow(hwnd) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
  gone = std::move(it->second);
  Targets().targets.erase(it);
  return S_OK;
}

namespace detail {

ComPtr<IDropTarget> DropTargetOf(HWND hwnd, HWND* registered) {
  std::vector<ComPtr<IDropTarget>> dead;
  std::lock_guard lock(Targets().mutex);
  dead = TakeDeadLocked();
  const HWND desktop = GetDesktopWindow();
  // Climbs from child to parent and stops before the desktop, so a target registered on the
  // desktop itself is not found.
  for (; hwnd && hwnd != desktop; hwnd = GetAncestor(hwnd, GA_PARENT)) {
    const auto it = Targets().targets.find(hwnd);
    if (it == Targets().targets.end()) continue;
    if (registered) *registered = hwnd;
    return it->second;
  }
  if (registered) *registered = nullptr;
  return nullptr;
}

}  // namespace detail
}  // namespace win
