#include "platform/win/shell/FolderChangeWatch.h"

#include <sys/inotify.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "platform/win/kernel/FolderWatcher.h"
#include "platform/win/kernel/ThreadSafety.h"
#include "platform/win/shell/ShellNotifyRouting.h"
#include "platform/win/shell/ShellPaths.h"

namespace win {
namespace {

constexpr uint32_t kFolderChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE;

using Lists = std::vector<std::string>;

void AddList(Lists& lists, const std::string& list) {
  if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
}

// The item lists (terminated) of `path` below `base`, reached through the first items `head`;
// nothing when the path does not lie there.
std::optional<std::string> ListBelow(const std::string& path, const std::string& base, const std::string& head) {
  if (path != base && !path.starts_with(base == "/" ? base : base + "/")) return std::nullopt;
  std::string below;
  if (path != base) {
    const auto components = SplitAbsolutePath(path.substr(base == "/" ? 0 : base.size()));
    if (!components || FAILED(ItemsForComponents(base, *components, below))) return std::nullopt;
  }
  return head + below + std::string(2, '\0');
}

// Every name the namespace gives the folder at `path`: below the root, and below Home and the
// desktop when it lies there, since a browser may have reached it through either.
Lists ListsOfFolder(const std::string& path) {
  Lists lists;
  std::string root, home;
  AppendItem(root, ItemKind::Root, false);
  AppendItem(home, ItemKind::Home, false);
  for (const auto& [base, head] : {std::pair{std::string("/"), root}, std::pair{HomeDirectory(), home},
                                   std::pair{DesktopDirectory(), std::string()}})
    if (auto list = ListBelow(path, base, head)) AddList(lists, *list);
  return lists;
}

bool IsBaseFolder(const std::string& path) { return path == "/" || path == HomeDirectory() || path == DesktopDirectory(); }

// The folder's names made from its parent's, one item longer: the same bases hold both, as
// the folder is none of them.
Lists ListsBelowParent(const Lists& parent, const std::string& item) {
  Lists lists;
  lists.reserve(parent.size());
  for (const std::string& list : parent) {
    std::string& below = lists.emplace_back();
    below.reserve(list.size() + item.size());
    below.append(list, 0, list.size() - 2).append(item).append(2, '\0');
  }
  return lists;
}

class FolderWatches {
public:
  // Browsing down enumerates each folder after its parent: its names then cost one more
  // item rather than a walk of the whole path, and only its own watch is brought up to date,
  // so a folder's depth costs in proportion to its path alone.
  void Note(const std::string& path) QV_EXCLUDES(mutex_) {
    const size_t slash = path.rfind('/');
    const std::string parentPath = slash == 0 ? "/" : path.substr(0, slash);
    std::optional<Lists> names;
    if (slash != std::string::npos && path != "/" && !IsBaseFolder(path))
      if (const std::optional<std::string> item = ItemForEntry(parentPath, path.substr(slash + 1))) {
        MutexLock lock(mutex_);
        if (const Enumerated* parent = FindEnumerated(parentPath)) names = ListsBelowParent(parent->Names, *item);
      }
    if (!names) names = ListsOfFolder(path);
    MutexLock lock(mutex_);
    std::erase_if(enumerated_, [&](const Enumerated& e) { return e.Path == path; });
    enumerated_.push_front({path, std::move(*names)});
    std::optional<std::string> dropped;
    if (enumerated_.size() > MaxWatchedEnumeratedFolders) {
      dropped = std::move(enumerated_.back().Path);
      enumerated_.pop_back();
    }
    SyncFolder(path);
    if (dropped) SyncFolder(*dropped);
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
  struct Enumerated {
    std::string Path;
    Lists Names;
  };
  struct Watch {
    detail::FolderWatchId Id;
    Lists Names;
  };

  const Enumerated* FindEnumerated(const std::string& path) QV_REQUIRES(mutex_) {
    for (const Enumerated& e : enumerated_)
      if (e.Path == path) return &e;
    return nullptr;
  }

  // Watches exactly the folders the current interest asks for, each under all its names.
  void Sync() QV_REQUIRES(mutex_) {
    std::map<std::string, Lists> wanted;
    if (interest_.Any) {
      for (const detail::WatchedFolder& f : interest_.Roots) AddList(wanted[f.Path], f.List);
      for (const Enumerated& e : enumerated_)
        for (const std::string& list : e.Names) AddList(wanted[e.Path], list);
    }
    for (auto it = watches_.begin(); it != watches_.end();) {
      auto want = wanted.find(it->first);
      if (want != wanted.end() && want->second == it->second.Names) {
        ++it;
        continue;
      }
      detail::UnwatchFolder(it->second.Id);
      it = watches_.erase(it);
    }
    for (auto& [path, names] : wanted)
      if (!watches_.contains(path)) StartWatch(path, std::move(names));
  }

  // Sync for one folder alone.
  void SyncFolder(const std::string& path) QV_REQUIRES(mutex_) {
    Lists wanted;
    if (interest_.Any) {
      for (const detail::WatchedFolder& f : interest_.Roots)
        if (f.Path == path) AddList(wanted, f.List);
      for (const Enumerated& e : enumerated_)
        if (e.Path == path)
          for (const std::string& list : e.Names) AddList(wanted, list);
    }
    auto it = watches_.find(path);
    if (it != watches_.end()) {
      if (it->second.Names == wanted) return;
      detail::UnwatchFolder(it->second.Id);
      watches_.erase(it);
    }
    StartWatch(path, std::move(wanted));
  }

  void StartWatch(const std::string& path, Lists names) QV_REQUIRES(mutex_) {
    if (names.empty()) return;
    // The sink learns its watch's id under the mutex, and reads it only under the mutex: a
    // folder removed as it is watched reports its end before the id is known here.
    auto id = std::make_shared<detail::FolderWatchId>(0);
    *id = detail::WatchFolder(path, kFolderChanges, Sink(path, names, id));
    if (*id) watches_[path] = {*id, std::move(names)};  // a folder that cannot be watched is left out
  }

  detail::FolderSink Sink(const std::string& path, const Lists& names,
                          std::shared_ptr<const detail::FolderWatchId> id) {
    return [this, id, path, names](const detail::FolderEvents& what) {
      if (what.Gone) Forget(path, id);
      for (const std::string& list : names)
        detail::RouteShellChange(SHCNRF_InterruptLevel, SHCNE_UPDATEDIR, reinterpret_cast<LPCITEMIDLIST>(list.data()),
                                 nullptr);
    };
  }

  // The folder went away, and its watch with it.
  void Forget(const std::string& path, const std::shared_ptr<const detail::FolderWatchId>& id) QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    auto it = watches_.find(path);
    if (it != watches_.end() && it->second.Id == *id) watches_.erase(it);
  }

  Mutex mutex_;
  std::deque<Enumerated> enumerated_ QV_GUARDED_BY(mutex_);  // most recent first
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
  TheWatches().Note(place.Path ? *place.Path : DesktopDirectory());
}

}  // namespace detail
}  // namespace win
