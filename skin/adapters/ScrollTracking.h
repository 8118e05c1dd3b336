#pragma once
// The mouse on skinned scroll bars: the state shared by every scroll adapter of the process
// (one bar is hovered and one pressed at a time, relying on the single mouse and on capture),
// the hit test of a bar's parts and one scroll step sent to the window.
#include <cstdint>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace skin {

class TacScrollBar;

// Timers set on the adapted window.
inline constexpr uintptr_t kHoverTimerId = 0xFFF2, kFirstDelayTimerId = 0xFFFD, kRepeatTimerId = 0xFFFE;
inline constexpr win::UINT kHoverInterval = 20, kFirstDelay = 300, kRepeatInterval = 55;

struct TScrollTrackState {
  // Window of the last non-client mouse move or bar press: hot and pressed parts show there only.
  win::HWND TrackedWindow = nullptr;
  int HoverBarKind = -1;
  gui::TRect HoverBarRect{};
  int HotPart = -1;
  int PrevHotPart = -1;
  uintptr_t HoverTimer = 0;
  int TrackBarKind = -1;
  int PressedPart = -1;
  // PressedPart while the cursor is over it, else -1: the part painted pressed.
  int CurrentPart = -1;
  win::UINT ScrollMsg = 0;
  uintptr_t RepeatTimer = 0;
  int LastTrackPos = -1;
  gui::TRect DragTrackRect{};
  int DragThumbLength = 0;
  int DragClickOffset = 0;
};

extern TScrollTrackState ScrollTrack;

// The part of the bar (rectangle R, screen) under the screen point.
int HitTestBar(const TacScrollBar& Bar, const gui::TRect& R, int Y, int X);
// One scroll step: SMC_BEFORESCROLL, the position stored for a thumb track, the scroll
// message, SMC_AFTERSCROLL. A receiver that scrolls itself (answers 1 before) gets the full
// position in lParam and keeps its scroll state.
void SendScrollMsg(win::HWND Wnd, win::UINT Msg, int Code, int Position);

}  // namespace skin
