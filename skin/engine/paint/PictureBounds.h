#pragma once
// The one way a painter gets a picture whose size comes from skin values (a glow, a fade, a
// thumb, a divider): a skin's rectangles and border widths are a few bytes of text each, so
// the picture they ask for is cut to the control or window it is painted for, grown by
// PictureMargin on every side. Only the control's own size can make it larger.
#include <cstdint>
#include <memory>

#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace skin {

// How far, in pixels, a picture sized from skin values may reach beyond its control or window
// on each side.
inline constexpr int PictureMargin = 256;

// The picture wanted from Left, Top to Right, Bottom (in the coordinates Extent is given in,
// wide enough for sums of skin values) cut to Extent grown by PictureMargin on every side; an
// empty rectangle (right <= left or bottom <= top) when nothing is left.
gui::TRect BoundedPictureRect(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, const gui::TRect& Extent);
inline gui::TRect BoundedPictureRect(const gui::TRect& Wanted, const gui::TRect& Extent) {
  return BoundedPictureRect(Wanted.left, Wanted.top, Wanted.right, Wanted.bottom, Extent);
}

// A 32-bit picture of the size BoundedPictureRect leaves of Wanted, which it is cut to; nil
// when nothing is left.
std::unique_ptr<gui::TBitmap> MakeBoundedPicture(gui::TRect& Wanted, const gui::TRect& Extent);

}  // namespace skin
