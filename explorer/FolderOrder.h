#pragma once
// The order of a folder's items as the folder itself sorts them.
#include "platform/win/shell/ShellFolder.h"
#include "shell/PIDLManager.h"

namespace vet {

// Folder's CompareIDs (column 0) of two relative PIDLs: negative when A sorts first, 0 for
// the same item (or when the folder cannot tell), positive when B does.
int PIDLOrder(win::IShellFolder* Folder, shell::PItemIDList A, shell::PItemIDList B);

}  // namespace vet
