#pragma once
// The system libraries the platform provides, with the functions that are bound at run time.
// "dwmapi" is not among them: desktop composition is absent here.
#include <string>
#include <utility>
#include <vector>

#include "platform/win/kernel/Modules.h"

namespace win {

std::vector<std::pair<std::string, std::vector<ModuleExport>>> SystemModules();

}  // namespace win
