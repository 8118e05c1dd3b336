#pragma once
// Letters typed in an open menu. Each goes to the menu's owner first as WM_MENUCHAR
// (wParam: the character in the low word, MF_POPUP and MF_SYSMENU in the high word; lParam:
// the menu). The high word of the answer says what happens: MNC_IGNORE lets the menu look
// for the item whose caption underlines the letter ('&'): one such item is chosen (a
// sub-menu opens), several take the highlight in turn, none beeps. MNC_CLOSE closes the
// menu; MNC_EXECUTE chooses and MNC_SELECT highlights the item at the answer's low word.
#include "platform/win/Types.h"

namespace win {

inline constexpr UINT MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2, MNC_SELECT = 3;

}  // namespace win
