// Painting: the paint events, cells, images, check images, tree lines, buttons and borders.
#include "tree/BaseVirtualTree.h"
#include "tree/CheckImages.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::AdjustPaintCellRect(TVTPaintInfo&, TColumnIndex&) {}
// Column and CellRect are copies, so a handler can draw with them but cannot move or resize the
// cell for the caller.
void TBaseVirtualTree::DoAfterCellPaint(gui::TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TRect CellRect) { OnAfterCellPaint(this, Canvas, Node, Column, CellRect); }
void TBaseVirtualTree::DoAfterItemErase(gui::TCanvas* Canvas, PVirtualNode Node, TRect ItemRect) { OnAfterItemErase(this, Canvas, Node, ItemRect); }
// ItemRect is a copy here too, as in DoAfterItemErase and DoBeforeItemPaint; a change to it ends
// with this call.
void TBaseVirtualTree::DoAfterItemPaint(gui::TCanvas* Canvas, PVirtualNode Node, TRect ItemRect) { OnAfterItemPaint(this, Canvas, Node, ItemRect); }
void TBaseVirtualTree::DoAfterPaint(gui::TCanvas* Canvas) { OnAfterPaint(this, Canvas); }
// CellRect is a copy and ContentRect refers to the caller's rectangle, so a handler that wants to
// reserve room in the cell can do so only through ContentRect.
void TBaseVirtualTree::DoBeforeCellPaint(gui::TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TVTCellPaintMode CellPaintMode, TRect CellRect, TRect& ContentRect) { OnBeforeCellPaint(this, Canvas, Node, Column, CellPaintMode, CellRect, ContentRect); }
// Color and EraseAction belong to the caller. They need sensible values before the call, because
// whatever they hold stays in force when the handler leaves them alone.
void TBaseVirtualTree::DoBeforeItemErase(gui::TCanvas* Canvas, PVirtualNode Node, TRect ItemRect, gui::TColor& Color, TItemEraseAction& EraseAction) { OnBeforeItemErase(this, Canvas, Node, ItemRect, Color, EraseAction); }
// The flag starts as false, the reverse of events such as DoCollapsing that ask for permission: a
// handler that does nothing leaves the item to normal painting, and true reports custom drawing.
bool TBaseVirtualTree::DoBeforeItemPaint(gui::TCanvas* Canvas, PVirtualNode Node, TRect ItemRect) { bool customDraw = false;
  OnBeforeItemPaint(this, Canvas, Node, ItemRect, customDraw);
  return customDraw; }
void TBaseVirtualTree::DoBeforePaint(gui::TCanvas* Canvas) { OnBeforePaint(this, Canvas); }
TRect TBaseVirtualTree::DoGetCellContentMargin(PVirtualNode, TColumnIndex, TVTCellPaintMode) { return {}; }
gui::TCustomImageList* TBaseVirtualTree::DoGetImageIndex(PVirtualNode, TVTImageKind, TColumnIndex, bool&, int&) { return nullptr; }
// ImageText is the caller's string, so its content before the call is the result when the handler
// writes nothing.
void TBaseVirtualTree::DoGetImageText(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, std::u16string& ImageText) { OnGetImageText(this, Node, Kind, Column, ImageText); }
// Bits is a reference to a pointer, so a handler can swap the pattern for its own. Nothing is
// copied or freed here, hence the memory must outlive its use by the caller.
void TBaseVirtualTree::DoGetLineStyle(void*& Bits) { OnGetLineStyle(this, Bits); }
int TBaseVirtualTree::DoGetNodeWidth(PVirtualNode, TColumnIndex, gui::TCanvas*) { return 0; }
// False, the starting value, tells the caller that the background is still to be painted; a
// handler that has filled R itself sets the flag.
bool TBaseVirtualTree::DoPaintBackground(gui::TCanvas* Canvas, TRect R) { bool handled = false;
  OnPaintBackground(this, Canvas, R, handled);
  return handled; }
void TBaseVirtualTree::DoPaintNode(TVTPaintInfo&) {}
void TBaseVirtualTree::DrawDottedHLine(const TVTPaintInfo&, int, int, int) {}
void TBaseVirtualTree::DrawDottedVLine(const TVTPaintInfo&, int, int, int) {}
void TBaseVirtualTree::CanvasFontChanged(TObject*) {}
TPoint TBaseVirtualTree::GetBorderDimensions() { return {}; }
int TBaseVirtualTree::GetCheckImage(PVirtualNode) { return 0; }
// The answer depends on Kind alone and on no field of this tree.
gui::TCustomImageList* TBaseVirtualTree::GetCheckImageListFor(TCheckImageKind Kind) { return CheckImageListFor(Kind); }
void TBaseVirtualTree::FillImageInfo(TVTImageInfo&, PVirtualNode, TVTImageKind, TColumnIndex) {}
bool TBaseVirtualTree::HasImage(PVirtualNode, TVTImageKind, TColumnIndex) { return false; }
void TBaseVirtualTree::PaintTreeBorder(gui::TCanvas*) {}
void TBaseVirtualTree::PaintCheckImage(const TVTPaintInfo&) {}
void TBaseVirtualTree::PaintImage(TVTPaintInfo&, TVTImageKind, bool) {}
void TBaseVirtualTree::PaintNodeButton(gui::TCanvas*, PVirtualNode, TColumnIndex, const TRect&, int, int, gui::TBiDiMode) {}
void TBaseVirtualTree::PaintTreeLines(const TVTPaintInfo&, int, int, const std::vector<TVTLineType>&) {}
void TBaseVirtualTree::PaintSelectionRectangle(gui::TCanvas*, int, const TRect&, TRect) {}
void TBaseVirtualTree::PaintCellSelection(TVTPaintInfo&) {}
void TBaseVirtualTree::HookCanvasFontChange() {}
void TBaseVirtualTree::UnhookCanvasFontChange() {}
void TBaseVirtualTree::QueryTextInfo(PVirtualNode, TColumnIndex, const gui::TFont*, TRect&, std::u16string&) {}

void TBaseVirtualTree::Paint() {}

void TBaseVirtualTree::PrepareBitmaps(bool, bool) {}

}  // namespace vt
