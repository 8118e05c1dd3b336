/*
 * Lists system functions by module, passing each one's name and address to Export. The list is
 * built anew and returned by value, so a caller may change its own copy freely.
 */
#include "platform/win/kernel/SystemModules.h"

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/user/Paint.h"

namespace win {

std::vector<std::pair<std::string, std::vector<ModuleExport>>> SystemModules() {
  return {
      {"kernel32", {Export("GetVersion", &GetVersion), Export("IsWow64Process", &IsWow64Process)}},
      {"user32",
       {Export("UpdateLayeredWindow", &UpdateLayeredWindow),
        Export("SetLayeredWindowAttributes", &SetLayeredWindowAttributes)}},
      {"msimg32", {Export("GradientFill", &GradientFill), Export("AlphaBlend", &AlphaBlend)}},
  };
}

}  // namespace win
