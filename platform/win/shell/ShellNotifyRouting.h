#pragma once
// Between the shell's notification registry and the file-system watches of the folders it
// has enumerated. Internal to the shell.
#include <string>
#include <vector>

#include "platform/win/shell/ShellItems.h"
#include "platform/win/shell/ShellNotify.h"

namespace win::detail {

// Posts `event` for these items to every registration with the source `level`
// (SHCNRF_InterruptLevel or SHCNRF_ShellLevel) that asked for it.
void RouteShellChange(int level, LONG event, PCIDLIST_ABSOLUTE first, PCIDLIST_ABSOLUTE second);

// A folder as the file system and the namespace name it.
struct WatchedFolder {
  std::string Path;
  std::string List;  // its item list's bytes, terminator included
};

// Whether an interrupt-level registration exists, and the folders its non-recursive
// entries name.
struct InterruptInterest {
  bool Any = false;
  std::vector<WatchedFolder> Roots;
};
InterruptInterest InterruptLevelInterest();

// Called whenever the registrations changed: the watches follow the new interest.
void RefreshFolderWatches();
// Called when the process has listed a folder.
void NoteEnumeratedFolder(const FolderPlace& place);

}  // namespace win::detail
