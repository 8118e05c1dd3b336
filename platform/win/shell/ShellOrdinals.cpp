/*
 * Answers two shell calls with fixed results, whatever values the caller passes in.
 */
#include "platform/win/shell/ShellOrdinals.h"

#include "platform/win/kernel/HResult.h"

namespace win {

BOOL FileIconInit(BOOL) { return TRUE; }

HRESULT SHGetImageList(int, REFIID, void** list) {
  if (list) *list = nullptr;
  return E_NOTIMPL;
}

}  // namespace win
