#pragma once
// The state bits of accessible objects, which scroll-bar information reports too.
#include "platform/win/Types.h"

namespace win {

inline constexpr LONG STATE_SYSTEM_UNAVAILABLE = 0x1, STATE_SYSTEM_SELECTED = 0x2, STATE_SYSTEM_FOCUSED = 0x4,
                      STATE_SYSTEM_PRESSED = 0x8, STATE_SYSTEM_READONLY = 0x40, STATE_SYSTEM_HOTTRACKED = 0x80,
                      STATE_SYSTEM_EXPANDED = 0x200, STATE_SYSTEM_COLLAPSED = 0x400, STATE_SYSTEM_INVISIBLE = 0x8000,
                      STATE_SYSTEM_SELECTABLE = 0x200000, STATE_SYSTEM_MULTISELECTABLE = 0x1000000;

}  // namespace win
