#pragma once
// The library's start-up and shut-down, run once by the program as the module
// "BriskListview".
#include "platform/gui/ModuleInit.h"

namespace lv {

// Registers the model's item, group and column classes with the class registry, so that
// streamed "Items" data finds them by name.
void InitializeBriskListview();
void FinalizeBriskListview();

extern const gui::TModule BriskListviewModule;

}  // namespace lv
