#pragma once
// Nine-slice copies between bitmaps through their device contexts: corners copied once,
// sides and centre tiled or stretched.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace skin {

// Copies the source piece S of Src onto D of Dst: mode 0 tiles it from D's top-left, cutting
// the last column and row (tiles outside Visible are skipped); mode 1 stretches it
// (COLORONCOLOR). Other modes, an empty piece or an empty D copy nothing.
void CopyPiece(win::HDC Dst, win::HDC Src, const gui::TRect& Visible, const gui::TRect& D, const gui::TRect& S,
               int Mode);

// SrcRect of Source laid nine-slice over DstRect of Target. WidthsB give the slice lines
// (left, top, right, bottom); WidthsA limit the corner parts, the rest of a corner slice
// coming from the slice next to it. Each side follows its entry of SideModes (0 tile,
// 1 stretch, else left alone); with PaintCentre the centre follows CentreMode.
void CopyBorderParts(gui::TBitmap* Target, gui::TBitmap* Source, const gui::TRect& DstRect, bool PaintCentre,
                     int CentreMode, const gui::TRect& SideModes, const gui::TRect& WidthsA,
                     const gui::TRect& WidthsB, const gui::TRect& SrcRect);

}  // namespace skin
