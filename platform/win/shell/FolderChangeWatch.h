#pragma once
// The file system's own changes for interrupt-level registrations: while one exists, the
// folders the process has enumerated and the folders of the registrations' non-recursive
// entries are watched, and any change inside one is reported as SHCNE_UPDATEDIR of that
// folder, once per folder per read of the watch queue.
#include <cstddef>
#include <string>
#include <vector>

namespace win {

// Enumerated folders watched at most; the least recently enumerated lose their watch first.
inline constexpr size_t MaxWatchedEnumeratedFolders = 512;

// The paths of the folders watched at the moment, in byte order.
std::vector<std::string> WatchedShellFolders();

}  // namespace win
