#pragma once
// The skin manager module's start-up: the platform flag, the built-in form shadows and the
// "/acver" switch, which shows the library's version before the program goes on.
#include <memory>
#include <string_view>

#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/Types.h"

namespace graphics {
class TPNGGraphic;
}

namespace skin {

inline constexpr std::string_view SkinLibraryVersion = "7.2";

// The platform is of the NT family.
extern bool IsNTPlatform;

// The form shadows of the program's resources "acSHDA" (active) and "acSHDI" (inactive); nil
// before start-up, after shut-down, and for a picture the program lacks or cannot decode.
graphics::TPNGGraphic* BuiltInShadowActive();
graphics::TPNGGraphic* BuiltInShadowInactive();

// The PNG picture stored as the resource Name of Module; nil when there is none or it is not
// a picture that decodes, so that a damaged resource only costs the shadows.
std::unique_ptr<graphics::TPNGGraphic> LoadShadowPicture(win::HINSTANCE Module, std::string_view Name);

// Shows "SheenControls v7.2" once when any argument is "/acver" in any letter case.
void CheckVersionSwitch();

extern const gui::TModule SkinManagerModule;

}  // namespace skin
