// Scrolling: the offsets and their one setter, the scroll bars, scrolling a node or a column
// into view, and the scroll, size, wheel and reading-order messages.
#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/ImageList.h"
#include "platform/win/user/Windows.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

bool HasBar(TScrollStyle Bars, TScrollStyle Bar) { return Bars == Bar || Bars == ssBoth; }

// Where the user drags the thumb of a bar to.
int TrackPosition(HWND Window, int Bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // The scroll message carries 16 bits of position; SIF_TRACKPOS returns the full 32, which a
  // range above 65535 needs.
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(Window, Bar, &info);
  return info.nTrackPos;
}

// Expands the collapsed ancestors of Node, the outermost first.
void ExpandAncestors(TBaseVirtualTree* Tree, PVirtualNode Node) {
  std::vector<PVirtualNode> collapsed;
  for (PVirtualNode p = Node->Parent; p && p != Tree->RootNode(); p = p->Parent)
    if (!p->Flags.Contains(nfExpanded)) collapsed.push_back(p);
  // Collected from the inside out and so walked backwards: a parent is open before its child is
  // toggled.
  for (auto it = collapsed.rbegin(); it != collapsed.rend(); ++it) Tree->ToggleNodeExpansion(*it);
}

}  // namespace

void TBaseVirtualTree::SetOffsetX(int Value) { DoSetOffsetXY({Value, FOffsetY}, sufAll); }
void TBaseVirtualTree::SetOffsetY(int Value) { DoSetOffsetXY({FOffsetX, Value}, sufAll); }

// Offsets run from 0 down to client size minus range: with 400 of 1000 pixels in view, -700
// becomes -600 and 50 becomes 0. Content smaller than the window stays at 0. Returns false when
// nothing moves, which also ends the round trip with RefreshVerticalScrollBar, whose last step
// calls back here through SetOffsetY.
bool TBaseVirtualTree::DoSetOffsetXY(TPoint Value, uint32_t Options, const TRect* ClipRect) {
  const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
  const bool rightToLeft = UseRightToLeftAlignment();
  const int x = std::min(0, std::max(int(Value.x), clientWidth - FRangeX));
  const int y = std::min(0, std::max(int(Value.y), clientHeight - RangeY()));
  // From right to left FOffsetX counts from the right end, so the pixels move the opposite way.
  const int deltaX = rightToLeft ? FOffsetX - x : x - FOffsetX;
  const int deltaY = y - FOffsetY;
  if (deltaX == 0 && deltaY == 0) return false;
  FOffsetX = x;
  FOffsetY = y;
  // The content pixels hidden on the left. From right to left, offset 0 shows the right end: range
  // 1000 and width 400 give 600.
  FEffectiveOffsetX = rightToLeft ? std::max(0, FRangeX + x - clientWidth) : -x;
  if (Application) Application->CancelHint();

  if (FUpdateCount == 0 && HandleAllocated()) {
    // A class-library drag's image must not scroll with the pixels under it.
    const bool dragImage = FStates.Contains(tsLibDragging);
    if (dragImage) ImageList_DragShowNolock(FALSE);
    if ((Options & sufMoveClientArea) && !FStates.Contains(tsToggling)) MoveClientArea(deltaX, deltaY, ClipRect);
    if (Options & sufUpdateFrame) {
      const bool repaintBars = Options & sufRepaintBars;
      const TScrollStyle bars = FScrollBarOptions->ScrollBars();
      if (deltaX != 0) {
        if ((Options & sufRepaintHeader) && Header()->Options().Contains(hoVisible)) Header()->RepaintHeader();
        if (!FStates.Contains(tsSizing) && HasBar(bars, ssHorizontal)) RefreshHorizontalScrollBar(repaintBars);
      }
      // The bar is left alone while the user holds its thumb, and during WMSize, which refreshes
      // the bars itself.
      if (deltaY != 0 && !FStates.Contains(tsSizing) && !FStates.Contains(tsThumbTracking)) {
        RefreshVerticalScrollBar(repaintBars);
        // The width of the rows in view decides the horizontal range when there are no columns.
        if (!Header()->HasColumns() && !FStates.Contains(tsDrawSelecting)) RefreshHorizontalScrollBar(repaintBars);
      }
    }
    if (dragImage) ImageList_DragShowNolock(TRUE);
  }

  // The cursor may now be over another node without having moved, so hot tracking is told here.
  if (HandleAllocated()) {
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint p = ScreenToClient(cursor);
    if (p.x >= 0 && p.y >= 0 && p.x < clientWidth && p.y < clientHeight) HandleHotTrack(p.x, p.y);
  }
  DoScroll(deltaX, deltaY);
  return true;
}

// Moves the pixels already shown; the system invalidates only the strip uncovered.
void TBaseVirtualTree::MoveClientArea(int DeltaX, int DeltaY, const TRect* ClipRect) {
  const HWND window = Handle();
  const bool bitmapBackground = TreeOptionsObject()->PaintOptions().Contains(toShowBackground) &&
                                dynamic_cast<TBitmap*>(FBackground->Graphic()) != nullptr;
  if (bitmapBackground) {
    // A picture behind the rows does not scroll with them: everything is painted again.
    int count = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++count;
    HDWP batch = BeginDeferWindowPos(count);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
      // The batch handle may change with each call, so the returned one must be kept.
      batch = DeferWindowPos(batch, child, nullptr, r.left + DeltaX, r.top + DeltaY, 0, 0,
                             SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    EndDeferWindowPos(batch);
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  const int fixedWidth = Header()->Columns()->FixedColumnsWidth();
  if (DeltaX != 0 && fixedWidth > 0) {
    // The fixed columns stay where they are; only the area right of them moves sideways.
    RECT r = ClientRect();
    r.left = fixedWidth;
    // Two scrolls, because the vertical one must also take the fixed columns along while the
    // horizontal one must not.
    ScrollWindow(window, DeltaX, 0, &r, &r);
    if (DeltaY != 0) ScrollWindow(window, 0, DeltaY, ClipRect, ClipRect);
    return;
  }
  ScrollWindow(window, DeltaX, DeltaY, ClipRect, ClipRect);
}

void TBaseVirtualTree::DoScroll(int DeltaX, int DeltaY) { OnScroll(this, DeltaX, DeltaY); }

void TBaseVirtualTree::DoShowScrollbar(int Bar, bool Show) {
  ShowScrollBar(Handle(), Bar, Show);
  OnShowScrollbar(this, Bar, Show);
}

void TBaseVirtualTree::RefreshScrollBars(bool DoRepaint) {
  if (!HandleAllocated()) return;
  // The vertical bar goes first: showing or hiding it changes the client width against which the
  // horizontal offset is limited.
  RefreshVerticalScrollBar(DoRepaint);
  RefreshHorizontalScrollBar(DoRepaint);
}

void TBaseVirtualTree::RefreshVerticalScrollBar(bool DoRepaint) {
  const int rangeY = RangeY();
  if (FStates.Contains(tsUpdating) || !HandleAllocated()) return;
  if (!HasBar(FScrollBarOptions->ScrollBars(), ssVertical)) {
    DoShowScrollbar(SB_VERT, false);
    SetOffsetY(FOffsetY);
    return;
  }
  const int clientHeight = ClientHeight();
  const bool alwaysVisible = FScrollBarOptions->AlwaysVisible();
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (clientHeight < rangeY || alwaysVisible) {
    DoShowScrollbar(SB_VERT, true);
    if (alwaysVisible) info.fMask |= SIF_DISABLENOSCROLL;
    info.nMax = rangeY;
    info.nPos = -FOffsetY;
    // The extra 1 makes the bar's last position match the lowest offset: with a range of 1000 and
    // a height of 400 it is 1000 - 401 + 1 = 600.
    info.nPage = UINT(std::max(0, ClientHeight() + 1));
    SetScrollInfo(Handle(), SB_VERT, &info, DoRepaint);
  } else {
    SetScrollInfo(Handle(), SB_VERT, &info, false);
    DoShowScrollbar(SB_VERT, false);
  }
  // The system may have limited the position, so the offset is taken back from the bar.
  SetOffsetY(-GetScrollPos(Handle(), SB_VERT));
}

// Returns true when an offset was set, even if limiting left it unchanged. Collapsed ancestors are
// opened first, since the display rectangle is needed for a node on show. With Center the node is
// moved even when it is already in view.
bool TBaseVirtualTree::ScrollNodeIntoView(PVirtualNode Node, bool Center, bool Horizontally) {
  if (!Node || Node == FRoot) return false;
  ExpandAncestors(this, Node);
  TVTHeader* header = Header();
  const TColumnIndex column =
      header->HasColumns() && header->Columns()->ColumnIndexValid(FFocusedColumn) ? FFocusedColumn : NoColumn;
  const bool textOnly = !TreeOptionsObject()->MiscOptions().Contains(toGridExtensions);
  const TRect r = GetNodeDisplayRect(Node, column, textOnly, false, false);
  const int clientHeight = ClientHeight();
  bool scrolled = false;
  if (r.top < 0) {
    SetOffsetY(FOffsetY - r.top + (Center ? clientHeight / 2 : 0));
    scrolled = true;
  } else if (r.bottom > clientHeight || Center) {
    // A bottom at 430 in a height of 400 with FOffsetY -200 gives -230. Centring puts the node's
    // lower edge at half height.
    int value = FOffsetY - r.bottom + (Center ? clientHeight / 2 : clientHeight);
    // Without columns a horizontal bar may appear for the wider rows now in view and cover the
    // last one: leave room for it.
    const bool barShown = GetWindowLongA(Handle(), GWL_STYLE) & WS_HSCROLL;
    if (!header->HasColumns() && HasBar(FScrollBarOptions->ScrollBars(), ssHorizontal) && !barShown &&
        ClientWidth() < FRangeX)
      value -= GetSystemMetrics(SM_CYHSCROLL);
    SetOffsetY(value);
    scrolled = true;
  }
  // The call stands on the left of the condition so that it runs even after a vertical scroll.
  if (Horizontally) scrolled = ScrollColumnIntoView(FFocusedColumn, Center) || scrolled;
  return scrolled;
}

// True for a valid column even when it is already in view, so the result does not tell whether
// anything moved.
bool TBaseVirtualTree::ScrollColumnIntoView(TColumnIndex Column, bool Center) {
  TVTHeader* header = Header();
  if (!header->HasColumns() || !header->Columns()->ColumnIndexValid(Column)) return false;
  const TVirtualTreeColumn* column = header->Columns()->ItemAt(Column);
  const int width = column->Width(), fixedWidth = header->Columns()->FixedColumnsWidth();
  const int clientWidth = ClientWidth();
  int left = column->ScrolledLeft();
  int effective;
  if (Center) {
    // Puts the column's middle in the middle of the area right of the fixed columns: left 500,
    // width 100, 100 fixed, client width 500 and no scrolling give 250, which moves the column's
    // middle from 550 to 300.
    effective = left + FEffectiveOffsetX + width / 2 - fixedWidth / 2 - clientWidth / 2;
  } else if (left + width > clientWidth) {
    effective = left + width + FEffectiveOffsetX - clientWidth;
  } else if (left < fixedWidth) {
    effective = FEffectiveOffsetX + left - fixedWidth;
  } else {
    effective = FEffectiveOffsetX;
  }
  if (effective == FEffectiveOffsetX) return true;
  // Turns the effective offset back into FOffsetX, the inverse of the formula in DoSetOffsetXY.
  SetOffsetX(UseRightToLeftAlignment() ? effective + clientWidth - FRangeX : -effective);
  return true;
}

void TBaseVirtualTree::SetTopNode(PVirtualNode Node) {
  if (!Node || Node == FRoot) return;
  ExpandAncestors(this, Node);
  const TRect r = GetNodeDisplayRect(Node, Header()->MainColumn(), true, false, false);
  SetOffsetY(FOffsetY - r.top);
}

void TBaseVirtualTree::WMVScroll(TMessage& Message) {
  Message.Result = 0;
  // Offsets are negative, so moving up adds and moving down subtracts. Values past either end,
  // such as the one for SB_BOTTOM, are limited by DoSetOffsetXY.
  int value = FOffsetY;
  const int step = FScrollBarOptions->VerticalIncrement(), page = ClientHeight();
  switch (Message.WParamLo()) {
    case SB_LINEUP: value += step; break;
    case SB_LINEDOWN: value -= step; break;
    case SB_PAGEUP: value += page; break;
    case SB_PAGEDOWN: value -= page; break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = -int(FRoot->TotalHeight); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      DoStateChange({tsThumbTracking});
      value = -TrackPosition(Handle(), SB_VERT);
      break;
    case SB_ENDSCROLL:
      // DoSetOffsetXY did not touch the bar during tracking, so it is brought up to date once the
      // flag is gone.
      DoStateChange({}, {tsThumbTracking});
      RefreshScrollBars(true);
      RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
      return;
    default: return;
  }
  SetOffsetY(value);
}

void TBaseVirtualTree::WMHScroll(TMessage& Message) {
  Message.Result = 0;
  const bool rightToLeft = UseRightToLeftAlignment();
  const int direction = rightToLeft ? -1 : 1;
  const int step = direction * FScrollBarOptions->HorizontalIncrement();
  const int page = direction * (ClientWidth() - Header()->Columns()->FixedColumnsWidth());
  int value = FOffsetX;
  switch (Message.WParamLo()) {
    case SB_LINELEFT: value += step; break;
    case SB_LINERIGHT: value -= step; break;
    case SB_PAGELEFT: value += page; break;
    case SB_PAGERIGHT: value -= page; break;
    case SB_LEFT: value = 0; break;
    case SB_RIGHT: value = -FRangeX; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      DoStateChange({tsThumbTracking});
      const int track = TrackPosition(Handle(), SB_HORZ);
      // The thumb counts from the left, as FEffectiveOffsetX does, and is converted the same way
      // as in ScrollColumnIntoView.
      value = rightToLeft ? ClientWidth() + track - FRangeX : -track;
      break;
    }
    case SB_ENDSCROLL:
      DoStateChange({}, {tsThumbTracking});
      RefreshHorizontalScrollBar(false);
      return;
    default: return;
  }
  SetOffsetX(value);
}

void TBaseVirtualTree::WMSize(TMessage& Message) {
  inherited::Dispatch(Message);
  if (!HandleAllocated() || FStates.Contains(tsSizing) || FStates.Contains(tsWindowCreating) || ClientHeight() <= 0)
    return;
  // Changing the bars can change the client size and send this message again; the flag makes that
  // inner call return early.
  DoStateChange({tsSizing});
  try {
    Header()->ApplyFixedAreaConstraints();
    Header()->DistributeSpring();
    RefreshScrollBars(true);
    if (FStates.Contains(tsEditing) && !Header()->HasColumns()) UpdateEditBounds();
  } catch (...) {
    // Left set, the flag would make the tree ignore later size changes.
    DoStateChange({}, {tsSizing});
    throw;
  }
  DoStateChange({}, {tsSizing});
}

void TBaseVirtualTree::CMMouseWheel(TMessage& Message) {
  StopWheelPanning();
  inherited::Dispatch(Message);
  if (Message.Result) return;
  Message.Result = 1;
  const TShiftState shift = KeysToShiftState(Message.WParamLo());
  // The high word is signed, 120 to a notch; a fine-grained wheel sends less, so the fraction is
  // kept.
  const double notches = int16_t(Message.WParamHi()) / 120.0;
  const int lines = Mouse ? Mouse->WheelScrollLines() : 3;
  const int clientHeight = ClientHeight();
  if (clientHeight >= RangeY() || shift.Contains(ssShift)) {
    const TVirtualTreeColumns* columns = Header()->Columns();
    const double step = shift.Contains(ssCtrl) ? (ClientWidth() - columns->FixedColumnsWidth()) * notches
                                                : double(columns->ScrollStepWidth()) * lines * notches;
    SetOffsetX(FOffsetX + (UseRightToLeftAlignment() ? -1 : 1) * int(step));
    return;
  }
  // A line count of -1 is the system setting for a page per notch. Otherwise one notch down with 3
  // lines and a node height of 18 moves by -54.
  const double step = shift.Contains(ssCtrl) || lines == -1 ? clientHeight * notches
                                                              : lines * notches * double(FDefaultNodeHeight);
  SetOffsetY(FOffsetY + int(step));
}

void TBaseVirtualTree::CMBiDiModeChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  const bool rightToLeft = UseRightToLeftAlignment();
  // FOffsetX is kept and the hidden left part worked out anew, because its meaning depends on the
  // direction.
  FEffectiveOffsetX = std::max(0, rightToLeft ? FRangeX + FOffsetX - ClientWidth() : -FOffsetX);
  if (TreeOptionsObject()->AutoOptions().Contains(toAutoBidiColumnOrdering))
    Header()->Columns()->ReorderByDirection(rightToLeft);
  Header()->RepaintHeader();
}

void TBaseVirtualTree::ScrollIntoViewFocused() {
  // Without a focused node this does nothing, as ScrollNodeIntoView turns null away.
  ScrollNodeIntoView(FFocusedNode, TreeOptionsObject()->SelectionOptions().Contains(toCenterScrollIntoView));
}

}  // namespace vt
