#pragma once
// The process's PIDL manager, which the explorer's nodes, records and commands share.
#include "shell/PIDLManager.h"
#include "shell/StandardFolders.h"

namespace vet {

inline shell::TCommonPIDLManager& PIDLs() { return *shell::GlobalPIDLManager; }

}  // namespace vet
