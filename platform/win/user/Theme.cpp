#include "platform/win/user/Theme.h"

namespace win {

BOOL IsThemeActive() { return FALSE; }

}  // namespace win
