#pragma once
// The small icon of a skinned title (a form's or a dialog's) drawn into a 32-bit window image.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace skin {

// Icon drawn at R's top-left in Width x Height, clipped to R and the image; the pixels it
// draws become opaque, those it leaves keep their alpha.
void DrawTitleIcon(gui::TBitmap* Image, const gui::TRect& R, win::HICON Icon, int Width, int Height);

}  // namespace skin
