#pragma once
// The pictures of the system image list, drawn here at any size from a 16-unit design:
// a page with a coloured band for each kind of file, folders, the desktop, home and the root.
#include <utility>

#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/shell/SystemIcons.h"

namespace win {

// A 32-bit image with straight alpha and its mask (white where the image is transparent);
// the caller deletes both.
std::pair<HBITMAP, HBITMAP> DrawSystemIcon(SystemIcon icon, int size);

}  // namespace win
