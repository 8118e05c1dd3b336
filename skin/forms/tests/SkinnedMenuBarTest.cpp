// A skinned form's main menu with the skinned menus at work: bar items drawn from the skin into
// the menu line, the program's own bar handlers kept aside while the frame is skinned, and the
// first pop-up opened by a click on the bar.
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

class SkinnedMenuBar : public FormTest {
protected:
  SkinnedMenuBar() {
    form = MakeForm(gui::bsSizeable);
    menu = new gui::TMainMenu(form);
    file = AddItem(menu->Items(), "&File");
    AddItem(file, "-Options-");
    AddItem(file, "&Open");
    AddItem(menu->Items(), "&Edit");
    file->OnAdvancedDrawItem = ownDraw;
    file->OnMeasureItem = ownMeasure;
    form->SetMenu(menu);
    provider = Skin(form);
    form->Show();
    session.PumpUntilIdle();
  }
  gui::TMenuItem* AddItem(gui::TMenuItem* Parent, const char* Caption) {
    auto* item = new gui::TMenuItem(form);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
  }
  // An item's rectangle in the form image (its window rectangle less the window's position).
  gui::TRect ImageRect(int Index) {
    win::RECT r{};
    EXPECT_TRUE(win::GetMenuItemRect(form->Handle(), menu->Handle(), win::UINT(Index), &r));
    return {r.left - form->Left(), r.top - form->Top(), r.right - form->Left(), r.bottom - form->Top()};
  }
  // The composed screen as an opaque PNG in the working directory.
  void SaveScreen(const std::string& Name) {
    win::Surface screen = session.Display().Screen();
    for (uint32_t& p : screen.pixels) p |= 0xFF000000u;
    EXPECT_TRUE(display::SavePng(screen, Name));
  }
  // A click on the first bar item, handled with whatever it opens.
  void ClickFirstBarItem() {
    win::RECT bar{};
    ASSERT_TRUE(win::GetMenuItemRect(form->Handle(), menu->Handle(), 0, &bar));
    QueueClick({(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2});
    session.PumpUntilIdle();
  }
  int CountOf(gui::TBitmap* Image, const gui::TRect& R, uint32_t Color) {
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) n += ImageColor(Image, x, y) == Color;
    return n;
  }

  const gui::TAdvancedMenuDrawItemEvent ownDraw = [](gui::TObject*, gui::TCanvas*, gui::TRect, gui::TOwnerDrawState) {};
  const gui::TMenuMeasureItemEvent ownMeasure = [](gui::TObject*, gui::TCanvas*, int&, int&) {};
  gui::TForm* form;
  gui::TMainMenu* menu;
  gui::TMenuItem* file;
  TsSkinProvider* provider;
};

TEST_F(SkinnedMenuBar, ItemsAreDrawnFromTheSkinAndTheProgramsHandlersComeBackWhenTheFrameIsPlain) {
  const TsSkinArrays& skin = manager->Skin();
  const TsGeneralData& line = skin.Sections[size_t(SectionIndexOf(&skin, "MENULINE"))];
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_TRUE(SaveImage(image, "menu_bar_items.png"));
  for (int i : {0, 1}) {
    const gui::TRect r = ImageRect(i);
    // The caption in the menu line's text colour, over MENUITEM rather than the bare line.
    EXPECT_GT(CountOf(image, r, uint32_t(line.TextColor)), 10) << i;
    const gui::TRect kept{r.left - 4, r.top - 22, r.right - 4, r.bottom - 22};
    EXPECT_EQ(CountOf(provider->FMenuLineImage.get(), kept, uint32_t(line.TextColor)), 0) << i;
  }
  EXPECT_TRUE(file->OnAdvancedDrawItem == gui::Bind(manager->Menus(), &TsSkinableMenus::DrawBarItem));
  provider->SetDrawNonClientArea(false);
  EXPECT_TRUE(file->OnAdvancedDrawItem == ownDraw);
  EXPECT_TRUE(file->OnMeasureItem == ownMeasure);
  provider->SetDrawNonClientArea(true);
  EXPECT_TRUE(file->OnAdvancedDrawItem == gui::Bind(manager->Menus(), &TsSkinableMenus::DrawBarItem));
}

TEST_F(SkinnedMenuBar, AClickOnTheBarOpensTheSkinnedPopup) {
  std::optional<win::HWND> opened;
  win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    if (Info.Kind != "Menu" || opened) return -1;
    opened = Window;
    SaveScreen("menu_bar_open.png");
    const TMenuBgRecord* record = manager->Menus()->FindMenuBg(nullptr, 0, Window, 0);
    EXPECT_TRUE(record && record->Image);
    return -1;
  });
  ClickFirstBarItem();
  win::SetDialogResponder(nullptr);
  ASSERT_TRUE(opened);
}

TEST_F(SkinnedMenuBar, TheOpenItemIsDrawnSelectedUntilItsPopupCloses) {
  // The selected look of MENUITEM is its second frame: count its pixels in a bar item's
  // rectangle on the composed screen.
  const uint32_t selected = uint32_t(kit::ColorValue(skin.FindMask("MENUITEM", "BORDERSMASK")->Strip.Frames[1]));
  const uint32_t pixel = ((selected & 0xFF) << 16) | (selected & 0xFF00) | ((selected >> 16) & 0xFF);
  auto onScreen = [&](int Index) {
    win::RECT r{};
    EXPECT_TRUE(win::GetMenuItemRect(form->Handle(), menu->Handle(), win::UINT(Index), &r));
    const win::Surface& screen = session.Display().Screen();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += (screen.pixels[size_t(y) * size_t(screen.width) + size_t(x)] & 0xFFFFFF) == pixel;
    return n;
  };
  ASSERT_EQ(onScreen(0), 0);
  ASSERT_EQ(onScreen(1), 0);
  // While open: as the item was drawn when it opened, then with the whole frame painted anew
  // from a rebuilt form image.
  std::vector<std::pair<int, int>> whileOpen;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    if (Info.Kind != "Menu" || !whileOpen.empty()) return -1;
    whileOpen.push_back({onScreen(0), onScreen(1)});
    SaveScreen("menu_bar_selected.png");
    provider->InvalidateMenuLine();
    whileOpen.push_back({onScreen(0), onScreen(1)});
    return -1;
  });
  ClickFirstBarItem();
  win::SetDialogResponder(nullptr);
  ASSERT_EQ(whileOpen.size(), 2u);
  for (const auto& [open, other] : whileOpen) {
    EXPECT_GT(open, 20) << "the open item shows MENUITEM's selected frame";
    EXPECT_EQ(other, 0) << "the other item stays as it was";
  }
  session.PumpUntilIdle();
  EXPECT_EQ(onScreen(0), 0) << "closed, the item is drawn normal again";
}

}  // namespace
}  // namespace skin::testing
