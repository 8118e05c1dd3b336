// Which handlers menu items get and give back as menu skinning is switched on and off, and the
// extra line the program describes for each pop-up level.
#include <gtest/gtest.h>

#include "skin/engine/menus/MenuSupport.h"
#include "skin/engine/tests/MenuFixture.h"

namespace skin::testing {
namespace {

// The items cover the three cases that matter: bar has draw and measure handlers of the program,
// own has a draw handler only, and open has none.
class MenuHooks : public MenuTest {
protected:
  MenuHooks() {
    mainMenu = new gui::TMainMenu(form);
    bar = Add(mainMenu->Items(), "&File");
    open = Add(bar, "&Open");
    own = Add(bar, "Own");
    own->OnAdvancedDrawItem = ownDraw;
    bar->OnAdvancedDrawItem = barDraw;
    bar->OnMeasureItem = barMeasure;
  }
  // These three build the handlers the skin is expected to install. Being bound to the same object
  // and method, they compare equal to the installed ones.
  gui::TAdvancedMenuDrawItemEvent PopupDraw() { return gui::Bind(manager->Menus(), &TsSkinableMenus::DrawPopupItem); }
  gui::TAdvancedMenuDrawItemEvent BarDraw() { return gui::Bind(manager->Menus(), &TsSkinableMenus::DrawBarItem); }
  gui::TMenuMeasureItemEvent BarMeasure() { return gui::Bind(manager->Menus(), &TsSkinableMenus::MeasureBarItem); }

  // The handlers do nothing and serve only to be recognised by comparison, which is why own and
  // bar have separate ones. As member initialisers they are ready before the constructor body
  // assigns them.
  const gui::TAdvancedMenuDrawItemEvent ownDraw = [](gui::TObject*, gui::TCanvas*, gui::TRect, gui::TOwnerDrawState) {};
  const gui::TAdvancedMenuDrawItemEvent barDraw = [](gui::TObject*, gui::TCanvas*, gui::TRect, gui::TOwnerDrawState) {};
  const gui::TMenuMeasureItemEvent barMeasure = [](gui::TObject*, gui::TCanvas*, int&, int&) {};
  gui::TMainMenu* mainMenu;
  gui::TMenuItem *bar, *open, *own;
};

TEST_F(MenuHooks, BarItemsGiveTheProgramsHandlersBackWhenUnhooked) {
  TsSkinableMenus& menus = *manager->Menus();
  menus.HookMainMenu(mainMenu, true);
  menus.HookSubItems(bar, true);
  EXPECT_TRUE(mainMenu->OwnerDraw());
  // A bar item's handler is replaced even though the program set one, unlike that of a pop-up
  // item, so the old one has to be kept for unhooking.
  EXPECT_TRUE(bar->OnAdvancedDrawItem == BarDraw());
  EXPECT_TRUE(bar->OnMeasureItem == BarMeasure());
  // Pop-up items: the program's handler stays, the others get the skin's.
  EXPECT_TRUE(own->OnAdvancedDrawItem == ownDraw);
  EXPECT_TRUE(open->OnAdvancedDrawItem == PopupDraw());
  // Hooking twice keeps what was kept the first time.
  menus.HookMainMenu(mainMenu, true);
  // Had the second hook saved what it found on the bar, it would have kept the skin's handlers and
  // lost barDraw and barMeasure for good.
  menus.HookMainMenu(mainMenu, false);
  menus.HookSubItems(bar, false);
  EXPECT_FALSE(mainMenu->OwnerDraw());
  EXPECT_TRUE(bar->OnAdvancedDrawItem == barDraw);
  EXPECT_TRUE(bar->OnMeasureItem == barMeasure);
  EXPECT_TRUE(own->OnAdvancedDrawItem == ownDraw);
  // This item had no handlers before, so it must go back to empty ones.
  EXPECT_FALSE(open->OnAdvancedDrawItem);
  EXPECT_FALSE(open->OnMeasureItem);
}

TEST_F(MenuHooks, SkinLoadAndRemovalHookAndUnhookEveryMenuOfTheApplication) {
  // Made after the skin was loaded: the next load takes them in.
  manager->SetActive(false);
  EXPECT_FALSE(manager->Menus()->Active());
  EXPECT_TRUE(bar->OnAdvancedDrawItem == barDraw);
  // Added while the skin is off, so the item gets its handler from the activation that follows.
  Add(popup->Items(), "Pop");
  manager->SetActive(true);
  EXPECT_TRUE(manager->Menus()->Active());
  EXPECT_TRUE(bar->OnAdvancedDrawItem == BarDraw());
  EXPECT_TRUE(open->OnAdvancedDrawItem == PopupDraw());
  EXPECT_TRUE(popup->OwnerDraw());
  EXPECT_TRUE(popup->MenuAnimation().Contains(gui::maNone));
  EXPECT_TRUE(popup->Items()->Items(0)->OnAdvancedDrawItem == PopupDraw());
  manager->SetActive(false);
  EXPECT_TRUE(bar->OnAdvancedDrawItem == barDraw);
  EXPECT_TRUE(bar->OnMeasureItem == barMeasure);
  EXPECT_FALSE(open->OnAdvancedDrawItem);
  EXPECT_FALSE(popup->OwnerDraw());
  // The skin adds maNone while it is active and has to take it out again, or the menu would stay
  // without animation.
  EXPECT_FALSE(popup->MenuAnimation().Contains(gui::maNone));
}

TEST_F(MenuHooks, SwitchingSkinnedPopupsWhileSkinnedUnhooksAndHooksThePopUpsAtOnce) {
  Add(popup->Items(), "Pop");
  // Switching off and on takes in the menus and items made since the skin was loaded.
  manager->SetActive(false);
  manager->SetActive(true);
  ASSERT_TRUE(open->OnAdvancedDrawItem == PopupDraw());
  ASSERT_TRUE(popup->OwnerDraw());
  // Takes effect without a reload of the skin. The program's handler on own survives, as it was
  // never replaced.
  manager->SetSkinnedPopups(false);
  EXPECT_FALSE(open->OnAdvancedDrawItem);
  EXPECT_TRUE(own->OnAdvancedDrawItem == ownDraw);
  EXPECT_FALSE(popup->OwnerDraw());
  EXPECT_FALSE(popup->Items()->Items(0)->OnAdvancedDrawItem);
  manager->SetSkinnedPopups(true);
  EXPECT_TRUE(open->OnAdvancedDrawItem == PopupDraw());
  EXPECT_TRUE(popup->OwnerDraw());
  EXPECT_TRUE(popup->Items()->Items(0)->OnAdvancedDrawItem == PopupDraw());
}

// The main menu was made after the skin loaded, so it starts unhooked, and the hook request must
// change neither its owner-draw flag nor its handlers.
TEST_F(MenuHooks, WithoutSkinnedPopupsTheBarIsLeftAlone) {
  manager->SetSkinnedPopups(false);
  manager->Menus()->HookMainMenu(mainMenu, true);
  EXPECT_FALSE(mainMenu->OwnerDraw());
  EXPECT_TRUE(bar->OnAdvancedDrawItem == barDraw);
}

TEST_F(MenuHooks, AnItemFreedWhileHookedIsForgotten) {
  manager->Menus()->HookMainMenu(mainMenu, true);
  // The handlers kept for bar must go with it. The new item may be allocated at the same address,
  // and a leftover entry would then give it the program's handlers for bar.
  delete bar;
  gui::TMenuItem* again = Add(mainMenu->Items(), "Again");
  manager->Menus()->HookMainMenu(mainMenu, false);
  EXPECT_FALSE(again->OnAdvancedDrawItem);
  EXPECT_FALSE(again->OnMeasureItem);
}

// The extra line: asked of the program with the level's first item, its caption written without
// ampersands; never for the skin selection level.
struct TExtraLineCase {
  // Ends up in both the test's name and the screenshot's file name.
  const char* Name;
  const char* FirstItem;  // the name of the level's first item
  bool Shown;
};

class ExtraLines : public MenuTest, public ::testing::WithParamInterface<TExtraLineCase> {};

TEST_P(ExtraLines, AreAskedForAndPaintedLeftOfTheItems) {
  const TExtraLineCase& c = GetParam();
  manager->MenuSupport()->SetUseExtraLine(true);
  manager->MenuSupport()->ExtraLineFont()->SetSize(12);
  std::vector<gui::TMenuItem*> asked;
  // Answers that the line is visible in both cases, so when none appears it is because the program
  // was not asked.
  manager->OnGetMenuExtraLineData = [&](gui::TMenuItem* First, std::string&, std::string& Caption, gui::TBitmap*,
                                        bool& Visible) {
    asked.push_back(First);
    Caption = "&A&B&C&D&E&F";
    Visible = true;
  };
  gui::TMenuItem* first = Add(popup->Items(), "First", c.FirstItem);
  gui::TMenuItem* second = Add(popup->Items(), "Second");
  for (const char* more : {"Third", "Fourth", "Fifth", "Sixth"}) Add(popup->Items(), more);  // room for the caption
  manager->Menus()->HookMenuComponent(popup, true);
  const int width = manager->MenuSupport()->ExtraLineWidth();
  WhileOpen(popup, {100, 80}, [&](win::HWND window) {
    SaveScreen(std::string("menu_extra_line_") + c.Name + ".png");
    win::RECT frame;
    win::GetWindowRect(window, &frame);
    const win::RECT item = ItemRect(second);
    const uint32_t text = PixelOf(SectionData("MENUITEM").TextColor);
    // Glyph 16, a margin of 2 on both sides and spacing 8 make 28. The text starts there, moved
    // right by the extra line's width when it is shown.
    const int glyphColumn = 16 + 2 * 2 + 8;
    EXPECT_NEAR(ColumnsOf(item, text).first, item.left + (c.Shown ? width : 0) + glyphColumn, 2);
    // The area searched for the caption, kept 3 pixels inside the window's left, top and bottom
    // edges.
    const win::RECT strip{frame.left + 3, frame.top + 3, frame.left + 3 + width, frame.bottom - 3};
    const uint32_t line = PixelOf(SectionData("EXTRALINE").TextColor);
    const auto [top, bottom] = [&] {
      // These hide the menu item called first. Rows are scanned downwards, so first keeps the
      // topmost match and last the lowest; both stay -1 when no pixel has the colour.
      int first = -1, last = -1;
      for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = strip.left; x < strip.right; ++x)
          if (ScreenPixel(x, y) == line) {
            if (first < 0) first = y;
            last = y;
          }
      return std::pair{first, last};
    }();
    if (!c.Shown) {
      EXPECT_EQ(top, -1);
      // Leaves only this callback; the checks on asked after the menu closes still run.
      return;
    }
    // The caption reads upwards; its length is that of the text without ampersands, in the
    // line's font with its size taken as the cell height.
    ASSERT_GE(top, 0);
    gui::TFont font;
    font.Assign(manager->MenuSupport()->ExtraLineFont());
    // Size 12 becomes height 12. A positive height means the cell height, so this font is smaller
    // than a 12-point one.
    font.SetHeight(manager->MenuSupport()->ExtraLineFont()->Size());
    // The text is turned, so its width is measured in rows. Both ends count: rows 40 to 99 make
    // 60.
    EXPECT_NEAR(bottom - top + 1, TextWidthIn(&font, "ABCDEF"), 3);
  });
  EXPECT_EQ(asked.empty(), !c.Shown);
  // The program may be asked more than once, but each time with the level's first item.
  for (gui::TMenuItem* item : asked) EXPECT_EQ(item, first);
}

INSTANTIATE_TEST_SUITE_P(Levels, ExtraLines,
                         ::testing::Values(TExtraLineCase{"Menu", "FirstItem", true},
                                           TExtraLineCase{"SkinSelection", "SkinSelectItem", false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace skin::testing
