#pragma once
// OLE drag and drop: windows register a drop target; DoDragDrop runs the modal loop that
// follows the mouse, asks the source whether to go on and which cursor to show, and tells
// the registered window under the cursor (or its nearest registered ancestor) what comes
// over it.
#include "platform/win/com/DataObject.h"
#include "platform/win/user/Messages.h"

namespace win {

struct POINTL {
  LONG x = 0, y = 0;
  friend bool operator==(const POINTL&, const POINTL&) = default;
};

inline constexpr DWORD DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4,
                       DROPEFFECT_SCROLL = 0x80000000u;
// Key state of drags: the MK_* bits of mouse messages plus Alt.
inline constexpr DWORD MK_ALT = 0x20;

struct IDropSource : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00000121-0000-0000-C000-000000000046");
  // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL (or a failure) cancels.
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  // DRAGDROP_S_USEDEFAULTCURSORS: the loop shows the cursor of the effect.
  virtual HRESULT GiveFeedback(DWORD effect) = 0;
};

struct IDropTarget : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00000122-0000-0000-C000-000000000046");
  // `point` is in screen coordinates; `effect` comes in as what the source allows and goes
  // out as what the target would do.
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
};
using LPDROPSOURCE = IDropSource*;
using LPDROPTARGET = IDropTarget*;
inline constexpr IID IID_IDropSource = IDropSource::iid;
inline constexpr IID IID_IDropTarget = IDropTarget::iid;

// Registers `target` for `hwnd`; a reference is held until it is revoked, or, for a window
// destroyed without revoking, until the next registration call notices. DRAGDROP_E_INVALIDHWND
// for a dead window, DRAGDROP_E_ALREADYREGISTERED when the window has one, E_INVALIDARG for a
// null target.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
// DRAGDROP_E_NOTREGISTERED when the window has no target.
HRESULT RevokeDragDrop(HWND hwnd);

// Runs the modal drag loop with the mouse captured until the source drops or cancels.
// DRAGDROP_S_DROP when the source dropped, with the effect the target's Drop answered
// (DROPEFFECT_NONE over no target or one that refused); DRAGDROP_S_CANCEL with
// DROPEFFECT_NONE; E_INVALIDARG for a missing argument.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

}  // namespace win
