/*
 * Holds process-wide state for the skin engine: as the module starts it records the platform kind,
 * reads two shadow pictures from the program's resources and answers a version switch on the
 * command line; finalization frees the pictures.
 */
#include "skin/engine/SkinManagerStartup.h"

#include <string>

#include "graphics/PNGGraphic.h"
#include "platform/gui/forms/Dialogs.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/rtl/SystemVersion.h"

namespace skin {

bool IsNTPlatform = false;

namespace {
std::unique_ptr<graphics::TPNGGraphic> ShadowActive, ShadowInactive;
}

// The picture stays owned here; null before initialization, after finalization, or when loading
// failed.
graphics::TPNGGraphic* BuiltInShadowActive() { return ShadowActive.get(); }
graphics::TPNGGraphic* BuiltInShadowInactive() { return ShadowInactive.get(); }

std::unique_ptr<graphics::TPNGGraphic> LoadShadowPicture(win::HINSTANCE Module, std::string_view Name) {
  try {
    gui::TResourceStream stream(Module, Name, gui::RT_RCDATA);
    auto picture = std::make_unique<graphics::TPNGGraphic>();
    picture->LoadFromStream(stream);
    return picture;
  } catch (const gui::Exception&) {
    // Any gui::Exception while opening or decoding the resource ends as null, so a bad picture
    // does not stop start-up.
    return nullptr;
  }
}

void CheckVersionSwitch() {
  // Index 0 is the program itself. Case is ignored, so "/ACVER" matches too, and a repeated switch
  // shows one box.
  for (int i = 1; i <= gui::ParamCount(); ++i)
    if (gui::LowerCase(gui::ParamStr(i)) == "/acver") {
      gui::ShowMessage("SheenControls v" + std::string(SkinLibraryVersion));
      break;
    }
}

namespace {

void InitializeSkinManager() {
  IsNTPlatform = gui::Win32Platform() == gui::VER_PLATFORM_WIN32_NT;
  ShadowActive = LoadShadowPicture(gui::HInstance, "acSHDA");
  ShadowInactive = LoadShadowPicture(gui::HInstance, "acSHDI");
  CheckVersionSwitch();
}

void FinalizeSkinManager() {
  ShadowActive.reset();
  ShadowInactive.reset();
}

}  // namespace

const gui::TModule SkinManagerModule{"SkinManager", InitializeSkinManager, FinalizeSkinManager};

}  // namespace skin
