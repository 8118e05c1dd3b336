/*
 * Makes a 32-bit bitmap of the source's size and copies the pixels with a plain blit; without a
 * source the result is 0 by 0 and nothing is copied.
 */
#include "skin/forms/PictureCopy.h"

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace skin {

std::unique_ptr<gui::TBitmap> CopyOf(gui::TBitmap* Image) {
  auto copy = graphics::MakeBitmap32(Image ? Image->Width() : 0, Image ? Image->Height() : 0);
  if (Image)
    win::BitBlt(copy->Canvas()->Handle(), 0, 0, Image->Width(), Image->Height(), Image->Canvas()->Handle(), 0, 0,
                win::SRCCOPY);
  return copy;
}

}  // namespace skin
