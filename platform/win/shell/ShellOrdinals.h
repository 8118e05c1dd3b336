#pragma once
// Shell functions that programs reach only by export ordinal.
#include "platform/win/Types.h"

namespace win {

// Ordinal 660. The system image list needs no start-up here: always TRUE.
BOOL FileIconInit(BOOL restoreCache);

}  // namespace win
