#pragma once
// The shell's drag-image object: a drag source hands it a bitmap, which it keeps in the data
// object, and the drag loop shows that image beside the cursor over every window. The
// platform provides the class without registration (its drag-source side only: the target
// side is not needed, the loop draws the image); a registration of the class (a test's)
// takes its place. SHDoDragDrop is the shell's drag loop, which gives a data object that
// carries no image one made from its items.
#include "platform/win/com/ClassTable.h"
#include "platform/win/com/DataObject.h"
#include "platform/win/com/DragDrop.h"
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

// DoDragDrop with the shell's image: a data object without one gets the icon of its first
// item; a null source stands for the default one (Escape cancels, releasing every button
// drops). `hwnd` is the window the drag starts from.
HRESULT SHDoDragDrop(HWND hwnd, IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

namespace detail {
// The platform's drag-image object (ClassTable's system classes).
ComPtr<IClassFactory> DragDropHelperFactory();
}  // namespace detail

}  // namespace win
