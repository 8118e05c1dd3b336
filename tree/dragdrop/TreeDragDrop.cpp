// Drag and drop, the source side: starting drags from the mouse, the OLE drag loop with the
// selected nodes and their image, deleting what a drag moved away, the end of drags, and the
// drag manager with the window's drop target registration.
#include "platform/gui/controls/DragObjects.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTDragImage.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// The drop effects of the drag operations; none given allows all three.
uint32_t EffectsOf(TDragOperations Operations) {
  if (Operations.Empty()) return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  uint32_t effects = 0;
  if (Operations.Contains(doCopy)) effects |= DROPEFFECT_COPY;
  if (Operations.Contains(doMove)) effects |= DROPEFFECT_MOVE;
  if (Operations.Contains(doLink)) effects |= DROPEFFECT_LINK;
  return effects;
}

}  // namespace

bool TBaseVirtualTree::DoDragAllowed(PVirtualNode Node, TColumnIndex Column) {
  bool allowed = false;
  OnDragAllowed(this, Node, Column, allowed);
  return allowed;
}

TVTDragManager* TBaseVirtualTree::DoCreateDragManager() {
  TVTDragManager* manager = nullptr;
  OnCreateDragManager(this, manager);
  return manager;
}

IVTDragManager* TBaseVirtualTree::GetDragManager() {
  if (!FDragManager) {
    TVTDragManager* made = DoCreateDragManager();
    FDragManager = made ? made : new TVTDragManager(this);
  }
  return FDragManager.Get();
}

void TBaseVirtualTree::DragManagerDestroyed(TVTDragManager* Manager) {
  if (FDragManager.Get() == Manager) FDragManager.Detach();
}

bool TBaseVirtualTree::IsDragging() const {
  return FStates.Contains(tsOLEDragging) || FStates.Contains(tsOLEDragPending) || Dragging();
}

void TBaseVirtualTree::BeginNodeDrag(bool Immediate, int Threshold) {
  if (FDragType == dtLibrary) {
    DoStateChange({tsLibDragPending});
    BeginDrag(Immediate, Threshold);
    return;
  }
  if (FStates.Contains(tsOLEDragging) || FStates.Contains(tsOLEDragPending)) return;
  FDragThreshold = Threshold >= 0 ? Threshold : Mouse ? Mouse->DragThreshold() : 5;
  if (Immediate) BeginOleDrag(FLastClickPos);
  else DoStateChange({tsOLEDragPending});
}

void TBaseVirtualTree::BeginOleDrag(TPoint StartPoint) {
  if (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending)) DoCancelEdit();
  if (FHotNode) {
    InvalidateNode(FHotNode);
    FHotNode = nullptr;
  }
  if (FFocusedNode && !FFocusedNode->Flags.Contains(nfSelected)) {
    AddNodeToSelection(FFocusedNode);
    InvalidateNode(FFocusedNode);
  }
  UpdateWindow(Handle());

  // However the drag ends: the drag selection goes, the image too, and the state is left.
  struct TDragScope {
    TBaseVirtualTree* Tree;
    ~TDragScope() {
      Tree->FDragSelection.clear();
      Tree->FDragImage->ReleaseImage();
      Tree->DoStateChange({}, {tsOLEDragging});
    }
  };
  FDragSelection = GetSortedSelection(true);
  TDragScope scope{this};
  DoStateChange({tsOLEDragging}, {tsOLEDragPending, tsClearPending});
  // A drag object the application gives stays the application's.
  TDragObject* dragObject = nullptr;
  DoStartDrag(dragObject);

  IVTDragManager* manager = GetDragManager();
  const ComPtr<IDataObject> data = manager->DataObjectForDrag();
  PrepareDragImage(StartPoint, data.Get());
  FLastDropMode = dmOnNode;
  uint32_t effect = DROPEFFECT_NONE;
  if (data) RunOleDragLoop(data.Get(), EffectsOf(FDragOperations), effect);
  manager->LeaveHelperTarget();
  POINT cursor{};
  GetCursorPos(&cursor);
  const TPoint client = ScreenToClient(cursor);
  AfterDragEnd(this, client.x, client.y);
  FDragImage->ReleaseImage();

  if (effect == DROPEFFECT_MOVE && TreeOptionsObject()->AutoOptions().Contains(toAutoDeleteMovedNodes)) {
    struct TUpdateScope {
      TBaseVirtualTree* Tree;
      ~TUpdateScope() { Tree->EndTreeUpdate(); }
    };
    BeginTreeUpdate();
    TUpdateScope update{this};
    // Only what is still here: a drop that moved nodes took them (freed ones left the list).
    while (!FDragSelection.empty()) {
      const PVirtualNode node = FDragSelection.back();
      FDragSelection.pop_back();
      if (OwnerTreeOfNode(node) == this) RemoveNode(node);
    }
  }
}

HRESULT TBaseVirtualTree::RunOleDragLoop(IDataObject* DataObject, uint32_t AllowedEffects, uint32_t& Effect) {
  GetDragManager();
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(DataObject, static_cast<IDropSource*>(FDragManager.Get()), AllowedEffects, &effect);
  Effect = effect;
  return result;
}

void TBaseVirtualTree::AfterDragEnd(TObject* Target, int X, int Y) {
  inherited::AfterDragEnd(Target, X, Y);
  DragFinished();
}

// The modal drag swallowed the release of the button that started it: the tree sends it to
// itself to finish its mouse handling. A drag ends once (a cancelled class-library drag
// reports both its cancellation and its end): without a button down nothing is sent.
void TBaseVirtualTree::DragFinished() {
  DoStateChange({}, {tsLibDragPending, tsLibDragging, tsUserDragObject});
  if (!FStates.Contains(tsLeftButtonDown) && !FStates.Contains(tsMiddleButtonDown) &&
      !FStates.Contains(tsRightButtonDown))
    return;
  if (!HandleAllocated()) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient(cursor);
  const UINT message = FStates.Contains(tsRightButtonDown)    ? WM_RBUTTONUP
                       : FStates.Contains(tsMiddleButtonDown) ? WM_MBUTTONUP
                                                              : WM_LBUTTONUP;
  SendMessageW(Handle(), message, 0, MAKELPARAM(p.x, p.y));
}

void TBaseVirtualTree::RegisterDropTarget() {
  GetDragManager();
  RegisterDragDrop(Handle(), static_cast<IDropTarget*>(FDragManager.Get()));
}

void TBaseVirtualTree::RevokeDropTarget() { RevokeDragDrop(Handle()); }

}  // namespace vt
