#pragma once
// A window region as the displays use it: its rectangles, banded as regions keep them (top
// to bottom, never overlapping).
#include <vector>

#include "platform/win/Types.h"

namespace display {

// None for a null or stale region.
std::vector<win::RECT> RegionRects(win::HRGN region);

}  // namespace display
