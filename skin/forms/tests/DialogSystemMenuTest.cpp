// The system menu of dialogs skinned by the window hook, dropped by injected clicks on the
// caption and the icon: its items by frame kind and window state, its commands, Alt+F4.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/forms/tests/DialogInputFixture.h"
#include "skin/forms/tests/MenuItemState.h"

namespace skin::testing {
namespace {

// Drops the system menu of a skinned dialog with injected clicks and checks both what the menu
// showed and what the dialog did next. A responder installed before the click plays the user: it
// gets the open menu as a DialogInfo and answers with the Result of a choice, or with -1 for none.
// The tests then read the item objects through the adapter's SysMenu(). A responder is removed
// again before its test goes on to its checks.
class DialogSystemMenu : public DialogInputTest {
protected:
  DialogSystemMenu() {
    // The item captions are compared with SkinText(), so the module holding those texts is
    // initialised before a test makes its dialog.
    const gui::TModule texts[] = {SkinTextsModule};
    gui::InitializeModules(texts);
  }
  // Right click on the title (or on the title bar of a minimised dialog); Answer chooses.
  std::vector<win::DialogInfo> OpenByRightClick(win::HWND Wnd, const win::DialogResponder& Answer = nullptr) {
    win::SetDialogResponder(Answer ? Answer : [](win::HWND, const win::DialogInfo&) -> std::optional<intptr_t> {
      return -1;
    });
    TacDialogWnd* d = AdapterOf(Wnd);
    // 30 pixels right of the icon, at its middle height, the click meets the caption and not the
    // icon; the last argument, 1, makes it a right click.
    ClickAt(Screen(Wnd, {d->TitleIconRect().right + 30, Middle(d->TitleIconRect()).y}), 1);
    std::vector<win::DialogInfo> shown = win::ShownDialogs();
    // Answer may hold references to the caller's locals, so it must not stay installed after this
    // call.
    win::SetDialogResponder(nullptr);
    return shown;
  }
  static TItemState State(const gui::TMenuItem* Item) { return {Item->Visible(), Item->Enabled()}; }
};

TEST_F(DialogSystemMenu, ItemsFollowTheFrameKindAndTheWindowState) {
  enum TShow { Normal, Minimised, Maximised };
  const struct {
    const char* name;
    win::DWORD style;
    int kind;  // forced frame kind; -1: as the styles give it
    TShow show;
    // Each pair is {visible, enabled}. A hidden item's enabled flag is checked too: Restore on the
    // minimised modal frame expects {false, true}.
    TItemState restore, move, size, minimize, maximize, close;
  } cases[] = {
      {"modal frame", kDialogStyle, -1, Normal, {false, false}, {true, true}, {false, true}, {false, false}, {false, false}, {true, true}},
      // Restore stays hidden on a dialog frame, even minimised.
      {"modal frame minimised", kDialogStyle | kBoxes, -1, Minimised, {false, true}, {true, true}, {false, false}, {true, false}, {true, false}, {true, true}},
      {"sizeable", kSizeable | kBoxes, -1, Normal, {true, false}, {true, true}, {true, true}, {true, true}, {true, true}, {true, true}},
      {"sizeable minimised", kSizeable | kBoxes, -1, Minimised, {true, true}, {true, true}, {true, false}, {true, false}, {true, true}, {true, true}},
      {"sizeable maximised", kSizeable | kBoxes, -1, Maximised, {true, true}, {true, false}, {true, true}, {true, true}, {true, false}, {true, true}},
      // A single frame shows Size but never enables it.
      {"single", kSizeable | kBoxes, dfkSingle, Normal, {true, false}, {true, true}, {true, false}, {true, true}, {true, true}, {true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const win::HWND wnd = ShownDialog(c.style);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d);
    // Forced after the dialog is shown but before the menu opens, so the window keeps its sizeable
    // styles and just the adapter's frame kind differs.
    if (c.kind >= 0) d->FFrameKind = uint8_t(c.kind);
    if (c.show != Normal) {
      win::ShowWindow(wnd, c.show == Minimised ? win::SW_MINIMIZE : win::SW_MAXIMIZE);
      // Minimising hands activation to another window, so the dialog is made active again before
      // the click.
      win::SetActiveWindow(wnd);
      session.PumpUntilIdle();
    }
    const std::vector<win::DialogInfo> shown = OpenByRightClick(wnd);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, "Menu");
    const TacSystemMenu& menu = *d->SysMenu();
    EXPECT_EQ(State(menu.ItemRestore), c.restore);
    EXPECT_EQ(State(menu.ItemMove), c.move);
    EXPECT_EQ(State(menu.ItemSize), c.size);
    EXPECT_EQ(State(menu.ItemMinimize), c.minimize);
    EXPECT_EQ(State(menu.ItemMaximize), c.maximize);
    EXPECT_EQ(State(menu.ItemClose), c.close);
    // The menu showed the visible items, close last.
    std::vector<std::string> expected;
    // Close is appended without a test because each row expects it visible. The plain modal frame
    // hides Restore, Size, Minimize and Maximize, which leaves Move, Close.
    for (const gui::TMenuItem* item : {menu.ItemRestore, menu.ItemMove, menu.ItemSize, menu.ItemMinimize, menu.ItemMaximize})
      if (item->Visible()) expected.push_back(item->Caption());
    expected.push_back(menu.ItemClose->Caption());
    std::vector<std::string> captions;
    // A shown caption may carry its shortcut after a tab, which is cut off; with no tab, find
    // gives npos and substr keeps the whole text.
    for (const win::DialogChoice& choice : shown[0].Choices) captions.push_back(choice.Caption.substr(0, choice.Caption.find('\t')));
    EXPECT_EQ(captions, expected);
    win::DestroyWindow(wnd);
  }
}

TEST_F(DialogSystemMenu, TheItemsAreTheSixCommandsWithTheirNamesAndAltF4OnClose) {
  const win::HWND wnd = ShownDialog(kSizeable | kBoxes);
  const TacSystemMenu& menu = *AdapterOf(wnd)->SysMenu();
  const struct {
    const gui::TMenuItem* item;
    const char* name;
    int text;
  } items[] = {{menu.ItemRestore, "miRestore", acs_Restore},    {menu.ItemMove, "miMove", acs_Move},
               {menu.ItemSize, "miSize", acs_Size},             {menu.ItemMinimize, "miMinimize", acs_Minimize},
               {menu.ItemMaximize, "miMaximize", acs_Maximize}, {menu.ItemClose, "miClose", acs_Close}};
  // Six commands and one separator; the count is asserted first because the entries are read by
  // index below.
  ASSERT_EQ(menu.Items()->Count(), 7);
  for (size_t i = 0; i < std::size(items); ++i) {
    EXPECT_EQ(items[i].item->Name(), items[i].name);
    EXPECT_EQ(items[i].item->Caption(), SkinText(items[i].text));
    // Without this, a missing text would pass the comparison above as two equal empty strings.
    EXPECT_FALSE(items[i].item->Caption().empty());
    // The separator sits at index 5, so items 0 to 4 match their own index and Close, i = 5, is
    // found at 6.
    EXPECT_EQ(menu.Items()->Items(int(i < 5 ? i : 6)), items[i].item);
  }
  EXPECT_TRUE(menu.Items()->Items(5)->IsLine());
  EXPECT_EQ(menu.ItemClose->ShortCut(), gui::TShortCut(gui::scAlt | win::VK_F4));
  // The rules of the base class answer nothing here: the items are driven by the dialog alone.
  EXPECT_FALSE(menu.VisibleMax() || menu.VisibleMin() || menu.EnabledMax() || menu.EnabledMin() || menu.EnabledRestore());
  EXPECT_TRUE(menu.VisibleClose());
}

TEST_F(DialogSystemMenu, AChosenItemSendsItsCommandAndTheItemsFollow) {
  const win::HWND wnd = ShownDialog(kSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  const std::string maximize = SkinText(acs_Maximize);
  OpenByRightClick(wnd, [&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    // The whole caption is compared, so this relies on Maximize showing no shortcut; without a
    // match the answer is -1 and the window stays unzoomed.
    for (const win::DialogChoice& choice : Info.Choices)
      if (choice.Caption == maximize) return choice.Result;
    return -1;
  });
  EXPECT_TRUE(win::IsZoomed(wnd));
  EXPECT_NE(std::find(sysCommands.begin(), sysCommands.end(), int(win::SC_MAXIMIZE)), sysCommands.end());
  // The menu is not opened again, so the items must already reflect the maximised window, as in
  // the "sizeable maximised" row.
  const TacSystemMenu& menu = *d->SysMenu();
  EXPECT_EQ(State(menu.ItemMaximize), (TItemState{true, false}));
  EXPECT_EQ(State(menu.ItemRestore), (TItemState{true, true}));
  EXPECT_EQ(State(menu.ItemMove), (TItemState{true, false}));
}

TEST_F(DialogSystemMenu, AltF4OnTheMenuDroppedFromTheIconClosesTheDialogThroughScClose) {
  const win::HWND wnd = ShownDialog(kDialogStyle);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  bool dropped = false;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    dropped = Info.Kind == "Menu";
    display::InputEvent e;
    // Alt has to be down when F4 goes down and is released last, so that the pair arrives as
    // Alt+F4.
    for (auto [vk, kind] : {std::pair{win::VK_MENU, display::InputEvent::KeyDown}, {win::VK_F4, display::InputEvent::KeyDown},
                            {win::VK_F4, display::InputEvent::KeyUp}, {win::VK_MENU, display::InputEvent::KeyUp}}) {
      e.vk = win::UINT(vk);
      e.kind = kind;
      win::DeliverInput(e);
    }
    // No choice is answered here, unlike -1 elsewhere, so the result comes from the keys alone.
    return std::nullopt;
  });
  ClickAt(Screen(wnd, Middle(d->TitleIconRect())));
  win::SetDialogResponder(nullptr);
  EXPECT_TRUE(dropped);
  // Comparing the whole list also proves that the close command came once and no other system
  // command with it.
  EXPECT_EQ(sysCommands, std::vector<int>{int(win::SC_CLOSE)});
  EXPECT_FALSE(win::IsWindow(wnd));
  // The default dialog procedure turns WM_CLOSE into an IDCANCEL command, so the dialog sees an
  // ordinary cancel, once.
  EXPECT_EQ(commands, std::vector<int>{win::IDCANCEL});
}

}  // namespace
}  // namespace skin::testing
