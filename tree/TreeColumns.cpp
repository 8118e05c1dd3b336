/*
 * Manages the header's columns in two orders: the collection index, which names a column, and the
 * display order, kept in FPositionToIndex as a permutation of the indexes. RecomputeLefts walks
 * that array to set each column's FPosition and FLeft, on which the lookups, walks and painting
 * rely. Notify renames the stored indexes before a column leaves; Update then repairs the array,
 * lays the columns out, fits the auto-size column and repaints. While the tree loads,
 * FNeedPositionsFix holds the layout back until the array is set as a whole, as FixPositions does.
 * The remaining code turns mouse points into columns and clicks, animates width changes and fills
 * column backgrounds while scrolling.
 */
#include "tree/TreeColumns.h"

#include <algorithm>
#include <functional>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;
using namespace win;

// Makes any list a permutation of 0 to Count - 1: the first valid mention of an index keeps its
// order, repeats and out-of-range entries go, and missing indexes follow in ascending order. With
// Count 4, {2, 2, 7, 0} becomes {2, 0, 1, 3}. A Count of zero or less gives an empty list.
void MakePositionPermutation(std::vector<TColumnIndex>& Positions, int Count) {
  std::vector<bool> seen(size_t(std::max(Count, 0)));
  std::vector<TColumnIndex> result;
  result.reserve(seen.size());
  for (TColumnIndex index : Positions)
    if (index >= 0 && index < Count && !seen[size_t(index)]) {
      seen[size_t(index)] = true;
      result.push_back(index);
    }
  for (int index = 0; index < Count; ++index)
    if (!seen[size_t(index)]) result.push_back(index);
  Positions = std::move(result);
}

TVirtualTreeColumns::TVirtualTreeColumns(TVTHeader* AOwner)
    : TCollection(AOwner, AOwner->Treeview()->GetColumnClass()), FHeader(AOwner) {
  // The item class comes from the tree, and the unchecked casts in ItemAt and AddColumn depend on
  // this test.
  if (!ItemClass()->InheritsFrom(TVirtualTreeColumn::StaticClass())) throw EInvalidCast("Invalid class typecast");
  FHeaderBitmap = std::make_unique<TBitmap>();
  FHeaderBitmap->SetPixelFormat(pf32bit);
}

// The columns go while this part of the collection still exists, without index bookkeeping.
TVirtualTreeColumns::~TVirtualTreeColumns() {
  FClearing = true;
  Clear();
}

TBaseVirtualTree* TVirtualTreeColumns::Tree() const { return FHeader->Treeview(); }

TVirtualTreeColumn* TVirtualTreeColumns::ItemAt(TColumnIndex Index) const {
  return static_cast<TVirtualTreeColumn*>(Items(Index));
}

TVirtualTreeColumn* TVirtualTreeColumns::AddColumn() { return static_cast<TVirtualTreeColumn*>(Add()); }

void TVirtualTreeColumns::ClearColumns() {
  // Keeps Notify from calling ForgetColumn for each column in turn; the single RemapIndexes below
  // sets the indexes to NoColumn at once.
  FClearing = true;
  // A header being loaded keeps its main, sort and auto-size columns for the columns to come.
  const bool loading = FHeader->States().Contains(hstLoading);
  if (!loading) FHeader->FMainColumn = NoColumn;
  RemapIndexes([](TColumnIndex) { return NoColumn; }, !loading);
  try {
    Clear();
  } catch (...) {
    // Left set after a failure, the flag would make later removals skip ForgetColumn and leave
    // outdated indexes behind.
    FClearing = false;
    throw;
  }
  FClearing = false;
}

void TVirtualTreeColumns::Assign(const TPersistent* Source) {
  inherited::Assign(Source);
  if (const auto* source = dynamic_cast<const TVirtualTreeColumns*>(Source)) {
    FPositionToIndex = source->FPositionToIndex;
    // The copied order is fitted to this collection's own count, so RecomputeLefts can index
    // columns through it.
    MakePositionPermutation(FPositionToIndex, Count());
    FNeedPositionsFix = false;
    RecomputeLefts(true);
  }
}

bool TVirtualTreeColumns::SameAs(const TObject* Other) const {
  const auto* other = dynamic_cast<const TVirtualTreeColumns*>(Other);
  if (!other || other->Count() != Count() || other->FPositionToIndex != FPositionToIndex) return false;
  for (int i = 0; i < Count(); ++i)
    if (!ItemAt(i)->SameAs(other->ItemAt(i))) return false;
  return true;
}

// --- Collection notifications ---

void TVirtualTreeColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // A column leaves while it is still counted; only its index matters here.
  if (Action == cnExtracting && !FClearing) ForgetColumn(TColumnIndex(Item->Index()));
  inherited::Notify(Item, Action);
}

// Indexes above the removed one move down by one: removing 2 turns 4 into 3, leaves 1 alone and
// turns 2 into NoColumn.
void TVirtualTreeColumns::ForgetColumn(TColumnIndex Index) {
  RemoveFromPositionArray(Index);
  const auto removed = [Index](TColumnIndex Value) { return Value == Index ? NoColumn : Value > Index ? Value - 1 : Value; };
  // The main column's place goes to the first column while any is left.
  TColumnIndex& main = FHeader->FMainColumn;
  // Count still includes the leaving column, so more than one means that another remains, and
  // index 0 will name the first of those.
  main = main == Index ? (Count() > 1 ? 0 : NoColumn) : removed(main);
  RemapIndexes(removed, true);
}

// Gives each index the value it will have after the move, which SetIndex carries out afterwards.
// Moving 1 to 3 turns 1 into 3, 2 into 1 and 3 into 2, while 0 and 4 stay as they are.
void TVirtualTreeColumns::MoveColumnIndex(TColumnIndex From, TColumnIndex To) {
  const auto moved = [From, To](TColumnIndex Value) {
    if (Value == From) return To;
    if (From < To && Value > From && Value <= To) return Value - 1;
    if (To < From && Value >= To && Value < From) return Value + 1;
    return Value;
  };
  // Every column keeps its place on screen: only the indexes naming it change.
  for (TColumnIndex& index : FPositionToIndex) index = moved(index);
  if (FHeader->FMainColumn >= 0) FHeader->FMainColumn = moved(FHeader->FMainColumn);
  RemapIndexes(moved, true);
}

// Carries a renumbering to the indexes kept here, in the header and in the tree. A new field that
// stores a column index has to join these lists, or it will name the wrong column after a move or
// removal. FMainColumn is left to the callers, which treat it by rules of their own.
void TVirtualTreeColumns::RemapIndexes(const std::function<TColumnIndex(TColumnIndex)>& Map, bool HeaderIndexes) {
  const auto remap = [&Map](TColumnIndex& Value) {
    // Negative values mean no column and are not passed to Map.
    if (Value >= 0) Value = Map(Value);
  };
  for (TColumnIndex* index : {&FHoverIndex, &FDownIndex, &FTrackIndex, &FClickIndex, &FDragIndex, &FDropTarget})
    remap(*index);
  if (HeaderIndexes)
    for (TColumnIndex* index : {&FHeader->FAutoSizeIndex, &FHeader->FSortColumn}) remap(*index);
  Tree()->RemapColumnIndexes(Map);
}

void TVirtualTreeColumns::Update(TCollectionItem* Item) {
  // Comes first, since the layout and the fitting below reach the columns through this array.
  SyncPositionArray();
  TBaseVirtualTree* tree = Tree();
  const bool loading = tree->ComponentState().Contains(csLoading);
  if (loading)
    FNeedPositionsFix = true;
  else
    RecomputeLefts(false);
  // A header with columns has a main column, so the first one takes the role when none is set.
  // This happens even while loading, before the return below.
  if (Count() > 0 && FHeader->FMainColumn < 0) FHeader->FMainColumn = 0;
  if (loading || FHeader->States().Contains(hstLoading)) return;
  if (FHeader->Options().Contains(hoAutoResize)) FitAutoSizeColumn(false);
  // An Item means that one column changed and its header cell is enough. Without one, columns may
  // have come, gone or moved, so the scroll bar, header and client area are all renewed.
  if (Item) {
    RepaintColumn(TColumnIndex(Item->Index()));
  } else if (tree->HandleAllocated()) {
    tree->RefreshHorizontalScrollBar(false);
    FHeader->RepaintHeader();
    tree->Invalidate();
  }
  if (!tree->TreeStates().Contains(tsUpdating)) tree->NotifyDesignerModified();
}

// --- The position array ---

void TVirtualTreeColumns::SetPositionToIndex(std::vector<TColumnIndex> Positions) {
  MakePositionPermutation(Positions, Count());
  FPositionToIndex = std::move(Positions);
  // Has to be cleared before RecomputeLefts, which returns at once while it is set.
  FNeedPositionsFix = false;
  RecomputeLefts(true);
}

void TVirtualTreeColumns::SyncPositionArray() {
  const int count = Count();
  auto& positions = FPositionToIndex;
  if (int(positions.size()) < count) {
    // New columns are shown last.
    for (int p = int(positions.size()); p < count; ++p) positions.push_back(p);
  } else if (int(positions.size()) > count) {
    // After a loss of columns the array is cut, and indexes now too high are pulled to the last
    // one: with 3 columns, {3, 1, 0, 2} becomes {3, 1, 0} and then {2, 1, 0}. Any repeats this
    // causes are sorted out below.
    positions.resize(size_t(count));
    for (TColumnIndex& index : positions) index = std::min(index, count - 1);
  }
  // Runs even when the sizes agree; an array that is already a permutation comes out unchanged.
  MakePositionPermutation(positions, count);
}

void TVirtualTreeColumns::MoveInPositionArray(TVirtualTreeColumn* Column, TColumnPosition NewPosition) {
  auto& positions = FPositionToIndex;
  const auto entry = std::find(positions.begin(), positions.end(), Column->ColumnIndex());
  // An unknown column or a position past the end leaves the order untouched.
  if (entry == positions.end() || NewPosition >= positions.size()) return;
  const auto target = positions.begin() + NewPosition;
  // The columns between the old and new place shift by one to close the gap. In {0, 1, 2, 3},
  // column 0 moved to position 2 gives {1, 2, 0, 3}, and column 3 moved to position 1 gives {0, 3,
  // 1, 2}.
  if (entry < target)
    std::rotate(entry, entry + 1, target + 1);
  else
    std::rotate(target, entry, entry + 1);
}

// Called while the removed column is still counted.
void TVirtualTreeColumns::RemoveFromPositionArray(TColumnIndex Index) {
  auto& positions = FPositionToIndex;
  // Takes the column out, then closes the gap in the numbering: removing 2 from {2, 0, 3, 1}
  // leaves {0, 3, 1}, which becomes {0, 2, 1}.
  std::erase(positions, Index);
  for (TColumnIndex& index : positions)
    if (index > Index) --index;
  MakePositionPermutation(positions, Count() - 1);
}

void TVirtualTreeColumns::RecomputeLefts(bool Force) {
  // Positions still being loaded must not be overwritten by the array's order. Inside an update
  // batch only a forced call lays out; the others leave it to the Update that follows.
  if (FNeedPositionsFix || (!Force && UpdateCount() > 0)) return;
  if (int(FPositionToIndex.size()) != Count()) SyncPositionArray();
  int sum = 0;
  for (size_t p = 0; p < FPositionToIndex.size(); ++p) {
    TVirtualTreeColumn* column = ItemAt(FPositionToIndex[p]);
    column->FPosition = TColumnPosition(p);
    column->FLeft = sum;
    // A hidden column gets a left edge but takes no room: widths 50, 30 (hidden) and 40 give left
    // edges 0, 50 and 50.
    if (column->FOptions.Contains(coVisible)) sum += column->FWidth;
  }
}

// Loaded positions need not form a permutation: the first column claiming a position keeps
// it, and columns left without one follow in index order.
void TVirtualTreeColumns::FixPositions() {
  const int count = Count();
  std::vector<TColumnIndex> positions(size_t(count), NoColumn);
  for (int i = 0; i < count; ++i) {
    const TColumnPosition position = ItemAt(i)->FPosition;
    // Columns loaded with positions 1, 1 and 0 give {2, 0, NoColumn}: column 1 finds its place
    // taken. MakePositionPermutation then drops the hole and appends column 1, giving {2, 0, 1}.
    if (position < TColumnPosition(count) && positions[position] == NoColumn) positions[position] = i;
  }
  MakePositionPermutation(positions, count);
  FPositionToIndex = std::move(positions);
  FNeedPositionsFix = false;
  RecomputeLefts(true);
}

void TVirtualTreeColumns::ReorderByDirection(bool RightToLeft) {
  const int count = Count();
  FPositionToIndex.resize(size_t(count));
  // Replaces whatever order was there: three columns become {2, 1, 0} from right to left, or {0,
  // 1, 2} otherwise.
  for (int p = 0; p < count; ++p) FPositionToIndex[size_t(p)] = RightToLeft ? count - 1 - p : p;
  RecomputeLefts(true);
}

// --- Lookups ---

TColumnIndex TVirtualTreeColumns::ColumnAtPoint(TPoint P, bool Relative) {
  TBaseVirtualTree* tree = Tree();
  if (P.x < 0 || P.y < 0 || P.y > tree->Height()) return InvalidColumn;
  // Fixed columns do not scroll, so the sum starts at the scroll offset only for points beyond
  // them. With a fixed column of 100, a next one of 80 and an offset of 50, x = 120 starts at -50,
  // passes 50 and stops at 130, in the second column.
  int right = Relative && P.x > FixedColumnsWidth() ? -tree->EffectiveOffsetX() : 0;
  if (tree->UseRightToLeftAlignment()) right += tree->ComputeRTLOffset(true);
  for (TColumnIndex index : FPositionToIndex) {
    const TVirtualTreeColumn* column = ItemAt(index);
    if (!column->FOptions.Contains(coVisible)) continue;
    right += column->FWidth;
    if (P.x < right) return index;
  }
  return InvalidColumn;
}

// Searches like ColumnAtPoint but does not reject points outside the tree, so an x left of the
// first visible column still finds that column. On a miss both bounds come back as the right end
// of the last visible column.
TColumnIndex TVirtualTreeColumns::ColumnAndBoundsAt(TPoint P, int& ALeft, int& ARight, bool Relative) {
  TBaseVirtualTree* tree = Tree();
  int right = Relative && P.x > FixedColumnsWidth() ? -tree->EffectiveOffsetX() : 0;
  if (tree->UseRightToLeftAlignment()) right += tree->ComputeRTLOffset(true);
  ALeft = ARight = right;
  for (TColumnIndex index : FPositionToIndex) {
    const TVirtualTreeColumn* column = ItemAt(index);
    if (!column->FOptions.Contains(coVisible)) continue;
    ALeft = right;
    right += column->FWidth;
    ARight = right;
    if (P.x < right) return index;
  }
  ALeft = ARight;
  return InvalidColumn;
}

TColumnIndex TVirtualTreeColumns::ColumnAtPosition(TColumnPosition Position) const {
  return Position < FPositionToIndex.size() ? FPositionToIndex[Position] : NoColumn;
}

void TVirtualTreeColumns::ColumnExtent(TColumnIndex Column, int& ALeft, int& ARight) {
  TBaseVirtualTree* tree = Tree();
  // No column stands for the whole client width.
  if (Column < 0) {
    ALeft = 0;
    ARight = tree->ClientWidth();
    return;
  }
  const TVirtualTreeColumn* column = ItemAt(Column);
  ALeft = column->ScrolledLeft();
  ARight = ALeft + column->FWidth;
  if (tree->UseRightToLeftAlignment()) {
    const int offset = tree->ComputeRTLOffset(true);
    ALeft += offset;
    ARight += offset;
  }
}

// --- Walks ---

namespace {

bool Shown(const TVirtualTreeColumn* Column, bool ConsiderAllowFocus) {
  return Column->Options().Contains(coVisible) && (!ConsiderAllowFocus || Column->Options().Contains(coAllowFocus));
}

}  // namespace

TColumnIndex TVirtualTreeColumns::FirstVisibleColumn(bool ConsiderAllowFocus) const {
  for (TColumnIndex index : FPositionToIndex)
    if (Shown(ItemAt(index), ConsiderAllowFocus)) return index;
  return InvalidColumn;
}

TColumnIndex TVirtualTreeColumns::LastVisibleColumn(bool ConsiderAllowFocus) const {
  for (auto index = FPositionToIndex.rbegin(); index != FPositionToIndex.rend(); ++index)
    if (Shown(ItemAt(*index), ConsiderAllowFocus)) return *index;
  return InvalidColumn;
}

TColumnIndex TVirtualTreeColumns::NextColumn(TColumnIndex Column) const {
  // Neighbours are found through FPosition, so the layout has to be current.
  if (!ColumnIndexValid(Column)) return InvalidColumn;
  const TColumnIndex next = ColumnAtPosition(ItemAt(Column)->FPosition + 1);
  // ColumnAtPosition answers NoColumn past the end, but the loops in the visible-column walks stop
  // on InvalidColumn, hence the change of value.
  return next < 0 ? InvalidColumn : next;
}

TColumnIndex TVirtualTreeColumns::PreviousColumn(TColumnIndex Column) const {
  if (!ColumnIndexValid(Column)) return InvalidColumn;
  const TColumnPosition position = ItemAt(Column)->FPosition;
  return position == 0 ? InvalidColumn : ColumnAtPosition(position - 1);
}

TColumnIndex TVirtualTreeColumns::NextVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const {
  // Steps before testing, so the start column is not itself tested and may be hidden.
  do Column = NextColumn(Column);
  while (Column != InvalidColumn && !Shown(ItemAt(Column), ConsiderAllowFocus));
  return Column;
}

TColumnIndex TVirtualTreeColumns::PreviousVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const {
  do Column = PreviousColumn(Column);
  while (Column != InvalidColumn && !Shown(ItemAt(Column), ConsiderAllowFocus));
  return Column;
}

std::vector<TVirtualTreeColumn*> TVirtualTreeColumns::VisibleColumnsArray() const {
  std::vector<TVirtualTreeColumn*> columns;
  for (TColumnIndex index : FPositionToIndex)
    if (ItemAt(index)->FOptions.Contains(coVisible)) columns.push_back(ItemAt(index));
  return columns;
}

// --- Totals ---

int TVirtualTreeColumns::FixedColumnsWidth() const {
  int width = 0;
  for (int i = 0; i < Count(); ++i) {
    const TVirtualTreeColumn* column = ItemAt(i);
    if (column->FOptions.Contains(coVisible) && column->FOptions.Contains(coFixed)) width += column->FWidth;
  }
  return width;
}

int TVirtualTreeColumns::TotalVisibleWidth() const {
  const TColumnIndex last = LastVisibleColumn();
  if (last < 0) return 0;
  // Hidden columns add nothing to the left edges, so the right edge of the last visible column is
  // the sum of the visible widths.
  const TVirtualTreeColumn* column = ItemAt(last);
  return column->FLeft + column->FWidth;
}

int TVirtualTreeColumns::ScrollStepWidth() const {
  int sum = 0, count = 0;
  for (int i = 0; i < Count(); ++i) {
    const TVirtualTreeColumn* column = ItemAt(i);
    if (column->FOptions.Contains(coVisible) && !column->FOptions.Contains(coFixed)) {
      sum += column->FWidth;
      ++count;
    }
  }
  // With no visible column that scrolls there is no average to take, and the tree's indent serves
  // as the step.
  if (count == 0) return int(Tree()->Indent());
  // Rounded to nearest, halves to even.
  const int quotient = sum / count, twiceRest = 2 * (sum % count);
  return quotient + (twiceRest > count || (twiceRest == count && quotient % 2 != 0) ? 1 : 0);
}

// --- Header state ---

void TVirtualTreeColumns::RepaintColumn(TColumnIndex Column, bool ExpandToBorder) const {
  FHeader->RepaintHeader(Column, ExpandToBorder);
}

bool TVirtualTreeColumns::RetargetIndex(TPoint P, TColumnIndex& Index) {
  // ColumnAtPoint refuses a negative y, and points in the header lie above y = 0, so the header's
  // height is added: at height 20, -15 becomes 5.
  const TColumnIndex column = ColumnAtPoint({P.x, P.y + FHeader->Height()}, true);
  if (column == Index) return false;
  // Both the cell being left and the one being entered are repainted, with the caller's Index
  // changed in between.
  if (Index >= 0) RepaintColumn(Index);
  Index = column;
  if (Index >= 0) RepaintColumn(Index);
  return true;
}

TColumnIndex TVirtualTreeColumns::PressColumnAt(TPoint P) {
  const TColumnIndex column = ColumnAtPoint({P.x, P.y + FHeader->Height()}, true);
  if (column >= 0 && column != FDownIndex && ItemAt(column)->FOptions.Contains(coAllowClick) &&
      ItemAt(column)->FOptions.Contains(coEnabled)) {
    if (FDownIndex >= 0) RepaintColumn(FDownIndex);
    FDownIndex = column;
    RepaintColumn(FDownIndex);
  }
  // The column under the point is returned even if it takes no clicks; FDownIndex tells which one
  // is pressed.
  return column;
}

bool TVirtualTreeColumns::SplitterResizeAllowed(TPoint P, TColumnIndex Column) {
  const bool allowed = ColumnIndexValid(Column) && ItemAt(Column)->FOptions.Contains(coResizable) &&
                       ItemAt(Column)->FOptions.Contains(coVisible);
  // The column's options only supply the proposed answer; the header's query returns the final
  // one.
  return FHeader->DoSplitterResizeQuery(P, Column, allowed);
}

void TVirtualTreeColumns::HandleHeaderClick(TPoint P, TMouseButton Button, bool DblClick, bool Force) {
  P.y += FHeader->Height();
  const TColumnIndex column = ColumnAtPoint(P, true);
  TVTHeaderHitInfo info;
  info.X = P.x;
  info.Y = P.y;
  info.Shift = TVTHeader::KeyShiftState();
  if (DblClick) info.Shift.Include(ssDouble);
  info.Button = Button;
  // A click counts on the column that was pressed, unless Force is set. Otherwise the event is
  // still raised, with hhpNowhere and no column.
  if (column >= 0 && ItemAt(column)->FOptions.Contains(coAllowClick) && (column == FDownIndex || Force)) {
    FClickIndex = column;
    info.Column = column;
    info.HitPosition = {hhpOnColumn};
    TVirtualTreeColumn* item = ItemAt(column);
    const TRect& image = item->FImageRect;
    if (item->FHasImage && PtInRect(&image, P)) {
      info.HitPosition.Include(hhpOnImage);
      if (item->FCheckBox) {
        // The check state moves on before the event is raised, so a handler already sees the new
        // state.
        item->SetCheckState(Tree()->ComputeNextCheckState(item->FCheckType, item->FCheckState));
        info.HitPosition.Include(hhpOnCheckBox);
      }
    }
  } else {
    FClickIndex = NoColumn;
    info.Column = NoColumn;
    info.HitPosition = {hhpNowhere};
  }
  if (DblClick)
    Tree()->DoHeaderDblClick(info);
  else
    Tree()->DoHeaderClick(info);
  if (!info.HitPosition.Contains(hhpNowhere)) {
    RepaintColumn(column);
    // FClickIndex differs from column here only if it changed during the event, for instance
    // through RemapIndexes after a handler moved columns.
    if (FClickIndex >= 0 && FClickIndex != column) RepaintColumn(FClickIndex);
  }
}

void TVirtualTreeColumns::FitAutoSizeColumn(bool Force) {
  if (Count() == 0) return;
  TColumnIndex index = FHeader->AutoSizeIndex();
  // Without a valid auto-size column, the one with the highest index takes the rest, wherever it
  // is displayed.
  if (!ColumnIndexValid(index)) index = Count() - 1;
  TBaseVirtualTree* tree = Tree();
  int available = tree->HandleAllocated() ? tree->ClientWidth() : tree->Width();
  for (int i = 0; i < Count(); ++i)
    if (i != index && ItemAt(i)->FOptions.Contains(coVisible)) available -= ItemAt(i)->FWidth;
  TVirtualTreeColumn* column = ItemAt(index);
  // With a client width of 500 and other visible columns of 120 and 200, 180 is left. The minimum
  // is applied last, so it holds even when nothing or less than nothing is left.
  const int newWidth = std::max(column->FMinWidth, std::min(column->FMaxWidth, available));
  if (!Force && newWidth == column->FWidth) return;
  // Written directly, because SetWidth leaves the auto-size column's width alone and would call
  // back into this method.
  column->FWidth = newWidth;
  RecomputeLefts(false);
  tree->DoColumnResize(index);
}

// The header and the client right of the column's edge slide over 32 steps of a millisecond.
void TVirtualTreeColumns::ResizeAnimated(TColumnIndex Column, int NewWidth) {
  if (!ColumnIndexValid(Column)) return;
  TVirtualTreeColumn* column = ItemAt(Column);
  NewWidth = std::max(column->FMinWidth, std::min(column->FMaxWidth, NewWidth));
  if (NewWidth == column->FWidth) return;
  TBaseVirtualTree* tree = Tree();
  if (!FHeader->Options().Contains(hoDisableAnimatedResize) &&
      !column->FOptions.Contains(coDisableAnimatedResize) && tree->HandleAllocated()) {
    const WindowDc dc = WindowDc::Whole(tree->Handle());
    TRect header = tree->HeaderRect();
    TRect client = Bounds(header.left, header.bottom, tree->ClientWidth(), tree->ClientHeight());
    const int edge = header.left + column->FLeft + column->FWidth;
    header.left = client.left = edge;
    // Whole pixels per step: growing from 100 to 200 gives 3, so the loop slides 96 pixels and the
    // final SetWidth accounts for the other 4.
    const int step = (NewWidth - column->FWidth) / 32;
    if (step > 0) {
      const HBRUSH brush = CreateSolidBrush(ColorToRGB(tree->Color()));
      // Growing opens a gap at the old edge. This first strip is coloured once, and each scroll
      // copies it further right, so the whole gap gets the tree's colour.
      const TRect strip = Rect(edge, client.top, edge + step, client.bottom);
      FillRect(dc, &strip, brush);
      DeleteObject(brush);
    } else {
      // Shrinking moves the content left across the old edge. ScrollDC is clipped to the same
      // rectangle it scrolls, so that has to begin one step further left.
      header.left += step;
      client.left += step;
    }
    for (int i = 0; i < 32; ++i) {
      ScrollDC(dc, step, 0, &header, &header, nullptr, nullptr);
      ScrollDC(dc, step, 0, &client, &client, nullptr, nullptr);
      header.left += step;
      client.left += step;
      Sleep(1);
    }
  }
  // The loop only moved pixels; this sets the real width, with its limits, new left edges and
  // resize report.
  column->SetWidth(NewWidth);
}

// --- Column bands ---

void TVirtualTreeColumns::ScrollBandUp(HDC DC, HBRUSH Brush, TRect Band, int Step, int StepIndex) {
  ScrollBand(DC, Brush, Band, -Step, StepIndex);
}

void TVirtualTreeColumns::ScrollBandDown(HDC DC, HBRUSH Brush, TRect Band, int Step, int StepIndex) {
  ScrollBand(DC, Brush, Band, Step, StepIndex);
}

// Later steps only scroll: the strip filled on step 0 moves along with the band.
void TVirtualTreeColumns::ScrollBand(HDC DC, HBRUSH Brush, TRect Band, int Dy, int StepIndex) {
  ScrollDC(DC, 0, Dy, &Band, &Band, nullptr, nullptr);
  if (StepIndex != 0) return;
  // One row more than the distance scrolled: with Dy = -8, the bottom 9 rows of the band are
  // filled.
  const int rows = std::abs(Dy) + 1;
  TRect strip = Band;
  if (Dy < 0)
    strip.top = Band.bottom - rows;
  else
    strip.bottom = Band.top + rows;
  if (Count() > 0)
    FillColumnBands(DC, Brush, strip);
  else
    FillRect(DC, &strip, Brush);
}

// Strip keeps its top and bottom while ColumnExtent replaces its sides for each column. Brush
// paints the columns that follow the tree's colour and stays the caller's to delete; the others
// get a brush made and deleted here.
void TVirtualTreeColumns::FillColumnBands(HDC DC, HBRUSH Brush, TRect Strip) {
  const int clientWidth = Tree()->ClientWidth();
  for (TColumnIndex index = FirstVisibleColumn(); index >= 0; index = NextVisibleColumn(index)) {
    ColumnExtent(index, Strip.left, Strip.right);
    const TVirtualTreeColumn* column = ItemAt(index);
    if (column->FOptions.Contains(coParentColor)) {
      FillRect(DC, &Strip, Brush);
    } else {
      const HBRUSH brush = CreateSolidBrush(ColorToRGB(column->FColor));
      FillRect(DC, &Strip, brush);
      DeleteObject(brush);
    }
    // Once a column starts at or past the client's right edge, there is no need to paint those
    // displayed after it.
    if (Strip.left >= clientWidth) break;
  }
}

}  // namespace vt
