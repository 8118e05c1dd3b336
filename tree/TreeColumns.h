#pragma once
// TVirtualTreeColumns: the columns of one tree's header. It keeps two orders apart: the
// collection index of a column (its creation order, the column number everywhere in the
// tree) and its display position, held in the position array. It computes each column's left
// edge, answers which column lies at a point or a position, walks the visible columns in
// display order, keeps the hot, pressed, tracked and clicked column, turns a header click
// into the hit info of OnHeaderClick, fits the auto-size column, animates width changes and
// paints the header band.
//
// Outside loading the position array is a permutation of 0 .. Count-1, entry p names the
// column whose Position is p, and every column's Left is the sum of the widths of the visible
// columns at lower positions. Whatever rebuilds the array keeps it a permutation, also from
// loaded positions that are not one.
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/win/Types.h"
#include "tree/TreeColumn.h"

namespace gui {
class TBitmap;
}

namespace vt {

struct TVTHeaderHitInfo;

class TVirtualTreeColumns : public gui::TCollection {
  QUORVEX_CLASS(TVirtualTreeColumns, gui::TCollection)

public:
  using TCreateArg = TVTHeader*;
  explicit TVirtualTreeColumns(TVTHeader* AOwner);
  ~TVirtualTreeColumns() override;

  TVTHeader* Header() const { return FHeader; }
  int ColumnCount() const { return Count(); }
  // EListError for an index outside 0 .. Count-1.
  TVirtualTreeColumn* ItemAt(TColumnIndex Index) const;
  virtual TVirtualTreeColumn* AddColumn();
  // Deletes every column and forgets every column index the header keeps.
  virtual void ClearColumns();
  void Assign(const gui::TPersistent* Source) override;
  bool SameAs(const gui::TObject* Other) const;

  // --- Lookups: collection indexes; InvalidColumn (-2) when none is found ---
  // P.Y counts from the top of the header band; Relative applies horizontal scrolling to
  // points right of the fixed area.
  virtual TColumnIndex ColumnAtPoint(TPoint P, bool Relative = false);
  TColumnIndex ColumnAndBoundsAt(TPoint P, int& ALeft, int& ARight, bool Relative = true);
  // NoColumn (-1) past the last position.
  virtual TColumnIndex ColumnAtPosition(TColumnPosition Position) const;
  // Client coordinates; the whole client width for a negative column.
  void ColumnExtent(TColumnIndex Column, int& ALeft, int& ARight);
  bool ColumnIndexValid(TColumnIndex Column) const { return Column >= 0 && Column < Count(); }

  // --- Walks in display order (ConsiderAllowFocus: only columns with coAllowFocus) ---
  TColumnIndex FirstVisibleColumn(bool ConsiderAllowFocus = false) const;
  TColumnIndex LastVisibleColumn(bool ConsiderAllowFocus = false) const;
  TColumnIndex NextColumn(TColumnIndex Column) const;
  TColumnIndex PreviousColumn(TColumnIndex Column) const;
  TColumnIndex NextVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus = false) const;
  TColumnIndex PreviousVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus = false) const;
  std::vector<TVirtualTreeColumn*> VisibleColumnsArray() const;

  // --- Totals ---
  int FixedColumnsWidth() const;
  // The right edge of the last visible column; the tree's horizontal range.
  int TotalVisibleWidth() const;
  // The average width of the visible scrolling columns, or the tree's indent without any.
  int ScrollStepWidth() const;

  // --- Header state ---
  TColumnIndex HoverIndex() const { return FHoverIndex; }
  TColumnIndex DownIndex() const { return FDownIndex; }
  TColumnIndex TrackIndex() const { return FTrackIndex; }
  TColumnIndex ClickIndex() const { return FClickIndex; }
  // The column being dragged, the column under it (-1 none) and whether the drop goes to that
  // column's left.
  TColumnIndex DragIndex() const { return FDragIndex; }
  TColumnIndex DropTarget() const { return FDropTarget; }
  bool DropBefore() const { return FDropBefore; }
  // The column a press in the tree hit: a release in the same column is a column click.
  void SetClickIndex(TColumnIndex Index) { FClickIndex = Index; }
  // The mouse left the tree: no column is hovered or pressed any more.
  void ResetMouseIndexes() { FHoverIndex = FDownIndex = NoColumn; }
  int DefaultColumnWidth() const { return FDefaultColumnWidth; }
  void SetDefaultColumnWidth(int Value) { FDefaultColumnWidth = Value; }
  const std::vector<TColumnIndex>& PositionToIndex() const { return FPositionToIndex; }
  // A display order for the columns there are, made a permutation; the left edges follow.
  void SetPositionToIndex(std::vector<TColumnIndex> Positions);

  // --- Streams (HeaderStream.cpp) ---
  // The count, the column records in index order, the display order and DefaultColumnWidth.
  void SaveColumnsToStream(gui::TStream& Stream) const;
  // Replaces the columns with those of a whole, valid block of the given layout version;
  // EReadError, or EListError for a display position that names no column, leaves them.
  void LoadColumnsFromStream(gui::TStream& Stream, int Version);

  // P in client coordinates of the header (negative Y).
  bool HoverColumnAt(TPoint P) { return RetargetIndex(P, FHoverIndex); }
  bool RetargetIndex(TPoint P, TColumnIndex& Index);
  TColumnIndex PressColumnAt(TPoint P);
  // Fires OnCanSplitterResizeColumn, also for a negative column.
  bool SplitterResizeAllowed(TPoint P, TColumnIndex Column);
  virtual void HandleHeaderClick(TPoint P, gui::TMouseButton Button, bool DblClick, bool Force);
  // With hoAutoResize: the auto-size column takes the width the other visible columns leave.
  void FitAutoSizeColumn(bool Force);
  // Scrolls the header and the client right of the column while its width changes, then sets it.
  void ResizeAnimated(TColumnIndex Column, int NewWidth);

  // --- Column bands for the expand and collapse animation ---
  // Scroll Band of the tree window by Step pixels; on step 0 only, fill the uncovered Step + 1
  // rows with the column colours (Brush where a column follows the tree, or without columns).
  void ScrollBandUp(win::HDC DC, win::HBRUSH Brush, TRect Band, int Step, int StepIndex);
  void ScrollBandDown(win::HDC DC, win::HBRUSH Brush, TRect Band, int Step, int StepIndex);
  void FillColumnBands(win::HDC DC, win::HBRUSH Brush, TRect Strip);

  // --- The position array ---
  void SyncPositionArray();
  void MoveInPositionArray(TVirtualTreeColumn* Column, TColumnPosition NewPosition);
  void RemoveFromPositionArray(TColumnIndex Index);
  // New Left and Position for every column; not while loaded positions await FixPositions,
  // nor (unless forced) inside BeginUpdate.
  void RecomputeLefts(bool Force);
  // After loading: the array from the columns' loaded positions.
  void FixPositions();
  // Columns in index order, or reversed for right-to-left reading.
  void ReorderByDirection(bool RightToLeft);
  // Loaded positions wait for FixPositions while this is set.
  bool NeedPositionsFix() const { return FNeedPositionsFix; }

  // Repaints a column's header cell (with ExpandToBorder, up to the header's edge).
  void RepaintColumn(TColumnIndex Column, bool ExpandToBorder = false) const;

  // --- Painting (HeaderPaint.cpp) ---
  // Paints the part R (window coordinates of the header) of the band into DC, off-screen
  // first; HOffset (<= 0) scrolls the columns right of the fixed ones.
  virtual void PaintHeaderBand(win::HDC DC, const TRect& R, int HOffset);
  // A caption in Bounds, shortened with an ellipsis unless it wraps; disabled captions are
  // embossed.
  void DrawCaptionText(win::HDC DC, std::u16string_view Caption, TRect Bounds, bool Enabled, bool Hot,
                       win::UINT DrawFormat, bool WrapCaption);
  // A cell of the hsXPStyle look.
  static void DrawFlatHeaderCell(win::HDC DC, const TRect& R, bool Hot, bool Pressed, bool ShowRightBorder);

  // A column moved from index From to To (the collection's order); see TVirtualTreeColumn::SetIndex.
  void MoveColumnIndex(TColumnIndex From, TColumnIndex To);

protected:
  void Update(gui::TCollectionItem* Item) override;
  void Notify(gui::TCollectionItem* Item, gui::TCollectionNotification Action) override;

private:
  TBaseVirtualTree* Tree() const;
  // A removed column: drop it from the position array and from every index the header and
  // the tree keep.
  void ForgetColumn(TColumnIndex Index);
  // Every index the collection and the tree keep, mapped (NoColumn: gone); HeaderIndexes
  // includes the header's sort and auto-size columns. The main column is the caller's.
  void RemapIndexes(const std::function<TColumnIndex(TColumnIndex)>& Map, bool HeaderIndexes);
  void ScrollBand(win::HDC DC, win::HBRUSH Brush, TRect Band, int Dy, int StepIndex);

  // PaintHeaderBand's steps (HeaderPaint.cpp). SizeHeaderBitmap is false when there is nothing
  // to paint into.
  struct THeaderBandPaint;
  bool SizeHeaderBitmap(const TRect& R);
  THeaderBandPaint StartBandPaint(const TRect& R);
  void PaintBandBackground(THeaderBandPaint& Band);
  void PaintBandCells(THeaderBandPaint& Band, int HOffset);
  void PaintHeaderCell(THeaderBandPaint& Band, TVirtualTreeColumn* Column, bool LastPosition, const TRect& Cell);
  void SetCellPaintInfo(THeaderBandPaint& Band, TVirtualTreeColumn* Column, const TRect& Cell);
  void PaintCellFace(THeaderBandPaint& Band, bool LastPosition, const TRect& Cell, THeaderPaintElements Elements);
  void PaintCellContents(THeaderBandPaint& Band, TVirtualTreeColumn* Column, const TRect& Cell,
                         THeaderPaintElements Requested);
  void PaintCellGlyph(THeaderBandPaint& Band, TVirtualTreeColumn* Column);

  TVTHeader* FHeader;
  friend class TVTHeader;  // the header's mouse handling drives the indexes

  TColumnIndex FHoverIndex = NoColumn, FDownIndex = NoColumn, FTrackIndex = NoColumn, FClickIndex = NoColumn;
  TColumnIndex FDragIndex = NoColumn, FDropTarget = NoColumn;
  bool FDropBefore = false;
  std::unique_ptr<gui::TBitmap> FHeaderBitmap;  // 32 bits; the band is painted here first
  std::vector<TColumnIndex> FPositionToIndex;
  int FDefaultColumnWidth = 50;
  bool FNeedPositionsFix = false;
  bool FClearing = false;
};

// The array made a permutation of 0 .. Count-1: the first occurrence of every index in range,
// in order, then the missing indexes in ascending order.
void MakePositionPermutation(std::vector<TColumnIndex>& Positions, int Count);

}  // namespace vt
