// The finder's title bar and keyboard as a user meets them: its small icon, the system
// menu with the items a single-border window with a minimise box allows, and the menu
// bar's "About" reached with F10 or a lone Alt and Enter. The screenshot shows the window
// with its icon and uncut captions.
#include <vector>

#include "app/tests/FinderTestSupport.h"
#include "platform/gui/forms/Dialogs.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/SystemMenu.h"
#include "platform/win/user/WindowPos.h"

namespace app::testing {
namespace {

// Keys queued as one burst and then pumped, as typed: a key that starts the menu's loop
// finds the rest waiting for it.
void Keys(display::HeadlessSession& session, std::initializer_list<std::pair<bool, win::UINT>> keys) {
  for (const auto& [down, vk] : keys) {
    display::InputEvent e;
    e.kind = down ? display::InputEvent::KeyDown : display::InputEvent::KeyUp;
    e.vk = vk;
    win::DeliverInput(e);
  }
  session.PumpUntilIdle();
}

// The window is fixed-size: it asks the display's window manager to keep its size, so that
// none stretches it over a blank area; the same form with a sizing border asks for nothing.
TEST_F(FinderTest, TheFixedSizeWindowAsksTheDisplayToKeepItsSize) {
  const auto asked = [&] {
    session.PumpUntilIdle();
    const display::WindowInfo* info = session.Display().Info(form->Handle());
    return info && info->fixedSize;
  };
  win::RECT r{};
  win::GetWindowRect(form->Handle(), &r);
  const display::WindowInfo* info = session.Display().Info(form->Handle());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->rect, r);
  EXPECT_TRUE(asked());
  form->SetBorderStyle(gui::bsSizeable);
  EXPECT_FALSE(asked());
  form->SetBorderStyle(gui::bsSingle);
  EXPECT_TRUE(asked());
}

TEST_F(FinderTest, F10OrALoneAltAndEnterShowTheAboutBox) {
  int shown = 0;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& info) -> std::optional<intptr_t> {
    if (info.Kind == "Form" && info.Name == "TAboutBox") return ++shown, gui::mrOk;
    return -1;  // a menu still waiting when the keys ran out: closed, and the count shows it
  });
  Keys(session, {{true, win::VK_F10}, {false, win::VK_F10}, {true, win::VK_RETURN}, {false, win::VK_RETURN}});
  EXPECT_EQ(shown, 1);
  Keys(session, {{true, win::VK_MENU}, {false, win::VK_MENU}, {true, win::VK_RETURN}, {false, win::VK_RETURN}});
  EXPECT_EQ(shown, 2);
  // Escape leaves the bar: the Enter after it reaches the window, not the menu.
  Keys(session, {{true, win::VK_MENU}, {false, win::VK_MENU}, {true, win::VK_ESCAPE}, {false, win::VK_ESCAPE},
                 {true, win::VK_RETURN}, {false, win::VK_RETURN}});
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(AboutBox->Visible());
}

TEST_F(FinderTest, SystemMenuOffersWhatTheBorderIconsAllow) {
  std::vector<bool> enabled;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& info) -> std::optional<intptr_t> {
    EXPECT_EQ(info.Kind, "Menu");
    win::HMENU menu = win::GetSystemMenu(form->Handle(), win::FALSE);
    for (win::WPARAM command : {win::SC_RESTORE, win::SC_MOVE, win::SC_SIZE, win::SC_MINIMIZE, win::SC_MAXIMIZE,
                                win::SC_CLOSE})
      enabled.push_back(!(win::GetMenuState(menu, win::UINT(command), win::MF_BYCOMMAND) & win::MF_GRAYED));
    return win::SC_MINIMIZE;
  });
  Keys(session, {{true, win::VK_MENU}, {true, win::VK_SPACE}, {false, win::VK_SPACE}, {false, win::VK_MENU}});
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true, false, true}));
  EXPECT_TRUE(win::IsIconic(form->Handle()));
  win::ShowWindow(form->Handle(), win::SW_RESTORE);
  session.PumpUntilIdle();
}

TEST_F(FinderTest, ScreenshotOfTheMainWindowWithItsIcon) {
  driver->SelectFolder(dir.Path());
  win::Surface shot = session.Capture(form->Handle(), false);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
  EXPECT_TRUE(display::SavePng(shot, "finder-main-window-title-bar.png"));
  // The icon sits at the caption's left, before the title.
  const win::POINT origin = win::detail::SystemMenuOrigin(form->Handle());
  win::RECT window;
  win::GetWindowRect(form->Handle(), &window);
  const int iconX = origin.x - window.left + 8, iconY = origin.y - window.top - 10;
  const uint32_t caption = shot.Row(iconY)[origin.x - window.left + 40];
  int differing = 0;
  for (int y = iconY - 6; y <= iconY + 6; ++y)
    for (int x = iconX - 6; x <= iconX + 6; ++x) differing += shot.Row(y)[x] != caption;
  EXPECT_GT(differing, 40);
}

}  // namespace
}  // namespace app::testing
