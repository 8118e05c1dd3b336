#pragma once
// TCustomVirtualDrawTree: the owner-drawn tree; the application paints node content, sizes
// nodes and hints through its events.
#include "tree/BaseVirtualTree.h"

namespace vt {

class TCustomVirtualDrawTree : public TBaseVirtualTree {
  QUORVEX_CLASS(TCustomVirtualDrawTree, TBaseVirtualTree)

public:
  using TBaseVirtualTree::TBaseVirtualTree;

  TVTDrawNodeEvent OnDrawNode;
  TVTGetNodeWidthEvent OnGetNodeWidth;
  TVTGetHintSizeEvent OnGetHintSize;

protected:
  // The first operation the draw tree introduces: fires OnGetHintSize.
  virtual void DoGetHintSize(PVirtualNode Node, TColumnIndex Column, TRect& R);
  TRect DoGetCellContentMargin(PVirtualNode Node, TColumnIndex Column, TVTCellPaintMode CellPaintMode) override;
  int DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, gui::TCanvas* Canvas = nullptr) override;
  void DoPaintNode(TVTPaintInfo& PaintInfo) override;
};

}  // namespace vt
