#pragma once
// Turning a top-level window's pixels into what its X window shows. Plain windows copy
// as they are. Layered windows (constant alpha, colour key, per-pixel premultiplied
// alpha) become premultiplied ARGB for a 32-bit visual under a compositing manager;
// without one they are blended onto the desktop beneath them, as the in-memory display
// composes them.
#include <cstdint>

#include "platform/win/user/Backend.h"

namespace display::x11 {

class Image;

enum class Target { Opaque, Alpha, OverDesktop };

// Converts `area` (window coordinates, clipped to both sizes) of `source` into `image`.
// `origin` is the window's top-left corner on the screen (for OverDesktop).
void ConvertPixels(const win::Surface& source, const WindowInfo& info, Target target, const win::RECT& area,
                   win::POINT origin, Image& image);

}  // namespace display::x11
