#pragma once
// Choosing where windows appear. Start-up calls Initialize once (before the first
// window), finalisation calls Finalize. The X server that DISPLAY names is used when it
// answers; QUORVEX_DISPLAY=headless asks for the in-memory display instead (tests,
// probes, benchmarks). Without either there is nowhere to show a window: Initialize
// says why in one line on stderr and answers false.
#include "platform/win/user/Backend.h"

namespace display {

// The name of the environment variable that asks for the in-memory display, and the
// value that does.
inline constexpr const char* kDisplayVariable = "QUORVEX_DISPLAY";
inline constexpr const char* kHeadlessValue = "headless";

[[nodiscard]] bool Initialize();
void Finalize();
Backend* Current();
// Whether the display in use went away while the program ran (its X server ended): its
// windows were closed without the user asking, so the program ends as failed.
bool Lost();

}  // namespace display
