#pragma once
// A copy of a window's picture that an animation keeps while the window paints anew.
#include <memory>

namespace gui {
class TBitmap;
}  // namespace gui

namespace skin {

// A 32-bit copy of Image; an empty bitmap for nil.
std::unique_ptr<gui::TBitmap> CopyOf(gui::TBitmap* Image);

}  // namespace skin
