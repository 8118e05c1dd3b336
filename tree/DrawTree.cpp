#include "tree/DrawTree.h"

namespace vt {
using namespace gui;

void TCustomVirtualDrawTree::DoGetHintSize(PVirtualNode Node, TColumnIndex Column, TRect& R) {
  OnGetHintSize(this, Node, Column, R);
}

TRect TCustomVirtualDrawTree::DoGetCellContentMargin(PVirtualNode Node, TColumnIndex Column, TVTCellPaintMode CellPaintMode) {
  return inherited::DoGetCellContentMargin(Node, Column, CellPaintMode);
}

int TCustomVirtualDrawTree::DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, TCanvas* Canvas) {
  int width = 2 * TextMargin();
  OnGetNodeWidth(this, Canvas, Node, Column, width);
  return width;
}

void TCustomVirtualDrawTree::DoPaintNode(TVTPaintInfo& PaintInfo) { OnDrawNode(this, PaintInfo); }

}  // namespace vt
