// The rubber band (draw selection): a press in empty space starts it, each mouse step
// selects, deselects or toggles the nodes whose text box (or row) it newly covers or left.
#include <algorithm>

#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"

namespace vt {
using namespace gui;

namespace {

// Turns a band dragged up or left into a proper rectangle: left 100, top 80, right 40, bottom 20
// becomes 40, 20, 100, 80.
TRect Ordered(const TRect& R) {
  return {std::min(R.left, R.right), std::min(R.top, R.bottom), std::max(R.left, R.right), std::max(R.top, R.bottom)};
}

// The comparisons are strict, so edges that merely touch do not count: a box ending at 50 misses a
// band starting at 50.
bool Overlaps(int Left, int Top, int Right, int Bottom, const TRect& R) {
  return Left < R.right && Right > R.left && Top < R.bottom && Bottom > R.top;
}

bool IsZero(const TRect& R) { return R.left == 0 && R.top == 0 && R.right == 0 && R.bottom == 0; }

}  // namespace

bool TBaseVirtualTree::IsDrawSelectionActive() const {
  return FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting);
}

TRect TBaseVirtualTree::DrawSelectionRect() const { return Ordered(FNewDrawSelRect); }

// Moves the loose corner of the band; left and top, the anchor, are not touched here. The corner
// is kept in content coordinates, so the band stays on its nodes when the tree scrolls: Y 30 with
// FOffsetY -200 gives 230. Call it before HandleDrawSelection, which compares the old and new
// rectangles and ignores its own arguments.
bool TBaseVirtualTree::UpdateDrawSelectionRect(int X, int Y) {
  if (FStates.Contains(tsDrawSelecting)) FOldDrawSelRect = FNewDrawSelRect;
  FNewDrawSelRect.right = std::clamp(X + FEffectiveOffsetX, 0, std::max(ClientWidth(), FRangeX));
  FNewDrawSelRect.bottom = std::clamp(Y - FOffsetY, 0, std::max(ClientHeight(), RangeY()));
  const TRect& a = FNewDrawSelRect;
  const TRect& b = FOldDrawSelRect;
  return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

bool TBaseVirtualTree::HandleDrawSelection(int, int) {
  if (FRoot->TotalCount <= 1 || !FStates.Contains(tsDrawSelecting)) return false;
  const TRect newRect = Ordered(FNewDrawSelRect), oldRect = Ordered(FOldDrawSelRect);
  ClearTempNodeCache();
  TVirtualTreeColumns* columns = Header()->Columns();
  const TColumnIndex mainColumn = Header()->MainColumn();
  TBiDiMode bidi = BiDiMode();
  TAlignment alignment = FAlignment;
  int nodeLeft = 0, nodeRight = ClientWidth();
  if (columns->ColumnIndexValid(mainColumn)) {
    const TVirtualTreeColumn* column = columns->ItemAt(mainColumn);
    bidi = column->BiDiMode();
    alignment = column->Alignment();
    nodeLeft = column->Left();
    nodeRight = nodeLeft + column->Width();
  }
  const bool changed =
      bidi == bdLeftToRight ? CollectSelectedNodesLTR(mainColumn, nodeLeft, nodeRight, alignment, oldRect, newRect)
                            : CollectSelectedNodesRTL(mainColumn, nodeLeft, nodeRight, alignment, oldRect, newRect);
  if (!changed) return false;
  // The walk has removed nodes already but merely cached the ones to add, so the selection is
  // packed before they go in.
  PackSelection();
  // One report for the whole step, removals and additions together.
  InternalAddNodesToSelection(FTempNodeCache, int(FTempNodeCount), false);
  ClearTempNodeCache();
  ReportChange(nullptr);
  return true;
}

bool TBaseVirtualTree::CollectSelectedNodesLTR(TColumnIndex MainColumn, int NodeLeft, int NodeRight,
                                               TAlignment Alignment, const TRect& OldRect, const TRect& NewRect) {
  return CollectBandNodes(MainColumn, NodeLeft, NodeRight, Alignment, OldRect, NewRect, false);
}

bool TBaseVirtualTree::CollectSelectedNodesRTL(TColumnIndex MainColumn, int NodeLeft, int NodeRight,
                                               TAlignment Alignment, const TRect& OldRect, const TRect& NewRect) {
  return CollectBandNodes(MainColumn, NodeLeft, NodeRight, Alignment, OldRect, NewRect, true);
}

// Both reading directions in one walk: for right-to-left the indentation, the images and the
// alignment run from the column's right edge.
bool TBaseVirtualTree::CollectBandNodes(TColumnIndex MainColumn, int NodeLeft, int NodeRight, TAlignment Alignment,
                                        const TRect& OldRect, const TRect& NewRect, bool RightToLeft) {
  // The first step has no old band yet.
  const bool hasOld = !IsZero(OldRect);
  // The walk covers both bands, because nodes the band has left must be visited too: shrinking
  // from 100..300 to 100..200 still goes down to 300.
  const int top = hasOld ? std::min(OldRect.top, NewRect.top) : NewRect.top;
  const int bottom = hasOld ? std::max(OldRect.bottom, NewRect.bottom) : NewRect.bottom;
  int nodeTop = 0;
  PVirtualNode run = NodeAtPointWithTop(0, top, false, nodeTop);
  if (!run) return false;
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const bool simple = options->SelectionOptions().Contains(toSimpleDrawSelection);
  const bool checks = options->MiscOptions().Contains(toCheckSupport) && FCheckImages;
  const bool toggle = FDrawSelShiftState.Contains(ssCtrl);
  const bool spans = options->AutoOptions().Contains(toAutoSpanColumns);
  TVirtualTreeColumns* columns = Header()->Columns();
  // After the swap, text set to taLeftJustify sits against the right end, next to its indentation.
  if (RightToLeft) {
    if (Alignment == taLeftJustify) Alignment = taRightJustify;
    else if (Alignment == taRightJustify) Alignment = taLeftJustify;
  }
  const int levels = int(GetNodeLevel(run)) + (options->PaintOptions().Contains(toShowRoot) ? 1 : 0);
  // With a margin of 4, an indent of 18, a node at level 2 and toShowRoot, this is 4 + 3 * 18 =
  // 58. Later nodes get theirs from the level difference to the node before.
  int indentation = FMargin + levels * int(FIndent);
  bool changed = false;
  while (run && nodeTop <= bottom) {
    const int nodeBottom = nodeTop + int(GetNodeHeight(run));
    bool inOld, inNew;
    if (simple) {
      inOld = hasOld && nodeTop < OldRect.bottom && nodeBottom > OldRect.top;
      inNew = nodeTop < NewRect.bottom && nodeBottom > NewRect.top;
    } else {
      int content = indentation;
      // An image that is present adds its width and a gap of 2: 58 with a 16 pixel check image and
      // a 16 pixel normal image gives 94.
      if (checks && run->CheckType != ctNone) content += FCheckImages->Width() + 2;
      if (FImages && HasImage(run, ikNormal, MainColumn)) content += FImages->Width() + 2;
      if (FStateImages && HasImage(run, ikState, MainColumn)) content += FStateImages->Width() + 2;
      int left = NodeLeft, right = NodeRight;
      // Text may run over the empty columns that follow, so the cell grows up to the first column
      // with content.
      if (spans && columns->ColumnIndexValid(MainColumn))
        for (TColumnIndex next = RightToLeft ? columns->PreviousVisibleColumn(MainColumn) : columns->NextVisibleColumn(MainColumn);
             next >= 0 && ColumnIsEmpty(run, next);
             next = RightToLeft ? columns->PreviousVisibleColumn(next) : columns->NextVisibleColumn(next)) {
          if (RightToLeft) left -= columns->ItemAt(next)->Width();
          else right += columns->ItemAt(next)->Width();
        }
      // The text box between TextStart and the far edge of the cell, by the alignment.
      const int textStart = RightToLeft ? right - content : left + content;
      const int width = DoGetNodeWidth(run, MainColumn);
      const int room = RightToLeft ? textStart - left : right - textStart;
      const bool pastBoth = RightToLeft ? textStart < OldRect.right && textStart < NewRect.right
                                        : textStart > OldRect.left && textStart > NewRect.left;
      int boxLeft, boxRight;
      // When both bands start before the text, the overlap depends on where the text starts and
      // not on its width, so the box may reach to the end of the cell. Text wider than the room is
      // cut to the cell as well.
      if ((pastBoth && Alignment == (RightToLeft ? taRightJustify : taLeftJustify)) || width > room) {
        boxLeft = RightToLeft ? left : textStart;
        boxRight = RightToLeft ? textStart : right;
      } else {
        const int from = RightToLeft ? left : textStart, to = RightToLeft ? textStart : right;
        // With from 94, to 300 and width 60 the box is 94..154 at the left, 167..227 in the centre
        // and 240..300 at the right.
        switch (Alignment) {
          case taLeftJustify: boxLeft = from; break;
          case taCenter: boxLeft = (from + to - width) / 2; break;
          default: boxLeft = to - width; break;
        }
        boxRight = boxLeft + width;
      }
      inOld = hasOld && Overlaps(boxLeft, nodeTop, boxRight, nodeBottom, OldRect);
      inNew = Overlaps(boxLeft, nodeTop, boxRight, nodeBottom, NewRect);
    }
    // Nodes whose coverage did not change are left alone. With ssCtrl in FDrawSelShiftState,
    // entering and leaving both flip the node, so leaving the band restores what it was before;
    // without it, entering selects and leaving deselects.
    if (inOld != inNew) {
      changed = true;
      if (toggle ? run->Flags.Contains(nfSelected) : !inNew) InternalRemoveFromSelection(run);
      else InternalCacheNode(run);
    }
    nodeTop = nodeBottom;
    PVirtualNode next = GetNextVisibleNode(run);
    if (next) indentation += CountLevelDifference(run, next) * int(FIndent);
    run = next;
  }
  return changed;
}

}  // namespace vt
