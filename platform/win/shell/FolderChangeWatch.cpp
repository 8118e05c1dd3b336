#include "platform/win/shell/FolderChangeWatch.h"

#include <sys/inotify.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>

#include "platform/win/kernel/FolderWatcher.h"
#include "platform/win/kernel/ThreadSafety.h"
#include "platform/win/shell/ShellNotifyRouting.h"
#include "platform/win/shell/ShellPaths.h"

namespace win {
namespace {

constexpr uint32_t kFolderChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE;

class FolderWatches {
public:
  void Note(detail::WatchedFolder folder) QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    std::erase_if(enumerated_, [&](const detail::WatchedFolder& f) { return f.Path == folder.Path; });
    enumerated_.push_front(std::move(folder));
    if (enumerated_.size() > MaxWatchedEnumeratedFolders) enumerated_.pop_back();
    Sync();
  }

  void Refresh() QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    interest_ = detail::InterruptLevelInterest();
    Sync();
  }

  std::vector<std::string> Paths() QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& [path, watch] : watches_) paths.push_back(path);
    return paths;
  }

private:
  struct Watch {
    detail::FolderWatchId Id;
    std::string List;
  };

  // Watches exactly the folders the current interest asks for.
  void Sync() QV_REQUIRES(mutex_) {
    std::map<std::string, const detail::WatchedFolder*> wanted;
    if (interest_.Any) {
      for (const detail::WatchedFolder& f : interest_.Roots) wanted.emplace(f.Path, &f);
      for (const detail::WatchedFolder& f : enumerated_) wanted.emplace(f.Path, &f);
    }
    for (auto it = watches_.begin(); it != watches_.end();) {
      auto want = wanted.find(it->first);
      if (want != wanted.end() && want->second->List == it->second.List) {
        ++it;
        continue;
      }
      detail::UnwatchFolder(it->second.Id);
      it = watches_.erase(it);
    }
    for (const auto& [path, folder] : wanted) {
      if (watches_.contains(path)) continue;
      // The sink learns its watch's id under the mutex, before it can take the mutex itself.
      auto id = std::make_shared<detail::FolderWatchId>(0);
      *id = detail::WatchFolder(path, kFolderChanges, Sink(*folder, id));
      if (*id) watches_[path] = {*id, folder->List};  // a folder that cannot be watched is left out
    }
  }

  detail::FolderSink Sink(const detail::WatchedFolder& folder, std::shared_ptr<const detail::FolderWatchId> id) {
    return [this, id, path = folder.Path, list = folder.List](const detail::FolderEvents& what) {
      if (what.Gone) Forget(path, *id);
      detail::RouteShellChange(SHCNRF_InterruptLevel, SHCNE_UPDATEDIR, reinterpret_cast<LPCITEMIDLIST>(list.data()),
                               nullptr);
    };
  }

  // The folder went away, and its watch with it.
  void Forget(const std::string& path, detail::FolderWatchId id) QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    auto it = watches_.find(path);
    if (it != watches_.end() && it->second.Id == id) watches_.erase(it);
  }

  Mutex mutex_;
  std::list<detail::WatchedFolder> enumerated_ QV_GUARDED_BY(mutex_);  // most recent first
  detail::InterruptInterest interest_ QV_GUARDED_BY(mutex_);
  std::map<std::string, Watch> watches_ QV_GUARDED_BY(mutex_);
};

// Never destroyed: the reader thread may still reach it while the process ends.
FolderWatches& TheWatches() {
  static FolderWatches* watches = new FolderWatches;
  return *watches;
}

}  // namespace

std::vector<std::string> WatchedShellFolders() { return TheWatches().Paths(); }

namespace detail {

void RefreshFolderWatches() { TheWatches().Refresh(); }
void NoteEnumeratedFolder(const FolderPlace& place) {
  std::string list;
  if (place.Path && FAILED(ItemsForPath(*place.Path, list))) return;
  list.append(2, '\0');
  TheWatches().Note({place.Path.value_or(DesktopDirectory()), std::move(list)});
}

}  // namespace detail
}  // namespace win
