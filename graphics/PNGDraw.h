#pragma once
// Drawing 32-bit pictures with their straight alpha: the alpha copy between 32-bit bitmaps,
// the bitmap helpers the picture's blended drawing uses, and PNG pictures as icons. The
// picture's own drawing (TPNGGraphic::DrawBlended, MakeMaskIcon) is declared with the class.
// Nothing here raises its own errors; empty or missing input does nothing.
#include <memory>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace graphics {

class TPNGGraphic;

// Blends SrcRect of Src into DstRect of Dst by the source's alpha:
// d = (c * w + d * (256 - w)) div 256 per colour channel, w = source alpha, lowered by
// Transparency percent (0..100). With a TintColor other than clNone the source colour is its
// grey tinted. With a ready cache record, source pixels equal to KeyPixel are not blended:
// with UseCache they take the background's colour, else they are left. Reflected adds a
// fading mirror image below DstRect. The source is switched to 32 bits first; a destination
// that is not 32-bit is left alone.
void CopyRectAlpha(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Dst, gui::TBitmap* Src,
                   const TCacheInfo& CI, bool UseCache, gui::TColor TintColor, int Transparency, bool Reflected);

// A 32-bit DIB bitmap of the size.
std::unique_ptr<gui::TBitmap> MakeBitmap32(int Width, int Height);
// A bitmap with the same width, height and pixel format; the pixels are not copied.
std::unique_ptr<gui::TBitmap> CloneBitmapShape(gui::TBitmap* Bitmap);
// ToPlane: byte Channel (0 blue .. 3 alpha) of every pixel of the 32-bit bitmap into the 8-bit
// plane (pixel x of a row to byte x); otherwise back. Over the size both bitmaps share.
void CopyChannelPlane(gui::TBitmap* Bitmap32, gui::TBitmap* Plane, int Channel, bool ToPlane);

// An icon with an alpha channel from the picture's pixels, and a mask that is transparent where
// a pixel equals KeyPixel. Pictures smaller than 2 x 2 become the picture drawn over the
// background colour, with an opaque mask. The caller destroys the icon.
win::HICON PngToAlphaIcon(TPNGGraphic* Picture, gui::TColor BackgroundColor);

// Sets every white pixel with alpha 0 of a 32-bit bitmap to 0.
void ZeroTransparentWhite(gui::TBitmap* Bitmap);

}  // namespace graphics
