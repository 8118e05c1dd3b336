// The header operations that change several column widths at once, each with its own
// rounding and tie-break rules, and the tree's measure of a column's widest cell.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

namespace {

// Begin and end of an operation the application may cancel, the end also on an exception.
class TOperationScope {
public:
  explicit TOperationScope(TBaseVirtualTree* Tree) : FTree(Tree) { FTree->BeginOperation(); }
  ~TOperationScope() { FTree->EndOperation(); }
  // A copy would end the same operation a second time, so begin and end calls would no longer
  // match.
  TOperationScope(const TOperationScope&) = delete;
  TOperationScope& operator=(const TOperationScope&) = delete;

private:
  TBaseVirtualTree* FTree;
};

// The visible node shown at client row Y. Rows count from the first visible node: the view
// has no vertical offset of its own yet.
PVirtualNode VisibleNodeAtRow(TBaseVirtualTree* Tree, int Y) {
  // The running sum is the first row below the node. With two nodes 18 high, row 17 belongs to the
  // first and row 18 to the second; a row below the last node gives null.
  int bottom = 0;
  for (PVirtualNode node = Tree->GetFirstVisibleNode(); node; node = Tree->GetNextVisibleNode(node)) {
    bottom += node->NodeHeight;
    if (Y < bottom) return node;
  }
  return nullptr;
}

// Two pixels of gap follow the image, so a 16 pixel list takes 18; a missing list takes no space.
int ImageSpace(const TCustomImageList* Images) { return Images ? Images->Width() + 2 : 0; }

}  // namespace

void TVTHeader::ApplyFixedAreaConstraints() {
  const TComponentState state = FOwner->ComponentState();
  if (state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csWriting) ||
      state.Contains(csDestroying) || FStates.Contains(hstLoading) || !FOwner->HandleAllocated())
    return;
  // The flag is more than a marker: while it is set, DistributeWidthChange may go below the
  // columns' minimum widths to make a shrink fit.
  FStates.Include(hstScaling);
  SetHeight(FHeight);
  RefreshHeaderFrame();
  const int maxPct = FFixedAreaConstraints->MaxWidthPercent(), minPct = FFixedAreaConstraints->MinWidthPercent();
  if (maxPct > 0 || minPct > 0) {
    TVirtualTreeColumns* columns = Columns();
    // Fixed columns below their minimum are raised first, so that the sum taken next includes them
    // at a valid width. A column under its minimum would also have negative room and be left out
    // of a shrink.
    for (TVirtualTreeColumn* column : columns->VisibleColumnsArray())
      if (column->FOptions.Contains(coFixed) && column->FWidth < column->FMinWidth) column->FWidth = column->FMinWidth;
    const int fixed = columns->FixedColumnsWidth();
    const int clientWidth = FOwner->ClientWidth();
    // The limits are whole pixels of the client width, and a percentage of 0 switches its side
    // off. With a client width of 400, a maximum of 50 percent and fixed columns of 250, the
    // change is 200 - 250 = -50. If both limits are broken, the maximum wins.
    const int minWidth = clientWidth * minPct / 100, maxWidth = clientWidth * maxPct / 100;
    if (maxPct > 0 && fixed > maxWidth)
      DistributeWidthChange(maxWidth - fixed, 0, columns->Count() - 1, {coVisible, coFixed});
    else if (minPct > 0 && fixed < minWidth)
      DistributeWidthChange(minWidth - fixed, 0, columns->Count() - 1, {coVisible, coFixed});
    // Widths may have been written straight to the field above, so the left edges are worked out
    // again here.
    columns->RecomputeLefts(false);
  }
  FStates.Exclude(hstScaling);
  // Cleared after the work is done; the early return at the top leaves a pending hstNeedScaling in
  // place.
  FStates.Exclude(hstNeedScaling);
}

// Works on copies of the widths and sets the columns at the end. Columns that have all the given
// Options share the change, within their limits, and the return value is the change achieved,
// which can be smaller than ChangeBy. It is negative for a shrink and 0 for an empty range.
int TVTHeader::DistributeWidthChange(int ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol,
                                     TVTColumnOptions Options) {
  TVirtualTreeColumns* columns = Columns();
  RangeStartCol = std::max(RangeStartCol, 0);
  RangeEndCol = std::min(RangeEndCol, columns->Count() - 1);
  if (ChangeBy == 0 || RangeEndCol < RangeStartCol) return 0;
  const bool growing = ChangeBy > 0;
  const int step = growing ? 1 : -1;
  // The odd pixels are handed out from the left when growing, from the right when shrinking.
  const TColumnIndex startCol = growing ? RangeStartCol : RangeEndCol;
  int remaining = std::abs(ChangeBy);

  struct Work {
    TVirtualTreeColumn* column;
    bool takesPart;
    int newWidth, limit;
    // Counts the pixels left up to the limit in the current direction. It is negative for a column
    // already beyond that limit, which CanChange then leaves out.
    int Room(bool Growing) const { return Growing ? limit - newWidth : newWidth - limit; }
    bool CanChange(bool Growing) const { return takesPart && Room(Growing) > 0; }
  };
  std::vector<Work> work;
  for (TColumnIndex i = RangeStartCol; i <= RangeEndCol; ++i) {
    TVirtualTreeColumn* column = columns->ItemAt(i);
    work.push_back({column, (column->FOptions * Options) == Options, column->FWidth,
                    growing ? column->FMaxWidth : column->FMinWidth});
  }
  const auto at = [&](TColumnIndex Index) -> Work& { return work[size_t(Index - RangeStartCol)]; };

  // Each pass shares the remainder among the columns that still have room, and what a full column
  // could not take goes into the next pass. Growing by 10 with rooms of 2 and 20 gives 2 and 5 in
  // the first pass, then the last 3 to the second column.
  do {
    int count = 0, possible = 0;
    for (const Work& w : work)
      if (w.CanChange(growing)) {
        ++count;
        possible += w.Room(growing);
      }
    // While scaling, a shrink that does not fit lowers the limit of the widest column by tenths.
    if (std::abs(ChangeBy) > possible && FStates.Contains(hstScaling) && !growing) {
      Work* chosen = nullptr;
      int widest = 0;
      for (Work& w : work)
        if (w.takesPart && w.column->FWidth > widest) {
          chosen = &w;
          widest = w.newWidth;
        }
      if (chosen && chosen->limit > 10) {
        // A limit of 50 falls to 45, then to 41, until the shrink fits or the chosen limit reaches
        // 10. The continue goes to the loop test, where remaining is unchanged and so still above
        // zero, and the room is counted afresh.
        chosen->limit -= chosen->limit / 10;
        continue;
      }
    }
    if (count == 0) break;
    // The cap drops what cannot fit, and it also lets the odd-pixel loop finish: the room left
    // after the even shares is then at least as large as rest.
    remaining = std::min(remaining, possible);
    const int quotient = remaining / count;
    int rest = remaining % count;
    if (quotient > 0)
      for (Work& w : work)
        if (w.CanChange(growing)) {
          const int given = std::min(quotient, w.Room(growing));
          w.newWidth += step * given;
          remaining -= given;
        }
    // One pixel each to the columns that have not had their odd pixel yet; when every column
    // had one, the flags flip and the round starts again.
    for (TColumnIndex i = startCol; rest > 0;) {
      // FBonusPixel lives in the column and outlasts the call, so small changes rotate instead of
      // hitting the same column. With three flags clear and room everywhere, three calls that grow
      // by 1 widen the first, the second and the third column in turn.
      Work& w = at(i);
      if (w.CanChange(growing) && w.column->FBonusPixel != growing) {
        w.newWidth += step;
        --rest;
        --remaining;
        w.column->FBonusPixel = growing;
      }
      i += step;
      if (i > RangeEndCol || i < RangeStartCol) {
        for (Work& each : work)
          if (each.takesPart) each.column->FBonusPixel = !each.column->FBonusPixel;
        i = startCol;
      }
    }
  } while (remaining > 0);

  int result = 0;
  FStates.Include(hstResizing);
  for (Work& w : work)
    if (w.takesPart) {
      // The difference must be added up before SetWidth, which would otherwise change the old
      // width it is measured against.
      result += w.newWidth - w.column->FWidth;
      w.column->SetWidth(w.newWidth);
    }
  FStates.Exclude(hstResizing);
  return result;
}

// Spreads the change in the header's width since the last call evenly over the visible spring
// columns. Widths are whole pixels, so each column keeps its fraction in FSpringRest: with two
// springs and a growth of 3, each gains 1 and keeps 0.5, and a second growth of 3 gives each 2 and
// leaves 0.
void TVTHeader::DistributeSpring() {
  const int bandWidth = RectWidth(FOwner->HeaderRect());
  const float delta = float(bandWidth - FLastBandWidth);
  // A last width of 0 means there is nothing to compare with yet, so such a call just records the
  // current width.
  if (FOptions.Contains(hoAutoSpring) && FLastBandWidth != 0 && delta != 0) {
    const int sign = delta >= 0 ? 1 : -1;
    float left = std::fabs(delta);
    std::vector<TVirtualTreeColumn*> springs;
    for (int i = 0; i < Columns()->Count(); ++i) {
      TVirtualTreeColumn* column = Columns()->ItemAt(i);
      if (column->FOptions.Contains(coVisible) && column->FOptions.Contains(coAutoSpring)) springs.push_back(column);
    }
    if (!springs.empty()) {
      const float share = left / float(springs.size());
      for (TVirtualTreeColumn* column : springs) {
        const float r = column->FSpringRest + share;
        const float whole = std::trunc(r);
        if (r >= 1) column->SetWidth(column->FWidth + sign * int(whole));
        column->FSpringRest = r - whole;
        left -= share;
        if (left < 0) break;
      }
    }
  }
  // Recorded even when the option is off or no column springs, so that changes made meanwhile are
  // not handed out in one jump later.
  FLastBandWidth = bandWidth;
}

// The range is in display positions, not column indexes, and a negative end means the last
// position. A range that ends up empty returns before any event fires.
void TVTHeader::FitColumnsToContent(bool Animated, TSmartAutoFitType SmartAutoFitType, int RangeStartPos,
                                    int RangeEndPos) {
  TVirtualTreeColumns* columns = Columns();
  const int startPos = std::max(0, RangeStartPos);
  const int endPos = RangeEndPos < 0 ? columns->Count() - 1 : std::min(RangeEndPos, columns->Count() - 1);
  if (endPos < startPos) return;
  TOperationScope operation(FOwner);
  FOwner->OnBeforeAutoFitColumns(this, SmartAutoFitType);
  for (int position = startPos; position <= endPos; ++position) {
    const TColumnIndex index = columns->ColumnAtPosition(TColumnPosition(position));
    TVirtualTreeColumn* column = columns->ItemAt(index);
    // The order matters: the handler is asked about visible, resizable columns alone, and
    // cancellation is tested after it, so a cancel made inside the handler already spares this
    // column. After a cancel the loop still runs on and asks about later columns, but resizes none
    // while it stands.
    if (!column->FOptions.Contains(coResizable) || !column->FOptions.Contains(coVisible) ||
        !DoBeforeAutoFitColumn(index, SmartAutoFitType) || FOwner->OperationCanceled())
      continue;
    const bool smart = SmartAutoFitType == smaAllColumns ||
                       (SmartAutoFitType == smaUseColumnOption && column->FOptions.Contains(coSmartResize));
    const int width = FOwner->ComputeMaxColumnWidth(index, smart);
    if (Animated)
      columns->ResizeAnimated(index, width);
    else
      column->SetWidth(width);
    DoAfterAutoFitColumn(index);
  }
  FOwner->OnAfterAutoFitColumns(this);
}

// Touches the same kind of column that FitColumnsToContent may resize, visible and resizable, and
// leaves the others at their present width.
void TVTHeader::RevertColumnWidths() {
  TVirtualTreeColumns* columns = Columns();
  for (int position = columns->Count() - 1; position >= 0; --position) {
    TVirtualTreeColumn* column = columns->ItemAt(columns->ColumnAtPosition(TColumnPosition(position)));
    if (column->FOptions.Contains(coResizable) && column->FOptions.Contains(coVisible)) column->RevertToLastWidth();
  }
}

int TBaseVirtualTree::ComputeMaxColumnWidth(TColumnIndex Column, bool UseSmartColumnWidth) {
  // An operation already canceled measures nothing and reports the present width, so a caller that
  // sets the result leaves the column as it is.
  if (FOperationCanceled) return Header()->Columns()->ItemAt(Column)->Width();
  int result = 0;
  TOperationScope operation(this);
  OnBeforeGetMaxColumnWidth(Header(), Column, UseSmartColumnWidth);
  const int imagesWidth = ImageSpace(FImages), stateWidth = ImageSpace(FStateImages),
            checkWidth = ImageSpace(FCheckImages);
  const TVTPaintOptions paint = TreeOptionsObject()->PaintOptions();
  // The smart measure covers the nodes in the client area, the full one every visible node of the
  // tree. With no node to start from, the loop is skipped.
  PVirtualNode node = UseSmartColumnWidth ? VisibleNodeAtRow(this, 0) : GetFirstVisibleNode();
  const bool mainColumn = Column == Header()->GetMainColumn();
  const bool fixedIndent = paint.Contains(toFixedIndent);
  const int indent = int(FIndent);
  int textLeft = 0;
  bool withCheck = false;
  if (mainColumn && node) {
    // The main column's text starts after the indentation. At level 2 with an indent of 18 and the
    // root shown, that is 3 * 18 = 54 pixels; with a fixed indent it is 18 at every level.
    textLeft = fixedIndent ? indent : int(GetNodeLevel(node) + (paint.Contains(toShowRoot) ? 1 : 0)) * indent;
    withCheck = TreeOptionsObject()->MiscOptions().Contains(toCheckSupport) && FCheckImages;
  }
  textLeft += FMargin;
  PVirtualNode stop = nullptr;
  // The walk stops before the node that follows the bottom one. If the nodes end above the bottom
  // edge, stop stays null and the walk runs to the last node.
  if (UseSmartColumnWidth)
    if (PVirtualNode bottom = VisibleNodeAtRow(this, ClientHeight() - 1)) stop = GetNextVisibleNode(bottom);
  // The cancel flag is read again for each node, so a long measure can be broken off; the result
  // is then the widest cell found so far.
  while (node && !FOperationCanceled) {
    int left = textLeft;
    if (withCheck && node->CheckType != ctNone) left += checkWidth;
    if (FImages && HasImage(node, ikNormal, Column)) left += imagesWidth;
    if (FStateImages && HasImage(node, ikState, Column)) left += stateWidth;
    const TPoint margin = DoGetCellContentMargin(node, Column, cmsAll);
    result = std::max(result, left + DoGetNodeWidth(node, Column, nullptr) + margin.x);
    PVirtualNode next = GetNextVisibleNode(node);
    // Tested before moving on, so the bottom node itself is measured. With a null stop this is
    // also the normal end of the walk.
    if (next == stop) break;
    // The indentation is carried from node to node by the level difference rather than worked out
    // anew from the root. This holds because each node the walk moves to passes through here.
    if (mainColumn && !fixedIndent && next) textLeft += CountLevelDifference(node, next) * indent;
    node = next;
  }
  // One more pixel makes room for the vertical grid line.
  if (paint.Contains(toShowVertGridLines)) ++result;
  OnAfterGetMaxColumnWidth(Header(), Column, result);
  return result;
}

}  // namespace vt
