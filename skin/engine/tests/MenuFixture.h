#pragma once
// A shown form with a pop-up menu whose items the skin manager's menus draw, and the means to
// open the menu for real and look at the composed screen while it is open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/LayeredBinding.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin::testing {

// The kit's Full skin: MAINMENU takes its rounded border image from FORM, headings paint on
// TOOLBAR, dividers draw in the GLOBALINFO border colour (DIVIDERV has no border image).
inline kit::TSkin MenuSkin(bool WithCheck = true) {
  kit::TSkin skin = kit::FullSkin();
  skin.Name = WithCheck ? "Menus" : "MenusNoCheck";
  if (!WithCheck) skin.Section("GLOBALINFO").Erase("CHECK");
  return skin;
}

// A pixel of a 32-bit surface or bitmap for an RGB colour (red in the low byte).
constexpr uint32_t PixelOf(gui::TColor Color) {
  return ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
}

// Row y of a 32-bit bitmap as pixels.
inline const uint32_t* Row32(gui::TBitmap& Bitmap, int Y) {
  return reinterpret_cast<const uint32_t*>(Bitmap.ScanLine(Y));
}

// The kit's Full skin without a menu-item section and without check images.
inline kit::TSkin BareMenuSkin() {
  kit::TSkin skin = MenuSkin(false);
  skin.Name = "MenusBare";
  skin.Section("GLOBALINFO").Erase("BOXCHECKED");
  std::erase_if(skin.Sections, [](const kit::TSection& Section) { return Section.Name == "MENUITEM"; });
  return skin;
}

class MenuTest : public gui::testing::HeadlessAppTest {
protected:
  explicit MenuTest(bool WithCheck = true) : MenuTest(MenuSkin(WithCheck)) {}
  explicit MenuTest(const kit::TSkin& skin)
      : HeadlessAppTest({graphics::LayeredBindingModule, SkinManagerModule, SkinCommandModule}) {
    std::filesystem::remove_all(dir);
    kit::WriteFolder(skin, (dir / skin.Name).string());
    manager = std::make_unique<TsSkinManager>();
    manager->SetSkinDirectory(dir.string());
    manager->SetSkinName(skin.Name);
    form = new gui::TForm(gui::Application);
    form->SetBounds(40, 40, 320, 240);
    form->Show();
    popup = new gui::TPopupMenu(form);
    session.PumpUntilIdle();
  }
  ~MenuTest() override {
    win::SetDialogResponder(nullptr);
    ClearMenuCache();
    delete form;
    manager.reset();
    std::filesystem::remove_all(dir);
    gui::FinalizeModules();
    const gui::TModule forms[] = {gui::FormsModule};
    gui::InitializeModules(forms);
  }

  gui::TMenuItem* Add(gui::TMenuItem* Parent, const std::string& Caption, const std::string& Name = {}) {
    auto* item = new gui::TMenuItem(form);
    item->SetCaption(Caption);
    if (!Name.empty()) item->SetName(Name);
    Parent->Add(item);
    return item;
  }

  // Opens the pop-up at a screen point; Look runs while the first level is open and drawn,
  // with its window; then the menu is closed without a choice.
  void WhileOpen(gui::TPopupMenu* Menu, win::POINT At, const std::function<void(win::HWND)>& Look) {
    bool looked = false;
    win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      if (looked || Info.Kind != "Menu") return -1;
      looked = true;
      Look(Window);
      return -1;
    });
    Menu->Popup(At.x, At.y);
    win::SetDialogResponder(nullptr);
    EXPECT_TRUE(looked);
  }

  // An item's rectangle on the screen (the items are all visible).
  static win::RECT ItemRect(gui::TMenuItem* Item) {
    win::RECT r{};
    EXPECT_TRUE(win::GetMenuItemRect(nullptr, Item->Parent()->Handle(), win::UINT(Item->MenuIndex()), &r));
    return r;
  }
  const win::Surface& Screen() { return session.Display().Screen(); }
  // The composed screen as an opaque PNG in the working directory.
  void SaveScreen(const std::string& Name) {
    win::Surface shot = Screen();
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
    EXPECT_TRUE(display::SavePng(shot, Name));
  }
  uint32_t ScreenPixel(int X, int Y) {
    const win::Surface& screen = Screen();
    return screen.pixels[size_t(Y) * size_t(screen.width) + size_t(X)] & 0xFFFFFF;
  }
  // The columns of a row range of a rectangle whose pixel is exactly Color: first and last, or
  // {-1, -1} when none is.
  std::pair<int, int> ColumnsOf(const win::RECT& R, uint32_t Pixel) {
    int first = -1, last = -1;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (ScreenPixel(x, y) == Pixel) {
          if (first < 0 || x < first) first = x;
          last = std::max(last, x);
        }
    return {first, last};
  }
  int Section(std::string_view Name) const { return SectionIndexOf(&manager->Skin(), Name); }
  const TsGeneralData& SectionData(std::string_view Name) const {
    return manager->Skin().Sections[size_t(Section(Name))];
  }
  // The text width a canvas with the font gives.
  static int TextWidthIn(gui::TFont* Font, const std::string& Text) {
    gui::TBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.Canvas()->SetFont(Font);
    return bitmap.Canvas()->TextWidth(Text);
  }

  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("skinmenus-" + std::to_string(getpid()));
  std::unique_ptr<TsSkinManager> manager;
  gui::TForm* form = nullptr;
  gui::TPopupMenu* popup = nullptr;
};

}  // namespace skin::testing
