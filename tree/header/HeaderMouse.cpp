// The header's share of the tree window's messages: the hot and the pressed cell (kept fresh by
// timer 3), clicks, splitter tracking of column widths and of the header height, column drag
// and drop with a drag image, the popup menu, hints, and size, font and reading-order changes.
#include <algorithm>
#include <cstdlib>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/WindowPos.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeGlobals.h"
#include "tree/VTDragImage.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// In milliseconds. Each tick lets HeaderHoverTimer check by the cursor's position whether the
// mouse has left the header.
constexpr UINT HeaderHoverInterval = 50;

// The macros extract signed words, so points left of or above the origin, as on a second monitor,
// stay negative.
TPoint MessagePoint(const TMessage& Message) { return {GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}; }

// The non-client move, press, release and double-click messages of the left, right and middle
// buttons have consecutive numbers, so two comparisons cover them.
bool IsNonClientMessage(UINT Msg) { return Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCMBUTTONDBLCLK; }

// Non-client mouse messages carry screen points.
TPoint ClientPointOf(TBaseVirtualTree* Tree, const TMessage& Message) {
  const TPoint p = MessagePoint(Message);
  // The header lies above the client area, so a point in it has a negative y here. Adding FHeight,
  // as the callers do for the events, gives y from the header's top: with height 20, a client y of
  // -15 becomes 5.
  return IsNonClientMessage(Message.Msg) ? Tree->ScreenToClient(p) : p;
}

}  // namespace

// Besides answering, this records the hit: FTrackIndex becomes the column or NoColumn, and
// FTrackPoint the column's edge opposite the splitter, which stays put during a resize. Mere
// cursor checks go through here as well, so both fields change without a button being pressed.
bool TVTHeader::FindSplitterColumn(TPoint P) {
  TVirtualTreeColumns* columns = Columns();
  columns->FTrackIndex = NoColumn;
  if (columns->Count() == 0) return false;
  const int fixedWidth = columns->FixedColumnsWidth(), offsetX = FOwner->EffectiveOffsetX();
  const std::vector<TColumnIndex>& order = columns->PositionToIndex();
  // Both bounds are exclusive: around an edge at 100, 3 before and 5 after accept x from 98 to
  // 104. Edges are computed as if every column scrolled, so a fixed one gets the scroll offset
  // added back. A scrolling column's splitter does not count where the fixed columns cover it.
  const auto matches = [&](TColumnIndex Index, int Edge, int Before, int After) {
    const TVirtualTreeColumn* column = columns->ItemAt(Index);
    const bool fixed = column->Options().Contains(coFixed);
    const int x = Edge + (fixed ? offsetX : 0);
    return x - Before < P.x && P.x < x + After && (fixed || P.x > fixedWidth) && columns->SplitterResizeAllowed(P, Index);
  };
  const auto fixedShift = [&](TColumnIndex Index) {
    return columns->ItemAt(Index)->Options().Contains(coFixed) ? offsetX : 0;
  };
  if (!FOwner->UseRightToLeftAlignment()) {
    // The splitter is a column's right edge; the last one wins where edges meet.
    int edge = FOwner->RangeX() - offsetX;
    // The walk goes from the last column backwards, taking off each visible width. With a range of
    // 300 scrolled by 50, the last edge is at 250, and behind an 80 wide last column the next is
    // at 170.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const TVirtualTreeColumn* column = columns->ItemAt(*it);
      if (!column->Options().Contains(coVisible)) continue;
      if (matches(*it, edge, 3, 5)) {
        columns->FTrackIndex = *it;
        // The left edge is the anchor: for an edge at 250 and width 80 it is 170, and a mouse
        // dragged to 265 gives the width 95.
        FTrackPoint = {edge - column->Width() + fixedShift(*it), P.y};
        return true;
      }
      edge -= column->Width();
    }
  } else {
    // The splitter is a column's left edge.
    int edge = -offsetX;
    // Columns narrower than the window stand against its right side, so the walk starts behind the
    // gap: a client width of 500 and a range of 300 start it at 200.
    if (FOwner->RangeX() < FOwner->ClientWidth()) edge += FOwner->ClientWidth() - FOwner->RangeX();
    for (TColumnIndex index : order) {
      const TVirtualTreeColumn* column = columns->ItemAt(index);
      if (!column->Options().Contains(coVisible)) continue;
      if (matches(index, edge, 5, 3)) {
        columns->FTrackIndex = index;
        // Here the right edge is the anchor, and the width grows as the mouse moves left of it.
        FTrackPoint = {edge + column->Width() + fixedShift(index), P.y};
        return true;
      }
      edge += column->Width();
    }
  }
  return false;
}

bool TVTHeader::OnHeightSplitter(TPoint P) const { return FOptions.Contains(hoHeightResize) && PointOnHeightSplitter(P); }

// The last fixed column can also be resized from the tree area, at the fixed area's edge.
bool TVTHeader::OnColumnSplitter(TPoint P) {
  if (!FOptions.Contains(hoColumnResize) || !FindSplitterColumn(P)) return false;
  if (PointInHeader(P)) return true;
  TVirtualTreeColumns* columns = Columns();
  const TColumnIndex tracked = columns->TrackIndex(), next = columns->NextVisibleColumn(tracked);
  // Outside the header the splitter counts only between the last fixed column and a visible
  // scrolling one, and no lower than the tree's content reaches.
  return columns->ItemAt(tracked)->Options().Contains(coFixed) && next >= 0 &&
         !columns->ItemAt(next)->Options().Contains(coFixed) && P.y <= FOwner->RangeY();
}

// True means the header took the message. False does not mean that nothing was done: resizing,
// non-client moves and several button messages are acted on and still returned as false.
bool TVTHeader::HandleHeaderMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE: HeaderResized(); return false;
    case WM_KEYDOWN:
      // Escape shares the path of a lost focus; both end a running drag or resize. If none was
      // running, the message is left to others.
      if (Message.WParam != VK_ESCAPE) return false;
      [[fallthrough]];
    case WM_KILLFOCUS:
      if (!CancelMouseTracking()) return false;
      Message.Result = 0;
      return true;
    case WM_SETCURSOR: return HeaderSetCursor(Message);
    case WM_NCMOUSEMOVE: HeaderNonClientMouseMoved(Message); return false;
    // A press in the client area matters because the fixed area's splitter reaches down into the
    // tree. At design time it is ignored, while a press on the header itself still comes through.
    case WM_LBUTTONDOWN:
      if (FOwner->IsDesigning()) return false;
      [[fallthrough]];
    case WM_NCLBUTTONDOWN: return HeaderLeftButtonDown(Message);
    // Once the mouse is captured, Windows sends client messages even over the header. Drags and
    // resizes are therefore followed here and ended by WM_LBUTTONUP, not by their non-client
    // counterparts.
    case WM_MOUSEMOVE: return HeaderMouseMoved(Message);
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP: return HeaderLeftButtonUp(Message);
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: HeaderOtherButtonDown(Message); return false;
    case WM_NCRBUTTONUP: return HeaderRightButtonUp(Message);
    case WM_NCMBUTTONUP: HeaderMiddleButtonUp(Message); return false;
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDBLCLK: return HeaderDoubleClick(Message);
    case WM_TIMER: return HeaderHoverTimer(Message);
    case CM_PARENTFONTCHANGED:
      if (FParentFont) FFont->Assign(FOwner->Font());
      return false;
    case CM_BIDIMODECHANGED: {
      TVirtualTreeColumns* columns = Columns();
      for (int i = 0; i < columns->Count(); ++i)
        if (columns->ItemAt(i)->Options().Contains(coParentBidiMode)) columns->ItemAt(i)->TakeParentBiDiMode();
      return false;
    }
    default: return false;
  }
}

void TVTHeader::HeaderResized() {
  if (FOwner->TreeStates().Contains(tsWindowCreating)) return;
  if (!FOptions.Contains(hoAutoResize)) {
    if (!FStates.Contains(hstScaling)) ApplyFixedAreaConstraints();
  } else {
    Columns()->FitAutoSizeColumn(false);
  }
  RepaintHeader();
}

bool TVTHeader::HeaderSetCursor(TMessage& Message) {
  TBaseVirtualTree* tree = FOwner;
  // While a button action is pending or running, the message counts as handled without setting a
  // cursor. The splitter's cursor thus stays even when the mouse gets ahead of the edge.
  if (tree->IsDesigning() || !(FStates * HeaderTrackingStates).Empty()) {
    Message.Result = 1;
    return true;
  }
  if (!Screen) return false;
  const TPoint p = tree->ScreenToClient(Mouse->CursorPos());
  // The height splitter wins where both match. OnColumnSplitter is still evaluated and refreshes
  // the track index.
  const bool heightSplit = OnHeightSplitter(p), columnSplit = OnColumnSplitter(p);
  if (!heightSplit && !columnSplit) return false;
  HCURSOR cursor = Screen->Cursors(heightSplit ? crVertSplit : crHeaderSplit);
  tree->DoGetHeaderCursor(cursor);
  // A handler that puts back the default cursor hands the message on to the usual processing.
  if (cursor == Screen->Cursors(crDefault)) return false;
  win::SetCursor(cursor);
  Message.Result = 1;
  return true;
}

void TVTHeader::HeaderNonClientMouseMoved(TMessage& Message) {
  TBaseVirtualTree* tree = FOwner;
  TVirtualTreeColumns* columns = Columns();
  const TPoint p = ClientPointOf(tree, Message);
  // This event is raised before the header test, so it also reports points outside the header.
  tree->DoHeaderMouseMove(KeyShiftState(), p.x, p.y + FHeight);
  if (!PointInHeader(p)) return;
  const bool changed = columns->HoverColumnAt(p);
  // Nothing more is needed while the mouse stays in the same cell, unless another cell is the
  // pressed one.
  if (!changed && (columns->DownIndex() < 0 || columns->DownIndex() == columns->HoverIndex())) return;
  // Setting the timer again under the same identifier restarts it instead of adding a second one.
  SetTimer(tree->Handle(), HeaderTimer, HeaderHoverInterval, nullptr);
  if (FOptions.Contains(hoShowHint)) {
    // The hint code gets a copy with the point counted from the header's top; the message itself
    // must keep its screen point for further processing.
    TMessage hint = Message;
    hint.LParam = MAKELPARAM(p.x, p.y + FHeight);
    Application->HintMouseMessage(tree, hint);
  }
}

bool TVTHeader::HeaderLeftButtonDown(TMessage& Message) {
  TBaseVirtualTree* tree = FOwner;
  TVirtualTreeColumns* columns = Columns();
  Application->CancelHint();
  // A press on the header ends any scrolling or editing that the tree still has waiting on a
  // timer.
  tree->StopTimer(ScrollTimer);
  tree->DoStateChange({}, {tsScrollPending, tsScrolling});
  tree->StopTimer(EditTimer);
  tree->DoStateChange({}, {tsEditPending});
  // Kept in screen coordinates: HeaderMouseMoved measures the drag distance from it, and
  // BeginColumnDrag finds the dragged column with it.
  if (Message.Msg == WM_NCLBUTTONDOWN) FDragStart = MessagePoint(Message);
  const TPoint p = ClientPointOf(tree, Message);
  const TShiftState shift = KeyShiftState();
  const bool inHeader = PointInHeader(p);
  const bool heightSplit = OnHeightSplitter(p);
  bool result = false;
  if (heightSplit || OnColumnSplitter(p)) {
    FTrackStart = p;
    columns->FHoverIndex = NoColumn;
    // Only the pending state is set here. The first mouse move turns it into tracking, so a plain
    // click on a splitter changes no size and raises no after-tracking event.
    if (heightSplit) {
      DoBeforeHeaderHeightTracking(shift);
      FStates.Include(hstHeightTrackPending);
    } else {
      DoBeforeColumnWidthTracking(columns->TrackIndex(), shift);
      FStates.Include(hstColumnTrackPending);
    }
    // Without the capture, moves and the release outside the window would not arrive and the
    // resize could not end.
    SetCapture(tree->Handle());
    Message.Result = 0;
    result = true;
  } else if (inHeader) {
    // The cell is pressed whether or not it can be dragged; only a draggable column goes on to
    // capture the mouse and take the message.
    const TColumnIndex column = columns->PressColumnAt(p);
    if (FOptions.Contains(hoDrag) && column >= 0 && columns->ItemAt(column)->Options().Contains(coDraggable)) {
      FStates.Include(hstDragPending);
      SetCapture(tree->Handle());
      Message.Result = 0;
      result = true;
    }
  }
  if (inHeader) tree->DoHeaderMouseDown(mbLeft, shift, p.x, p.y + FHeight);
  return result;
}

bool TVTHeader::HeaderLeftButtonUp(TMessage& Message) {
  TBaseVirtualTree* tree = FOwner;
  TVirtualTreeColumns* columns = Columns();
  Application->CancelHint();
  // Read before the states are cleared at the end, since it decides both the second event path and
  // the result.
  const bool tracking = !(FStates * HeaderTrackingStates).Empty();
  if (tracking) {
    ReleaseCapture();
    // The message's point can be passed as it is, because under capture the release arrives with
    // client coordinates.
    if (FStates.Contains(hstDragging)) FinishColumnDrag(MessagePoint(Message));
    Message.Result = 0;
  }
  if (Message.Msg == WM_NCLBUTTONUP) {
    const TPoint p = ClientPointOf(tree, Message);
    columns->HandleHeaderClick(p, mbLeft, false, false);
    tree->DoHeaderMouseUp(mbLeft, KeyShiftState(), p.x, p.y + FHeight);
  } else {
    // A press on a draggable column captured the mouse, so its release comes as a client message
    // and still has to count as a click. After a real drag no click follows: HeaderMouseMoved has
    // already cleared the pressed index.
    if (columns->DownIndex() >= 0) columns->HandleHeaderClick(MessagePoint(Message), mbLeft, false, false);
    if (tracking) {
      const TPoint p = MessagePoint(Message);
      tree->DoHeaderMouseUp(mbLeft, KeysToShiftState(Message.WParamLo()), p.x, p.y);
    }
  }
  if (columns->TrackIndex() >= 0) {
    // Only a resize that really began is reported; a splitter pressed and released without a move
    // is still pending. The index is needed for the event and the repaint, so it is cleared after
    // both.
    if (FStates.Contains(hstColumnTracking)) DoAfterColumnWidthTracking(columns->TrackIndex());
    columns->RepaintColumn(columns->TrackIndex());
    columns->FTrackIndex = NoColumn;
  }
  if (columns->DownIndex() >= 0) {
    columns->RepaintColumn(columns->DownIndex());
    columns->FDownIndex = NoColumn;
  }
  if (FStates.Contains(hstHeightTracking)) DoAfterHeaderHeightTracking();
  // This comes last because the tests above still read the states.
  FStates -= HeaderTrackingStates;
  return tracking;
}

void TVTHeader::HeaderOtherButtonDown(TMessage& Message) {
  const TPoint p = ClientPointOf(FOwner, Message);
  if (PointInHeader(p))
    FOwner->DoHeaderMouseDown(Message.Msg == WM_NCRBUTTONDOWN ? mbRight : mbMiddle, KeyShiftState(), p.x, p.y + FHeight);
}

bool TVTHeader::HeaderRightButtonUp(TMessage& Message) {
  TBaseVirtualTree* tree = FOwner;
  TVirtualTreeColumns* columns = Columns();
  if (tree->IsDesigning()) return false;
  Application->CancelHint();
  const TPoint p = ClientPointOf(tree, Message);
  if (!PointInHeader(p)) return false;
  columns->HandleHeaderClick(p, mbRight, false, true);
  tree->DoHeaderMouseUp(mbRight, KeyShiftState(), p.x, p.y + FHeight);
  columns->FDownIndex = columns->FTrackIndex = NoColumn;
  // The header's own menu takes precedence; the application is asked for one only when there is
  // none. The click has been reported by then in either case.
  TPopupMenu* menu = FPopupMenu;
  if (!menu) menu = DoGetPopupMenu(columns->ColumnAtPoint({p.x, p.y + FHeight}, true), p);
  if (!menu) return false;
  // The menu processes messages while it is open, so the timers are stopped and the hover mark
  // dropped before it appears.
  tree->StopTimer(ScrollTimer);
  tree->StopTimer(HeaderTimer);
  columns->FHoverIndex = NoColumn;
  tree->DoStateChange({}, {tsScrollPending, tsScrolling});
  menu->SetPopupComponent(tree);
  // The non-client message already carries the screen point that the popup needs.
  const TPoint screen = MessagePoint(Message);
  menu->Popup(screen.x, screen.y);
  return true;
}

void TVTHeader::HeaderMiddleButtonUp(TMessage& Message) {
  TVirtualTreeColumns* columns = Columns();
  const TPoint p = ClientPointOf(FOwner, Message);
  if (!PointInHeader(p)) return;
  columns->HandleHeaderClick(p, mbMiddle, false, true);
  FOwner->DoHeaderMouseUp(mbMiddle, KeyShiftState(), p.x, p.y + FHeight);
  columns->FDownIndex = NoColumn;
}

bool TVTHeader::HeaderDoubleClick(TMessage& Message) {
  TVirtualTreeColumns* columns = Columns();
  const UINT msg = Message.Msg;
  TPoint p = ClientPointOf(FOwner, Message);
  const TShiftState shift = KeyShiftState();
  const bool left = msg == WM_NCLBUTTONDBLCLK || msg == WM_LBUTTONDBLCLK;
  // The message is consumed even if the handler declines the resize. Without a positive default
  // height this splitter gets no special treatment.
  if (FOptions.Contains(hoHeightDblClickResize) && PointOnHeightSplitter(p) && FDefaultHeight > 0) {
    if (DoHeaderHeightDblClickResize(p, shift)) SetHeight(FDefaultHeight);
    return true;
  }
  if (OnColumnSplitter(p) && left && FOptions.Contains(hoDblClickResize) && columns->TrackIndex() >= 0) {
    const TColumnIndex column = columns->TrackIndex();
    if (DoColumnWidthDblClickResize(column, p, shift)) {
      // The same position serves as first and last, so just this column is fitted to its content.
      const int position = int(columns->ItemAt(column)->Position());
      FitColumnsToContent(true, smaUseColumnOption, position, position);
    }
    Message.Result = 0;
    return true;
  }
  // A client double click lies in the tree's area and is no header click; for the non-client ones
  // the message tells the button.
  if (msg != WM_LBUTTONDBLCLK && PointInHeader(p))
    columns->HandleHeaderClick(p, left ? mbLeft : msg == WM_NCRBUTTONDBLCLK ? mbRight : mbMiddle, true, true);
  return false;
}

bool TVTHeader::HeaderHoverTimer(TMessage& Message) {
  TVirtualTreeColumns* columns = Columns();
  if (uintptr_t(Message.WParam) != HeaderTimer) return false;
  const TPoint p = FOwner->ScreenToClient(Mouse->CursorPos());
  // The timer keeps running while the mouse is in the header and no cell other than the hot one is
  // pressed. Otherwise it stops itself and clears the hot and pressed marks.
  if (PointInHeader(p) && (columns->DownIndex() < 0 || columns->DownIndex() == columns->HoverIndex())) return false;
  FOwner->StopTimer(HeaderTimer);
  columns->FHoverIndex = columns->FClickIndex = columns->FDownIndex = NoColumn;
  RepaintHeader();
  Message.Result = 0;
  return true;
}

// Returns true only if a drag or a resize was actually running. A resize that is merely pending is
// dropped silently, so the message that caused it goes on.
bool TVTHeader::CancelMouseTracking() {
  if (FStates.Contains(hstDragging)) {
    ReleaseCapture();
    FDragImage->ReleaseImage();
    FStates.Exclude(hstDragging);
    // Cleared before the repaint, so the drop mark disappears with it. No drop is reported for a
    // cancelled drag.
    Columns()->FDropTarget = NoColumn;
    RepaintHeader();
    return true;
  }
  bool cancelled = false;
  if (FStates.Contains(hstColumnTracking) || FStates.Contains(hstHeightTracking)) {
    ReleaseCapture();
    // Cancelling a resize ends it in the regular way, with the after-event; nothing here restores
    // the former size.
    if (FStates.Contains(hstColumnTracking)) DoAfterColumnWidthTracking(Columns()->TrackIndex());
    if (FStates.Contains(hstHeightTracking)) DoAfterHeaderHeightTracking();
    cancelled = true;
  }
  FStates -= THeaderStates{hstColumnTracking, hstColumnTrackPending, hstHeightTracking, hstHeightTrackPending};
  return cancelled;
}

// One step of the button action that HeaderLeftButtonDown began. A pending resize becomes active
// on the first move and applies sizes from the second on, while a pending drag first has to pass
// the threshold.
bool TVTHeader::HeaderMouseMoved(TMessage& Message) {
  TBaseVirtualTree* tree = FOwner;
  TVirtualTreeColumns* columns = Columns();
  TPoint p = MessagePoint(Message);
  const TShiftState shift = KeysToShiftState(Message.WParamLo());
  if (FStates.Contains(hstColumnTrackPending)) {
    tree->StopTimer(HeaderTimer);
    FStates.Exclude(hstColumnTrackPending);
    FStates.Include(hstColumnTracking);
  } else if (FStates.Contains(hstHeightTrackPending)) {
    tree->StopTimer(HeaderTimer);
    FStates.Exclude(hstHeightTrackPending);
    FStates.Include(hstHeightTracking);
  } else if (FStates.Contains(hstColumnTracking)) {
    const TColumnIndex column = columns->TrackIndex();
    // The width is the distance from the fixed edge that FindSplitterColumn stored, not a sum of
    // small steps, so no error builds up. The handler can refuse each single step.
    if (columns->ColumnIndexValid(column) && DoColumnWidthTracking(column, shift, FTrackPoint, p))
      columns->ItemAt(column)->SetWidth(tree->UseRightToLeftAlignment() ? FTrackPoint.x - p.x : p.x - FTrackPoint.x);
  } else if (FStates.Contains(hstHeightTracking)) {
    // FHeight + p.y is the mouse's distance from the header's top, so the lower edge follows it:
    // at height 20, a mouse 5 below the edge gives 25.
    if (DoHeaderHeightTracking(p, shift)) SetHeight(FHeight + p.y);
  } else if (FStates.Contains(hstDragPending)) {
    const TPoint screen = tree->ClientToScreen(p);
    const int threshold = Mouse->DragThreshold();
    // Leaving here keeps the drag pending, so the next move tests again. Going beyond the
    // threshold in one direction is enough: with a threshold of 5, a move of 5 still waits and 6
    // starts the drag.
    if (!FOptions.Contains(hoDrag) || !tree->DoHeaderDragging(columns->DownIndex()) ||
        (std::abs(FDragStart.x - screen.x) <= threshold && std::abs(FDragStart.y - screen.y) <= threshold))
      return false;
    tree->StopTimer(HeaderTimer);
    const TColumnIndex pressed = columns->DownIndex();
    // The marks go before the drag image is made, because the image is painted by the normal
    // header painting and would show the cell pressed.
    columns->FDownIndex = columns->FHoverIndex = NoColumn;
    if (pressed >= 0) columns->RepaintColumn(pressed);
    // The press point decides which column is dragged, as the mouse may have crossed into a
    // neighbour before passing the threshold.
    BeginColumnDrag(screen, FDragStart);
    FStates.Exclude(hstDragPending);
    FStates.Include(hstDragging);
  } else if (FStates.Contains(hstDragging)) {
    TrackColumnDrag(tree->ClientToScreen(p));
  } else {
    return false;
  }
  Message.Result = 0;
  return true;
}

void TVTHeader::BeginColumnDrag(TPoint P, TPoint Start) {
  TBaseVirtualTree* tree = FOwner;
  TVirtualTreeColumns* columns = Columns();
  columns->FDropTarget = NoColumn;
  const TPoint start = tree->ScreenToClient(Start);
  columns->FDragIndex = columns->ColumnAtPoint({start.x, start.y + FHeight}, true);
  if (!columns->ColumnIndexValid(columns->FDragIndex)) return;
  const TVirtualTreeColumn* column = columns->ItemAt(columns->FDragIndex);
  const bool rightToLeft = tree->UseRightToLeftAlignment();

  // Only the dragged column's cell lands in the image: the origin moves to its left edge.
  TBitmap image;
  image.SetPixelFormat(pf32bit);
  image.SetSize(column->Width(), FHeight);
  image.Canvas()->Brush()->SetColor(clBtnFace);
  image.Canvas()->FillRect({0, 0, column->Width(), FHeight});
  TRect band = tree->HeaderRect();
  band.right = columns->TotalVisibleWidth();
  band.top = 0;
  const int border = tree->BorderWidth();
  // The header rectangle counts the border, which the painting into the image must not, so the
  // band moves back by its width.
  band = {band.left - border, band.top - border, band.right - border, band.bottom - border};
  if (rightToLeft) band.left -= tree->ComputeRTLOffset(false);
  HDC dc = image.Canvas()->Handle();
  POINT origin;
  SetWindowOrgEx(dc, column->Left(), 0, &origin);
  columns->PaintHeaderBand(dc, band, 0);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);

  // The image starts exactly over the cell: the column's left edge in client coordinates, raised
  // by the header's height, since the header lies above the client area.
  TPoint position = tree->ClientToScreen({column->ScrolledLeft() + (rightToLeft ? tree->ComputeRTLOffset(true) : 0), 0});
  position.y -= FHeight;
  FDragImage->SetAxisLock(FOptions.Contains(hoRestrictDrag) ? alHorizontal : alFree);
  FDragImage->PrepareImage(&image, position, nullptr, P);
  FDragImage->ShowImage();
}

bool TVTHeader::TrackColumnDrag(TPoint P) {
  TVirtualTreeColumns* columns = Columns();
  TPoint q = FOwner->ScreenToClient(P);
  q.y += FHeight;
  const TColumnIndex index = columns->ColumnAtPoint(q, true);
  // Leaving all columns also counts as a change unless the point is invalid, so the old drop mark
  // is removed.
  bool repaint = index != InvalidColumn && index != columns->FDropTarget;
  if (index >= 0) {
    int left, right;
    columns->ColumnExtent(index, left, right);
    // The half of the cell under the mouse picks the side: for a column from 100 to 180, x 139
    // drops before it and 140 after it.
    const bool before = q.x < (left + right) / 2;
    if (before != columns->FDropBefore) {
      columns->FDropBefore = before;
      repaint = true;
    }
  }
  if (repaint) {
    if (columns->FDropTarget >= 0) {
      const TColumnIndex old = columns->FDropTarget;
      // The target is cleared before its cell is repainted, which would otherwise show the mark
      // again.
      columns->FDropTarget = NoColumn;
      columns->RepaintColumn(old);
    }
    if (index >= 0) {
      columns->RepaintColumn(index);
      columns->FDropTarget = index;
    }
  }
  return FDragImage->MoveImageTo(P, repaint);
}

void TVTHeader::FinishColumnDrag(TPoint ClientPoint) {
  TBaseVirtualTree* tree = FOwner;
  TVirtualTreeColumns* columns = Columns();
  const TPoint p = tree->ClientToScreen(ClientPoint);
  RECT window;
  GetWindowRect(tree->Handle(), &window);
  FDragImage->ReleaseImage();
  const TColumnIndex dragged = columns->FDragIndex, target = columns->FDropTarget;
  const bool inWindow = PtInRect(&window, p);
  // A release outside the window, over no column or over the dragged column itself moves nothing
  // and is reported as dragged out.
  if (target >= 0 && target != dragged && columns->ColumnIndexValid(dragged) && inWindow) {
    TVirtualTreeColumn* column = columns->ItemAt(dragged);
    const int oldPosition = int(column->Position()), drop = int(columns->ItemAt(target)->Position());
    int newPosition;
    // Taking the column out moves those behind it one position forward. From position 1 to target
    // 3, before gives 2 and after gives 3; from 4 to target 2, before gives 2 and after gives 3.
    if (columns->FDropBefore) newPosition = oldPosition < drop ? std::max(drop - 1, 0) : drop;
    else newPosition = oldPosition < drop ? drop : drop + 1;
    column->SetPosition(TColumnPosition(newPosition));
    // Raised after the move, so the handler finds the column in its new place and gets the old
    // position as an argument.
    tree->DoHeaderDragged(dragged, oldPosition);
  } else {
    tree->DoHeaderDraggedOut(dragged, p);
  }
  columns->FDropTarget = NoColumn;
  RepaintHeader();
}

}  // namespace vt
