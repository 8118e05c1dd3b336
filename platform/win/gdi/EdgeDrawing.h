#pragma once
// Classic 3-D frames, frame controls and the focus rectangle, in system colours.
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);  // BF_ADJUST shrinks *rect
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
BOOL DrawFocusRect(HDC dc, const RECT* rect);  // XOR of a dotted frame: drawn twice, gone

}  // namespace win
