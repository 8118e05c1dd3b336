// libFuzzer target of a skin manager's form description: the input is read into a manager
// whose skin folder holds nothing, which then loads the stored skin the description names (or
// its first). Refusals are the class library's exceptions; anything else is a finding.
#include <filesystem>
#include <string>

#include "graphics/LayeredBinding.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/engine/SkinManager.h"

namespace {

const std::string& EmptyFolder() {
  static const std::string folder = [] {
    auto path = std::filesystem::temp_directory_path() / "stored_skins_fuzz-empty";
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    // Never ended: the process's exit tears down what a session's end would still use.
    new display::HeadlessSession;
    // Layered windows bound, so that a description turning extended borders on has the
    // shadow templates made.
    const gui::TModule modules[] = {gui::FormsModule, graphics::LayeredBindingModule};
    gui::InitializeModules(modules);
    // Load errors are shown in boxes; the fuzzer answers them.
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    return true;
  }();
  (void)started;
  skin::TsSkinManager manager;
  manager.SetActive(false);
  try {
    gui::TStringStream in(std::string(reinterpret_cast<const char*>(data), size));
    in.ReadComponent(&manager);
  } catch (const gui::Exception&) {
    return 0;
  }
  manager.SetSkinDirectory(EmptyFolder());
  manager.SetActive(true);
  return 0;
}
