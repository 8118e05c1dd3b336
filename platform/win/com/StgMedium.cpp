/*
 * Frees what a storage medium holds according to its tymed, then resets it to an empty medium.
 * With pUnkForRelease set, handles and file names are left to that object, which is released last.
 */
#include "platform/win/com/DataObject.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/gdi/Gdi.h"

namespace win {

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  const bool owned = medium->pUnkForRelease == nullptr;
  switch (medium->tymed) {
    case TYMED_HGLOBAL:
    case TYMED_MFPICT:
      if (owned && medium->hGlobal) GlobalFree(medium->hGlobal);
      break;
    case TYMED_GDI:
      if (owned && medium->hBitmap) DeleteObject(medium->hBitmap);
      break;
    case TYMED_FILE:
      if (owned) CoTaskMemFree(medium->lpszFileName);
      break;
    case TYMED_ISTREAM:
      // Released even when pUnkForRelease is set, unlike the handles and the file name.
      if (medium->pstm) medium->pstm->Release();
      break;
    case TYMED_ISTORAGE:
      if (medium->pstg) medium->pstg->Release();
      break;
    default:
      break;
  }
  if (medium->pUnkForRelease) medium->pUnkForRelease->Release();
  *medium = STGMEDIUM();
}

}  // namespace win
