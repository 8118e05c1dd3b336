#pragma once
// Shell functions that programs reach only by export ordinal.
#include "platform/win/com/Guid.h"
#include "platform/win/Types.h"

namespace win {

// Ordinal 660. The system image list needs no start-up here: always TRUE.
BOOL FileIconInit(BOOL restoreCache);
// Ordinal 727. Only the small and large system lists exist (SHGetFileInfo hands them out),
// so every list asked for here answers E_NOTIMPL with *list null.
HRESULT SHGetImageList(int imageList, REFIID riid, void** list);

}  // namespace win
