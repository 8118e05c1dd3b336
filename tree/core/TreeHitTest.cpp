// Geometry and hit testing: the node at a height, a node's rectangle on screen, the tree
// area, the right-to-left offset and what lies under a point.
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "tree/BaseVirtualTree.h"
#include "tree/core/NodeWalk.h"
#include "tree/TreeColumns.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;
using namespace win;

// Translates between positions on screen and nodes, in both directions. Client coordinates become
// tree coordinates by subtracting FOffsetY, and horizontally by adding FEffectiveOffsetX outside
// the fixed columns. GetHitTestInfoAt finds the node through NodeAtPointWithTop, then the column,
// and hands a position relative to the cell to DetermineHitPositionLTR or its right-to-left
// mirror. GetNodeDisplayRect goes the other way. It must add up indentation, margin, check box and
// images as the hit test does, or clicks and painted text drift apart. Both directions start from
// the position cache while tsUseCache is set and may initialize the node they meet.
PVirtualNode TBaseVirtualTree::NodeAtPointWithTop(int, int Y, bool Relative, int& NodeTop) {
  // Clamping comes before the scroll offset, so in relative mode a point above the window means
  // the first line shown, not the first of the tree.
  if (Y < 0) Y = 0;
  // Scrolling down makes the offset negative: with FOffsetY at -40, a click at 10 looks for height
  // 50.
  if (Relative) Y -= FOffsetY;
  uint32_t top = 0;
  PVirtualNode node = FStates.Contains(tsUseCache) ? FindInPositionCacheByPosition(uint32_t(Y), top) : nullptr;
  if (!node) {
    top = 0;
    node = GetFirstVisibleNodeNoInit(nullptr, true);
  }
  while (node && node != FRoot) {
    const uint32_t height = GetNodeHeight(node);
    // The lower bound belongs to the next node: one of height 18 starting at 36 covers 36 to 53,
    // and 54 is past it.
    if (uint32_t(Y) < top + height) break;
    top += height;
    node = GetNextVisibleNodeNoInit(node, true);
  }
  // Below the last node the result is null and NodeTop keeps the caller's value.
  if (!node || node == FRoot) return nullptr;
  // The top goes back in the same coordinates in which Y came in.
  NodeTop = int(top) + (Relative ? FOffsetY : 0);
  return node;
}

PVirtualNode TBaseVirtualTree::NodeAtPoint(int X, int Y) {
  int top = 0;
  return NodeAtPointWithTop(X, Y, true, top);
}

PVirtualNode TBaseVirtualTree::GetTopNode() { return NodeAtPoint(0, 0); }

TRect TBaseVirtualTree::GetTreeArea() {
  return {0, 0, std::max(ClientWidth(), FRangeX), std::max(ClientHeight(), RangeY())};
}

int TBaseVirtualTree::ComputeRTLOffset(bool ExcludeScrollBar) {
  const TScrollStyle bars = FScrollBarOptions->ScrollBars();
  // The scroll bar is worked out from heights and settings, not asked of the window.
  const bool vbar = ClientHeight() < RangeY() && (bars == ssVertical || bars == ssBoth);
  const int barWidth = vbar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int result = barWidth;
  // With a header 500 wide, a range of 300 and a bar of 17, 500 reaches 317 and the offset is 200,
  // or 183 without the bar. A range of 600 leaves just the bar width, or 0.
  if (RectWidth(FHeaderRect) >= FRangeX + result) result = RectWidth(FHeaderRect) - FRangeX;
  if (ExcludeScrollBar && vbar) result -= barWidth;
  return result;
}

TRect TBaseVirtualTree::GetNodeDisplayRect(PVirtualNode Node, TColumnIndex Column, bool TextOnly, bool Unclipped,
                                           bool ApplyCellContentMargin) {
  TreeAssert(Node != nullptr, "Node must not be nil.");
  TreeAssert(Node != FRoot, "Node must not be the hidden root node.");
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTPaintOptions paint = options->PaintOptions();
  const TColumnIndex mainColumn = Header()->GetMainColumn();
  const bool inMain = Column == NoColumn || Column == mainColumn;
  // Initializing may change the node's flags, so it has to come before the visibility test.
  if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
  if (!Node->Flags.Contains(nfVisible) || IsFilteredOut(Node)) return {};
  int indentation = 0;
  // One climb does two jobs: it returns an empty rectangle if an ancestor is hidden or collapsed,
  // and it counts one indent per ancestor below the root. A node two levels below the top level
  // gets two.
  for (PVirtualNode p = Node; p != FRoot; p = p->Parent) {
    if (!p->Flags.Contains(nfVisible) || (p->Parent != FRoot && !p->Parent->Flags.Contains(nfExpanded))) return {};
    if (inMain && p != Node) indentation += int(FIndent);
  }
  uint32_t top = 0;
  TNodeWalk visible = PlainWalk(this, false, true, false);
  PVirtualNode walk = FStates.Contains(tsUseCache) ? FindInPositionCacheByNode(Node, top) : nullptr;
  if (!walk) {
    top = 0;
    walk = visible.FirstVisible(FRoot);
  } else if (walk != Node) {
    // A cached entry's path is checked once; every later step is in the visible order.
    top += GetNodeHeight(walk);
    walk = visible.NextVisible(walk);
  }
  for (; walk && walk != Node; walk = visible.NextInVisibleOrder(walk)) top += GetNodeHeight(walk);
  TRect result{0, int(top), std::max(ClientWidth(), FRangeX), int(top + GetNodeHeight(Node))};
  if (Column == NoColumn) {
    // Without a column the rectangle spans the whole range and is shifted by both scroll offsets.
    // ColumnExtent already gives scrolled positions, so the other branch shifts only vertically.
    result = RectOffset(result, -FEffectiveOffsetX, FOffsetY);
  } else {
    int left = 0, right = 0;
    Header()->Columns()->ColumnExtent(Column, left, right);
    result.left = left;
    result.right = right - 1;
    result = RectOffset(result, 0, FOffsetY);
  }
  if (!TextOnly) return result;

  // From here the space in front of the text is added up. The two extra pixels after check box and
  // images are the same as in the hit test.
  int offset = FMargin + indentation;
  if (inMain) {
    if (paint.Contains(toShowRoot)) offset += int(FIndent);
    if (options->MiscOptions().Contains(toCheckSupport) && FCheckImages && Node->CheckType != ctNone)
      offset += FCheckImages->Width() + 2;
  }
  if (FStateImages && HasImage(Node, ikState, Column)) offset += FStateImages->Width() + 2;
  if (FImages && HasImage(Node, ikNormal, Column)) offset += FImages->Width() + 2;
  TBiDiMode bidi = BiDiMode();
  TAlignment alignment = FAlignment;
  if (Column >= 0 && Header()->Columns()->ColumnIndexValid(Column)) {
    // A column's own direction and alignment replace those of the tree.
    bidi = Header()->Columns()->ItemAt(Column)->BiDiMode();
    alignment = Header()->Columns()->ItemAt(Column)->Alignment();
  }
  const bool rightToLeft = bidi != bdLeftToRight;
  if (!rightToLeft) {
    result.left += offset;
  } else {
    // Right to left, everything in front of the text sits on the right, and left and right
    // alignment change places.
    result.right -= offset;
    if (alignment == taLeftJustify) alignment = taRightJustify;
    else if (alignment == taRightJustify) alignment = taLeftJustify;
  }
  const int textWidth = DoGetNodeWidth(Node, Column, nullptr);
  // Taken before the call below, which gets the rectangle by reference and may shrink it by the
  // cell's margins.
  const int cellHeight = RectHeight(result);
  if (ApplyCellContentMargin) DoBeforeCellPaint(Canvas(), Node, Column, cpmGetContentMargin, result, result);
  if (Unclipped) {
    // Text wider than its cell is anchored where reading starts, so it overflows at its end and
    // not at its beginning.
    if (RectWidth(result) < textWidth - 1) alignment = rightToLeft ? taRightJustify : taLeftJustify;
    TEXTMETRICA metrics{};
    GetTextMetricsA(Canvas()->Handle(), &metrics);
    // Gives back height that margins took from a line of text, up to the full cell: a cell of 18
    // reduced to 10 with a font height of 13 grows by 3, rounded up to 2 on each side.
    const int grow = std::min(int(metrics.tmHeight), cellHeight) - RectHeight(result);
    if (grow > 0) {
      result.top -= (grow + 1) / 2;
      result.bottom += (grow + 1) / 2;
    }
  } else if (textWidth >= RectWidth(result)) {
    // The text fills or exceeds the space, so the whole remaining rectangle counts as text and
    // alignment has no effect.
    return result;
  }
  switch (alignment) {
    case taRightJustify: result.left = result.right - textWidth; break;
    case taCenter:
      // A text of 40 in a cell from 0 to 100 lands at 30 to 70.
      result.left = (result.left + result.right - textWidth) / 2;
      result.right = result.left + textWidth;
      break;
    case taLeftJustify: result.right = result.left + textWidth - (Unclipped ? 1 : 0); break;
  }
  return result;
}

void TBaseVirtualTree::GetHitTestInfoAt(int X, int Y, bool Relative, TNodeHitInfo& HitInfo) {
  HitInfo = TNodeHitInfo{};
  // The outside tests use the coordinates as passed in, before the scroll offsets are applied.
  if (X < 0) HitInfo.HitPositions.Include(hpToLeft);
  else if (X > std::max(FRangeX, ClientWidth())) HitInfo.HitPositions.Include(hpToRight);
  if (Y < 0) HitInfo.HitPositions.Include(hpAbove);
  else if (Y > std::max(RangeY(), ClientHeight())) HitInfo.HitPositions.Include(hpBelow);
  TVirtualTreeColumns* columns = Header()->Columns();
  if (Relative) {
    // Fixed columns do not scroll. With 100 pixels of them and an offset of 50, X 80 stays and X
    // 120 becomes 170.
    if (X > columns->FixedColumnsWidth()) X += FEffectiveOffsetX;
    Y -= FOffsetY;
  }
  if (!HitInfo.HitPositions.Empty()) return;
  int nodeTop = 0;
  // Y is already in tree coordinates, so the lookup must not apply the offset again.
  HitInfo.HitNode = NodeAtPointWithTop(X, Y, false, nodeTop);
  if (!HitInfo.HitNode) {
    HitInfo.HitPositions.Include(hpNowhere);
    return;
  }
  if (!HitInfo.HitNode->Flags.Contains(nfInitialized)) InitNode(HitInfo.HitNode);
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  int right = std::max(FRangeX, ClientWidth());
  if (columns->Count() > 0) {
    int left = 0, columnRight = 0;
    HitInfo.HitColumn = columns->ColumnAndBoundsAt({X, Y}, left, columnRight, false);
    if (options->AutoOptions().Contains(toAutoSpanColumns) && HitInfo.HitColumn >= 0) {
      // An empty cell shows the text of the nearest non-empty one to its left.
      const TColumnIndex first = HitInfo.HitColumn;
      while (HitInfo.HitColumn >= 0 && ColumnIsEmpty(HitInfo.HitNode, HitInfo.HitColumn)) {
        const TColumnIndex previous = columns->PreviousVisibleColumn(HitInfo.HitColumn);
        if (previous < 0) {
          // Every cell from here to the left is empty, so the hit ends as hpNowhere although
          // HitNode is set.
          HitInfo.HitColumn = InvalidColumn;
          break;
        }
        HitInfo.HitColumn = previous;
        // The cell's left edge moves along with the search: from an empty column at 180 to a text
        // column of width 80, it goes to 100.
        left -= columns->ItemAt(previous)->Width();
      }
      if (HitInfo.HitColumn >= 0)
        for (TColumnIndex next = columns->NextVisibleColumn(first);
             next >= 0 && ColumnIsEmpty(HitInfo.HitNode, next); next = columns->NextVisibleColumn(next))
          columnRight += columns->ItemAt(next)->Width();
    }
    // From here X counts from the left edge of the cell and right is its width, which is what the
    // two position methods expect.
    X -= left;
    right = columnRight - left;
  }
  if (HitInfo.HitColumn == InvalidColumn) {
    HitInfo.HitPositions.Include(hpNowhere);
    return;
  }
  HitInfo.HitPositions = {hpOnItem};
  if (options->MiscOptions().Contains(toNodeHeightResize)) {
    const TRect cell = GetNodeDisplayRect(HitInfo.HitNode, HitInfo.HitColumn, false, false, false);
    // The rectangle is in client coordinates while Y is not, so the scroll offset is taken out
    // again.
    const int top = cell.top - FOffsetY, bottom = cell.bottom - FOffsetY;
    // For a node from 36 to 54, heights 36 and 37 are the upper edge and 51 onwards the lower one.
    if (Y <= top + 1) HitInfo.HitPositions.Include(hpUpperEdge);
    else if (Y >= bottom - 3) HitInfo.HitPositions.Include(hpLowerEdge);
  }
  TBiDiMode bidi = BiDiMode();
  TAlignment alignment = FAlignment;
  if (HitInfo.HitColumn >= 0) {
    bidi = columns->ItemAt(HitInfo.HitColumn)->BiDiMode();
    alignment = columns->ItemAt(HitInfo.HitColumn)->Alignment();
  }
  if (bidi == bdLeftToRight) DetermineHitPositionLTR(HitInfo, X, right, alignment);
  else DetermineHitPositionRTL(HitInfo, X, right, alignment);
}

namespace {

// The indentation in front of a node's content in the main column.
int IndentationOf(PVirtualNode Node, PVirtualNode Root, TVTPaintOptions Paint, int Indent) {
  // With a fixed indent, depth does not matter and every node starts one step in.
  if (Paint.Contains(toFixedIndent)) return Indent;
  int levels = Paint.Contains(toShowRoot) ? 1 : 0;
  // A top-level node adds nothing here. Two levels further down, with the root shown and an indent
  // of 18, the result is 3 times 18, or 54.
  for (PVirtualNode p = Node->Parent; p != Root; p = p->Parent) ++levels;
  return levels * Indent;
}

}  // namespace

void TBaseVirtualTree::DetermineHitPositionLTR(TNodeHitInfo& HitInfo, int X, int Right, TAlignment Alignment) {
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTPaintOptions paint = options->PaintOptions();
  PVirtualNode node = HitInfo.HitNode;
  const bool mainHit = HitInfo.HitColumn == Header()->GetMainColumn();
  const int indent = int(FIndent);
  int offset = mainHit ? IndentationOf(node, FRoot, paint, indent) : 0;
  if (X < offset) {
    // The button occupies the last indent step before the content: with offset 54 and indent 18
    // that is 36 to 53. The exact hit narrows this to the button's own width at the right end.
    if (paint.Contains(toShowButtons) && node->Flags.Contains(nfHasChildren) && X >= offset - indent) {
      HitInfo.HitPositions.Include(hpOnButton);
      if (X >= offset - FButtons[0]->Width()) HitInfo.HitPositions.Include(hpOnButtonExact);
    }
    if (HitInfo.HitPositions.Empty()) HitInfo.HitPositions.Include(hpOnIndent);
    return;
  }
  // In report mode the other columns answer with just the flags set so far and do not look for
  // images or text.
  if (!mainHit && options->MiscOptions().Contains(toReportMode)) return;
  offset += FMargin;
  const bool checks = mainHit && options->MiscOptions().Contains(toCheckSupport) && FCheckImages &&
                      node->CheckType != ctNone;
  if (checks) offset += FCheckImages->Width() + 2;
  if (mainHit && X < offset) {
    // The set is replaced, not extended, which drops an edge flag: this area does not start a
    // height change.
    HitInfo.HitPositions = {hpOnItem};
    if (node->CheckType != ctNone) HitInfo.HitPositions.Include(hpOnCheckBox);
    return;
  }
  // An image takes up room only if this node has one in this column, so offset stays the true
  // start of what follows.
  if (FStateImages && HasImage(node, ikState, HitInfo.HitColumn)) {
    offset += FStateImages->Width() + 2;
    if (X < offset) {
      HitInfo.HitPositions.Include(hpOnStateImage);
      return;
    }
  }
  if (FImages && HasImage(node, ikNormal, HitInfo.HitColumn)) {
    offset += FImages->Width() + 2;
    if (X < offset) {
      HitInfo.HitPositions.Include(hpOnImage);
      return;
    }
  }
  const int textWidth = DoGetNodeWidth(node, HitInfo.HitColumn, nullptr);
  // Text longer than the space left covers all of it, so any point past the images is on the
  // label.
  if (textWidth > Right - offset) {
      HitInfo.HitPositions.Include(hpOnLabel);
      return;
    }
  switch (Alignment) {
    case taRightJustify:
      HitInfo.HitPositions.Include(X < Right - textWidth ? hpLeftOfLabel : hpOnLabel);
      break;
    case taCenter: {
      // With offset 40, right edge 100 and a text of 20, the label starts at 60 and ends before
      // 80.
      const int start = (offset + Right - textWidth) / 2;
      HitInfo.HitPositions.Include(X < start ? hpLeftOfLabel : X < start + textWidth ? hpOnLabel : hpRightOfLabel);
      break;
    }
    case taLeftJustify: HitInfo.HitPositions.Include(X < offset + textWidth ? hpOnLabel : hpRightOfLabel); break;
  }
}

void TBaseVirtualTree::DetermineHitPositionRTL(TNodeHitInfo& HitInfo, int X, int Right, TAlignment Alignment) {
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTPaintOptions paint = options->PaintOptions();
  PVirtualNode node = HitInfo.HitNode;
  const bool mainHit = HitInfo.HitColumn == Header()->GetMainColumn();
  const int indent = int(FIndent);
  // Mirrors the left-to-right method: content begins at the right and positions are taken off. In
  // a cell 200 wide with 36 of indentation, the content ends at 164 and larger values lie in the
  // indentation.
  const int edge = Right - (mainHit ? IndentationOf(node, FRoot, paint, indent) : 0);
  if (X >= edge) {
    if (paint.Contains(toShowButtons) && node->Flags.Contains(nfHasChildren) && X <= edge + indent) {
      HitInfo.HitPositions.Include(hpOnButton);
      if (X <= edge + FButtons[0]->Width()) HitInfo.HitPositions.Include(hpOnButtonExact);
    }
    if (HitInfo.HitPositions.Empty()) HitInfo.HitPositions.Include(hpOnIndent);
    return;
  }
  if (!mainHit && options->MiscOptions().Contains(toReportMode)) return;
  // The limit moves left past check box and images, and the text is left with the space from 0 to
  // limit.
  int limit = edge - FMargin;
  if (mainHit && options->MiscOptions().Contains(toCheckSupport) && FCheckImages && node->CheckType != ctNone)
    limit -= FCheckImages->Width() + 2;
  if (mainHit && X > limit) {
    HitInfo.HitPositions = {hpOnItem};
    if (node->CheckType != ctNone) HitInfo.HitPositions.Include(hpOnCheckBox);
    return;
  }
  if (FStateImages && HasImage(node, ikState, HitInfo.HitColumn)) {
    limit -= FStateImages->Width() + 2;
    if (X > limit) {
      HitInfo.HitPositions.Include(hpOnStateImage);
      return;
    }
  }
  if (FImages && HasImage(node, ikNormal, HitInfo.HitColumn)) {
    limit -= FImages->Width() + 2;
    if (X > limit) {
      HitInfo.HitPositions.Include(hpOnImage);
      return;
    }
  }
  const int textWidth = DoGetNodeWidth(node, HitInfo.HitColumn, nullptr);
  // The free space starts at 0, so its width is the limit itself.
  if (textWidth > limit) {
      HitInfo.HitPositions.Include(hpOnLabel);
      return;
    }
  // The alignment is swapped as in GetNodeDisplayRect, and the cases below then describe where the
  // text really lies.
  if (Alignment == taLeftJustify) Alignment = taRightJustify;
  else if (Alignment == taRightJustify) Alignment = taLeftJustify;
  switch (Alignment) {
    case taRightJustify:
      HitInfo.HitPositions.Include(X < limit - textWidth ? hpLeftOfLabel : hpOnLabel);
      break;
    case taCenter: {
      // With a limit of 160 and a text of 60, the label runs from 50 to 109.
      const int start = (limit - textWidth) / 2;
      HitInfo.HitPositions.Include(X < start ? hpLeftOfLabel : X < start + textWidth ? hpOnLabel : hpRightOfLabel);
      break;
    }
    case taLeftJustify: HitInfo.HitPositions.Include(X > textWidth ? hpRightOfLabel : hpOnLabel); break;
  }
}

// The default for a tree without text: both outputs are cleared, so the caller finds no leftovers
// from an earlier call. CellFont may be null if the font is not wanted.
void TBaseVirtualTree::QueryTextInfo(PVirtualNode, TColumnIndex, TFont* CellFont, TRect& R, std::u16string& Text) {
  R = {};
  Text.clear();
  if (CellFont) CellFont->Assign(Font());
}

}  // namespace vt
