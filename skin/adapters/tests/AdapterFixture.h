#pragma once
// A headless application with an active skin manager (the kit's "Full" skin) and the theme
// binding started, for tests of window adapters on real windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "graphics/LayeredBinding.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin::testing {

class AdapterTest : public gui::testing::HeadlessAppTest {
protected:
  explicit AdapterTest(kit::TSkin Skin = kit::FullSkin())
      : HeadlessAppTest({graphics::LayeredBindingModule, ThemeBindingModule, SkinManagerModule, SkinCommandModule}) {
    std::filesystem::remove_all(dir);
    Skin.Name = "Adapters";
    kit::WriteFolder(Skin, (dir / "Adapters").string());
    manager = std::make_unique<TsSkinManager>();
    manager->SetSkinDirectory(dir.string());
    manager->SetSkinName("Adapters");
  }
  ~AdapterTest() override {
    std::filesystem::remove_all(dir);
    manager.reset();
    gui::FinalizeModules();
    const gui::TModule forms[] = {gui::FormsModule};
    gui::InitializeModules(forms);
  }

  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("adapters-" + std::to_string(getpid()));
  std::unique_ptr<TsSkinManager> manager;
};

}  // namespace skin::testing
