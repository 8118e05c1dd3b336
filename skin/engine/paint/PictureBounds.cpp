/*
 * Cuts wanted picture rectangles to a grown extent, in 64 bits until the result fits, and makes
 * bitmaps of what remains.
 */
#include "skin/engine/paint/PictureBounds.h"

#include <algorithm>
#include <cstdint>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"

namespace skin {

gui::TRect BoundedPictureRect(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, const gui::TRect& Extent) {
  const auto cut = [](int64_t v, int64_t low, int64_t high) { return int(std::clamp(v, low, high)); };
  const int64_t left = int64_t(Extent.left) - PictureMargin, top = int64_t(Extent.top) - PictureMargin;
  // std::clamp needs low <= high, which max ensures even for an inverted Extent. With Extent 0 to
  // 100 the range is -256 to 356, so a picture wanted from 500 to 600 collapses to 356, 356 and
  // counts as empty.
  const int64_t right = std::max<int64_t>(Extent.left, Extent.right) + PictureMargin;
  const int64_t bottom = std::max<int64_t>(Extent.top, Extent.bottom) + PictureMargin;
  return {cut(Left, left, right), cut(Top, top, bottom), cut(Right, left, right), cut(Bottom, top, bottom)};
}

std::unique_ptr<gui::TBitmap> MakeBoundedPicture(gui::TRect& Wanted, const gui::TRect& Extent) {
  Wanted = BoundedPictureRect(Wanted, Extent);
  if (Wanted.right <= Wanted.left || Wanted.bottom <= Wanted.top) return nullptr;
  return graphics::MakeBitmap32(Wanted.right - Wanted.left, Wanted.bottom - Wanted.top);
}

}  // namespace skin
