#pragma once
// TCustomVirtualDrawTree: the owner-drawn tree; the application paints node content, sizes
// nodes and their content margins, and sizes and paints hints through its five events.
#include "tree/BaseVirtualTree.h"

namespace vt {

class TCustomVirtualDrawTree : public TBaseVirtualTree {
  QUORVEX_CLASS(TCustomVirtualDrawTree, TBaseVirtualTree)
  friend class TBaseVirtualTree;        // asks for the hint size
  friend class TVirtualTreeHintWindow;  // paints hints through the events

public:
  using TBaseVirtualTree::TBaseVirtualTree;

  TVTDrawNodeEvent OnDrawNode;
  TVTGetCellContentMarginEvent OnGetCellContentMargin;
  TVTGetNodeWidthEvent OnGetNodeWidth;
  TVTGetHintSizeEvent OnGetHintSize;
  TVTDrawHintEvent OnDrawHint;

protected:
  // The first operation the draw tree introduces: fires OnGetHintSize.
  virtual void DoGetHintSize(PVirtualNode Node, TColumnIndex Column, TRect& R);
  // Fires OnDrawHint with a copy of the rectangle.
  virtual void DoDrawHint(gui::TCanvas* Canvas, PVirtualNode Node, TRect R, TColumnIndex Column);
  TPoint DoGetCellContentMargin(PVirtualNode Node, TColumnIndex Column, TCellMarginSide Side = cmsAll,
                                gui::TCanvas* Canvas = nullptr) override;
  int DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, gui::TCanvas* Canvas = nullptr) override;
  void DoPaintNode(TVTPaintInfo& PaintInfo) override;
};

}  // namespace vt
