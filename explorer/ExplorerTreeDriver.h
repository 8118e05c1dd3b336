#pragma once
// Picks a folder in the explorer tree as a person would, for test drivers: a click into the
// tree's empty corner for the focus, Home, then Right to open a folder and Down to walk to the
// next row on the way. The callbacks must deliver the input and let the application handle it
// (pump until idle).
#include <functional>
#include <string_view>

#include "explorer/ExplorerTree.h"
#include "platform/win/Types.h"

namespace vet {

using TClickProc = std::function<void(win::POINT Screen)>;
using TKeyProc = std::function<void(win::UINT VirtualKey)>;

// False when the folder cannot be reached from the top node (hidden, gone, not a folder,
// outside the tree's root).
bool SelectFolderByInput(TCustomVirtualExplorerTree& Tree, std::u16string_view Path, const TClickProc& Click,
                         const TKeyProc& Key);

}  // namespace vet
