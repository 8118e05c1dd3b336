#include "platform/win/kernel/FolderWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/SystemLock.h"
#include "platform/win/kernel/ThreadSafety.h"

namespace win::detail {
namespace {

constexpr uint32_t kGoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

DWORD ErrorOfWatch(int error) {
  switch (error) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_DIRECTORY;
    // inotify's own limits: its watches (ENOSPC) and its instances.
    case ENOSPC:
    case EMFILE:
    case ENFILE: return ERROR_NOT_ENOUGH_QUOTA;
    default: return Win32ErrorOfErrno(error);
  }
}

struct Subscription {
  FolderWatchId Id;
  uint32_t Mask;
  FolderSink Sink;
  std::string Path;
  dev_t Device;
  ino_t Inode;

  // The folder moved: it has gone away from this user unless its path leads there again.
  bool StillAt() const {
    struct stat st;
    return stat(Path.c_str(), &st) == 0 && st.st_dev == Device && st.st_ino == Inode;
  }
};

class Watcher {
public:
  FolderWatchId Watch(const std::string& path, uint32_t mask, FolderSink sink) QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    if (DWORD error = StartLocked()) return SetLastError(error), 0;
    if (const int fault = ListingFault(ListingStep::Watch, path)) return SetLastError(ErrorOfWatch(fault)), 0;
    const int wd = inotify_add_watch(fd_, path.c_str(), mask | IN_ONLYDIR | IN_MASK_ADD | IN_DELETE_SELF | IN_MOVE_SELF);
    if (wd < 0) return SetLastError(ErrorOfWatch(errno)), 0;
    struct stat st = {};
    stat(path.c_str(), &st);
    const FolderWatchId id = nextId_++;
    watches_[wd].push_back({id, mask, std::move(sink), path, st.st_dev, st.st_ino});
    wdOf_[id] = wd;
    return id;
  }

  void Unwatch(FolderWatchId id) QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    auto at = wdOf_.find(id);
    if (at == wdOf_.end()) return;
    const int wd = at->second;
    wdOf_.erase(at);
    auto& subs = watches_[wd];
    std::erase_if(subs, [&](const Subscription& s) { return s.Id == id; });
    if (subs.empty()) {
      watches_.erase(wd);
      inotify_rm_watch(fd_, wd);
    }
  }

  // Ends the reader thread (at process exit), so it never runs into torn-down state.
  void Stop() QV_EXCLUDES(mutex_) {
    std::thread reader;
    {
      MutexLock lock(mutex_);
      if (stopFd_ >= 0) {
        const uint64_t one = 1;
        (void)!write(stopFd_, &one, sizeof one);
      }
      reader = std::move(reader_);
    }
    if (reader.joinable()) reader.join();
  }

private:
  struct Call {
    FolderSink Sink;
    FolderEvents What;
  };

  // Returns 0 once the instance and its reader exist, else the error to report.
  DWORD StartLocked() QV_REQUIRES(mutex_) {
    if (fd_ >= 0) return 0;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return ErrorOfWatch(errno);
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) {
      const int error = errno;
      close(fd_);
      fd_ = -1;
      return ErrorOfWatch(error);
    }
    ArrangeStopAtExit();
    reader_ = std::thread([this] { Read(); });
    return 0;
  }

  static void ArrangeStopAtExit();

  void Read() QV_EXCLUDES(mutex_) {
    alignas(inotify_event) uint8_t buffer[64 * 1024];
    for (;;) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) {
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        return;
      }
      std::vector<Call> calls = Sort(buffer, size_t(got));
      for (Call& call : calls) {
        try {
          call.Sink(call.What);
        } catch (...) {
          // A sink that failed loses this read; the watch goes on.
        }
      }
    }
  }

  // What one read says to each subscription, subscriptions in the order their first record came.
  std::vector<Call> Sort(const uint8_t* bytes, size_t size) QV_EXCLUDES(mutex_) {
    std::vector<InotifyRecord> records;
    SplitInotifyRecords(bytes, size, [&](const InotifyRecord& r) { records.push_back(r); });
    std::vector<Call> calls;
    std::unordered_map<FolderWatchId, size_t> callOf;
    auto callFor = [&](const Subscription& s) -> FolderEvents& {
      auto [at, added] = callOf.try_emplace(s.Id, calls.size());
      if (added) calls.push_back({s.Sink, {}});
      return calls[at->second].What;
    };
    MutexLock lock(mutex_);
    for (const InotifyRecord& r : records) {
      if (r.Mask & IN_Q_OVERFLOW) {  // records were lost: every folder may have changed
        for (auto& [wd, subs] : watches_)
          for (const Subscription& s : subs) callFor(s).Events.push_back({IN_Q_OVERFLOW, 0, {}});
        continue;
      }
      auto watch = watches_.find(r.Wd);
      if (watch == watches_.end()) continue;
      if (r.Mask & kGoneEvents) {
        auto& subs = watch->second;
        const bool moved = (r.Mask & IN_MOVE_SELF) && !(r.Mask & IN_IGNORED);
        for (auto it = subs.begin(); it != subs.end();) {
          if (moved && it->StillAt()) {  // watched again where it moved to
            ++it;
            continue;
          }
          callFor(*it).Gone = true;
          wdOf_.erase(it->Id);
          it = subs.erase(it);
        }
        if (!subs.empty()) continue;
        watches_.erase(watch);
        if (!(r.Mask & IN_IGNORED)) inotify_rm_watch(fd_, r.Wd);
        continue;
      }
      for (const Subscription& s : watch->second)
        if (s.Mask & r.Mask & IN_ALL_EVENTS) callFor(s).Events.push_back({r.Mask, r.Cookie, std::string(r.Name)});
    }
    std::erase_if(calls, [](const Call& c) { return c.What.Events.empty() && !c.What.Gone; });
    return calls;
  }

  Mutex mutex_;
  // Written once under the mutex before the reader starts; the reader only reads them.
  int fd_ = -1, stopFd_ = -1;
  std::thread reader_ QV_GUARDED_BY(mutex_);
  std::unordered_map<int, std::vector<Subscription>> watches_ QV_GUARDED_BY(mutex_);
  std::unordered_map<FolderWatchId, int> wdOf_ QV_GUARDED_BY(mutex_);
  FolderWatchId nextId_ QV_GUARDED_BY(mutex_) = 1;
};

// Never destroyed: sinks and late callers may reach it while the process ends.
Watcher& TheWatcher() {
  static Watcher* watcher = new Watcher;
  return *watcher;
}

void Watcher::ArrangeStopAtExit() {
  // The kernel's shared state that sinks touch is created first, so it is torn down after
  // this joins the reader.
  { auto lock = LockSystem(); FindKernelObject(nullptr); }
  SystemSignal();
  struct StopAtExit {
    ~StopAtExit() { TheWatcher().Stop(); }
  };
  static StopAtExit stop;
}

}  // namespace

bool SplitInotifyRecords(const uint8_t* bytes, size_t size, const std::function<void(const InotifyRecord&)>& fn) {
  constexpr size_t kHeader = 16;  // wd, mask, cookie, len
  size_t at = 0;
  while (at < size) {
    if (size - at < kHeader) return false;
    int32_t wd;
    uint32_t mask, cookie, length;
    std::memcpy(&wd, bytes + at, 4);
    std::memcpy(&mask, bytes + at + 4, 4);
    std::memcpy(&cookie, bytes + at + 8, 4);
    std::memcpy(&length, bytes + at + 12, 4);
    if (length > size - at - kHeader) return false;
    const char* name = reinterpret_cast<const char*>(bytes + at + kHeader);
    fn({wd, mask, cookie, std::string_view(name, strnlen(name, length))});
    at += kHeader + length;
  }
  return true;
}

FolderWatchId WatchFolder(const std::string& path, uint32_t mask, FolderSink sink) {
  return TheWatcher().Watch(path, mask, std::move(sink));
}

void UnwatchFolder(FolderWatchId id) { TheWatcher().Unwatch(id); }

}  // namespace win::detail
