#pragma once
// Drawing skin images into 32-bit bitmaps: a border image laid nine-slice over a rectangle,
// one state image at a point, and the pixel copy behind the latter. An image with layers
// (MaskMode above 0) carries below it, per pixel and channel, how much of the destination
// shows through (0 opaque, 255 fully through); key-colour pixels are holes. Nothing raises:
// a mask without a manager or states draws nothing, and every copy stays inside both bitmaps.
#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace skin {

// The state image a state picks: states past the last show the last, states below 0 the first.
// -1 when the mask has no states; a negative count (a hostile skin's) gives one state.
int MaskFrameFor(const graphics::TsMaskData& Mask, int State);

// The border image of the state over R: corners kept at their size, sides and (Options bit 4)
// the centre stretched (Options bit 1, opaque images only) or tiled. Borders wider than R give
// way evenly. With CornerHoles and a ready background, hole pixels of the corners take the
// background; every other hole keeps what is there. Options bit 2 hides state 0.
void DrawSkinMask(gui::TBitmap* Target, const gui::TRect& R, const graphics::TCacheInfo& Background,
                  const graphics::TsMaskData& Mask, int State, bool CornerHoles);

// The state image with its top-left at At; the part left of or above the bitmap is skipped.
// Mode 1 draws it as it is, any other mode faded.
void DrawMaskState(gui::TBitmap* Target, const gui::TPoint& At, int State, const graphics::TCacheInfo& Background,
                   const graphics::TsMaskData& Mask, int Mode);

// SrcRect of Source onto DstRect of Target, over the part both rectangles and both bitmaps
// share. Opaque images skip pixels of KeyColor; an image with layers blends each channel
// through the layer below it (Mode other than 1: at least 100 of 255 shows through) and
// raises the target's alpha by the share the image covers.
void CopyMaskedImage(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Target,
                     const graphics::TsMaskData& Mask, int Mode, gui::TColor KeyColor, gui::TBitmap* Source);

// The bitmap a mask's images lie in: its own, else its manager's master bitmap (nil without).
gui::TBitmap* MaskSourceBitmap(const graphics::TsMaskData& Mask);

}  // namespace skin
