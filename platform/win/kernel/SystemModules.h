#pragma once
// The system libraries the platform provides, with the functions that are bound at run time.
// "dwmapi" is not among them: desktop composition is absent here. The module loader asks
// for them; the table is filled where the kernel, the window manager and GDI meet
// (platform/win/SystemModules.cpp), so the kernel itself includes neither of the others.
#include <string>
#include <utility>
#include <vector>

#include "platform/win/kernel/Modules.h"

namespace win {

std::vector<std::pair<std::string, std::vector<ModuleExport>>> SystemModules();

}  // namespace win
