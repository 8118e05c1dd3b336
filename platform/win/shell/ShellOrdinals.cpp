#include "platform/win/shell/ShellOrdinals.h"

namespace win {

BOOL FileIconInit(BOOL) { return TRUE; }

}  // namespace win
