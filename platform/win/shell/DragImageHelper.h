#pragma once
// The shell's drag-image object: a drag source hands it a bitmap and the system draws that
// image under the mouse over every window. No such class is registered here, so
// CoCreateInstance answers REGDB_E_CLASSNOTREG and callers draw their image themselves; a
// program (or a test) may register one with CoRegisterClassObject.
#include "platform/win/com/DataObject.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

inline constexpr CLSID CLSID_DragDropHelper = GUIDOf("4657278A-411B-11D2-839A-00C04FD918D0");

struct SHDRAGIMAGE {
  SIZE sizeDragImage;
  POINT ptOffset;         // the cursor's place in the image
  HBITMAP hbmpDragImage;  // owned by the helper once it accepted the image
  COLORREF crColorKey;    // pixels of this colour are transparent
};

struct IDragSourceHelper : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("DE5BF786-477A-11D2-839D-00C04FD918D0");
  virtual HRESULT InitializeFromBitmap(SHDRAGIMAGE* image, IDataObject* data) = 0;
};
inline constexpr IID IID_IDragSourceHelper = IDragSourceHelper::iid;

// The target side: a drop target passes the drag on so the system image follows the mouse
// over it. Points are screen coordinates.
struct IDropTargetHelper : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("4657278B-411B-11D2-839A-00C04FD918D0");
  virtual HRESULT DragEnter(HWND target, IDataObject* data, POINT* point, DWORD effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT DragOver(POINT* point, DWORD effect) = 0;
  virtual HRESULT Drop(IDataObject* data, POINT* point, DWORD effect) = 0;
  virtual HRESULT Show(BOOL show) = 0;
};
inline constexpr IID IID_IDropTargetHelper = IDropTargetHelper::iid;

}  // namespace win
