/*
 * Passes the tree's requests for node widths, margins, painting and hints on to the application's
 * events, whose handlers answer through reference arguments.
 */
#include "tree/DrawTree.h"

namespace vt {
using namespace gui;

void TCustomVirtualDrawTree::DoGetHintSize(PVirtualNode Node, TColumnIndex Column, TRect& R) {
  OnGetHintSize(this, Node, Column, R);
}

void TCustomVirtualDrawTree::DoDrawHint(TCanvas* Canvas, PVirtualNode Node, TRect R, TColumnIndex Column) {
  OnDrawHint(this, Canvas, Node, R, Column);
}

TPoint TCustomVirtualDrawTree::DoGetCellContentMargin(PVirtualNode Node, TColumnIndex Column, TCellMarginSide Side,
                                                      TCanvas* Canvas) {
  // Stays zero on both axes unless a handler changes it.
  TPoint margin{0, 0};
  OnGetCellContentMargin(this, Canvas ? Canvas : this->Canvas(), Node, Column, int(Side), margin);
  return margin;
}

int TCustomVirtualDrawTree::DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, TCanvas* Canvas) {
  // The default without a handler: a text margin of 4 gives 8. A null Canvas falls back to the
  // tree's own.
  int width = 2 * TextMargin();
  OnGetNodeWidth(this, Canvas ? Canvas : this->Canvas(), Node, Column, width);
  return width;
}

void TCustomVirtualDrawTree::DoPaintNode(TVTPaintInfo& PaintInfo) { OnDrawNode(this, PaintInfo); }

}  // namespace vt
