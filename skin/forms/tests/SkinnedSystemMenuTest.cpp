// The skinned system menu: its items and their states by border style and window state, the
// skin-selection submenu in columns of 20, a window without a system menu, and the window's
// own menu shown with the same rules when pop-up menus are not skinned.
#include <string>
#include <vector>

#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/SystemMenu.h"
#include "skin/engine/data/StoredSkins.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/FormProcFixture.h"
#include "skin/forms/tests/MenuItemState.h"

namespace skin::testing {
namespace {

class SkinnedSystemMenu : public FormProcTest {
protected:
  // Right click on the caption; the menu closes without a choice.
  std::vector<win::DialogInfo> OpenByRightClick(gui::TForm* Form) {
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) -> std::optional<intptr_t> { return -1; });
    const win::RECT r = Bounds(Form);
    ClickAt({r.left + 150, r.top + 12}, 1);
    std::vector<win::DialogInfo> shown = win::ShownDialogs();
    win::SetDialogResponder(nullptr);
    return shown;
  }
};

TEST_F(SkinnedSystemMenu, ItemsFollowTheBorderStyleAndTheWindowState) {
  struct TCase {
    const char* Name;
    gui::TFormBorderStyle Style;
    gui::TWindowState State;
    TItemState Restore, Move, Size, Minimize, Maximize, Close;
  } const cases[] = {
      {"sizeable", gui::bsSizeable, gui::wsNormal, {true, false}, {true, true}, {true, true}, {true, true}, {true, true}, {true, true}},
      {"single", gui::bsSingle, gui::wsNormal, {true, false}, {true, true}, {true, false}, {true, true}, {true, true}, {true, true}},
      {"dialog", gui::bsDialog, gui::wsNormal, {false, false}, {true, true}, {false, true}, {false, true}, {false, false}, {true, true}},
      {"maximised", gui::bsSizeable, gui::wsMaximized, {true, true}, {true, false}, {true, true}, {true, true}, {true, false}, {true, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    gui::TForm* form = RecordedForm(c.Style);
    if (c.State != gui::wsNormal) win::ShowWindow(form->Handle(), win::SW_MAXIMIZE);
    session.PumpUntilIdle();
    TsSystemMenu& menu = *ProviderOf(form)->FSysMenu;
    OpenByRightClick(form);
    auto state = [](const gui::TMenuItem* Item) { return TItemState{Item->Visible(), Item->Enabled()}; };
    EXPECT_EQ(state(menu.ItemRestore), c.Restore);
    EXPECT_EQ(state(menu.ItemMove), c.Move);
    EXPECT_EQ(state(menu.ItemSize), c.Size);
    EXPECT_EQ(state(menu.ItemMinimize), c.Minimize);
    EXPECT_EQ(state(menu.ItemMaximize), c.Maximize);
    EXPECT_EQ(state(menu.ItemClose), c.Close);
    EXPECT_EQ(menu.ItemClose->Name(), "acIC");
    EXPECT_EQ(menu.ItemClose->Tag(), int32_t(win::SC_CLOSE));
    delete form;
  }
}

// With 45 skins the submenu has three columns: items 20 and 40 start new ones.
TEST_F(SkinnedSystemMenu, FortyFiveSkinsMakeThreeColumns) {
  for (int i = 1; i < 45; ++i) manager->InternalSkins()->Add()->SetName("Stored " + std::to_string(i));
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  provider->SetMakeSkinMenu(true);
  // Opened twice: the submenu is made anew, not added a second time.
  OpenByRightClick(form);
  const std::vector<win::DialogInfo> shown = OpenByRightClick(form);
  ASSERT_EQ(shown.size(), 1u);
  gui::TMenuItem* root = provider->FSysMenu->Items()->Items(0);
  ASSERT_EQ(root->Name(), "SkinSelectItem");
  EXPECT_TRUE(provider->FSysMenu->Items()->Items(1)->IsLine());
  EXPECT_EQ(provider->FSysMenu->Items()->Items(2)->Name(), "acIR");
  ASSERT_EQ(root->Count(), 45);
  int checked = 0;
  for (int i = 0; i < root->Count(); ++i) {
    gui::TMenuItem* item = root->Items(i);
    EXPECT_EQ(item->Break(), i == 20 || i == 40 ? gui::mbBreak : gui::mbNone) << i;
    EXPECT_EQ(item->Name(), "SkinSelectItem" + std::to_string(i));
    EXPECT_TRUE(item->RadioItem());
    if (item->Checked()) {
      ++checked;
      EXPECT_EQ(item->Caption(), manager->SkinName());
    }
  }
  EXPECT_EQ(checked, 1);
}

// A window without a system menu: an empty skinned menu, no caption buttons.
TEST_F(SkinnedSystemMenu, AWindowWithoutSystemMenuHasNoItemsAndNoButtons) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  form->SetBorderIcons({});
  TsSkinProvider* provider = Skin(form);
  form->Show();
  session.PumpUntilIdle();
  EXPECT_FALSE(provider->FSysMenu->VisibleClose());
  EXPECT_EQ(provider->FSysMenu->Items()->Count(), 0);
  EXPECT_EQ(provider->ButtonsAreaWidth(), 0);
  // Where the buttons would be, the title shows.
  gui::TBitmap* image = provider->SkinData()->Cache();
  EXPECT_EQ(ImageColor(image, 306, 11), ImageColor(image, 200, 11));
  EXPECT_EQ(win::SendMessageA(form->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(100 + 306, 80 + 11)),
            win::HTCAPTION);
}

// Without skinned pop-ups the window's own menu is shown, its commands enabled by the same
// rules; what is chosen comes back as a system command.
TEST_F(SkinnedSystemMenu, TheWindowsOwnMenuFollowsTheRulesWithoutSkinnedPopups) {
  manager->SetSkinnedPopups(false);
  gui::TForm* form = RecordedForm(gui::bsSingle);
  std::vector<bool> enabled;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo&) -> std::optional<intptr_t> {
    win::HMENU own = nullptr;
    const win::LONG style = win::GetWindowLongA(form->Handle(), win::GWL_STYLE);
    win::SetWindowLongA(form->Handle(), win::GWL_STYLE, style | win::WS_SYSMENU);
    own = win::GetSystemMenu(form->Handle(), false);
    win::SetWindowLongA(form->Handle(), win::GWL_STYLE, style);
    for (win::WPARAM command : {win::SC_RESTORE, win::SC_MOVE, win::SC_SIZE, win::SC_MINIMIZE, win::SC_MAXIMIZE, win::SC_CLOSE})
      enabled.push_back(!(win::GetMenuState(own, win::UINT(command), win::MF_BYCOMMAND) & win::MF_GRAYED));
    return win::SC_MAXIMIZE;
  });
  const win::RECT r = Bounds(form);
  ClickAt({r.left + 150, r.top + 12}, 1);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true, true, true}));
  EXPECT_TRUE(win::IsZoomed(form->Handle()));
  EXPECT_FALSE(win::GetWindowLongA(form->Handle(), win::GWL_STYLE) & win::WS_SYSMENU);
}

}  // namespace
}  // namespace skin::testing
