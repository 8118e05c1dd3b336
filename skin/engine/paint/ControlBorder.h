#pragma once
// A skinned control's border in its cache: where the border image has holes (key-colour
// pixels, typically rounded corners) the parent's background shows through.
#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace skin {

class TsCommonData;
struct TacBgInfo;

// Refreshes the four corners of the control's cache from its parent's current background:
// every cache pixel whose pixel in the border image of the state is a hole takes the
// background there. Nothing without a valid border image, a cache or a control.
void PaintControlBorder(TsCommonData& Data, int State);

// Paints the border image of the state over R of the cache, its holes showing the parent's
// background, and returns in Inner the rectangle inside an inner frame N pixels wide; the
// strips between border and inner frame take the control's background colour. A DC other
// than the cache's own receives the frame strips of width N. Without a border image only the
// frame strips of DC are filled with that colour and Inner is left.
void PaintBorderToCache(win::HDC DC, const gui::TRect& R, int N, gui::TRect& Inner, int State, TsCommonData& Data);

// The pixel loop of both: over Dst (cut to the cache), every pixel whose image pixel (Src's
// top-left matching Dst's; cut to the image) is the key colour takes the background: from the
// answer's bitmap at the cache position plus Offset (where that lies inside it), or the
// answer's colour (never the key colour itself).
void FillKeyPixelsFromBg(gui::TBitmap* Cache, const gui::TRect& Dst, gui::TBitmap* Image, const gui::TPoint& Src,
                         const TacBgInfo& Background);

}  // namespace skin
