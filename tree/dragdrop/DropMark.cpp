// The drop mark: a bar with slanted ends along the top or bottom edge of the drop target's
// row, where a drop would insert before or after the node.
#include <array>

#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::PaintDropMark(TCanvas* Canvas, TRect R) {
  if (FLastDropMode != dmAbove && FLastDropMode != dmBelow) return;
  const TPenStyle oldStyle = Canvas->Pen()->Style();
  const TColor oldColor = Canvas->Brush()->Color();
  const TBrushStyle oldBrush = Canvas->Brush()->Style();
  Canvas->Pen()->SetStyle(psClear);
  SolidBrush(Canvas, FColors->DropMarkColor());
  const int l = R.left, t = R.top, r = R.right, b = R.bottom;
  const std::array<TPoint, 6> above{{{l + 2, t}, {r - 2, t}, {r - 2, t + 6}, {r - 6, t + 2}, {l + 6, t + 2}, {l + 2, t + 6}}};
  const std::array<TPoint, 6> below{
      {{l + 2, b - 1}, {r - 2, b - 1}, {r - 2, b - 8}, {r - 7, b - 3}, {l + 7, b - 3}, {l + 2, b - 8}}};
  Canvas->Polygon(FLastDropMode == dmAbove ? above : below);
  Canvas->Pen()->SetStyle(oldStyle);
  Canvas->Brush()->SetColor(oldColor);
  Canvas->Brush()->SetStyle(oldBrush);
}

}  // namespace vt
