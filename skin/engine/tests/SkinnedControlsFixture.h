#pragma once
// A shown form with a skin manager that has loaded the kit's "Full" skin plus the sections the
// tests of skinned controls ask for, each named for what it holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "graphics/LayeredBinding.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/tests/SkinnedTestControls.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin::testing {

// Colours are written as the options text has them: red in the low byte.
inline kit::TSkin ControlsSkin() {
  kit::TSkin skin = kit::FullSkin();
  skin.Name = "Controls";
  // One state: the focused form is hot, and would show a hot colour otherwise.
  skin.Section("TESTFORM").Set("COLOR", 0x303030).Set("IMAGEPERCENT", 30).Set("STATES", 1);
  skin.Section("CLEAR").Set("COLOR", 0x00FF00).Set("TRANSPARENCY", 100);
  skin.Section("SOLID").Set("COLOR", 0x000064);
  skin.Section("T30").Set("COLOR", 0x0000FF).Set("TRANSPARENCY", 30);
  skin.Section("T40").Set("COLOR", 0x0000C8).Set("TRANSPARENCY", 40);
  skin.Section("T50BLACK").Set("COLOR", 0).Set("TRANSPARENCY", 50);
  skin.Section("T60").Set("TRANSPARENCY", 60).Set("GIVEOWNFONT", "true");
  skin.Section("OWNFONT").Set("GIVEOWNFONT", "true");
  // Gradients in columns, rows and triangles: "from;to;percent;mode;0".
  skin.Section("GRADIENT").Set("GRADIENTPERCENT", 50).Set("GRADIENTDATA", "255;65280;100;1;0");
  skin.Section("GRADROWS").Set("GRADIENTPERCENT", 50).Set("GRADIENTDATA", "255;65280;100;0;0");
  skin.Section("GRADTRI").Set("GRADIENTPERCENT", 50).Set("GRADIENTDATA", "255;65280;100;2;0");
  skin.Section("TESTEDIT").Set("COLOR", 0x102030).Set("FONTCOLOR", 0x405060).Set("STATES", 2);
  // Wholly transparent when hot, where a hot state exists.
  for (const auto& [name, states] : {std::pair{"HOTCLEAR", 2}, std::pair{"ONESTATE", 1}, std::pair{"NOSTATES", 0}})
    skin.Section(name).Set("COLOR", 0x000050).Set("HOTCOLOR", 0x500000).Set("HOTTRANSPARENCY", 100).Set("STATES",
                                                                                                        states);
  // Glow images of their own: borders 6 (with margin 2 the glow reaches 4 beyond the control),
  // and borders 10 with corner holes (a 32-bit PNG storing its key colour opaque).
  skin.Section("GLOWING").Set("GLOW", 4).Set("GLOWMARGIN", 2);
  kit::AddFileMask(skin, "GLOWING", "GLOW0", kit::TImage{.Name = "GLOWING.PNG", .Kind = kit::TFileKind::Png, .Bits = 32, .Strips = {}},
                   kit::TStrip{0, 0, 16, 16, {skin.NextColor()}, {}}, kit::BangValue("GLOWING.PNG", 1, 0, 0, kit::TBorders{6, 6, 6, 6}, 4));
  kit::TImage wide{.Name = "WIDEGLOW.PNG", .Kind = kit::TFileKind::Png, .Bits = 32, .Strips = {}};
  kit::AddFileMask(skin, "WIDEGLOW", "GLOW0", wide, kit::TStrip{0, 0, 24, 24, {skin.NextColor()}, {}, 4},
                   kit::BangValue("WIDEGLOW.PNG", 1, 0, 0, kit::TBorders{10, 10, 10, 10}, 4));
  skin.Section("WIDEGLOW").Set("GLOW", 10).Set("GLOWMARGIN", 3);
  kit::AddCaretMask(skin, "GROUPBOX", "BORDERSMASK", "FULLMASTER.BMP", kit::TStrip{0, 0, 30, 24, {skin.NextColor()}, {}},
                    kit::TBorders{3, 4, 5, 6}, 0);
  for (const auto& [name, left] : {std::pair{"OPQ10", 10}, std::pair{"OPQ12", 12}}) {
    skin.Section(name).Set("COLOR", 0x405060);
    kit::AddCaretMask(skin, name, "BORDERSMASK", "FULLMASTER.BMP", kit::TStrip{0, 0, 30, 24, {skin.NextColor()}, {}},
                      kit::TBorders{left, 4, 10, 4}, 0);
  }
  return skin;
}

class SkinnedControlsTest : public gui::testing::HeadlessAppTest {
protected:
  SkinnedControlsTest() : HeadlessAppTest({graphics::LayeredBindingModule, SkinManagerModule, SkinCommandModule}) {
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    std::filesystem::remove_all(dir);
    kit::WriteFolder(ControlsSkin(), (dir / "Controls").string());
    manager = std::make_unique<TsSkinManager>();
    manager->SetSkinDirectory(dir.string());
    manager->SetSkinName("Controls");
    form = new TSkinnedForm(gui::Application, 0, "TESTFORM");
    form->SetBounds(40, 40, 260, 200);
    form->Show();
  }
  ~SkinnedControlsTest() override {
    FreeAllGlowEffects();
    FormSkinning = TFormSkinningSlots();
    std::filesystem::remove_all(dir);
    delete form;
    manager.reset();
    gui::FinalizeModules();
    const gui::TModule forms[] = {gui::FormsModule};
    gui::InitializeModules(forms);
  }

  template <class T>
  T* Make(gui::TWinControl* Parent, std::string_view Section, gui::TRect Bounds, int Kind = 0, bool WithCache = true) {
    T* control = new T(form, Kind, Section, WithCache);
    control->SetBounds(Bounds.left, Bounds.top, gui::RectWidth(Bounds), gui::RectHeight(Bounds));
    control->SetParent(Parent);
    return control;
  }
  int SectionIndex(std::string_view Name) const { return SectionIndexOf(&manager->Skin(), Name); }

  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("skinnedcontrols-" + std::to_string(getpid()));
  std::unique_ptr<TsSkinManager> manager;
  TSkinnedForm* form = nullptr;
};

}  // namespace skin::testing
