#pragma once
// Drawing a loaded graphic for the fuzz targets: at its own size, partly outside a small
// 32-bit bitmap, and stretched into it, so that drawing reads what the load decoded.
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"

namespace gui::fuzzing {

inline void DrawOnBitmap(TGraphic& graphic) {
  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(24, 24);
  target.Canvas()->Draw(-4, -4, &graphic);
  target.Canvas()->StretchDraw(Rect(2, 2, 22, 20), &graphic);
}

}  // namespace gui::fuzzing
