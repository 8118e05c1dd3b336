#pragma once
// The system libraries the platform provides, with the functions that are bound at run time.
// "dwmapi" and "mpr" are not among them: desktop composition and network drives are absent
// here. The module loader asks for them; the table is filled where the kernel, the window
// manager, GDI and the shell meet (platform/win/SystemModuleTable.cpp), so the kernel itself
// includes none of the others.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/kernel/Modules.h"

namespace win {

std::vector<std::pair<std::string, std::vector<ModuleExport>>> SystemModules();
// The libraries every program is linked against, in the process from its start; the others
// load on request.
inline constexpr std::string_view kLinkedSystemModules[] = {"kernel32", "user32", "gdi32", "shell32", "advapi32"};

}  // namespace win
