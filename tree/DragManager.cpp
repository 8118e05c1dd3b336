// The drag manager: the tree's drop source and drop target objects for the platform's drag
// loop, and the shell's drag-image service on the target side.
#include "tree/DragManager.h"

#include "platform/win/com/ClassTable.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeDataObject.h"

namespace vt {
using namespace win;

namespace {

TPoint PointOf(POINTL Pt) { return {Pt.x, Pt.y}; }

}  // namespace

TVTDragManager::TVTDragManager(TBaseVirtualTree* AOwner) : FOwner(AOwner) {
  IDropTargetHelper* helper = nullptr;
  // When the helper can't be created the pointer stays null, UsesDropTargetHelper answers false,
  // and dragging goes on without the shell's image.
  if (SUCCEEDED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                                 reinterpret_cast<void**>(&helper))))
    FDropTargetHelper.Attach(helper);
}

TVTDragManager::~TVTDragManager() {
  // FOwner is null once OwnerDestroyed has run, so a manager that outlives its tree does not call
  // back into it.
  if (FOwner) FOwner->DragManagerDestroyed(this);
}

HRESULT TVTDragManager::DragEnter(IDataObject* DataObject, DWORD KeyState, POINTL Pt, DWORD* Effect) {
  if (!FOwner || !Effect) return E_UNEXPECTED;
  FDataObject = DataObject;
  FIsDropTarget = true;
  // Read anew at each entry, and before the first UsesDropTargetHelper call here, since that
  // answer depends on FFullDragging.
  BOOL full = FALSE;
  SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
  FFullDragging = full;
  if (!FFullDragging) LockWindowUpdate(nullptr);
  if (UsesDropTargetHelper()) {
    POINT p{Pt.x, Pt.y};
    FDropTargetHelper->DragEnter(FOwner->Handle(), DataObject, &p, *Effect);
  }
  // Kept for DragOver, which receives no data object to find the source tree from.
  FDragSource = FOwner->TreeFromDataObject(DataObject);
  // The tree changes the effect through a uint32_t reference, so a local carries it there and is
  // copied back whatever the result.
  uint32_t effect = *Effect;
  const HRESULT result = FOwner->HandleOleDragEnter(DataObject, KeyState, PointOf(Pt), effect);
  *Effect = effect;
  return result;
}

HRESULT TVTDragManager::DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) {
  if (!FOwner || !Effect) return E_UNEXPECTED;
  if (UsesDropTargetHelper()) {
    POINT p{Pt.x, Pt.y};
    FDropTargetHelper->DragOver(&p, *Effect);
  }
  uint32_t effect = *Effect;
  const HRESULT result = FOwner->HandleOleDragOver(FDragSource, KeyState, PointOf(Pt), dsDragMove, effect);
  *Effect = effect;
  return result;
}

HRESULT TVTDragManager::DragLeave() {
  // Works without an owner too: the helper still hears of the leave and the state is still
  // cleared.
  if (UsesDropTargetHelper()) FDropTargetHelper->DragLeave();
  if (FOwner) FOwner->HandleOleDragLeave();
  FIsDropTarget = false;
  FDragSource = nullptr;
  FDataObject = nullptr;
  return S_OK;
}

HRESULT TVTDragManager::Drop(IDataObject* DataObject, DWORD KeyState, POINTL Pt, DWORD* Effect) {
  if (!FOwner || !Effect) return E_UNEXPECTED;
  if (UsesDropTargetHelper()) {
    POINT p{Pt.x, Pt.y};
    FDropTargetHelper->Drop(DataObject, &p, *Effect);
  }
  uint32_t effect = *Effect;
  const HRESULT result = FOwner->HandleOleDrop(DataObject, KeyState, PointOf(Pt), effect);
  *Effect = effect;
  // Cleared only after the tree has handled the drop, so that DataObjectForDrag still answers the
  // dragged object meanwhile. OLE sends no DragLeave after a drop, hence the reset here.
  FIsDropTarget = false;
  FDataObject = nullptr;
  return result;
}

HRESULT TVTDragManager::QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) {
  // The middle button counts as held too: a drag begun with it goes on until it is released.
  constexpr DWORD buttons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
  // Cancelling is tested first, so Escape wins over a release seen in the same call. Left and
  // right together (3) cancel, left and middle (0x11) go on, and 0 drops.
  if (EscapePressed || (KeyState & (MK_LBUTTON | MK_RBUTTON)) == (MK_LBUTTON | MK_RBUTTON)) return DRAGDROP_S_CANCEL;
  if (!(KeyState & buttons)) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT TVTDragManager::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

void TVTDragManager::LeaveHelperTarget() {
  if (UsesDropTargetHelper()) FDropTargetHelper->DragLeave();
}

ComPtr<IDataObject> TVTDragManager::DataObjectForDrag() {
  // A drag over the tree comes first; a new object is built only if the application supplies none.
  if (FIsDropTarget && FDataObject) return FDataObject;
  if (!FOwner) return nullptr;
  if (ComPtr<IDataObject> own = FOwner->DoCreateDataObject()) return own;
  return ComPtr<IDataObject>(new TVTDataObject(FOwner, false));
}

}  // namespace vt
