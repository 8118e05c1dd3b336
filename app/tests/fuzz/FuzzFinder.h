#pragma once
// The program as the finder's fuzz targets start it: every module of the program, on the
// in-memory display, so that the picture object has all of the program's registrations.
#include <cstdlib>

#include "platform/display/Headless.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace app::fuzzing {

inline void StartProgram() {
  setenv("QUORVEX_DISPLAY", "headless", 1);
  static display::HeadlessSession session;
  gui::InitializeModules();
}

}  // namespace app::fuzzing
