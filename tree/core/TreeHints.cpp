// Hints and tooltips: what the tree shows where the mouse rests (the control's hint, a node's
// hint, a header column's hint, or a clipped cell's full text over the cell), and how the
// hint window animates in.
#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Input.h"
#include "tree/BaseVirtualTree.h"
#include "tree/DrawTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeGlobals.h"
#include "tree/core/AlphaBlend.h"
#include "tree/core/VirtualTreeHintWindow.h"

namespace vt {
using namespace gui;
using namespace win;


// Answers the class library's hint requests for the tree. CMHintShowPause can shorten the delay;
// CMHintShow then lets DecideHint test the point and fill in the text, the position and FHintData,
// which is passed on to the tree's hint window. FLastHintRect carries the area of the last hint
// over to the next request. Because a hint names its cell by node and column index, ForgetHintNode
// and RemapHintColumn have to be called when nodes or columns change, and they correct both
// FHintData and the data of a window already showing.
THintAnimationType TBaseVirtualTree::EffectiveHintAnimation() {
  THintAnimationType result = FHintAnimation;
  if (result == hatSystemDefault) {
    // A failed query counts as a setting that is off: without the first answer there is no
    // animation, without the second the hint slides.
    BOOL animate = FALSE, fade = FALSE;
    if (!TreeGlobals().IsWinNT) result = hatSlide;
    else if (!SystemParametersInfoA(SPI_GETTOOLTIPANIMATION, 0, &animate, 0) || !animate) result = hatNone;
    else result = SystemParametersInfoA(SPI_GETTOOLTIPFADE, 0, &fade, 0) && fade ? hatFade : hatSlide;
  }
  // Fading blends, which needs the vector extension.
  if (result == hatFade && !ProcessorHasMMX()) result = hatSlide;
  return result;
}

// By default a node's hint is the control's own hint, whatever the node or column. The property
// holds UTF-8, hence the conversion.
std::u16string TBaseVirtualTree::DoGetNodeHint(PVirtualNode, TColumnIndex, TVTTooltipLineBreakStyle& LineBreakStyle) {
  LineBreakStyle = hlbDefault;
  return Utf8ToWide(Hint());
}

std::u16string TBaseVirtualTree::DoGetNodeTooltip(PVirtualNode Node, TColumnIndex Column,
                                                  TVTTooltipLineBreakStyle& LineBreakStyle) {
  // The qualified name bypasses overrides, so a descendant's node hint does not turn up as tooltip
  // text by accident.
  return TBaseVirtualTree::DoGetNodeHint(Node, Column, LineBreakStyle);
}

gui::TClass TBaseVirtualTree::GetHintWindowClass() { return TVirtualTreeHintWindow::StaticClass(); }

void TBaseVirtualTree::CMHintShowPause(TMessage& Message) {
  // LParam points to the sender's delay, which is changed in place. Leaving it untouched keeps the
  // usual delay.
  int& pause = *reinterpret_cast<int*>(Message.LParam);
  if (FHintMode == hmTooltip) {
    pause = 0;
    return;
  }
  if (!TreeGlobals().StopHintAnimations || Header()->Columns()->Count() == 0 ||
      !Header()->Options().Contains(hoShowHint))
    return;
  POINT cursor;
  GetCursorPos(&cursor);
  if (Header()->PointInHeader(ScreenToClient({cursor.x, cursor.y}))) pause = 0;
}

// Result 0 shows a hint: the info's text in the class library's own window, or the tree's
// hint data in the tree's hint window.
void TBaseVirtualTree::CMHintShow(TMessage& Message) {
  THintInfo& info = *reinterpret_cast<THintInfo*>(Message.LParam);
  TNodeHitInfo hit;
  bool show = false;
  Message.Result = DecideHint(info, hit, show) ? 0 : 1;
  // Result 0 with show false is a case of its own: the class library then shows HintStr in its own
  // window and the tree's hint data is not passed.
  if (show && Message.Result == 0) {
    info.HintWindowClass = GetHintWindowClass();
    FHintData.OwnerTree = this;
    FHintData.CellNode = hit.HitNode;
    FHintData.CellColumn = hit.HitColumn;
    // DecideHint refuses a request while the cursor is still in this rectangle. That refusal
    // clears it in the branch below, so the request after it is weighed afresh.
    FLastHintRect = info.CursorRect;
    info.HintData = &FHintData;
  } else {
    FLastHintRect = {};
  }
  if (Message.Result == 0) DoStateChange({tsHint});
  else DoStateChange({}, {tsHint});
}

// The return value says whether a hint appears at all, and Show whether it is the tree's own
// window. The checks that refuse come first, then header, control and cell in that order.
bool TBaseVirtualTree::DecideHint(THintInfo& Info, TNodeHitInfo& Hit, bool& Show) {
  const TPoint cursor = Info.CursorPos;
  if (PtInRect(&FLastHintRect, cursor)) return false;
  GetHitTestInfoAt(cursor.x, cursor.y, true, Hit);
  bool allowed;
  if (FStates.Contains(tsEditing)) {
    // The node being edited gets no hint, which would cover the editor; other nodes still do.
    allowed = Hit.HitNode != FFocusedNode;
  } else if (TCustomForm* form = GetParentForm(this)) {
    allowed = form->Focused() || Application->Active();
  } else {
    allowed = Focused();
  }
  const TVirtualTreeStates busy{tsOLEDragging, tsLibDragging, tsDrawSelPending, tsDrawSelecting, tsScrolling};
  // A captured mouse, a drag, a selection being drawn, scrolling or a busy header each rule out a
  // hint.
  if (GetCapture() || !ShowHint() || !(FStates * busy).Empty() || !Header()->States().Empty() || !allowed)
    return false;
  Info.HintStr.assign(1, ' ');  // the class library shows no window for an empty text
  TVirtualTreeColumns* columns = Header()->Columns();
  if (columns->Count() > 0 && Header()->Options().Contains(hoShowHint) && Header()->PointInHeader(cursor)) {
    TRect r = Header()->ClientHeaderRect();
    // The edges go in as the header's bounds and come back as those of the column, so CursorRect
    // covers just the column under the mouse.
    const TColumnIndex column = columns->ColumnAndBoundsAt(cursor, r.left, r.right, true);
    Info.CursorRect = r;
    Info.HintPos.y = std::max<int>(Info.HintPos.y, ClientToScreen({0, r.bottom}).y);
    // The high bit means the button is down, and a pressed header column shows no hint.
    if (column < 0 || (GetKeyState(VK_LBUTTON) & 0x8000)) return false;
    FHintData.PresetHint = columns->ItemAt(column)->Hint();
    Show = !FHintData.PresetHint.empty();
    return Show;
  }
  // Show stays false here, which leaves the display to the class library.
  if (FHintMode == hmDefault) {
    Info.HintStr = GetShortHint(Hint());
    return true;
  }
  // A column below NoColumn means the point lies in no cell. Only hmHintAndDefault then falls back
  // to the control's hint.
  if (!Hit.HitNode || Hit.HitColumn < NoColumn) {
    if (FHintMode != hmHintAndDefault) return false;
    FHintData.PresetHint = Utf8ToWide(GetShortHint(Hint()));
    Show = !FHintData.PresetHint.empty();
    return Show;
  }
  Show = true;
  if (auto* drawTree = dynamic_cast<TCustomVirtualDrawTree*>(this)) {
    FHintData.CellBounds = {};
    drawTree->DoGetHintSize(Hit.HitNode, Hit.HitColumn, FHintData.CellBounds);
    // A draw tree has no text to measure; an empty size means that it has nothing to show for the
    // cell.
    Show = !IsRectEmpty(&FHintData.CellBounds);
  }
  int left = 0, right = ClientWidth();
  if (Hit.HitColumn > NoColumn) {
    columns->ColumnExtent(Hit.HitColumn, left, right);
    // The text may run on over empty cells to its right, so their widths are added: a column from
    // 0 to 100 followed by an empty one of 50 ends at 150.
    if (TreeOptionsObject()->AutoOptions().Contains(toAutoSpanColumns))
      for (TColumnIndex next = columns->NextVisibleColumn(Hit.HitColumn);
           next >= 0 && ColumnIsEmpty(Hit.HitNode, next); next = columns->NextVisibleColumn(next))
        right += columns->ItemAt(next)->Width();
  }
  // An earlier header or control hint may have left its text here, and it must not appear for a
  // cell.
  FHintData.PresetHint.clear();
  if (FHintMode != hmTooltip) {
    TRect r = GetNodeDisplayRect(Hit.HitNode, Hit.HitColumn, false);
    r.left = left;
    r.right = right;
    Info.CursorRect = r;
    Info.HintPos.y = std::max<int>(Info.HintPos.y, ClientToScreen({0, r.bottom}).y) + 2;
    return true;
  }
  TRect r;
  if (!Hit.HitNode->Flags.Contains(nfMultiline)) {
    // Only a text that does not fit where it is painted gets a tooltip.
    r = GetNodeDisplayRect(Hit.HitNode, Hit.HitColumn, true, true, true);
    const TPoint margin = DoGetCellContentMargin(Hit.HitNode, Hit.HitColumn, cmsBottomRight);
    // For a column ending at 100 in a wider window the limit is 99. Text ending at 97 with a
    // margin of 3 reaches 100 and counts as clipped.
    const bool clipped = r.right + margin.x > std::min(right - 1, ClientWidth()) || r.left < std::max(left, 0) ||
                         r.bottom + margin.y > ClientHeight() || r.top < 0;
    Show = Show && PtInRect(&r, cursor) && cursor.x >= left && cursor.x < right && clipped;
  } else {
    r = GetNodeDisplayRect(Hit.HitNode, Hit.HitColumn, false, false, true);
    // A multiline node gets its tooltip whenever the mouse is on the label, without a test for
    // clipping.
    Show = Show && Hit.HitPositions.Contains(hpOnLabel);
  }
  if (!Show) return false;
  // The tooltip opens over the text itself, unlike the node hint above, which opens below the
  // cell.
  Info.HintPos = ClientToScreen({r.left, r.top});
  Info.CursorRect = r;
  return true;
}

void TBaseVirtualTree::ForgetHintNode(PVirtualNode Node) {
  // The tree's data and the window's data are separate, so both have to let go of the node.
  if (Node == FHintData.CellNode) FHintData.CellNode = nullptr;
  auto* window = Application ? dynamic_cast<TVirtualTreeHintWindow*>(Application->HintWindow()) : nullptr;
  if (!window || window->HintData().OwnerTree != this || window->HintData().CellNode != Node) return;
  Application->CancelHint();
  window->ForgetNode(Node);
}

// A tooltip names its cell's column by index: it follows the column when columns move or
// go, and ends when its own column goes.
void TBaseVirtualTree::RemapHintColumn(const std::function<TColumnIndex(TColumnIndex)>& Map) {
  // Negative values such as NoColumn are not real columns and bypass Map. If column 3 moves to
  // position 1, both stored indexes become 1.
  const auto mapped = [&Map](TColumnIndex Value) { return Value >= 0 ? Map(Value) : Value; };
  FHintData.CellColumn = mapped(FHintData.CellColumn);
  auto* window = Application ? dynamic_cast<TVirtualTreeHintWindow*>(Application->HintWindow()) : nullptr;
  if (!window || window->HintData().OwnerTree != this) return;
  const TColumnIndex column = window->HintData().CellColumn, now = mapped(column);
  if (now == column) return;
  if (now == NoColumn) Application->CancelHint();
  window->FollowColumn(now);
}

}  // namespace vt
