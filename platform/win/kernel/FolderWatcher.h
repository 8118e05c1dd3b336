#pragma once
// Watching folders for changes: one inotify instance for the whole process (the per-user
// limit on instances is small), read by one thread. Users of one folder share its inotify
// watch; each names the events it wants and gets, once per read of the instance, what that
// read said about its folder. Internal to the platform.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Types.h"

namespace win::detail {

struct FolderEvent {
  uint32_t Mask;    // IN_* bits of the record
  uint32_t Cookie;  // pairs IN_MOVED_FROM with IN_MOVED_TO
  std::string Name;  // the entry inside the folder; empty for the folder itself
};

// What one read of the instance said about one watched folder.
struct FolderEvents {
  std::vector<FolderEvent> Events;  // those the watch asked for, in order
  bool Gone = false;  // the folder was deleted or moved away: nothing more comes
};

// Runs on the reader thread with no lock held. It may run once more after UnwatchFolder
// returns, so it must keep alive whatever it touches.
using FolderSink = std::function<void(const FolderEvents&)>;
using FolderWatchId = uint64_t;

// Starts watching the folder at `path` for the IN_* events in `mask` (the folder going away
// is always reported). Returns 0 with the last error set when it cannot: ERROR_PATH_NOT_FOUND,
// ERROR_DIRECTORY (not a folder), ERROR_NOT_ENOUGH_QUOTA (inotify's limits on instances or
// watches reached), or the error of any other reason (Win32ErrorOfErrno).
FolderWatchId WatchFolder(const std::string& path, uint32_t mask, FolderSink sink);
// Stops a watch; unknown and finished ids are ignored.
void UnwatchFolder(FolderWatchId id);

// The records of one read of an inotify instance, in order. Stops at the first record that
// does not fit in `bytes` and answers false then.
struct InotifyRecord {
  int Wd;
  uint32_t Mask, Cookie;
  std::string_view Name;
};
bool SplitInotifyRecords(const uint8_t* bytes, size_t size, const std::function<void(const InotifyRecord&)>& fn);

}  // namespace win::detail
