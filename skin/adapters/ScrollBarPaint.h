#pragma once
// Painting skinned scroll bars into a window's non-client area: one bar with its hot and
// pressed parts, and the bar under a dragged thumb. Both bars and the corner box between
// them are painted by TacScrollWnd::PaintBars.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace skin {

class TacScrollBar;

// Part states.
inline constexpr int psNormal = 0, psHot = 1, psPressed = 2;

// The bar into R (window coordinates) of DC, PressedPart shown pressed (-1 none); 1 when it
// painted, 0 when it painted nothing (bar not laid out, no skin or track section, a thumb
// being dragged, R too small).
int PaintScrollBar(TacScrollBar& Bar, win::HWND Wnd, win::HDC DC, const gui::TRect& R, int PressedPart);
// The bar into R (window coordinates) with the thumb pressed at ThumbStart (along the bar,
// from R's start) and ThumbLength long, everything else normal.
void PaintDraggedBar(TacScrollBar& Bar, win::HWND Wnd, win::HDC DC, const gui::TRect& R, int ThumbStart,
                     int ThumbLength);

}  // namespace skin
