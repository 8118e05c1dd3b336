#pragma once
// Internal: the size grip of a "ScrollBar" with SBS_SIZEGRIP (or SBS_SIZEBOX) and of a
// status bar with SBARS_SIZEGRIP: dragging it sizes the top-level window from its
// bottom-right corner.
#include "platform/win/Types.h"

namespace win::detail {

// The ridged grip in the bottom-right square of `r`.
void DrawSizeGrip(HDC dc, RECT r);
// Starts sizing the top-level window around `grip` from the cursor (a sizable window that
// is not maximised only): the grip takes the capture and follows the mouse until the
// button is released.
void StartGripSizing(HWND grip);
// The mouse messages of a sizing grip; false for anything else.
bool TrackGripSizing(HWND grip, UINT message);
void SetGripCursor();
// A size-box scroll bar's handling of `message`; false for messages it leaves to the bar.
bool SizeBoxMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace win::detail
