#pragma once
// A headless application whose skin manager has loaded a kit skin, with the form skinning
// started, and helpers for forms carrying a skin provider.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "graphics/LayeredBinding.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/kit/Kit.h"
#include "skin/forms/FormSkinningModule.h"
#include "skin/forms/SkinProvider.h"

namespace skin::testing {

// The end of a test's skinned application: its forms go with it, then the manager, and of the
// modules only the forms module runs again, as the next test of the program expects.
inline void EndSkinnedApplication(std::unique_ptr<TsSkinManager>& Manager) {
  delete gui::Application;
  gui::Application = new gui::TApplication();
  Manager.reset();
  gui::FinalizeModules();
  const gui::TModule forms[] = {gui::FormsModule};
  gui::InitializeModules(forms);
}

class FormTest : public gui::testing::HeadlessAppTest {
protected:
  explicit FormTest(kit::TSkin Skin = kit::FullSkin())
      : HeadlessAppTest({graphics::LayeredBindingModule, SkinManagerModule, SkinCommandModule, FormSkinningModule}),
        skin(std::move(Skin)) {
    std::filesystem::remove_all(dir);
    kit::WriteFolder(skin, (dir / skin.Name).string());
    manager = std::make_unique<TsSkinManager>();
    // The forms here carry the providers the tests give them: the window hook skins none of
    // them by itself (its rules are tested on their own).
    manager->SetSkinningRules({});
    manager->SetSkinDirectory(dir.string());
    manager->SetSkinName(skin.Name);
  }
  ~FormTest() override {
    std::filesystem::remove_all(dir);
    EndSkinnedApplication(manager);
  }

  // A rectangle of the composed screen, opaque, as a picture to save or read.
  win::Surface ScreenPart(const win::RECT& R) {
    const win::Surface& screen = session.Display().Screen();
    win::Surface part;
    part.Resize(R.right - R.left, R.bottom - R.top);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        part.Row(y)[x] = screen.pixels[size_t(R.top + y) * size_t(screen.width) + size_t(R.left + x)] | 0xFF000000u;
    return part;
  }
  // A pixel of the composed screen, as the display keeps it (blue in the low byte), without alpha.
  uint32_t ScreenAt(int X, int Y) {
    const win::Surface& screen = session.Display().Screen();
    return screen.pixels[size_t(Y) * size_t(screen.width) + size_t(X)] & 0xFFFFFF;
  }
  // The ends of a title's lowest rows, from From down to the client area Client (screen
  // coordinates): none of the client's first and last four columns shows the frame's colour,
  // the screen's at Frame beside the client area.
  void ExpectTitleEndsWithoutFrame(const win::RECT& Client, int From, win::POINT Frame) {
    const uint32_t frame = ScreenAt(Frame.x, Frame.y);
    ASSERT_NE(frame, ScreenAt(Client.right - 1, Client.top)) << "the frame's colour differs from the client's";
    ASSERT_LT(From, Client.top);
    int left = 0, right = 0;
    for (int y = From; y < Client.top; ++y)
      for (int i = 0; i < 4; ++i) {
        left += ScreenAt(Client.left + i, y) == frame;
        right += ScreenAt(Client.right - 1 - i, y) == frame;
      }
    EXPECT_EQ(left, 0) << "at the left end";
    EXPECT_EQ(right, 0) << "at the right end";
  }

  // A form with a provider, its window made, at (Left, Top) with the size, not yet shown.
  gui::TForm* MakeForm(gui::TFormBorderStyle Style, int Left = 100, int Top = 80, int Width = 320, int Height = 240) {
    auto* form = new gui::TForm(gui::Application);
    form->SetBorderStyle(Style);
    form->SetBounds(Left, Top, Width, Height);
    form->SetCaption("Skinned");
    form->HandleNeeded();
    return form;
  }
  static TsSkinProvider* ProviderOf(gui::TForm* Form) {
    for (int i = 0; i < Form->ComponentCount(); ++i)
      if (auto* provider = dynamic_cast<TsSkinProvider*>(Form->Components(i))) return provider;
    return nullptr;
  }
  // A provider placed on the form and prepared as a loaded form would be.
  TsSkinProvider* Skin(gui::TForm* Form) {
    auto* provider = new TsSkinProvider(Form);
    provider->PrepareForm();
    return provider;
  }
  gui::TForm* ShownSkinnedForm(gui::TFormBorderStyle Style, int Left = 100, int Top = 80, int Width = 320,
                               int Height = 240) {
    gui::TForm* form = MakeForm(Style, Left, Top, Width, Height);
    Skin(form);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
  int MaskIndex(std::string_view Section, std::string_view Key) const {
    const TsSkinArrays& arrays = manager->Skin();
    return MaskIndexOf(&arrays, SectionIndexOf(&arrays, Section), Section, Key);
  }

  kit::TSkin skin;
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("skinforms-" + std::to_string(getpid()));
  std::unique_ptr<TsSkinManager> manager;
};

}  // namespace skin::testing
