#pragma once
// What an enumeration of a folder returns, and the shell's enumeration flags for it.
#include "platform/gui/rtl/Set.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/shell/ShellFolder.h"

namespace shell {

QUORVEX_ENUM(TFileObject, foFolders, foNonFolders, foHidden, foShareable, foNetworkPrinters)
using TFileObjects = gui::TSet<TFileObject, 8>;

// Shareable items and network printers are asked for only on systems newer than NT 4.
win::SHCONTF FileObjectsToEnumFlags(TFileObjects FileObjects);

}  // namespace shell
