// Form images of the kit's "Full" and "Flat" skins, active and inactive, with and without a
// menu line, minimised and frameless: spot pixels against the skin's own colours, and every
// image kept as a PNG.
#include <string>

#include "platform/win/user/Paint.h"

#include "skin/forms/FormMetrics.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

class FullFormImage : public FormTest {
protected:
  uint32_t Frame(std::string_view Section, std::string_view Key, int State) const {
    return KitColor(skin.FindMask(Section, Key)->Strip.Frames[size_t(State)]);
  }
  const TsGeneralData& Section(std::string_view Name) const {
    return manager->Skin().Sections[size_t(SectionIndexOf(&manager->Skin(), Name))];
  }
  // The frame colour of the border image a section paints with (its own or its parent's).
  uint32_t BorderFrame(std::string_view SectionName, int State) const {
    const TsMaskData& mask = manager->Skin().Masks[size_t(Section(SectionName).BordersMaskIndex)];
    return Frame(mask.SectionName, mask.PropertyName, State);
  }
  // The client area as PaintClientArea puts it on the window.
  uint32_t ClientOnWindow(gui::TForm* Form, int X, int Y) {
    const win::HDC dc = win::GetDC(Form->Handle());
    ProviderOf(Form)->PaintClientArea(dc, false);
    win::ReleaseDC(Form->Handle(), dc);
    return session.PixelAt(Form->Handle(), X, Y);
  }
  gui::TForm* Shown(gui::TFormBorderStyle Style, bool Menu) {
    gui::TForm* form = MakeForm(Style);
    if (Menu) {
      auto* menu = new gui::TMainMenu(form);
      auto* item = new gui::TMenuItem(form);
      item->SetCaption("File");
      menu->Items()->Add(item);
      form->SetMenu(menu);
    }
    Skin(form);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
};

struct TImageCase {
  bool Active;
  bool Menu;
  const char* File;
};

// A 320 x 240 sizeable form: frame 4, caption 18, menu line 18 + 1 below the caption. The
// FORM border image paints the frame (its centre is drawn too, but the form is opaque: the
// client is filled with the form's colour on the window); FORMTITLE, which takes its border
// image from FORM, covers the top frame and the caption up to the TITLEBAR decoration at
// 320 - 2 x 32 - 60; the caption buttons are 20 x 18 at y 2, from x 316 leftwards.
TEST_F(FullFormImage, FrameTitleButtonsAndClientComeFromTheSkin) {
  const TImageCase cases[] = {
      {true, false, "full_active.png"},
      {false, false, "full_inactive.png"},
      {true, true, "full_active_menu.png"},
      {false, true, "full_inactive_menu.png"},
  };
  for (const TImageCase& c : cases) {
    SCOPED_TRACE(c.File);
    gui::TForm* form = Shown(gui::bsSizeable, c.Menu);
    TsSkinProvider* provider = ProviderOf(form);
    provider->FActive = c.Active;
    gui::TBitmap* image = RebuiltImage(*provider);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(SaveImage(image, c.File));
    ASSERT_EQ(image->Width(), 320);
    ASSERT_EQ(image->Height(), 240);
    const int state = c.Active ? 1 : 0;
    const uint32_t frame = Frame("FORM", "BORDERSMASK", state);
    EXPECT_EQ(ImageColor(image, 1, 120), frame);    // left frame
    EXPECT_EQ(ImageColor(image, 318, 120), frame);  // right frame
    EXPECT_EQ(ImageColor(image, 160, 238), frame);  // bottom frame
    const TsGeneralData& form_ = Section("FORM");
    EXPECT_EQ(ClientOnWindow(form, 160, 150), uint32_t(c.Active ? form_.HotColor : form_.Color));
    // The title in its state, across the top frame and the caption.
    EXPECT_EQ(ImageColor(image, 150, 1), BorderFrame("FORMTITLE", state));
    EXPECT_EQ(ImageColor(image, 150, 20), BorderFrame("FORMTITLE", state));
    // The TITLEBAR decoration behind the buttons, in the form's state.
    EXPECT_EQ(ImageColor(image, 320 - 124 + 16, 11), Frame("FORM", "TITLEBAR", state));
    // Buttons in their normal state: drawn as they are when active, faded when not.
    const std::pair<const char*, int> buttons[] = {{"BICONCLOSE", 306}, {"BICONMAX", 286}, {"BICONMIN", 266}};
    for (const auto& [key, x] : buttons) {
      const uint32_t normal = Frame("GLOBALINFO", key, 0);
      if (c.Active)
        EXPECT_EQ(ImageColor(image, x, 11), normal) << key;
      else
        EXPECT_NE(ImageColor(image, x, 11), normal) << key;
    }
    if (c.Menu) {
      // The menu line's background, kept aside before any item is drawn.
      EXPECT_EQ(provider->FMenuLineImage->Width(), 320);
      EXPECT_EQ(provider->FMenuLineImage->Height(), 19);
      EXPECT_EQ(ImageColor(image, 200, 30), BorderFrame("MENULINE", 0));
      EXPECT_EQ(ImageColor(provider->FMenuLineImage.get(), 196, 8), BorderFrame("MENULINE", 0));
    }
    delete form;
  }
}

TEST_F(FullFormImage, HotAndPressedButtonsShowTheirStateFramesEvenOnAnInactiveForm) {
  gui::TForm* form = Shown(gui::bsSizeable, false);
  TsSkinProvider* provider = ProviderOf(form);
  provider->FActive = false;
  provider->FCloseButton.State = 1;
  provider->FMaxButton.State = 2;
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_TRUE(SaveImage(image, "full_inactive_hot_pressed.png"));
  EXPECT_EQ(ImageColor(image, 306, 11), Frame("GLOBALINFO", "BICONCLOSE", 1));
  EXPECT_EQ(ImageColor(image, 286, 11), Frame("GLOBALINFO", "BICONMAX", 2));
  EXPECT_NE(ImageColor(image, 266, 11), Frame("GLOBALINFO", "BICONMIN", 0));  // normal: faded
}

TEST_F(FullFormImage, AMinimisedFormThatIsNotTheMainFormIsItsCaptionAndFrame) {
  gui::TForm* form = Shown(gui::bsSizeable, false);
  form->SetWindowState(gui::wsMinimized);
  session.PumpUntilIdle();
  TsSkinProvider* provider = ProviderOf(form);
  // Minimised, the form lost the activation; its active look is checked.
  EXPECT_FALSE(provider->FActive);
  provider->FActive = true;
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_TRUE(SaveImage(image, "full_minimised.png"));
  EXPECT_EQ(image->Width(), 160);
  EXPECT_EQ(image->Height(), 4 + 18 + 2);
  // The title covers the whole of it.
  EXPECT_EQ(ImageColor(image, 40, 12), BorderFrame("FORMTITLE", 1));
  EXPECT_EQ(ImageColor(image, 40, 22), BorderFrame("FORMTITLE", 1));
}

// An opaque frameless form: nothing of the frame shows, the client is the form's colour.
TEST_F(FullFormImage, AnOpaqueFramelessFormIsItsColourOnTheWindow) {
  gui::TForm* form = Shown(gui::bsNone, false);
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_TRUE(provider->SkinData()->FStateFlags & sfOpaque);
  for (bool active : {true, false}) {
    provider->FActive = active;
    RebuiltImage(*provider);
    const TsGeneralData& section = Section("FORM");
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 120}, {319, 239}, {160, 120}})
      EXPECT_EQ(ClientOnWindow(form, x, y), uint32_t(active ? section.HotColor : section.Color)) << x << "," << y;
  }
}

// A FORM section with a gradient is not opaque: the image holds the client background. A
// frameless form gets the section's background only, a framed one its border image too.
class GradientFormImage : public FullFormImage {
protected:
  static kit::TSkin Graded() {
    kit::TSkin skin = kit::FullSkin();
    skin.Name = "Graded";
    skin.Section("FORM").Set("GRADIENTPERCENT", 100).Set("HOTGRADIENTPERCENT", 100).Set("GRADIENTDATA",
        std::to_string(kit::ColorValue({0x10, 0x20, 0x30})) + ";" + std::to_string(kit::ColorValue({0x50, 0x60, 0x70})) +
            ";100;0;0").Set("HOTGRADIENTDATA", std::to_string(kit::ColorValue({0x30, 0x20, 0x10})) + ";" +
            std::to_string(kit::ColorValue({0x70, 0x60, 0x50})) + ";100;0;0");
    return skin;
  }
  GradientFormImage() { skin = Graded(); Reload(); }
  void Reload() {
    kit::WriteFolder(skin, (dir / skin.Name).string());
    manager->SetSkinName(skin.Name);
  }
};

TEST_F(GradientFormImage, AFramelessFormGetsTheSectionBackgroundOnly) {
  ASSERT_EQ(manager->SkinName(), "Graded");
  for (gui::TFormBorderStyle style : {gui::bsNone, gui::bsSizeable}) {
    gui::TForm* form = Shown(style, false);
    TsSkinProvider* provider = ProviderOf(form);
    ASSERT_FALSE(provider->SkinData()->FStateFlags & sfOpaque);
    provider->FActive = false;
    gui::TBitmap* image = RebuiltImage(*provider);
    const bool framed = style != gui::bsNone;
    EXPECT_TRUE(SaveImage(image, framed ? "graded_framed.png" : "graded_frameless.png"));
    const uint32_t frame = Frame("FORM", "BORDERSMASK", 0);
    const uint32_t middle = ImageColor(image, 160, 120);
    if (framed) {
      // The border image, its centre drawn over the client too.
      for (const auto& [x, y] : {std::pair{1, 120}, {318, 120}, {160, 238}, {160, 120}})
        EXPECT_EQ(ImageColor(image, x, y), frame) << x << "," << y;
    } else {
      // Rows of one colour, darker at the top; no frame anywhere.
      EXPECT_EQ(ImageColor(image, 1, 120), middle);
      EXPECT_EQ(ImageColor(image, 318, 120), middle);
      EXPECT_NE(ImageColor(image, 160, 60), middle);
      for (const auto& [x, y] : {std::pair{0, 0}, {1, 120}, {160, 238}, {160, 120}})
        EXPECT_NE(ImageColor(image, x, y), frame) << x << "," << y;
    }
    delete form;
  }
}

// A section without states still paints: its normal picture, not a frame left of its image.
TEST_F(FormTest, ASectionWithoutStatesPaintsItsNormalState) {
  kit::TSkin stateless = kit::FullSkin();
  stateless.Name = "Stateless";
  stateless.Section("FORM").Set("STATES", 0);
  stateless.Section("FORMTITLE").Set("STATES", 0);
  kit::WriteFolder(stateless, (dir / stateless.Name).string());
  manager->SetSkinName(stateless.Name);
  ASSERT_EQ(manager->SkinName(), "Stateless");
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_TRUE(provider->FActive);
  EXPECT_EQ(provider->StateIndexFor(provider->SkinData()->FSectionIndex), 0);
  EXPECT_EQ(provider->StateIndexFor(provider->TitleSkinIndex()), 0);
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_TRUE(SaveImage(image, "full_stateless.png"));
  EXPECT_EQ(ImageColor(image, 1, 120), KitColor(stateless.FindMask("FORM", "BORDERSMASK")->Strip.Frames[0]));
}

class FlatFormImage : public FormTest {
protected:
  FlatFormImage() : FormTest(kit::FlatSkin()) {}
};

// The flat skin has a FORM colour (its hot colour, white, for the active state) and nothing for
// the title, the menu line or the buttons: the form is that colour throughout.
TEST_F(FlatFormImage, IsTheFormColourThroughout) {
  for (bool menu : {false, true})
    for (bool active : {true, false}) {
      const std::string file = std::string("flat_") + (active ? "active" : "inactive") + (menu ? "_menu" : "") + ".png";
      SCOPED_TRACE(file);
      gui::TForm* form = MakeForm(gui::bsSizeable);
      if (menu) {
        auto* main = new gui::TMainMenu(form);
        auto* item = new gui::TMenuItem(form);
        item->SetCaption("File");
        main->Items()->Add(item);
        form->SetMenu(main);
      }
      TsSkinProvider* provider = Skin(form);
      form->Show();
      session.PumpUntilIdle();
      provider->FActive = active;
      gui::TBitmap* image = RebuiltImage(*provider);
      EXPECT_TRUE(SaveImage(image, file));
      // The non-client band is filled with the state's colour; the client is filled on the
      // window, not in the image, since the section is opaque.
      const TsGeneralData& section = manager->Skin().Sections[size_t(provider->SkinData()->FSectionIndex)];
      const uint32_t color = uint32_t(active && section.StateCount > 1 ? section.HotColor : section.Color);
      ASSERT_NE(uint32_t(section.HotColor), uint32_t(section.Color));
      // (The caption buttons, which the skin has no images for, are the system's.)
      for (const auto& [x, y] : {std::pair{1, 120}, {318, 120}, {160, 238}, {160, 2}, {160, 11}, {220, 11}})
        EXPECT_EQ(ImageColor(image, x, y), color) << x << "," << y;
      if (menu) {
        EXPECT_EQ(ImageColor(image, 160, 30), color);
      }
      const win::HDC dc = win::GetDC(form->Handle());
      provider->PaintClientArea(dc, false);
      win::ReleaseDC(form->Handle(), dc);
      EXPECT_EQ(session.PixelAt(form->Handle(), 150, 100), color);
      delete form;
    }
}

}  // namespace
}  // namespace skin::testing
