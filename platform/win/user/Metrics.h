#pragma once
// Internal: the sizes the window manager lays out non-client areas with, and the
// frame geometry that follows from a window's styles.
#include "platform/win/Types.h"

namespace win::detail {

enum class M {
  Border, Edge, DialogFrame, SizingFrame, Caption, SmallCaption, MenuBar, VScrollWidth, HScrollHeight,
  CaptionButtonWidth, CaptionButtonHeight, SmallCaptionButtonWidth, MinTrackX, MinTrackY, MaxTrackX, MaxTrackY,
  MinimizedX, MinimizedY, DoubleClickX, DoubleClickY, HoverX, HoverY
};
int Metric(M metric);

// Thickness of the outer frame a style gives (sizing, dialog or thin border).
int FrameThickness(DWORD style, DWORD exStyle);
bool HasCaption(DWORD style);
bool IsToolWindow(DWORD exStyle);
int CaptionHeight(DWORD exStyle);  // without the frame
int ClientEdge(DWORD exStyle);     // WS_EX_CLIENTEDGE / WS_EX_STATICEDGE inset

// Insets from the window rectangle to the client rectangle: frame, caption, menu bar
// and client edge (and scroll bars when asked).
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu, bool scrollBars);

// The default client rectangle for a window rectangle (both in one coordinate space).
RECT DefaultClientRect(const RECT& window, DWORD style, DWORD exStyle, bool menu);

}  // namespace win::detail
