// Painting: the row-by-row pipeline, erasing, cell selection, the focus and selection
// rectangles, the free area below the last node, the paint events and the paint messages.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "tree/core/AlphaBlend.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeGlobals.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// In C++ the remainder takes the sign of the dividend, so -3 % 2 is -1; adding 2 and reducing
// again gives 1. Offsets on either side of zero thus map to 0 or 1, which is what a brush origin
// for a two pixel pattern needs.
int Mod2(int Value) { return ((Value % 2) + 2) % 2; }

// Clips the canvas to R (logical coordinates of the canvas).
void ClipCanvasToRect(TCanvas* Canvas, TRect R) {
  HDC dc = Canvas->Handle();
  // Clip regions are in device units, while the row bitmap's window origin is moved to the painted
  // window's left edge. With an origin of 100, a cell starting at 120 has to clip at pixel 20.
  LPtoDP(dc, reinterpret_cast<POINT*>(&R), 2);
  HRGN region = CreateRectRgnIndirect(&R);
  // The device context keeps a copy of the region, so the handle can be deleted right after this
  // call.
  SelectClipRgn(dc, region);
  DeleteObject(region);
}

// Images are packed towards the content, 2 pixels apart, in the order check, state, normal.
void PlaceCellImage(TCustomImageList* List, bool RightToLeft, TVTImageInfo& Slot, TRect& R, int VAlign) {
  // A null list counts as zero wide and zero high, yet the content still gives up the 2 pixel gap.
  const int width = List ? List->Width() : 0, height = List ? List->Height() : 0;
  if (RightToLeft) {
    // With R.right at 200 and a 16 pixel image, the image starts at 184 and the content now ends
    // at 182.
    Slot.Left = R.right - width;
    R.right -= width + 2;
  } else {
    Slot.Left = R.left;
    R.left += width + 2;
  }
  // VAlign is the vertical centre of the images, measured from the top of the row. A centre of 10
  // and a 16 pixel image in a rectangle starting at 0 put the image's top at 2.
  Slot.Top = VAlign + R.top - height / 2;
}

// PaintCell first places the images as if there were no indent and then moves them and the content
// edge together. That way the indent is applied once, after the space for the images has been
// taken.
void ShiftCellByIndent(TVTPaintInfo& PaintInfo, int Offset, bool RightToLeft) {
  const int by = RightToLeft ? -Offset : Offset;
  (RightToLeft ? PaintInfo.ContentRect.right : PaintInfo.ContentRect.left) += by;
  for (int slot : {ImageSlot, StateImageSlot, CheckImageSlot}) PaintInfo.ImageSlots[size_t(slot)].Left += by;
}

// A rounded rectangle in the canvas's current brush and pen.
void DrawSelectionShape(TCanvas* Canvas, const TRect& R, int Radius) {
  Canvas->RoundRect(R.left, R.top, R.right, R.bottom, Radius, Radius);
}

// DrawFocusRect with white text and black background colour, as the dotted frame expects.
void DrawFocusFrame(TCanvas* Canvas, const TRect& R) {
  HDC dc = Canvas->Handle();
  // The previous colours are kept and put back below, so that text drawn later on this device
  // context does not come out white on black.
  const COLORREF text = SetTextColor(dc, RGB(255, 255, 255)), back = SetBkColor(dc, 0);
  DrawFocusRect(dc, &R);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
}

// Leaves tsPainting however the pass ends.
struct TPaintingGuard {
  // Runs from a destructor, which is noexcept by default, so an exception that escapes from it
  // would end the program.
  std::function<void()> Leave;
  ~TPaintingGuard() { Leave(); }
};

}  // namespace

// What one pass of PaintTreeArea keeps from row to row.
struct TBaseVirtualTree::TTreeAreaPaint {
  TCanvas* TargetCanvas;
  // The part of the virtual tree area to paint; Target is the point on the target canvas where its
  // top left corner lands.
  TRect Window;
  TPoint Target;
  TVTCellPaintOptions PaintOptions;
  TVTPaintOptions Paint;  // the tree's, as they were when the pass began
  TBitmap RowBitmap{};    // every row is painted here first
  TCanvas* Row = nullptr;
  int WindowWidth = 0;
  // The draw selection, moved up by each row painted so that it stays in row coordinates.
  TRect SelectionRect{};
  bool SelectionShown = false;
  TRect RowRect{};  // the whole row, as wide as the client or the virtual area
  bool UseBackground = false, HasImages = false, HasStateImages = false, HasColumns = false;
  TVirtualTreeColumns* Columns = nullptr;
  TVTCellPaintOptions BaseOptions{};  // PaintOptions less what the tree hides
  int NodeTop = 0;                    // of the next row, in the virtual area
  TRect TargetRect{};                 // the current row on the target
  // The first line below the painted area. Rows stop once TargetRect.top reaches it, and whatever
  // lies between the two after the last row is free area.
  int TargetBottom = 0;
  // Set by the first column cell placed in the pass. PaintFreeArea starts from it and looks for a
  // start column itself when no row has set one.
  TColumnIndex FirstPaintedColumn = InvalidColumn;
  int ButtonWidth = 0;
  TColumnIndex MainColumn = NoColumn;
  // One record is reused for the rows and cells of the pass, so whatever a cell changes in it must
  // be set again before the next cell relies on it.
  TVTPaintInfo Info{};
};

// One node's row: its tree lines and where its button and images go.
struct TBaseVirtualTree::TRowLayout {
  TLineImage LineImage;
  // ButtonTop and VAlign count from the top of the row; they are filled in by
  // ComputeVerticalAlignment when the row is really painted, the other values by LayoutAreaRow.
  int Level = 0, SelectedLevel = 0, Height = 0, ButtonLeft = 0, VAlign = 0, ButtonTop = 0;
};

// --- Events ---

void TBaseVirtualTree::DoAfterCellPaint(TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TRect CellRect) {
  OnAfterCellPaint(this, Canvas, Node, Column, CellRect);
}
void TBaseVirtualTree::DoAfterItemErase(TCanvas* Canvas, PVirtualNode Node, TRect ItemRect) {
  OnAfterItemErase(this, Canvas, Node, ItemRect);
}
void TBaseVirtualTree::DoAfterItemPaint(TCanvas* Canvas, PVirtualNode Node, TRect ItemRect) {
  OnAfterItemPaint(this, Canvas, Node, ItemRect);
}
void TBaseVirtualTree::DoAfterPaint(TCanvas* Canvas) { OnAfterPaint(this, Canvas); }
void TBaseVirtualTree::DoBeforeItemErase(TCanvas* Canvas, PVirtualNode Node, TRect ItemRect, TColor& Color,
                                         TItemEraseAction& EraseAction) {
  OnBeforeItemErase(this, Canvas, Node, ItemRect, Color, EraseAction);
}
bool TBaseVirtualTree::DoBeforeItemPaint(TCanvas* Canvas, PVirtualNode Node, TRect ItemRect) {
  // Stays false without a handler, so the tree paints the row itself. A handler that sets it to
  // true makes PaintRowBitmap skip the background, the cells, the after-paint event and the drop
  // mark, but not the draw selection or the copy to the target.
  bool customDraw = false;
  OnBeforeItemPaint(this, Canvas, Node, ItemRect, customDraw);
  return customDraw;
}
void TBaseVirtualTree::DoBeforePaint(TCanvas* Canvas) { OnBeforePaint(this, Canvas); }
bool TBaseVirtualTree::DoPaintBackground(TCanvas* Canvas, TRect R) {
  // When a handler sets this to true, PaintFreeArea leaves out its own background and column
  // colours but still adds the draw selection and copies the bitmap.
  bool handled = false;
  OnPaintBackground(this, Canvas, R, handled);
  return handled;
}
void TBaseVirtualTree::DoPaintNode(TVTPaintInfo&) {}
// With a width of 0, PaintCellSelection shrinks a left aligned shape to an empty rectangle and
// fills nothing, unless full row selection or the grid extensions make it use the whole cell.
int TBaseVirtualTree::DoGetNodeWidth(PVirtualNode, TColumnIndex, TCanvas*) { return 0; }

void TBaseVirtualTree::DoBeforeCellPaint(TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column,
                                         TVTCellPaintMode CellPaintMode, TRect CellRect, TRect& ContentRect) {
  // Without a handler ContentRect keeps the caller's value, and the redraw switching below is
  // spared.
  if (!OnBeforeCellPaint) return;
  // Asking for the margin must not show in the window: redrawing is off around the handler and
  // what was invalid before is invalid again afterwards.
  const bool quiet = CellPaintMode == cpmGetContentMargin && HandleAllocated() && IsWindowVisible(Handle()) &&
                     FUpdateCount == 0;
  RECT invalid{};
  if (quiet) {
    // FALSE asks for the rectangle without sending an erase message. It is read before redrawing
    // goes off, because it is the area to invalidate again at the end.
    GetUpdateRect(Handle(), &invalid, FALSE);
    SendMessageA(Handle(), WM_SETREDRAW, 0, 0);
  }
  try {
    OnBeforeCellPaint(this, Canvas, Node, Column, CellPaintMode, CellRect, ContentRect);
  } catch (...) {
    // Redrawing has to be turned on again before the exception travels on, or the window would
    // stop updating.
    if (quiet) SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
    throw;
  }
  if (quiet) {
    SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
    if (!IsRectEmpty(&invalid)) InvalidateRect(Handle(), &invalid, FALSE);
  }
}

TPoint TBaseVirtualTree::DoGetCellContentMargin(PVirtualNode Node, TColumnIndex Column, TCellMarginSide Side,
                                                TCanvas* Canvas) {
  // Margins come solely from the cell paint event, so without a handler they are zero and no
  // display rectangle is needed.
  if (!OnBeforeCellPaint) return {0, 0};
  const TRect cell = GetNodeDisplayRect(Node, Column, false, false, true);
  TRect content = cell;
  // The margin is found by letting the handler shrink a copy of the cell and measuring the
  // difference. For a cell from 0 to 100 whose content becomes 4 to 97, the left margin is 4, the
  // right one 3, and cmsAll answers 7.
  DoBeforeCellPaint(Canvas ? Canvas : this->Canvas(), Node, Column, cpmGetContentMargin, cell, content);
  switch (Side) {
    case cmsTopLeft: return {content.left - cell.left, content.top - cell.top};
    case cmsBottomRight: return {cell.right - content.right, cell.bottom - content.bottom};
    // Leaves the switch for the sum of both sides at the end.
    case cmsAll: break;
  }
  return {cell.right - content.right + content.left - cell.left, cell.bottom - content.bottom + content.top - cell.top};
}

void TBaseVirtualTree::AdjustPaintCellRect(TVTPaintInfo& PaintInfo, TColumnIndex& NextNonEmpty) {
  // A negative column, as used when the tree has no columns, has no successor. The value set here
  // is what PaintRowCell answers, so it decides which cell PaintRowCells paints next.
  NextNonEmpty = PaintInfo.Column < 0 ? InvalidColumn : Header()->Columns()->NextVisibleColumn(PaintInfo.Column);
}

// --- The canvas font hook ---

void TBaseVirtualTree::HookCanvasFontChange(TCanvas* Canvas) {
  // Hooking twice would save the tree's own handler as the old one, and CanvasFontChanged would
  // then call itself without end.
  if (FFontHooked) return;
  FOldFontChange = Canvas->Font()->OnChange;
  Canvas->Font()->OnChange = Bind(this, &TBaseVirtualTree::CanvasFontChanged);
  FFontHooked = true;
}

void TBaseVirtualTree::UnhookCanvasFontChange(TCanvas* Canvas) {
  if (!FFontHooked) return;
  // The canvas must be the one that was hooked, because the saved handler is written back to this
  // canvas's font.
  Canvas->Font()->OnChange = FOldFontChange;
  FOldFontChange = {};
  FFontHooked = false;
}

void TBaseVirtualTree::CanvasFontChanged(TObject* Sender) {
  // The change is recorded before the earlier handler runs, so it is noted even if that handler
  // throws.
  FFontChanged = true;
  if (FOldFontChange) FOldFontChange(Sender);
}

// --- The pipeline ---

bool TBaseVirtualTree::ExplorerThemeActive() const {
  return TreeGlobals().IsWinVistaOrAbove && FStates.Contains(tsUseThemes) &&
         TreeOptionsObject()->PaintOptions().Contains(toUseExplorerTheme);
}

int TBaseVirtualTree::RangeY() const {
  // The root's total height includes its own node height, which takes up no room in the tree and
  // is subtracted. The casts make the arithmetic signed: 1000 less 20 plus a bottom space of 50
  // gives 1030.
  return int(FRoot->TotalHeight) - int(FRoot->NodeHeight) + int(FBottomSpace);
}

void TBaseVirtualTree::ComputeVerticalAlignment(PVirtualNode Node, bool HasImages, bool HasStateImages, int& VAlign,
                                                int& ButtonTop) {
  const int height = int(GetNodeHeight(Node));
  // The first button image stands for the button height in each row, whichever image is drawn
  // later.
  const int buttonHeight = FButtons[0]->Height();
  switch (FNodeAlignment) {
    case naFromBottom: VAlign = height - Node->Align; break;
    case naFromTop: VAlign = Node->Align; break;
    case naProportional:
      if (HasImages || HasStateImages) {
        // Normal images decide the height when both kinds are present; state images count only
        // without them.
        const int imageHeight = HasImages ? FImages->Height() : FStateImages->Height();
        // Align is a percentage of the free height, and half the image is added to get its centre.
        // In a 30 pixel row with a 16 pixel image, 0 gives 8 (flush with the top), 50 gives 7 + 8
        // = 15, and 100 gives 14 + 8 = 22 (flush with the bottom).
        VAlign = MulDiv(height - imageHeight, Node->Align, 100) + imageHeight / 2;
      } else if (TreeOptionsObject()->PaintOptions().Contains(toShowButtons)) {
        VAlign = MulDiv(height - buttonHeight, Node->Align, 100) + buttonHeight / 2;
      } else {
        // With neither images nor buttons there is nothing to keep inside the row, so the centre
        // is a plain percentage of the node's height.
        VAlign = MulDiv(Node->NodeHeight, Node->Align, 100);
      }
      break;
  }
  // The button shares the images' centre: a centre of 15 and a 9 pixel button give a top of 11.
  ButtonTop = VAlign - buttonHeight / 2;
}

void TBaseVirtualTree::PaintTreeArea(TCanvas* TargetCanvas, TRect Window, TPoint Target,
                                     TVTCellPaintOptions PaintOptions, TPixelFormat PixelFormat) {
  TCallScope call(*this);
  // Handlers run during a pass and can lead back here; a nested call returns without painting
  // anything, so the outer pass keeps its state.
  if (FStates.Contains(tsPainting)) return;
  TTreeAreaPaint area{TargetCanvas, Window, Target, PaintOptions, TreeOptionsObject()->PaintOptions()};
  area.RowBitmap.SetPixelFormat(RowBitmapFormat(area.Paint, PixelFormat));
  area.Row = area.RowBitmap.Canvas();
  area.Row->Lock();
  // Built before tsPainting is set, so the lock is given back even if the state change or a
  // handler throws; that is why the state is tested before it is removed. Declared after the area,
  // it is also destroyed first, while the row canvas still exists.
  TPaintingGuard guard{[&] {
    area.Row->Unlock();
    if (FStates.Contains(tsPainting)) DoStateChange({}, {tsPainting});
  }};
  DoStateChange({tsPainting});
  DoBeforePaint(TargetCanvas);

  PrepareTreeAreaPaint(area);
  // The next node is looked up only after the row is painted and the node is known to be still in
  // the tree, since handlers called for the row may have removed it.
  for (PVirtualNode node = FirstNodeInArea(area); node; node = GetNextVisibleNode(node, true))
    if (!PaintAreaRow(area, node) || IsRemoved(node)) break;  // a removal repaints the window
  if (area.TargetRect.top < area.TargetBottom)
    PaintFreeArea(TargetCanvas, Window, Target, area.TargetRect.top, area.TargetBottom, PaintOptions,
                  area.UseBackground, area.FirstPaintedColumn);
  DoAfterPaint(TargetCanvas);
}

// Blended selections need the row bitmap's alpha channel.
TPixelFormat TBaseVirtualTree::RowBitmapFormat(TVTPaintOptions Paint, TPixelFormat Requested) const {
  const bool blending = ProcessorHasMMX() && (FDrawSelectionMode == smBlendedRectangle ||
                                              FStates.Contains(tsUseThemes) || Paint.Contains(toUseBlendedSelection));
  return blending ? pf32bit : Requested;
}

void TBaseVirtualTree::PrepareTreeAreaPaint(TTreeAreaPaint& Area) {
  const TVTPaintOptions paint = Area.Paint;
  Area.WindowWidth = RectWidth(Area.Window);
  // Starting at height 0 makes the first row of any real height differ from the bitmap, and
  // PaintRowBitmap then sets the size and the window origin.
  Area.RowBitmap.SetSize(Area.WindowWidth, 0);
  // The row bitmap gets the target's mapping mode so that both canvases measure in the same units
  // when rows are copied.
  SetMapMode(Area.Row->Handle(), GetMapMode(Area.TargetCanvas->Handle()));

  if (FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting)) {
    Area.SelectionRect = DrawSelectionRect();
    Area.SelectionShown = !IsRectEmpty(&Area.SelectionRect);
  }
  // A row reaches at least across the client: with a client width of 500 and a range of 300 it is
  // 500 wide.
  Area.RowRect = {0, 0, std::max(ClientWidth(), FRangeX), 0};
  // A picture is used only if the option is on, it is a bitmap with content and the caller asked
  // for the background. Otherwise rows and free area are filled with colours.
  Area.UseBackground = paint.Contains(toShowBackground) && dynamic_cast<TBitmap*>(FBackground->Graphic()) &&
                       !FBackground->Graphic()->GetEmpty() && Area.PaintOptions.Contains(cpoBackground);
  Area.HasImages = FImages != nullptr;
  Area.HasStateImages = FStateImages != nullptr;
  Area.Columns = Header()->Columns();
  Area.HasColumns = Area.Columns->Count() > 0;

  // Cells start from this reduced set, while PaintOptions stays unchanged for the tests on
  // cpoSelectedOnly and cpoMainColumnOnly.
  Area.BaseOptions = Area.PaintOptions;
  if (paint.Contains(toAlwaysHideSelection) || (!Focused() && paint.Contains(toHideSelection)))
    Area.BaseOptions.Exclude(cpoSelection);
  if (paint.Contains(toHideFocusRect)) Area.BaseOptions.Exclude(cpoFocusRect);
}

// The node at the window's top; the rows and the draw selection are placed from its top.
PVirtualNode TBaseVirtualTree::FirstNodeInArea(TTreeAreaPaint& Area) {
  const TRect& window = Area.Window;
  PVirtualNode node = NodeAtPointWithTop(0, window.top, false, Area.NodeTop);
  // Without a node the window's own top is used. TargetRect.top then equals Target.y, and the
  // whole target is painted as free area.
  if (!node) Area.NodeTop = window.top;
  // From here on the draw selection is relative to the top of the first row, and PaintAreaRow
  // keeps it in step.
  if (Area.SelectionShown) Area.SelectionRect = RectOffset(Area.SelectionRect, 0, -Area.NodeTop);
  // The first node may begin above the window. With the node at 40, the window at 50 and a target
  // of 0 the row goes to -10, and its upper ten lines fall outside the target.
  const int top = Area.Target.y + Area.NodeTop - window.top;
  Area.TargetRect = {Area.Target.x, top, Area.Target.x + Area.WindowWidth, top};
  Area.TargetBottom = Area.Target.y + RectHeight(window);
  Area.ButtonWidth = FButtons[0]->Width();
  Area.MainColumn = Header()->GetMainColumn();
  Area.Info.TargetCanvas = Area.Row;
  return node;
}

bool TBaseVirtualTree::PaintAreaRow(TTreeAreaPaint& Area, PVirtualNode Node) {
  // Rows that are not painted are laid out as well, because this step also advances NodeTop and
  // gives the height by which the target moves down.
  TRowLayout row = LayoutAreaRow(Area, Node);
  // With cpoSelectedOnly, a row without a selected level is left blank but keeps its space.
  if (row.SelectedLevel > 0 || !Area.PaintOptions.Contains(cpoSelectedOnly)) PaintRowBitmap(Area, Node, row);
  Area.TargetRect.top += row.Height;
  if (Area.TargetRect.top >= Area.TargetBottom) return false;
  if (Area.SelectionShown) Area.SelectionRect = RectOffset(Area.SelectionRect, 0, -row.Height);
  return true;
}

TBaseVirtualTree::TRowLayout TBaseVirtualTree::LayoutAreaRow(TTreeAreaPaint& Area, PVirtualNode Node) {
  const TVTPaintOptions paint = Area.Paint;
  TRowLayout row;
  // Halves round to even: an indent of 18 and a button of 9 put the button at 4.
  row.ButtonLeft = int(std::lrint((int(FIndent) - Area.ButtonWidth) / 2.0));
  // The line image has one entry for each level, so its size gives the node's depth in the next
  // step; the return value is the count of selected levels.
  row.SelectedLevel = BuildLineImage(Node, row.LineImage);
  row.Level = int(row.LineImage.size());
  // With an indent of 18 and a base of 4, a node on level 3 has its button at 4 + 2 * 18 = 40.
  // With a fixed indent the button stays at the base.
  if (!paint.Contains(toFixedIndent)) row.ButtonLeft += (row.Level - 1) * int(FIndent);
  // Initialised before the selection flag and the height are read below.
  if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
  if (Node->Flags.Contains(nfSelected) && !paint.Contains(toChildrenAbove)) ++row.SelectedLevel;
  MeasureNodeHeight(Canvas(), Node);
  row.Height = int(Node->NodeHeight);
  Area.Info.Node = Node;
  // Taken before NodeTop advances, so it is the parity of this row's own position. Dotted lines
  // therefore join across rows of odd height: a second row that starts at 17 gets a vertical
  // origin of 1.
  Area.Info.PatternOrigin = {Mod2(Area.Window.left), Mod2(Area.NodeTop)};
  Area.NodeTop += row.Height;
  Area.TargetRect.bottom = Area.TargetRect.top + row.Height;
  return row;
}

// The row painted into the row bitmap, then copied to the target.
void TBaseVirtualTree::PaintRowBitmap(TTreeAreaPaint& Area, PVirtualNode Node, TRowLayout& Row) {
  TCanvas* canvas = Area.Row;
  // Bitmap size, window origin and RowRect stay valid for following rows of the same height, so
  // they are set only when the height changes.
  if (Area.RowBitmap.GetHeight() != Row.Height) {
    Area.RowBitmap.SetHeight(0);
    Area.RowBitmap.SetHeight(Row.Height);
    // With this origin cells can be drawn at their positions in the virtual area. For a window
    // starting at 100, x = 120 lands on pixel 20 of the bitmap.
    SetWindowOrgEx(canvas->Handle(), Area.Window.left, 0, nullptr);
    Area.RowRect.bottom = Row.Height;
  }
  SetBrushOrgEx(canvas->Handle(), Area.Info.PatternOrigin.x, Area.Info.PatternOrigin.y, nullptr);
  ComputeVerticalAlignment(Node, Area.HasImages, Area.HasStateImages, Row.VAlign, Row.ButtonTop);
  if (!DoBeforeItemPaint(canvas, Node, Area.RowRect)) PaintRowItem(Area, Node, Row);
  if (Area.SelectionShown)
    PaintSelectionRectangle(canvas, Area.Window.left, Area.SelectionRect, {0, 0, Area.WindowWidth, Row.Height});
  // The source position is in the row bitmap's logical coordinates, so its left is Window.left and
  // not 0; that is where pixel 0 lies.
  BitBlt(Area.TargetCanvas->Handle(), Area.TargetRect.left, Area.TargetRect.top, Area.WindowWidth, Row.Height,
         canvas->Handle(), Area.Window.left, 0, SRCCOPY);
}

// What the application did not draw itself: background, cells, drop mark.
void TBaseVirtualTree::PaintRowItem(TTreeAreaPaint& Area, PVirtualNode Node, const TRowLayout& Row) {
  TVTPaintInfo& info = Area.Info;
  const TRect& target = Area.TargetRect;
  // Used for the erase step; ChooseRowCellOptions sets the options again for each cell.
  info.Options = Area.BaseOptions;
  // The rectangle carries the row's place on the target. As it is passed as relative, it is moved
  // to the top of the bitmap, and its old top serves to position a background picture.
  EraseNodeBackground(info, Area.UseBackground, {Area.Window.left, target.top, Area.Window.right, target.bottom},
                      true);
  PaintRowCells(Area, Node, Row);
  DoAfterItemPaint(Area.Row, Node, Area.RowRect);
  // The options are by now those of the last cell, but the choice per cell removes just the
  // selection and the column colour, so cpoDropMark still has the caller's value.
  if (Node == FDropTargetNode && Area.Paint.Contains(toShowDropmark) && info.Options.Contains(cpoDropMark))
    PaintDropMark(Area.Row, Area.RowRect);
}

// The visible columns from the first up to the window's right edge; without columns, one cell
// as wide as the row.
void TBaseVirtualTree::PaintRowCells(TTreeAreaPaint& Area, PVirtualNode Node, const TRowLayout& Row) {
  TVTPaintInfo& info = Area.Info;
  TColumnIndex column = Area.HasColumns ? Area.Columns->FirstVisibleColumn() : NoColumn;
  // Without columns this is the final cell; with columns PlaceRowCell replaces the left and right
  // edges.
  info.CellRect = {Area.RowRect.left, 0, Area.RowRect.right, Row.Height};
  // The first condition lets the body run once for a tree without columns; the break after
  // painting then ends the loop.
  while (!Area.HasColumns || column >= 0) {
    TVirtualTreeColumn* item = Area.HasColumns ? Area.Columns->ItemAt(column) : nullptr;
    PlaceRowCell(Area, column, item, Row.Height);
    // Visible columns run from left to right, so the first one that starts at or beyond the right
    // edge ends the row.
    if (info.CellRect.left >= Area.Window.right) break;
    ChooseRowCellOptions(Area, Node, column, item);
    const TColumnIndex next = PaintRowCell(Area, column, item, Row);
    if (!Area.HasColumns) break;
    // PaintCell clips to its cell when there are columns. The clip is dropped before the loop can
    // end, so that the next cell, the after-paint event and the copy reach the whole row.
    SelectClipRgn(Area.Row->Handle(), nullptr);
    if (next < 0) break;
    column = next;
  }
}

// The cell's column, bounds, reading direction and alignment in the paint info.
void TBaseVirtualTree::PlaceRowCell(TTreeAreaPaint& Area, TColumnIndex Column, const TVirtualTreeColumn* Item,
                                    int Height) {
  TVTPaintInfo& info = Area.Info;
  info.Column = Column;
  if (Item) {
    if (Area.FirstPaintedColumn == InvalidColumn) Area.FirstPaintedColumn = Column;
    info.Position = Item->Position();
    Item->AbsoluteBounds(info.CellRect.left, info.CellRect.right);
    info.CellRect.top = 0;
    info.CellRect.bottom = Height;
    info.BiDi = Item->BiDiMode();
    info.TextAlignment = Item->Alignment();
  } else {
    info.Position = 0;
    info.BiDi = BiDiMode();
    info.TextAlignment = FAlignment;
  }
}

// The cell's paint options: no selection under the editor, no column colour where the
// selection or the tree's colour covers the cell. Right-to-left cells mirror the alignment.
void TBaseVirtualTree::ChooseRowCellOptions(TTreeAreaPaint& Area, PVirtualNode Node, TColumnIndex Column,
                                            const TVirtualTreeColumn* Item) {
  TVTPaintInfo& info = Area.Info;
  // Starts afresh from the common options, so that what is excluded for one cell does not carry
  // over to the next.
  info.Options = Area.BaseOptions;
  const bool editing =
      FStates.Contains(tsEditing) && Node == FFocusedNode && (!Area.HasColumns || Column == FEditColumn);
  if (editing) info.Options.Exclude(cpoSelection);
  // Without columns the column colour has to go, since PaintCellSelection would otherwise look up
  // a column by a negative index.
  if (!Area.HasColumns ||
      (Node->Flags.Contains(nfSelected) && TreeOptionsObject()->SelectionOptions().Contains(toFullRowSelect) &&
       info.Options.Contains(cpoSelection)) ||
      (Item && Item->Options().Contains(coParentColor)))
    info.Options.Exclude(cpoColumnColor);
  if (info.BiDi != bdLeftToRight) {
    if (info.TextAlignment == taLeftJustify) info.TextAlignment = taRightJustify;
    else if (info.TextAlignment == taRightJustify) info.TextAlignment = taLeftJustify;
  }
}

// Paints the cell unless it is hidden or left of the window; answers the column painted next.
TColumnIndex TBaseVirtualTree::PaintRowCell(TTreeAreaPaint& Area, TColumnIndex Column, const TVirtualTreeColumn* Item,
                                            const TRowLayout& Row) {
  TVTPaintInfo& info = Area.Info;
  // A skipped cell still answers its successor, so the row goes on with the next visible column.
  if ((Item && !Item->Options().Contains(coVisible)) ||
      (Area.PaintOptions.Contains(cpoMainColumnOnly) && Column != Area.MainColumn))
    return Area.Columns->NextVisibleColumn(Column);
  TColumnIndex next = InvalidColumn;
  AdjustPaintCellRect(info, next);
  // The right edge is exclusive: a cell ending at 100 has no pixel in a window starting at 100 and
  // is not painted.
  if (info.CellRect.right > Area.Window.left)
    PaintCell(info, Row.LineImage, Row.Level, Row.VAlign, Row.ButtonTop, Row.ButtonLeft, Area.Window,
              Area.WindowWidth);
  return next;
}

void TBaseVirtualTree::PaintCell(TVTPaintInfo& PaintInfo, const TLineImage& LineImage, int Level, int VAlign,
                                 int ButtonTop, int ButtonLeft, TRect Window, int RowBitmapWidth) {
  TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTPaintOptions paint = options->PaintOptions();
  TCanvas* canvas = PaintInfo.TargetCanvas;
  PVirtualNode node = PaintInfo.Node;
  const bool hasColumns = Header()->Columns()->Count() > 0;
  const bool isMain = PaintInfo.Column == Header()->GetMainColumn();
  const bool rightToLeft = PaintInfo.BiDi != bdLeftToRight;
  // With a fixed indent each node counts as being on one level, whatever its depth.
  const int indentLevels = paint.Contains(toFixedIndent) ? 1 : Level;

  // Text takes a background only where a step below (or a handler) makes the brush solid.
  canvas->Brush()->SetStyle(bsClear);
  PaintInfo.ContentWidth = DoGetNodeWidth(node, PaintInfo.Column, canvas);
  PaintInfo.ContentRect = PaintInfo.CellRect;
  (rightToLeft ? PaintInfo.ContentRect.right : PaintInfo.ContentRect.left) += rightToLeft ? -FMargin : FMargin;
  // The paint info is shared between cells, so images of the previous cell must be cleared here or
  // they would show up again.
  for (TVTImageInfo& slot : PaintInfo.ImageSlots) slot = TVTImageInfo{};
  if (FCheckImages && options->MiscOptions().Contains(toCheckSupport) && isMain) {
    TVTImageInfo& slot = PaintInfo.ImageSlots[CheckImageSlot];
    slot.Index = GetCheckImage(node);
    slot.ImageList = FCheckImages;
    // A negative index means no image: it takes no room, and the painting steps further down skip
    // it.
    if (slot.Index >= 0) PlaceCellImage(FCheckImages, rightToLeft, slot, PaintInfo.ContentRect, VAlign);
  }
  if (FStateImages) {
    FillImageInfo(PaintInfo, ikState, FStateImages, StateImageSlot);
    TVTImageInfo& slot = PaintInfo.ImageSlots[StateImageSlot];
    if (slot.Index >= 0) PlaceCellImage(slot.ImageList, rightToLeft, slot, PaintInfo.ContentRect, VAlign);
  }
  if (FImages) {
    FillImageInfo(PaintInfo, node->Flags.Contains(nfSelected) ? ikSelected : ikNormal, FImages, ImageSlot);
    TVTImageInfo& slot = PaintInfo.ImageSlots[ImageSlot];
    if (slot.Index >= 0) PlaceCellImage(slot.ImageList, rightToLeft, slot, PaintInfo.ContentRect, VAlign);
  }
  // For a left-to-right cell at 0 with a margin of 4, a check image and a normal image each 16
  // wide, the images are at 4 and 22 and the content at 40. On level 2 with an indent of 18 they
  // all move by 36, to 40, 58 and 76.
  if (isMain) ShiftCellByIndent(PaintInfo, indentLevels * int(FIndent), rightToLeft);
  if (hasColumns) ClipCanvasToRect(canvas, PaintInfo.CellRect);

  const bool gridLines = PaintInfo.Options.Contains(cpoGridLines);
  TRect& cell = PaintInfo.CellRect;
  if (gridLines && paint.Contains(toShowHorzGridLines)) {
    // The line helpers take no colour argument; the grid colour is put into the canvas font just
    // before each of them is called.
    canvas->Font()->SetColor(FColors->GridLineColor());
    const int indent = indentLevels * int(FIndent);
    // With bands the main column's line leaves out the indent, which lies on the right in
    // right-to-left cells.
    if (isMain && FLineMode == lmBands) {
      if (rightToLeft) DrawDottedHLine(PaintInfo, cell.left, cell.right - indent - 1, cell.bottom - 1);
      else DrawDottedHLine(PaintInfo, cell.left + indent, cell.right - 1, cell.bottom - 1);
    } else {
      DrawDottedHLine(PaintInfo, cell.left, cell.right, cell.bottom - 1);
    }
    // Cell and content both give up the line's row of pixels, so that the selection and column
    // colour painted next do not cover it.
    --cell.bottom;
    --PaintInfo.ContentRect.bottom;
  }
  const TVTHeaderOptions headerOptions = Header()->Options();
  // With automatic resizing the last column gets no line at its right edge: of 4 columns, position
  // 3 is left out.
  if (hasColumns && gridLines && paint.Contains(toShowVertGridLines) &&
      (!headerOptions.Contains(hoAutoResize) || int(PaintInfo.Position) < Header()->Columns()->Count() - 1)) {
    // An empty right-to-left cell draws no line, but its width is still reduced below.
    if (!rightToLeft || !ColumnIsEmpty(node, PaintInfo.Column)) {
      canvas->Font()->SetColor(FColors->GridLineColor());
      DrawDottedVLine(PaintInfo, cell.top, cell.bottom, cell.right - 1);
    }
    --cell.right;
    --PaintInfo.ContentRect.right;
  }

  // Comes after the grid lines, which now lie outside the cell, and before images and content,
  // which belong on top of the fill. A handler called in this step may change ContentRect; the
  // image slots are already set by then.
  PaintCellSelection(PaintInfo, Window.left, RowBitmapWidth);

  if (isMain) {
    // The line brush's background must not become the text's.
    const TColor brushColor = canvas->Brush()->Color();
    const TBrushStyle brushStyle = canvas->Brush()->Style();
    if (paint.Contains(toShowTreeLines) && !(paint.Contains(toHideTreeLinesIfThemed) && FStates.Contains(tsUseThemes)))
      PaintTreeLines(PaintInfo, VAlign, indentLevels, LineImage);
    // With toAutoHideButtons a node whose children are all hidden shows no button.
    if (paint.Contains(toShowButtons) && node->Flags.Contains(nfHasChildren) &&
        (!node->Flags.Contains(nfChildrenAllHidden) || !options->AutoOptions().Contains(toAutoHideButtons)))
      PaintNodeButton(canvas, node, PaintInfo.Column, cell, ButtonLeft, ButtonTop, PaintInfo.BiDi);
    if (PaintInfo.ImageSlots[CheckImageSlot].Index >= 0) PaintCheckImage(PaintInfo);
    canvas->Brush()->SetColor(brushColor);
    canvas->Brush()->SetStyle(brushStyle);
  }
  if (PaintInfo.ImageSlots[StateImageSlot].Index >= 0) PaintImage(PaintInfo, StateImageSlot, false);
  if (PaintInfo.ImageSlots[ImageSlot].Index >= 0) PaintImage(PaintInfo, ImageSlot, true);
  // The cell being edited keeps its background, its images and the after-paint event; only its
  // content is left out.
  const bool editing = FStates.Contains(tsEditing) && node == FFocusedNode &&
                       (!hasColumns || PaintInfo.Column == FEditColumn);
  if (!editing) DoPaintNode(PaintInfo);
  DoAfterCellPaint(canvas, node, PaintInfo.Column, cell);
}

void TBaseVirtualTree::PaintFreeArea(TCanvas* TargetCanvas, TRect Window, TPoint Target, int TargetTop,
                                     int TargetBottom, TVTCellPaintOptions PaintOptions, bool UseBackground,
                                     TColumnIndex FirstPaintedColumn) {
  const TVTPaintOptions paint = TreeOptionsObject()->PaintOptions();
  const int width = RectWidth(Window);
  const TRect r{0, 0, width, TargetBottom - TargetTop};
  TBitmap area;
  // The draw selection may be blended into this bitmap, which needs the same 32 bit format as the
  // rows.
  area.SetPixelFormat(pf32bit);
  area.SetSize(r.right, r.bottom);
  TCanvas* canvas = area.Canvas();
  HDC dc = canvas->Handle();
  // Column positions from ScrolledLeft are measured in the client, so the origin is set to where
  // this bitmap goes on the target.
  SetWindowOrgEx(dc, Target.x, 0, nullptr);
  if (!DoPaintBackground(canvas, r)) {
    TVirtualTreeColumns* columns = Header()->Columns();
    if (UseBackground) {
      SetWindowOrgEx(dc, 0, 0, nullptr);
      if (paint.Contains(toStaticBackground)) PaintStaticBackground(FBackground.get(), canvas, r, {Target.x, TargetTop});
      else TileBackground(FBackground.get(), canvas, r, {Target.x, TargetTop});
    } else if (columns->Count() > 0) {
      const int targetRight = Target.x + width;
      const bool autoResize = Header()->Options().Contains(hoAutoResize);
      const bool fullGrid = PaintOptions.Contains(cpoGridLines) && paint.Contains(toShowVertGridLines) &&
                            paint.Contains(toFullVertGridLines);
      TColumnIndex column = FirstPaintedColumn;
      if (column < 0) {
        column = columns->FirstVisibleColumn();
        // Skips columns that end at or before the target's left edge: one at -50 with a width of
        // 50 ends at 0 and is not visible from 0 on.
        while (column >= 0 && columns->ItemAt(column)->ScrolledLeft() + columns->ItemAt(column)->Width() <= r.left + Target.x)
          column = columns->NextVisibleColumn(column);
      }
      TVTPaintInfo info;
      info.TargetCanvas = canvas;
      // The expression turns TargetTop back into a position in the virtual area, the reverse of
      // the formula in FirstNodeInArea, so the dots continue those of the last row.
      SetBrushOrgEx(dc, Mod2(Window.left), Mod2(TargetTop - Target.y + Window.top), nullptr);
      int right = Target.x;
      const TColumnIndex last = columns->LastVisibleColumn();
      for (; column >= 0; column = columns->NextVisibleColumn(column)) {
        TVirtualTreeColumn* item = columns->ItemAt(column);
        const int left = item->ScrolledLeft();
        if (left >= targetRight) break;
        TRect fill{left, 0, left + item->Width(), r.bottom};
        if (fullGrid && (!autoResize || column != last)) {
          canvas->Font()->SetColor(FColors->GridLineColor());
          DrawDottedVLine(info, 0, r.bottom, fill.right - 1);
          // Keeps the colour fill from covering the line just drawn.
          --fill.right;
        }
        SolidBrush(canvas, item->Options().Contains(coParentColor) ? Color() : item->Color());
        canvas->FillRect(fill);
        right = left + item->Width();
      }
      // Columns that end before the target's right edge leave a strip, which takes the tree's own
      // colour.
      if (right < targetRight) {
        SolidBrush(canvas, Color());
        canvas->FillRect({right + (fullGrid && !autoResize ? 1 : 0), 0, targetRight, r.bottom});
      }
    } else {
      SetWindowOrgEx(dc, 0, 0, nullptr);
      SolidBrush(canvas, Color());
      canvas->FillRect(r);
    }
  }
  // The selection and the copy below work in the bitmap's own pixels, so the origin goes back to
  // zero.
  SetWindowOrgEx(dc, 0, 0, nullptr);
  if (FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting)) {
    // The draw selection in the free area's own coordinates.
    const TRect band = DrawSelectionRect();
    const TRect selection = RectOffset(band, -Window.left, Target.y - Window.top - TargetTop);
    if (!IsRectEmpty(&band)) PaintSelectionRectangle(canvas, 0, selection, r);
  }
  BitBlt(TargetCanvas->Handle(), Target.x, TargetTop, r.right, r.bottom, dc, 0, 0, SRCCOPY);
}

void TBaseVirtualTree::EraseNodeBackground(TVTPaintInfo& PaintInfo, bool UseBackground, TRect R, bool Relative) {
  TPoint origin{0, 0};
  if (Relative) {
    // The row's place is remembered for the background picture before R is moved to the top of the
    // bitmap.
    origin = {-FEffectiveOffsetX, R.top};
    R = RectOffset(R, 0, -R.top);
  }
  TCanvas* canvas = PaintInfo.TargetCanvas;
  TColor color = Color();
  TItemEraseAction action = eaDefault;
  // The handler can change the colour as well as the action. With the default action a changed
  // colour still counts where neither the picture nor the selection is drawn.
  DoBeforeItemErase(canvas, PaintInfo.Node, R, color, action);
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTPaintOptions paint = options->PaintOptions();
  // This choice takes precedence over the background picture and the full row selection. An action
  // that matches neither branch leaves the row as the handler drew it.
  if (action == eaColor) {
    SolidBrush(canvas, color);
    canvas->FillRect(R);
  } else if (action == eaDefault) {
    if (UseBackground) {
      if (paint.Contains(toStaticBackground)) PaintStaticBackground(FBackground.get(), canvas, R, origin);
      else TileBackground(FBackground.get(), canvas, R, origin);
    } else if (PaintInfo.Options.Contains(cpoSelection) &&
               options->SelectionOptions().Contains(toFullRowSelect) &&
               PaintInfo.Node->Flags.Contains(nfSelected) && !paint.Contains(toUseBlendedSelection) &&
               !ExplorerThemeActive()) {
      // Leaves the bottom line free for the grid line. The shortened rectangle is also the one
      // passed to the after-erase event.
      if (paint.Contains(toShowHorzGridLines)) --R.bottom;
      const bool focused = Focused() || paint.Contains(toPopupMode);
      SolidBrush(canvas, focused ? FColors->FocusedSelectionColor() : FColors->UnfocusedSelectionColor());
      canvas->Pen()->SetColor(focused ? FColors->FocusedSelectionBorderColor()
                                      : FColors->UnfocusedSelectionBorderColor());
      DrawSelectionShape(canvas, R, int(FSelectionCurveRadius));
    } else {
      SolidBrush(canvas, color);
      canvas->FillRect(R);
    }
  }
  DoAfterItemErase(canvas, PaintInfo.Node, R);
}

void TBaseVirtualTree::PaintCellSelection(TVTPaintInfo& PaintInfo, int WindowOrgX, int MaxWidth) {
  TCanvas* canvas = PaintInfo.TargetCanvas;
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTPaintOptions paint = options->PaintOptions();
  const TVTSelectionOptions selection = options->SelectionOptions();
  const bool gridExtensions = options->MiscOptions().Contains(toGridExtensions);
  const bool fullRow = selection.Contains(toFullRowSelect);
  PVirtualNode node = PaintInfo.Node;

  // The order builds up the layers: the column colour first, then the handler's drawing, then the
  // selection over both.
  if (PaintInfo.Options.Contains(cpoColumnColor)) {
    SolidBrush(canvas, Header()->Columns()->ItemAt(PaintInfo.Column)->Color());
    canvas->FillRect(PaintInfo.CellRect);
  }
  DoBeforeCellPaint(canvas, node, PaintInfo.Column, cpmPaint, PaintInfo.CellRect, PaintInfo.ContentRect);

  // Copied after the handler has run, so that margins it sets also shape the selection and the
  // focus frame.
  TRect inner = PaintInfo.ContentRect;
  if (!gridExtensions) {
    // Shrinks the shape to the content where that is narrower. With 20 to 120 and a width of 40,
    // left alignment gives 20 to 60, right 80 to 120, and centred (20 + 120 - 40) / 2 = 50 to 90.
    const int width = PaintInfo.ContentWidth;
    switch (PaintInfo.TextAlignment) {
      case taLeftJustify:
        if (width < RectWidth(inner)) inner.right = inner.left + width;
        break;
      case taRightJustify:
        if (width < RectWidth(inner)) inner.left = inner.right - width;
        break;
      case taCenter:
        if (width < RectWidth(inner)) {
          inner.left = (inner.left + inner.right - width) / 2;
          inner.right = inner.left + width;
        }
        break;
    }
  }
  const TRect& shape = gridExtensions || fullRow ? PaintInfo.CellRect : inner;
  const bool focused = Focused() || paint.Contains(toPopupMode);
  const bool blended = ProcessorHasMMX() && paint.Contains(toUseBlendedSelection);
  const auto fill = [&](TColor Brush, TColor Pen) {
    if (IsRectEmpty(&shape)) return;
    SolidBrush(canvas, Brush);
    canvas->Pen()->SetColor(Pen);
    if (!blended) return DrawSelectionShape(canvas, shape, int(FSelectionCurveRadius));
    // Blending works on bitmap pixels, so the window origin is taken off and the result kept
    // inside the bitmap. With an origin of 100 and a width of 300, a shape from 50 to 250 becomes
    // -50 to 150 and then 0 to 150.
    TRect r = RectOffset(shape, -WindowOrgX, 0);
    r.left = std::clamp(int(r.left), 0, MaxWidth);
    r.right = std::clamp(int(r.right), 0, MaxWidth);
    BlendBitmapRect(nullptr, canvas->Handle(), r, int32_t(ColorToRGB(Brush)), FSelectionBlendFactor, 3, {0, 0});
  };
  if ((PaintInfo.Column == FFocusedColumn || fullRow) && PaintInfo.Options.Contains(cpoSelection)) {
    if (node == FDropTargetNode) {
      // The drop target's colour takes the place of the selection colour. When the drop goes
      // beside an unselected node, the cell is not filled and the brush is made clear again.
      if (FLastDropMode == dmOnNode || node->Flags.Contains(nfSelected))
        fill(FColors->DropTargetColor(), FColors->DropTargetBorderColor());
      else
        canvas->Brush()->SetStyle(bsClear);
    } else if (node->Flags.Contains(nfSelected)) {
      if (focused) fill(FColors->FocusedSelectionColor(), FColors->FocusedSelectionBorderColor());
      else fill(FColors->UnfocusedSelectionColor(), FColors->UnfocusedSelectionBorderColor());
    }
  }
  // Even with full row selection the frame goes just around the focused column's cell of the
  // focused node, and only while the tree counts as focused.
  if ((PaintInfo.Column == FFocusedColumn || fullRow) && PaintInfo.Options.Contains(cpoFocusRect) && focused &&
      node == FFocusedNode && PaintInfo.Column == FFocusedColumn)
    DrawFocusFrame(canvas, gridExtensions ? PaintInfo.CellRect : inner);
}

void TBaseVirtualTree::PaintSelectionRectangle(TCanvas* Target, int WindowOrgX, const TRect& SelectionRect,
                                               TRect TargetRect) {
  if ((FDrawSelectionMode == smBlendedRectangle || FStates.Contains(tsUseThemes)) && ProcessorHasMMX()) {
    // The target is moved into the selection's coordinates for the intersection and back for
    // blending. With an origin of 100 a target of 0 to 300 becomes 100 to 400; a selection from
    // 150 to 250 is then blended at pixels 50 to 150.
    TRect blend = RectOffset(TargetRect, WindowOrgX, 0);
    if (!IntersectRect(&blend, &SelectionRect, &blend)) return;
    blend = RectOffset(blend, -WindowOrgX, 0);
    BlendBitmapRect(nullptr, Target->Handle(), blend, int32_t(ColorToRGB(FColors->SelectionRectangleBlendColor())),
                    FSelectionBlendFactor, 3, {0, 0});
    SolidBrush(Target, FColors->SelectionRectangleBorderColor());
    // The frame follows the whole selection in logical coordinates, so each row shows just the
    // part of the border that falls within its bitmap.
    Target->FrameRect(SelectionRect);
    return;
  }
  DrawFocusFrame(Target, SelectionRect);
}

// --- Window painting and its messages ---

void TBaseVirtualTree::Paint() { PaintClientArea(Canvas()); }

void TBaseVirtualTree::PaintClientArea(TCanvas* Canvas) {
  const int rtlOffset = UseRightToLeftAlignment() && Header()->Columns()->Count() > 0 ? ComputeRTLOffset(true) : 0;
  // Nothing is invalid, so there is nothing to paint; WMPaint sets the rectangle before the
  // painting starts.
  if (IsRectEmpty(&FUpdateRect)) return;
  const int fixedWidth = Header()->Columns()->FixedColumnsWidth();
  TRect r;
  if (fixedWidth > 0) {
    r = ClientRect();
    r.right = fixedWidth;
    const TPoint target{r.left, r.top};
    PaintTreeArea(Canvas, RectOffset(r, -rtlOffset, -FOffsetY), target, WindowPaintOptions);
    r = ClientRect();
    // The fixed columns fill the whole client, so no room is left for the scrolling ones.
    if (r.right < fixedWidth) return;
    r.left = fixedWidth;
  } else {
    // Without fixed columns one pass over the invalid part is enough; with them both passes cover
    // the full client height.
    r = FUpdateRect;
  }
  const TPoint target{r.left, r.top};
  PaintTreeArea(Canvas, RectOffset(r, FEffectiveOffsetX - rtlOffset, -FOffsetY), target, WindowPaintOptions);
}

void TBaseVirtualTree::WMPaint(TMessage& Message) {
  // The scroll bars first: showing one changes the client area to paint.
  ApplyDeferredRangeRefresh();
  // When a device context is passed in or a paint copy is made, the whole client is painted.
  // Otherwise the update rectangle must be read before the inherited handling, because beginning
  // to paint validates it; an empty one makes PaintClientArea return early.
  if (Message.WParam || ControlState().Contains(csPaintCopy)) FUpdateRect = ClientRect();
  else if (!GetUpdateRect(Handle(), &FUpdateRect, TRUE)) FUpdateRect = {};
  inherited::Dispatch(Message);
}

void TBaseVirtualTree::WMPrint(TMessage& Message) {
  // The header first; the default handling then prints the frame and the client area.
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle())) return;
  if (Header()->Options().Contains(hoVisible))
    Header()->Columns()->PaintHeaderBand(reinterpret_cast<HDC>(Message.WParam), FHeaderRect, -FEffectiveOffsetX);
  DefaultHandler(Message);
}

void TBaseVirtualTree::WMPrintClient(TMessage& Message) {
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle())) return;
  const TRect client = ClientRect();
  TCanvas canvas;
  // The device context belongs to the sender of the message, so it is detached again on both ways
  // out before the canvas is destroyed.
  canvas.SetHandle(reinterpret_cast<HDC>(Message.WParam));
  try {
    PaintTreeArea(&canvas, RectOffset(client, FEffectiveOffsetX, -FOffsetY), {client.left, client.top},
                  PrintPaintOptions);
  } catch (...) {
    canvas.SetHandle(nullptr);
    throw;
  }
  canvas.SetHandle(nullptr);
}

TPoint TBaseVirtualTree::GetBorderDimensions() {
  TPoint size{0, 0};
  const LONG style = GetWindowLongA(Handle(), GWL_STYLE), exStyle = GetWindowLongA(Handle(), GWL_EXSTYLE);
  // Sizes are collected as negative numbers: a border and a client edge of 2 give -3.
  // PaintTreeBorder relies on the sign when it moves the rectangle inwards.
  if (style & WS_BORDER) size = {size.x - 1, size.y - 1};
  if (style & WS_DLGFRAME)
    size = {size.x - GetSystemMetrics(SM_CXDLGFRAME), size.y - GetSystemMetrics(SM_CYDLGFRAME)};
  if (exStyle & WS_EX_CLIENTEDGE)
    size = {size.x - GetSystemMetrics(SM_CXEDGE), size.y - GetSystemMetrics(SM_CYEDGE)};
  return size;
}

void TBaseVirtualTree::PaintTreeBorder(HDC DC) {
  if (BevelKind() == bkNone && BorderWidth() == 0) return;
  const TPoint border = GetBorderDimensions();
  TRect r{0, 0, Width(), Height()};
  r = {r.left - border.x, r.top - border.y, r.right + border.x, r.bottom + border.y};
  // Kept from before the bevel is taken off; the final fill uses it and leaves the limits to the
  // clip region.
  const TRect outer = r;
  if (BevelKind() != bkNone) {
    // Indexed directly by the bevel value, so the entries of both tables must stay in the order of
    // that type.
    constexpr UINT inner[] = {0, BDR_SUNKENINNER, BDR_RAISEDINNER, 0};  // bvNone, bvLowered, bvRaised, bvSpace
    constexpr UINT outerEdge[] = {0, BDR_SUNKENOUTER, BDR_RAISEDOUTER, 0};
    UINT edges = 0;
    for (auto [edge, flag] : {std::pair{beLeft, BF_LEFT}, {beTop, BF_TOP}, {beRight, BF_RIGHT}, {beBottom, BF_BOTTOM}})
      if (BevelEdges().Contains(edge)) edges |= flag;
    const UINT kind = BevelKind() == bkSoft ? BF_SOFT : BevelKind() == bkFlat ? BF_FLAT : 0;
    TRect edge = r;
    DrawEdge(DC, &edge, inner[BevelInner()] | outerEdge[BevelOuter()], edges | kind | (Ctl3D() ? 0 : BF_MONO));
    int bevel = 0;
    // Each lowered or raised part adds its width: with both set and a width of 1 the bevel takes 2
    // pixels, but only on the edges that are shown.
    if (BevelInner() == bvLowered || BevelInner() == bvRaised) bevel += BevelWidth();
    if (BevelOuter() == bvLowered || BevelOuter() == bvRaised) bevel += BevelWidth();
    if (edges & BF_LEFT) r.left += bevel;
    if (edges & BF_TOP) r.top += bevel;
    if (edges & BF_RIGHT) r.right -= bevel;
    if (edges & BF_BOTTOM) r.bottom -= bevel;
  }
  IntersectClipRect(DC, r.left, r.top, r.right, r.bottom);
  const int width = BorderWidth();
  // Together with the previous clip this leaves a ring as wide as the border. For a rectangle from
  // 2 to 198 and a border of 3, the fill reaches 2 to 5 and 195 to 198; with a border of 0 nothing
  // remains to fill.
  ExcludeClipRect(DC, r.left + width, r.top + width, r.right - width, r.bottom - width);
  HBRUSH brush = CreateSolidBrush(ColorToRGB(FColors->BorderColor()));
  FillRect(DC, &outer, brush);
  DeleteObject(brush);
}

void TBaseVirtualTree::WMNCPaint(TMessage& Message) {
  // The default handling draws the standard frame first; the header and the tree's border then go
  // on top of it.
  DefaultHandler(Message);
  const WindowDc dc(Handle(), GetDCEx(Handle(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE));
  if (!dc) return;
  if (Header()->Options().Contains(hoVisible))
    Header()->Columns()->PaintHeaderBand(dc, FHeaderRect, -FEffectiveOffsetX);
  // Comes last because it leaves the clip region narrowed to the border, which would cut off a
  // header painted afterwards.
  PaintTreeBorder(dc);
}

}  // namespace vt
