#pragma once
// A form's window made layered with a constant alpha while an animation fades or hides it.
#include <cstdint>

#include "platform/win/Types.h"

namespace skin {

// Adds or takes away WS_EX_LAYERED, touching the style only when it changes.
void SetLayered(win::HWND Wnd, bool On);
// The layered window's constant alpha; nothing while the layered functions are missing.
void SetAlpha(win::HWND Wnd, uint8_t Alpha);

}  // namespace skin
