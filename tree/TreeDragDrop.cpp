// Drag and drop: the OLE drop target and drag loop.
#include "platform/win/kernel/HResult.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

// The answer starts as false and the event receives it as a variable to change, so a drag is
// refused unless a handler of OnDragAllowed explicitly permits it for this node and column. With
// several calls for the same node the question is asked anew each time; no earlier answer is kept.
bool TBaseVirtualTree::DoDragAllowed(PVirtualNode Node, TColumnIndex Column) { bool allowed = false;
  OnDragAllowed(this, Node, Column, allowed);
  return allowed; }
// A handler of OnCreateDragManager can supply its own manager through the last argument. The
// result is null when none was supplied, so callers must test it before use. Nothing is stored
// here: each call fires the event again.
TVTDragManager* TBaseVirtualTree::DoCreateDragManager() { TVTDragManager* manager = nullptr;
  OnCreateDragManager(this, manager);
  return manager; }
void TBaseVirtualTree::BeginOleDrag(bool) {}
void TBaseVirtualTree::BeginNodeDrag(bool, int) {}
void TBaseVirtualTree::DoDragExpand() {}
bool TBaseVirtualTree::DoDragOverEvent(TObject*, gui::TShiftState, TDragState, TPoint, TDropMode, uint32_t&) { return false; }
void TBaseVirtualTree::DoDragDropEvent(TObject*, win::IDataObject*, const std::vector<win::WORD>&, gui::TShiftState, TPoint, uint32_t&, TDropMode) {}
void TBaseVirtualTree::PaintDropMark(gui::TCanvas*, TRect) {}
win::HRESULT TBaseVirtualTree::RunOleDragLoop(win::IDataObject*, uint32_t, uint32_t&) { return win::E_NOTIMPL; }
win::HRESULT TBaseVirtualTree::HandleOleDrop(win::IDataObject*, uint32_t, TPoint, uint32_t&) { return win::E_NOTIMPL; }
win::HRESULT TBaseVirtualTree::HandleOleDragEnter(win::IDataObject*, uint32_t, TPoint, uint32_t&) { return win::E_NOTIMPL; }
void TBaseVirtualTree::DragFinished() {}
void TBaseVirtualTree::HandleOleDragLeave() {}
win::HRESULT TBaseVirtualTree::HandleOleDragOver(TObject*, uint32_t, TPoint, TDragState, uint32_t&) { return win::E_NOTIMPL; }
uint32_t TBaseVirtualTree::ProposeDropEffect(TObject*, gui::TShiftState, TPoint, uint32_t) { return 0; }

void TBaseVirtualTree::RegisterDropTarget() {}

void TBaseVirtualTree::RevokeDropTarget() {}

}  // namespace vt
