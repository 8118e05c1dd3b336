/*
 * Turns folder changes reported by inotify into kernel objects that threads can wait on. Opening a
 * handle checks the filter, translates it into an event mask and starts a folder watch, whose sink
 * marks a shared state as pending and wakes the waiters. The handle reads that state when asked
 * whether it is signalled, and asking for the next change clears it.
 */
#include "platform/win/kernel/ChangeNotification.h"

#include <sys/inotify.h>

#include <memory>

#include "platform/win/kernel/FolderWatcher.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/SystemLock.h"

namespace win {
namespace {

// Both name filters map to this one set, so a watch for file names is also signalled by a
// subfolder being created, deleted or moved.
constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

struct FilterBits {
  DWORD Filter;
  uint32_t Events;
};
constexpr FilterBits kFilterMap[] = {
    {FILE_NOTIFY_CHANGE_FILE_NAME, kNameEvents},
    {FILE_NOTIFY_CHANGE_DIR_NAME, kNameEvents},
    {FILE_NOTIFY_CHANGE_ATTRIBUTES, IN_ATTRIB},
    {FILE_NOTIFY_CHANGE_SECURITY, IN_ATTRIB},
    {FILE_NOTIFY_CHANGE_SIZE, IN_MODIFY | IN_CLOSE_WRITE},
    {FILE_NOTIFY_CHANGE_LAST_WRITE, IN_MODIFY | IN_CLOSE_WRITE},
    {FILE_NOTIFY_CHANGE_LAST_ACCESS, IN_ACCESS},
    {FILE_NOTIFY_CHANGE_CREATION, IN_CREATE},
};

// The filters 0x1 to 0x40 together make 0x7F, and 0x100 brings it to 0x17F; 0x80 is no filter, so
// a request with that bit is refused.
constexpr DWORD kKnownFilters = 0x17F;

// Shared with the watch's sink, which may outlive the handle by one call. Guarded by the
// system lock.
struct ChangeState {
  bool Pending = false;
  bool Gone = false;
};

class ChangeHandle final : public detail::KernelObject {
public:
  explicit ChangeHandle(std::shared_ptr<ChangeState> state) : state_(std::move(state)) {}
  // Destroyed without the system lock (CloseHandle), so the watch can be ended here.
  ~ChangeHandle() override { detail::UnwatchFolder(watch_); }

  // Reading leaves the state pending, so the handle stays signalled until Rearm clears it.
  bool Signaled(DWORD) const override { return state_->Pending; }
  void SetWatch(detail::FolderWatchId watch) { watch_ = watch; }
  void Rearm() { state_->Pending = false; }

private:
  std::shared_ptr<ChangeState> state_;
  detail::FolderWatchId watch_ = 0;
};

ChangeHandle* FindChangeHandle(HANDLE handle) {
  auto* found = dynamic_cast<ChangeHandle*>(detail::FindKernelObject(handle));
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

HANDLE OpenChangeHandle(const std::string& path, BOOL watchSubtree, DWORD filter) {
  if (filter == 0 || (filter & ~kKnownFilters)) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
  if (watchSubtree) return SetLastError(ERROR_NOT_SUPPORTED), INVALID_HANDLE_VALUE;
  uint32_t events = 0;
  for (const FilterBits& bits : kFilterMap)
    if (filter & bits.Filter) events |= bits.Events;
  auto state = std::make_shared<ChangeState>();
  auto handle = std::make_unique<ChangeHandle>(state);
  // An event may arrive before the handle is inserted below; it is kept as pending in the state,
  // so the first wait still sees it.
  const detail::FolderWatchId watch = detail::WatchFolder(path, events, [state](const detail::FolderEvents& what) {
    auto lock = detail::LockSystem();
    // Once the folder is gone nothing sets Pending again, so a rearmed handle stays unsignalled.
    if (state->Gone) return;
    state->Gone = what.Gone;
    state->Pending = true;
    detail::WakeWaiters();
  });
  if (!watch) return INVALID_HANDLE_VALUE;
  handle->SetWatch(watch);
  auto lock = detail::LockSystem();
  return detail::InsertKernelObject(std::move(handle));
}

}  // namespace

HANDLE FindFirstChangeNotificationA(const char* path, BOOL watchSubtree, DWORD filter) {
  if (!path) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
  return OpenChangeHandle(path, watchSubtree, filter);
}

HANDLE FindFirstChangeNotificationW(const WCHAR* path, BOOL watchSubtree, DWORD filter) {
  if (!path) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
  return OpenChangeHandle(WidePathToPosix(path), watchSubtree, filter);
}

BOOL FindNextChangeNotification(HANDLE handle) {
  auto lock = detail::LockSystem();
  ChangeHandle* found = FindChangeHandle(handle);
  if (!found) return FALSE;
  found->Rearm();
  return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE handle) {
  {
    // A handle of another kind is refused here rather than closed. The block gives up the lock
    // before CloseHandle, since the destructor that ends the watch must run without it.
    auto lock = detail::LockSystem();
    if (!FindChangeHandle(handle)) return FALSE;
  }
  return CloseHandle(handle);
}

}  // namespace win
