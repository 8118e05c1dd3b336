#pragma once
// What the adapters' fuzz targets share: a reader of the input, and the start of a headless
// program with an active skin manager.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/LayeredBinding.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/Types.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin::fuzz {

// Reads the input a byte, a word or a long at a time; zeros once it runs out.
struct TReader {
  const uint8_t* Data;
  size_t Size, At = 0;
  bool More() const { return At < Size; }
  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  int16_t Word() { return int16_t(Byte() | Byte() << 8); }
  int32_t Long() { return int32_t(uint32_t(uint16_t(Word())) | uint32_t(uint16_t(Word())) << 16); }
  win::RECT Rect() { return {Long(), Long(), Long(), Long()}; }
};

// Starts the modules the adapters need, a headless session and a new application (whose error
// boxes are answered at once), and makes a skin manager with the kit's full skin, written to a
// folder named after the target and removed again once loaded.
inline TsSkinManager* StartAdapterFuzz(std::string_view Target, display::HeadlessSession*& Session) {
  const gui::TModule modules[] = {gui::FormsModule, graphics::LayeredBindingModule, ThemeBindingModule,
                                  SkinManagerModule, SkinCommandModule, AdapterModule};
  gui::InitializeModules(modules);
  Session = new display::HeadlessSession();
  delete gui::Application;
  gui::Application = new gui::TApplication();
  win::SetDialogResponder([](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    return Info.Kind == "MessageBox" && !Info.Choices.empty() ? Info.Choices.front().Result : -1;
  });
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (std::string(Target) + "-" + std::to_string(getpid()));
  kit::TSkin skin = kit::FullSkin();
  skin.Name = "Fuzz";
  kit::WriteFolder(skin, (dir / "Fuzz").string());
  auto* manager = new TsSkinManager();
  manager->SetSkinDirectory(dir.string());
  manager->SetSkinName("Fuzz");
  std::filesystem::remove_all(dir);
  return manager;
}

}  // namespace skin::fuzz
