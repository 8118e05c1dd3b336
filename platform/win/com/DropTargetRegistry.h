#pragma once
// The windows registered as drop targets, for the drag loop.
#include "platform/win/com/DragDrop.h"

namespace win::detail {

// The target of `hwnd` or of its nearest registered ancestor, and that window; null when
// none is registered.
ComPtr<IDropTarget> DropTargetOf(HWND hwnd, HWND* registered);

}  // namespace win::detail
