// Mouse moves: a pending height tracking or rubber band comes alive, a running one follows
// the mouse; otherwise pending drags, auto scroll, panning and hot tracking.
#include <algorithm>
#include <cstdlib>

#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeHeader.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

bool MovedFrom(TPoint From, int X, int Y, int Threshold) {
  return std::abs(X - From.x) >= Threshold || std::abs(Y - From.y) >= Threshold;
}

// What the band covered before and after a step, in client coordinates (the band is kept in
// absolute ones, its corners unordered), with its frame line.
TRect BandArea(const TRect& Before, const TRect& After, int OffsetX, int OffsetY) {
  const int left = std::min({Before.left, Before.right, After.left, After.right});
  const int top = std::min({Before.top, Before.bottom, After.top, After.bottom});
  const int right = std::max({Before.left, Before.right, After.left, After.right});
  const int bottom = std::max({Before.top, Before.bottom, After.top, After.bottom});
  return {left - OffsetX - 1, top + OffsetY - 1, right - OffsetX + 1, bottom + OffsetY + 1};
}

}  // namespace

bool TBaseVirtualTree::DoKeyAction(win::WORD& CharCode, gui::TShiftState& Shift) { bool doDefault = true;
  OnKeyAction(this, CharCode, Shift, doDefault);
  return doDefault; }

bool TBaseVirtualTree::DoNodeHeightDblClickResize(PVirtualNode Node, TColumnIndex Column, TShiftState Shift, TPoint P) {
  bool allowed = true;
  OnNodeHeightDblClickResize(this, Node, Column, Shift, P, allowed);
  return allowed;
}

bool TBaseVirtualTree::DoNodeHeightTracking(PVirtualNode Node, TColumnIndex Column, TShiftState Shift,
                                            TPoint& TrackPoint, TPoint P) {
  bool allowed = true;
  OnNodeHeightTracking(this, Node, Column, Shift, TrackPoint, P, allowed);
  return allowed;
}

void TBaseVirtualTree::MouseMove(TShiftState Shift, int X, int Y) {
  if (FStates.Contains(tsNodeHeightTrackPending)) {
    // The first move turns the press on an edge into live resizing: nothing else may run.
    if (Application) Application->CancelHint();
    StopWheelPanning();
    for (uintptr_t timer : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) StopTimer(timer);
    FSearchBuffer.clear();
    FLastSearchNode = nullptr;
    DoStateChange({tsNodeHeightTracking}, {tsEditPending, tsNodeHeightTrackPending, tsIncrementalSearching,
                                           tsOLEDragPending, tsScrolling, tsScrollPending, tsLibDragPending});
  }
  if (FStates.Contains(tsDrawSelPending)) {
    const TRect before = DrawSelectionRect();
    if (UpdateDrawSelectionRect(X, Y)) {
      const TRect band = DrawSelectionRect();
      const TRect dirty = BandArea(before, band, FEffectiveOffsetX, FOffsetY);
      InvalidateRect(Handle(), &dirty, FALSE);
      UpdateWindow(Handle());
      const int threshold = Mouse ? Mouse->DragThreshold() : 5;
      if (RectWidth(band) > threshold || RectHeight(band) > threshold) {
        if (FStates.Contains(tsClearPending)) {
          DoStateChange({}, {tsClearPending});
          UnselectAll();
        }
        DoStateChange({tsDrawSelecting}, {tsDrawSelPending});
        SetFocusedColumn(Header()->MainColumn());
        if (HandleDrawSelection(X, Y)) InvalidateRect(Handle(), nullptr, FALSE);
      }
    }
    return;
  }
  if (FStates.Contains(tsNodeHeightTracking)) {
    if (FHeightTrackNode && DoNodeHeightTracking(FHeightTrackNode, FHeightTrackColumn, TVTHeader::KeyShiftState(),
                                                 FHeightTrackPoint, {X, Y})) {
      // A node keeps at least one pixel of height.
      const int bottom = std::max(Y, FHeightTrackPoint.y + 1);
      SetNodeHeight(FHeightTrackNode, uint32_t(bottom - FHeightTrackPoint.y));
      UpdateWindow(Handle());
    }
    return;
  }
  const int threshold = Mouse ? Mouse->DragThreshold() : 5;
  if (FStates.Contains(tsWheelPanning) && FStates.Contains(tsWheelScrolling) && MovedFrom(FLastClickPos, X, Y, threshold))
    DoStateChange({}, {tsWheelScrolling});
  if (FStates.Contains(tsOLEDragPending) && MovedFrom(FLastClickPos, X, Y, FDragThreshold)) return BeginOleDrag(FLastClickPos);
  if (CanAutoScroll()) DoAutoScroll(X, Y);
  if (FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling)) AdjustPanningCursor(X, Y);
  if (!IsDrawSelectionActive()) {
    HandleHotTrack(X, Y);
    inherited::MouseMove(Shift, X, Y);
    return;
  }
  // The scroll timer moves the band while it scrolls.
  if (FStates.Contains(tsScrolling) || !UpdateDrawSelectionRect(X, Y)) return;
  if (HandleDrawSelection(X, Y)) {
    InvalidateRect(Handle(), nullptr, FALSE);
  } else {
    const TRect dirty = BandArea(FOldDrawSelRect, FNewDrawSelRect, FEffectiveOffsetX, FOffsetY);
    InvalidateRect(Handle(), &dirty, FALSE);
  }
  UpdateWindow(Handle());
}

}  // namespace vt
