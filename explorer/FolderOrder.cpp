/*
 * Turns a folder's own comparison of two items into a plain signed number.
 */
#include "explorer/FolderOrder.h"

namespace vet {

int PIDLOrder(win::IShellFolder* Folder, shell::PItemIDList A, shell::PItemIDList B) {
  if (!Folder || !A || !B) return 0;
  const win::HRESULT hr = Folder->CompareIDs(0, A, B);
  // The answer is a signed 16-bit code: 0xFFFF must become -1, not 65535.
  return win::SUCCEEDED(hr) ? int(int16_t(win::HRESULT_CODE(hr))) : 0;
}

}  // namespace vet
