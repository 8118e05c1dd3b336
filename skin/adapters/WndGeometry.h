#pragma once
// A window's place and the redraw of its frame, as the adapters read and ask for them.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace skin {

class TacMainWnd;

// Reads the window's rectangle (screen), its size (negative sides counted as 0), its parent,
// the parent's rectangle and the window's top-left corner in the parent's client area into
// the adapter's geometry fields.
void GetWndGeometry(TacMainWnd& Adapter);
// With Repaint the frame is recomputed (SWP_FRAMECHANGED); without, only repainted
// (WM_NCPAINT with wParam 1).
void RedrawWndFrame(win::HWND Wnd, bool Repaint);

}  // namespace skin
