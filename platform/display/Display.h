#pragma once
// Choosing where windows appear. Start-up calls Initialize once (before the first
// window), finalisation calls Finalize. QUORVEX_DISPLAY=headless forces the in-memory
// display; otherwise an X server is used when DISPLAY names one that answers, else the
// in-memory display.
#include "platform/win/user/Backend.h"

namespace display {

void Initialize();
void Finalize();
Backend* Current();

}  // namespace display
