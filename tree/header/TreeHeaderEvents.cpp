// The header's side of the tree: column classes, header events, the main column, the header
// rectangle, column resizes and the horizontal range the columns give.
#include <algorithm>

#include "platform/gui/streams/Filer.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBars.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;
using namespace win;

// The answer stays true unless an OnGetCellIsEmpty handler changes it.
bool TBaseVirtualTree::ColumnIsEmpty(PVirtualNode Node, TColumnIndex Column) {
  bool isEmpty = true;
  OnGetCellIsEmpty(this, Node, Column, isEmpty);
  return isEmpty;
}

void TBaseVirtualTree::DoAdvancedHeaderDraw(THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements) { OnAdvancedHeaderDraw(Header(), PaintInfo, Elements); }
void TBaseVirtualTree::DoColumnClick(TColumnIndex Column, gui::TShiftState Shift) { OnColumnClick(this, Column, Shift); }
void TBaseVirtualTree::DoColumnDblClick(TColumnIndex Column, gui::TShiftState Shift) { OnColumnDblClick(this, Column, Shift); }
void TBaseVirtualTree::DoGetHeaderCursor(win::HCURSOR& Cursor) { OnGetHeaderCursor(Header(), Cursor); }
// The event gets a local copy, so whatever a handler does to the hit info never reaches the
// caller's const record.
void TBaseVirtualTree::DoHeaderClick(const TVTHeaderHitInfo& HitInfo) {
  TVTHeaderHitInfo copy = HitInfo;
  OnHeaderClick(Header(), copy);
}
void TBaseVirtualTree::DoHeaderDblClick(const TVTHeaderHitInfo& HitInfo) {
  TVTHeaderHitInfo copy = HitInfo;
  OnHeaderDblClick(Header(), copy);
}
void TBaseVirtualTree::DoHeaderDragged(TColumnIndex Column, int OldPosition) { OnHeaderDragged(Header(), Column, OldPosition); }
void TBaseVirtualTree::DoHeaderDraggedOut(TColumnIndex Column, TPoint DropPosition) { OnHeaderDraggedOut(Header(), Column, DropPosition); }
// Dragging is allowed unless a handler clears the flag.
bool TBaseVirtualTree::DoHeaderDragging(TColumnIndex Column) { bool allowed = true;
  OnHeaderDragging(Header(), Column, allowed);
  return allowed; }
void TBaseVirtualTree::DoHeaderDraw(gui::TCanvas* Canvas, TVirtualTreeColumn* Column, TRect R, bool Hover, bool Pressed, TVTDropMarkMode DropMark) { OnHeaderDraw(Header(), Canvas, Column, R, Hover, Pressed, DropMark); }
void TBaseVirtualTree::DoHeaderDrawQueryElements(THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements) { OnHeaderDrawQueryElements(Header(), PaintInfo, Elements); }
void TBaseVirtualTree::DoHeaderMouseDown(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y) { OnHeaderMouseDown(Header(), Button, Shift, X, Y); }
void TBaseVirtualTree::DoHeaderMouseMove(gui::TShiftState Shift, int X, int Y) { OnHeaderMouseMove(Header(), Shift, X, Y); }
void TBaseVirtualTree::DoHeaderMouseUp(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y) { OnHeaderMouseUp(Header(), Button, Shift, X, Y); }
gui::TClass TBaseVirtualTree::GetColumnClass() { return TVirtualTreeColumn::StaticClass(); }
gui::TClass TBaseVirtualTree::GetHeaderClass() { return TVTHeader::StaticClass(); }
// Negative values are special markers and bypass Map. Map can be called more than once for the
// same index, so it must give the same result each time.
void TBaseVirtualTree::RemapColumnIndexes(const std::function<TColumnIndex(TColumnIndex)>& Map) {
  const auto mapped = [&Map](TColumnIndex Value) { return Value >= 0 ? Map(Value) : Value; };
  // Runs before FEditColumn is overwritten, so the cancel still sees the old index. A column that
  // merely moves ends the edit too, not just one that disappears.
  if (FEditColumn >= 0 && mapped(FEditColumn) != FEditColumn &&
      (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending)))
    DoCancelEdit();
  FEditColumn = mapped(FEditColumn);
  FHotColumn = mapped(FHotColumn);
  FHeightTrackColumn = mapped(FHeightTrackColumn);
  // Only a focus that Map turns into NoColumn falls back to the main column. That index is taken
  // unmapped, so it must already be valid for the new columns; FollowLoadedColumns calls
  // ClampMainColumn first for this reason.
  const bool focusGone = FFocusedColumn >= 0 && mapped(FFocusedColumn) == NoColumn;
  FFocusedColumn = focusGone ? Header()->GetMainColumn() : mapped(FFocusedColumn);
  RemapHintColumn(Map);
}

void TBaseVirtualTree::MainColumnChanged() {
  DoCancelEdit();
  NotifyAccessible(win::EVENT_OBJECT_NAMECHANGE);
}

namespace {

// Every node record that exists, the hidden root excluded, parents before children.
template <class F>
void ForEachNodeRecord(PVirtualNode Root, F&& Visit) {
  // Walks by links instead of recursion, so deep trees cost no stack. With A (child A1) and B
  // under the root, the order is A, A1, B. Visit must leave the node linked, as its links are read
  // afterwards.
  for (PVirtualNode node = Root->FirstChild; node;) {
    Visit(node);
    if (node->FirstChild) {
      node = node->FirstChild;
      continue;
    }
    while (node != Root && !node->NextSibling) node = node->Parent;
    if (node == Root) break;
    node = node->NextSibling;
  }
}

}  // namespace

// Column may be NoColumn, as after a header load: the steps for the whole tree still run, and only
// the column's own repaint is skipped.
void TBaseVirtualTree::DoColumnResize(TColumnIndex Column) {
  if (IsLoading() || !HandleAllocated()) return;
  // Multi-line nodes wrap anew in the new width.
  ForEachNodeRecord(FRoot, [](PVirtualNode Node) {
    if (Node->Flags.Contains(nfMultiline)) Node->Flags.Exclude(nfHeightKnown);
  });
  RefreshHorizontalScrollBar(true);
  TVTHeader* header = Header();
  if (header->Columns()->ColumnIndexValid(Column)) {
    // A new width shifts whatever follows the column, so the area from its left edge to the
    // client's right edge is repainted, or the mirror image in right-to-left mode. With
    // toAutoSpanColumns the whole client area is repainted.
    TRect r = GetClientRect();
    if (!TreeOptionsObject()->AutoOptions().Contains(toAutoSpanColumns)) {
      const TVirtualTreeColumn* column = header->Columns()->ItemAt(Column);
      if (UseRightToLeftAlignment())
        r.right = column->ScrolledLeft() + column->Width() + ComputeRTLOffset(false);
      else
        r.left = column->ScrolledLeft();
    }
    InvalidateRect(Handle(), &r, FALSE);
    header->RepaintHeader(Column, true);
  }
  // During tracking the window is painted at once rather than when the message queue gets to it,
  // so the cells keep up with the mouse.
  if (header->States().Contains(hstColumnTracking) && !header->States().Contains(hstResizing)) UpdateWindow(Handle());
  if (!FStates.Contains(tsUpdating)) NotifyDesignerModified();
  if (!header->States().Contains(hstResizing)) OnColumnResize(header, Column);
  if (FStates.Contains(tsEditing)) UpdateEditBounds();
}

// Works from the control's outer size inwards. A positive border dimension widens the rectangle
// and a negative one narrows it, before border width and bevels are taken off.
void TBaseVirtualTree::UpdateHeaderRect() {
  TRect r = Rect(0, 0, Width(), Height());
  const TPoint border = GetBorderDimensions();
  r = Rect(r.left - border.x, r.top - border.y, r.right + border.x, r.bottom + border.y);
  int horizontal = BorderWidth(), vertical = BorderWidth();
  if (BevelKind() != bkNone) {
    // Inner and outer bevel each add BevelWidth: with both present and a width of 2, the inset
    // grows by 4.
    const int bevel = (BevelInner() != bvNone ? BevelWidth() : 0) + (BevelOuter() != bvNone ? BevelWidth() : 0);
    if (BevelEdges().Contains(beLeft)) horizontal += bevel;
    if (BevelEdges().Contains(beTop)) vertical += bevel;
  }
  r = Rect(r.left + horizontal, r.top + vertical, r.right - horizontal, r.bottom - vertical);
  // A hidden header keeps its position and width but gets zero height.
  if (!Header()->Options().Contains(hoVisible))
    r.bottom = r.top;
  else if (r.left > r.right)
    r = Rect(0, 0, 0, 0);
  else
    r.bottom = r.top + Header()->Height();
  FHeaderRect = r;
}

void TBaseVirtualTree::RefreshHorizontalScrollBar(bool DoRepaint) {
  TVTHeader* header = Header();
  FRangeX = header->HasColumns() ? header->Columns()->TotalVisibleWidth() : MaxRightExtent();
  // The range is already up to date here; during an update, only the scroll bar and offset are
  // left for a later call.
  if (FStates.Contains(tsUpdating)) return;
  const bool rightToLeft = UseRightToLeftAlignment();
  const int clientWidth = ClientWidth();
  // FOffsetX is zero or negative when scrolled, while the bar counts up from the left. With range
  // 1000, client width 400 and offset -150, the position is 150, or 450 in right-to-left mode.
  FEffectiveOffsetX = rightToLeft ? FRangeX + FOffsetX - clientWidth : -FOffsetX;
  int offsetX = FOffsetX;
  const TScrollStyle bars = FScrollBarOptions->ScrollBars();
  if (HandleAllocated() && (bars == ssHorizontal || bars == ssBoth)) {
    const bool alwaysVisible = FScrollBarOptions->AlwaysVisible();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), SB_HORZ, &info);
    const bool needed = clientWidth < FRangeX || alwaysVisible;
    DoShowScrollbar(SB_HORZ, needed);
    if (needed) {
      // SIF_DISABLENOSCROLL greys the bar out instead of removing it when there is nothing to
      // scroll.
      info.fMask = SIF_ALL | (alwaysVisible ? SIF_DISABLENOSCROLL : 0);
      info.nMin = 0;
      info.nMax = FRangeX;
      info.nPos = FEffectiveOffsetX;
      // Windows limits the position to nMax - nPage + 1, so the extra 1 makes the last position
      // exactly range minus client width: 1000 - 401 + 1 = 600.
      info.nPage = UINT(std::max(0, clientWidth + 1));
    } else {
      info.fMask = SIF_ALL;
      info.nMin = info.nMax = info.nPos = 0;
      info.nPage = 0;
    }
    SetScrollInfo(Handle(), SB_HORZ, &info, DoRepaint && needed);
    // Windows may have clamped the position, so it is read back and the offset derived from it. If
    // the range shrinks to 500 with client width 400, position 150 becomes 100 and the
    // left-to-right offset -100.
    info.fMask = SIF_POS;
    GetScrollInfo(Handle(), SB_HORZ, &info);
    FEffectiveOffsetX = info.nPos;
    offsetX = rightToLeft ? clientWidth + FEffectiveOffsetX - FRangeX : -FEffectiveOffsetX;
  } else if (HandleAllocated()) {
    DoShowScrollbar(SB_HORZ, false);
  }
  SetOffsetX(offsetX);
  // Computed again because SetOffsetX decides what FOffsetX finally holds.
  FEffectiveOffsetX = rightToLeft ? FRangeX + FOffsetX - clientWidth : -FOffsetX;
}

}  // namespace vt
