#pragma once
// TVTDragManager: a tree's side of OLE drag and drop. As drop source it tells the drag loop
// when to drop or cancel; as drop target it follows the drag over its tree and forwards to
// the tree's overridable target operations, with the shell's drag-image service when there
// is one and the system shows window contents while dragging.
#include "platform/gui/rtl/InterfacedObject.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/shell/DragImageHelper.h"

namespace vt {

class TBaseVirtualTree;

struct IVTDragManager : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("C4B25559-14DA-446B-8901-0C879000EB16");
  // Tells the drag-image service that the drag left.
  virtual void LeaveHelperTarget() = 0;
  // What a drag from the tree carries: the data object of a drag now over the tree, else the
  // application's (OnCreateDataObject), else the tree's own.
  virtual win::ComPtr<win::IDataObject> DataObjectForDrag() = 0;
  // The tree of this process whose nodes are dragged over the tree, or null.
  virtual TBaseVirtualTree* DragSourceTree() = 0;
  virtual bool UsesDropTargetHelper() = 0;
  virtual bool IsDropTargetNow() = 0;
};

class TVTDragManager
    : public gui::Implements<gui::TInterfacedObject, IVTDragManager, win::IDropSource, win::IDropTarget> {
  QUORVEX_CLASS(TVTDragManager, gui::TInterfacedObject)

public:
  explicit TVTDragManager(TBaseVirtualTree* AOwner);
  ~TVTDragManager() override;
  TBaseVirtualTree* Owner() const { return FOwner; }
  // The owner is going away: the manager answers calls that still come as failures.
  void OwnerDestroyed() { FOwner = nullptr; }

  // IDropTarget
  win::HRESULT DragEnter(win::IDataObject* DataObject, win::DWORD KeyState, win::POINTL Pt, win::DWORD* Effect) override;
  win::HRESULT DragOver(win::DWORD KeyState, win::POINTL Pt, win::DWORD* Effect) override;
  win::HRESULT DragLeave() override;
  win::HRESULT Drop(win::IDataObject* DataObject, win::DWORD KeyState, win::POINTL Pt, win::DWORD* Effect) override;
  // IDropSource: Escape or two buttons cancel, releasing every button drops.
  win::HRESULT QueryContinueDrag(win::BOOL EscapePressed, win::DWORD KeyState) override;
  win::HRESULT GiveFeedback(win::DWORD Effect) override;
  // IVTDragManager
  void LeaveHelperTarget() override;
  win::ComPtr<win::IDataObject> DataObjectForDrag() override;
  TBaseVirtualTree* DragSourceTree() override { return FDragSource; }
  bool UsesDropTargetHelper() override { return FDropTargetHelper && FFullDragging; }
  bool IsDropTargetNow() override { return FIsDropTarget; }

private:
  TBaseVirtualTree* FOwner;
  TBaseVirtualTree* FDragSource = nullptr;
  win::ComPtr<win::IDataObject> FDataObject;  // of the drag over the owner
  bool FIsDropTarget = false;
  win::ComPtr<win::IDropTargetHelper> FDropTargetHelper;
  bool FFullDragging = false;
};

}  // namespace vt
