// Automatic scrolling near the edges while a rubber band or a class-library drag runs, and
// towards the mouse while wheel panning: both on timer 4.
#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Timers.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

bool Panning(TVirtualTreeStates States) { return States.Contains(tsWheelPanning) || States.Contains(tsWheelScrolling); }

}  // namespace

bool TBaseVirtualTree::CanAutoScroll() {
  const bool panning = Panning(FStates);
  // Wheel panning scrolls even with toAutoScroll off, but the header test below holds for panning
  // too.
  if (!TreeOptionsObject()->AutoOptions().Contains(toAutoScroll) && !panning) return false;
  if (!Header()->States().Empty()) return false;
  const bool oleDropTarget = FDragManager && FDragManager->IsDropTargetNow();
  return FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting) || oleDropTarget ||
         FStates.Contains(tsLibDragging) || panning;
}

// Returns the sd flags for a client position and keeps the start time of the delay as a side
// effect. A result of 0 can mean that the delay is still running, so the caller has to ask again
// on later mouse moves.
uint32_t TBaseVirtualTree::DetermineScrollDirections(int X, int Y) {
  if (!CanAutoScroll()) return 0;
  uint32_t result = 0;
  if (Panning(FStates)) {
    // Panning has a dead zone of 8 pixels around the click: with the anchor at 100, 92 to 108
    // gives no direction and 91 gives sdLeft.
    if (X < FLastClickPos.x - 8) result |= sdLeft;
    if (X > FLastClickPos.x + 8) result |= sdRight;
    if (Y < FLastClickPos.y - 8) result |= sdUp;
    if (Y > FLastClickPos.y + 8) result |= sdDown;
  } else {
    const int zone = int(FDefaultNodeHeight), clientWidth = ClientWidth(), clientHeight = ClientHeight();
    if (X < zone && FEffectiveOffsetX != 0) result |= sdLeft;
    if (clientWidth + FEffectiveOffsetX < FRangeX && X > clientWidth - zone) result |= sdRight;
    if (Y < zone && FOffsetY != 0) result |= sdUp;
    // FOffsetY is zero or negative, so subtracting it gives the lower edge of the view within the
    // tree. Height 300, offset -700 and range 1000 give 1000 < 1000: the end is reached and sdDown
    // stays off.
    if (clientHeight - FOffsetY < RangeY() && Y > clientHeight - zone) result |= sdDown;
  }
  if (result == 0) {
    // Leaving the edge zone forgets the start time, so the next visit waits the full delay again.
    FAutoScrollStartTime.reset();
    return 0;
  }
  // Over the tree itself, and while an OLE drag is over it, the scrolling waits for the
  // delay, so that a drag passing the edge does not scroll at once.
  const bool oleDropTarget = FDragManager && FDragManager->IsDropTargetNow();
  if (!oleDropTarget && FindDragTarget(ClientToScreen({X, Y}), false) != this) return result;
  const uint32_t now = timeGetTime();
  if (!FAutoScrollStartTime) FAutoScrollStartTime = now;
  // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
  // is 32.
  return now - *FAutoScrollStartTime < FAutoScrollDelay ? 0 : result;
}

void TBaseVirtualTree::DoAutoScroll(int X, int Y) {
  FAutoScrollDirections = DetermineScrollDirections(X, Y);
  // While panning only the directions are updated; the timer is neither started nor stopped here.
  if (Panning(FStates)) return;
  const bool running = FStates.Contains(tsScrollPending) || FStates.Contains(tsScrolling);
  if (FAutoScrollDirections == 0) {
    if (running) {
      StopTimer(ScrollTimer);
      DoStateChange({}, {tsScrollPending, tsScrolling});
    }
  } else if (!running) {
    DoStateChange({tsScrollPending});
    // The first period is the longer wait before scrolling begins; ScrollTimerTick sets the timer
    // again with the repeat interval.
    SetTimer(Handle(), ScrollTimer, FAutoScrollDelay, nullptr);
  }
}

void TBaseVirtualTree::ScrollTimerTick() {
  if (FStates.Contains(tsScrollPending)) {
    if (Application) Application->CancelHint();
    // Setting a timer with the same window and identifier replaces the pending one, so this
    // changes the period without adding a second timer.
    SetTimer(Handle(), ScrollTimer, FAutoScrollInterval, nullptr);
    DoStateChange({tsScrolling}, {tsScrollPending});
  }
  DoTimerScroll();
}

void TBaseVirtualTree::DoTimerScroll() {
  POINT cursor{};
  // The position is polled rather than taken from a mouse message, so scrolling goes on while the
  // mouse rests.
  GetCursorPos(&cursor);
  // Client coordinates throughout: the panning anchor is one too.
  const TPoint p = ScreenToClient(cursor);
  const TRect client = ClientRect();
  const bool inRect = PtInRect(&client, p);
  const bool panning = Panning(FStates), band = FStates.Contains(tsDrawSelecting);
  uint32_t directions = FAutoScrollDirections;
  // When none of these holds, nothing moves, but directions and timer stay as they are and
  // scrolling resumes once the cursor is back inside.
  if (band || inRect || panning) {
    // Outside the window the speed grows with the distance (at least one step, also beside it).
    const int vertical = std::min(int(FScrollBarOptions->VerticalIncrement()), RectHeight(client));
    const int horizontal = FScrollBarOptions->HorizontalIncrement();
    int deltaX = 0, deltaY = 0;
    if (directions & sdUp) {
      // A positive deltaY moves the offset towards 0, which is up. With an increment of 20 and the
      // cursor 5 pixels above the client area the step is 100; when panning from 100 to 80 it is
      // 100 - 80 - 8 = 12.
      deltaY = panning ? FLastClickPos.y - p.y - 8 : inRect ? vertical : vertical * std::max(1, client.top - p.y);
      // Clearing the flag affects later ticks only; the delta just computed is still used in this
      // one.
      if (FOffsetY == 0) directions &= ~sdUp;
    }
    if (directions & sdDown) {
      deltaY = panning ? FLastClickPos.y - p.y + 8 : inRect ? -vertical : -vertical * std::max(1, p.y - client.bottom);
      if (RectHeight(client) - FOffsetY == RangeY()) directions &= ~sdDown;
    }
    if (directions & sdLeft) {
      deltaX = panning ? FLastClickPos.x - p.x - 8 : inRect ? horizontal : horizontal * std::max(1, client.left - p.x);
      if (FEffectiveOffsetX == 0) directions &= ~sdLeft;
    }
    if (directions & sdRight) {
      deltaX = panning ? FLastClickPos.x - p.x + 8 : inRect ? -horizontal : -horizontal * std::max(1, p.x - client.right);
      if (RectWidth(client) + FEffectiveOffsetX == FRangeX) directions &= ~sdRight;
    }
    if (UseRightToLeftAlignment()) deltaX = -deltaX;
    if (band) {
      const TRect clip = RectOffset(client, deltaX, deltaY);
      DoSetOffsetXY({FOffsetX + deltaX, FOffsetY + deltaY}, sufAll, &clip);
      // The selection follows the band here: mouse moves leave it to this timer while it runs.
      if (UpdateDrawSelectionRect(p.x, p.y)) HandleDrawSelection(p.x, p.y);
      InvalidateRect(Handle(), nullptr, FALSE);
    } else if (deltaX != 0 || deltaY != 0) {
      DoSetOffsetXY({FOffsetX + deltaX, FOffsetY + deltaY}, sufAll);
    }
    // Paints at once instead of waiting for the message queue to run empty, so each step shows
    // before the next tick.
    UpdateWindow(Handle());
  }
  FAutoScrollDirections = directions;
  // Panning keeps its timer with no direction left, because DoAutoScroll would not start it again
  // when the mouse moves on.
  if (directions == 0 && !panning) {
    StopTimer(ScrollTimer);
    DoStateChange({}, {tsScrollPending, tsScrolling});
  }
}

}  // namespace vt
