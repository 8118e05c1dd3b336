#pragma once
// Solid fills, frame strips and clip exclusion on device contexts, as skinned controls paint.
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TWinControl;
}

namespace graphics {

// Fills the rectangle with the colour (system colours resolved); the context is left as found.
void FillDCRect(win::HDC DC, const gui::TRect& R, gui::TColor Color);
// Fills the four border strips of R, each as wide as given: the top strip spans the whole
// width, the left and right strips lie below it, the bottom strip between left and right.
void FillDCFrame(win::HDC DC, const gui::TRect& R, int LeftWidth, int TopWidth, int RightWidth, int BottomWidth,
                 gui::TColor Color);
// Copies the four Border-thick strips of (X, Y, Width, Height) from the same-sized rectangle at
// (SrcX, SrcY) of Src, leaving the middle alone.
void CopyFrameStrips(win::HDC Dst, int X, int Y, int Width, int Height, win::HDC Src, int SrcX, int SrcY, int Border);
// Excludes from the context's clipping the bounds, moved by the offsets, of every visible
// graphic (non-windowed) child of Parent; nothing while IgnoreGraphicChildren is set.
void ExcludeGraphicChildren(win::HDC DC, const gui::TWinControl* Parent, int Unused, int OffsetX, int OffsetY);

}  // namespace graphics
