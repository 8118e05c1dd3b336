// The header's side of the tree: column classes, header events, the main column, the header rectangle.
#include "platform/gui/Filer.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

// Passes header activity on to the tree's events and answers which classes and stored column data
// the tree works with. The header forwarders give Header() as Sender, while the two column click
// forwarders give the tree itself. Cursor and paint element set arrive by reference, so a
// handler's change reaches the caller, whereas the drag query returns its answer as a bool.
bool TBaseVirtualTree::ColumnIsEmpty(PVirtualNode, TColumnIndex) { return false; }
void TBaseVirtualTree::DoAdvancedHeaderDraw(THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements) { OnAdvancedHeaderDraw(Header(), PaintInfo, Elements); }
void TBaseVirtualTree::DoColumnClick(TColumnIndex Column, gui::TShiftState Shift) { OnColumnClick(this, Column, Shift); }
void TBaseVirtualTree::DoColumnDblClick(TColumnIndex Column, gui::TShiftState Shift) { OnColumnDblClick(this, Column, Shift); }
void TBaseVirtualTree::DoColumnResize(TColumnIndex) {}
void TBaseVirtualTree::DoGetHeaderCursor(win::HCURSOR& Cursor) { OnGetHeaderCursor(Header(), Cursor); }
void TBaseVirtualTree::DoHeaderClick(const TVTHeaderHitInfo&) {}
void TBaseVirtualTree::DoHeaderDblClick(const TVTHeaderHitInfo&) {}
void TBaseVirtualTree::DoHeaderDragged(TColumnIndex Column, int OldPosition) { OnHeaderDragged(Header(), Column, OldPosition); }
void TBaseVirtualTree::DoHeaderDraggedOut(TColumnIndex Column, TPoint DropPosition) { OnHeaderDraggedOut(Header(), Column, DropPosition); }
// The answer starts as true, so a drag goes ahead unless an OnHeaderDragging handler sets allowed
// to false.
bool TBaseVirtualTree::DoHeaderDragging(TColumnIndex Column) { bool allowed = true;
  OnHeaderDragging(Header(), Column, allowed);
  return allowed; }
void TBaseVirtualTree::DoHeaderDraw(gui::TCanvas* Canvas, TVirtualTreeColumn* Column, TRect R, bool Hover, bool Pressed, TVTDropMarkMode DropMark) { OnHeaderDraw(Header(), Canvas, Column, R, Hover, Pressed, DropMark); }
void TBaseVirtualTree::DoHeaderDrawQueryElements(THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements) { OnHeaderDrawQueryElements(Header(), PaintInfo, Elements); }
void TBaseVirtualTree::DoHeaderMouseDown(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y) { OnHeaderMouseDown(Header(), Button, Shift, X, Y); }
void TBaseVirtualTree::DoHeaderMouseMove(gui::TShiftState Shift, int X, int Y) { OnHeaderMouseMove(Header(), Shift, X, Y); }
void TBaseVirtualTree::DoHeaderMouseUp(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y) { OnHeaderMouseUp(Header(), Button, Shift, X, Y); }
// Null names no particular column class; a caller has to test for it before creating anything from
// the result.
gui::TClass TBaseVirtualTree::GetColumnClass() { return nullptr; }
gui::TClass TBaseVirtualTree::GetHeaderClass() { return TVTHeader::StaticClass(); }
void TBaseVirtualTree::MainColumnChanged() {}
void TBaseVirtualTree::UpdateHeaderRect() {}

// The value must still be consumed although nothing is taken from it: left unread, it would be
// parsed as the next property.
void TBaseVirtualTree::ReadColumns(TReader* Reader) { Reader->SkipValue(); }

void TBaseVirtualTree::WriteColumns(TWriter*) {}

}  // namespace vt
