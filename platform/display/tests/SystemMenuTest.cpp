// The title bar and the keyboard as a user meets them: the caption's small icon, the
// system menu opened from the icon, a right click on the caption and Alt+Space with its
// items enabled as the window's boxes and state allow, Alt+F4, and the menu bar worked
// from the keyboard after a lone Alt or F10, and items chosen by their underlined letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MenuChar.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/SystemMenu.h"

namespace win::test {
namespace {

constexpr UINT kCommands[] = {UINT(SC_RESTORE), UINT(SC_MOVE), UINT(SC_SIZE), UINT(SC_MINIMIZE), UINT(SC_MAXIMIZE),
                              UINT(SC_CLOSE)};

class SystemMenuTest : public ::testing::Test {
protected:
  ~SystemMenuTest() override { SetDialogResponder(nullptr); }

  HWND Make(DWORD style) { return MakeWindow(style | WS_VISIBLE, {100, 100, 400, 300}); }

  // Input queued as one burst and then pumped: a key that starts a menu loop finds the
  // rest waiting for it, as a user's typing does.
  struct Step {
    display::InputEvent::Kind kind;
    UINT vk = 0;
    POINT pt{};
    uint8_t button = 0;
  };
  void Play(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      display::InputEvent e;
      e.kind = s.kind;
      e.vk = s.vk;
      e.pt = s.pt;
      e.button = s.button;
      if (s.kind != display::InputEvent::KeyDown && s.kind != display::InputEvent::KeyUp && s.pt.x == 0)
        GetCursorPos(&e.pt);
      DeliverInput(e);
    }
    session.PumpUntilIdle();
  }
  static Step Down(UINT vk) { return {display::InputEvent::KeyDown, vk}; }
  static Step Up(UINT vk) { return {display::InputEvent::KeyUp, vk}; }
  static std::vector<Step> Key(UINT vk) { return {Down(vk), Up(vk)}; }
  static std::vector<Step> Click(POINT at, uint8_t button = 0) {
    return {{display::InputEvent::MouseMove, 0, at}, {display::InputEvent::ButtonDown, 0, at, button},
            {display::InputEvent::ButtonUp, 0, at, button}};
  }
  static std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  // The WM_SYSCOMMAND and WM_COMMAND codes the window received, in order.
  static std::vector<WPARAM> Commands(HWND hwnd, UINT message) {
    std::vector<WPARAM> out;
    for (const Entry& e : Log())
      if (e.hwnd == hwnd && e.message == message) out.push_back(message == WM_SYSCOMMAND ? e.wParam & 0xFFF0 : e.wParam);
    return out;
  }

  display::HeadlessSession session;
  Recording recording;
};

// Which items are enabled while the menu is open, by window styles and state.
TEST_F(SystemMenuTest, ItemsFollowTheBorderIconsAndTheState) {
  struct Case {
    const char* what;
    DWORD style;
    int show;
    std::vector<bool> enabled;  // Restore, Move, Size, Minimize, Maximize, Close
  };
  const DWORD finder = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  const Case cases[] = {
      {"sizeable with both boxes", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, {false, true, true, true, true, true}},
      {"single border, minimise box only", finder, SW_SHOWNORMAL, {false, true, false, true, false, true}},
      {"maximised", WS_OVERLAPPEDWINDOW, SW_SHOWMAXIMIZED, {true, false, false, true, false, true}},
      {"minimised", WS_OVERLAPPEDWINDOW, SW_MINIMIZE, {true, true, false, false, true, true}},
  };
  for (const Case& c : cases) {
    HWND hwnd = Make(c.style);
    ShowWindow(hwnd, c.show);
    session.PumpUntilIdle();
    std::vector<bool> enabled;
    std::vector<intptr_t> offered;
    SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      for (const DialogChoice& choice : info.Choices) offered.push_back(choice.Result);
      HMENU menu = GetSystemMenu(hwnd, FALSE);
      for (UINT command : kCommands) enabled.push_back(!(GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED));
      return -1;  // no item: the menu closes
    });
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    EXPECT_EQ(offered, std::vector<intptr_t>(std::begin(kCommands), std::end(kCommands))) << c.what;
    EXPECT_EQ(enabled, c.enabled) << c.what;
    EXPECT_TRUE(Commands(hwnd, WM_SYSCOMMAND) == std::vector<WPARAM>{SC_KEYMENU}) << c.what;
    EXPECT_EQ(GetMenuDefaultItem(GetSystemMenu(hwnd, FALSE), FALSE, 0), UINT(SC_CLOSE));
    DestroyWindow(hwnd);
    Log().clear();
  }
}

// The icon, a right click on the caption and Alt+Space open it; what is chosen arrives as
// WM_SYSCOMMAND. From the icon and the keyboard it opens under the icon, from the right
// click where the mouse is.
TEST_F(SystemMenuTest, OpensFromTheIconTheCaptionAndAltSpace) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
  session.PumpUntilIdle();
  RECT window;
  GetWindowRect(hwnd, &window);
  const POINT icon{window.left + 12, window.top + 12};
  const POINT caption{window.left + 150, window.top + 12};
  ASSERT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(icon.x, icon.y)), HTSYSMENU);
  ASSERT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
  struct Case {
    const char* what;
    std::vector<Step> input;
    POINT at;        // the menu's top-left corner
    WPARAM command;  // what opened it
  };
  const POINT underIcon = detail::SystemMenuOrigin(hwnd);
  EXPECT_LE(underIcon.x, icon.x - 4);
  EXPECT_GT(underIcon.y, icon.y);
  const Case cases[] = {
      {"click on the icon", Click(icon), underIcon, SC_MOUSEMENU},
      {"right click on the caption", Click(caption, 1), caption, 0},
      {"Alt+Space", Join({{Down(VK_MENU)}, Key(VK_SPACE), {Up(VK_MENU)}}), underIcon, SC_KEYMENU},
  };
  for (const Case& c : cases) {
    Log().clear();
    POINT shownAt{-1, -1};
    SetDialogResponder([&](HWND menu, const DialogInfo& info) -> std::optional<intptr_t> {
      EXPECT_EQ(info.Kind, "Menu");
      RECT r;
      GetWindowRect(menu, &r);
      shownAt = {r.left, r.top};
      return SC_MAXIMIZE;
    });
    Play(c.input);
    int opened = 0;  // WM_INITMENUPOPUP marked as the system menu's
    for (const Entry& e : Log()) opened += e.hwnd == hwnd && e.message == WM_INITMENUPOPUP && HIWORD(e.lParam);
    EXPECT_EQ(opened, 1) << c.what;
    std::vector<WPARAM> expected{c.command, SC_MAXIMIZE};
    if (!c.command) expected.erase(expected.begin());
    EXPECT_EQ(Commands(hwnd, WM_SYSCOMMAND), expected) << c.what;
    EXPECT_TRUE(IsZoomed(hwnd)) << c.what;
    EXPECT_EQ(shownAt.x, c.at.x) << c.what;
    EXPECT_EQ(shownAt.y, c.at.y) << c.what;
    ShowWindow(hwnd, SW_RESTORE);
    session.PumpUntilIdle();
  }
  // Alt+F4 closes the window.
  SetDialogResponder(nullptr);
  HWND second = Make(WS_OVERLAPPEDWINDOW);
  session.PumpUntilIdle();
  Play(Join({{Down(VK_MENU)}, Key(VK_F4), {Up(VK_MENU)}}));
  EXPECT_FALSE(IsWindow(second));
}

// What the user chooses comes back as WM_SYSCOMMAND: an item the program added with its
// own id, and Close, which closes the window. A window without WS_SYSMENU has no menu.
TEST_F(SystemMenuTest, ChoicesIncludingAddedItemsComeBackAsSysCommands) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
  session.PumpUntilIdle();
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 0x0120, u"&Always on top"));
  struct Case {
    intptr_t choice;
    WPARAM command;
  } const cases[] = {{0x0120, 0x0120}, {SC_CLOSE, SC_CLOSE}};
  for (const Case& c : cases) {
    Log().clear();
    std::vector<intptr_t> offered;
    SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      for (const DialogChoice& choice : info.Choices) offered.push_back(choice.Result);
      return c.choice;
    });
    Play(Join({{Down(VK_MENU)}, Key(VK_SPACE), {Up(VK_MENU)}}));
    EXPECT_EQ(offered.back(), 0x0120);
    EXPECT_EQ(Commands(hwnd, WM_SYSCOMMAND), (std::vector<WPARAM>{SC_KEYMENU, c.command}));
  }
  EXPECT_FALSE(IsWindow(hwnd));

  HWND plain = Make(WS_CAPTION);
  EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
  EXPECT_EQ(GetSystemMenu(plain, TRUE), nullptr);
  bool shown = false;
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
    shown = true;
    return -1;
  });
  SendMessageW(plain, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  EXPECT_FALSE(shown);
  DestroyWindow(plain);
}

// A window's own copy can be changed and reverted; it goes with the window.
TEST_F(SystemMenuTest, GetSystemMenuHandsOutTheWindowsCopy) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  ASSERT_TRUE(IsMenu(menu));
  EXPECT_EQ(GetSystemMenu(hwnd, FALSE), menu);
  EXPECT_EQ(GetMenuItemCount(menu), 7);
  DeleteMenu(menu, UINT(SC_MOVE), MF_BYCOMMAND);
  EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(menu));
  HMENU fresh = GetSystemMenu(hwnd, FALSE);
  EXPECT_EQ(GetMenuItemCount(fresh), 7);
  DestroyWindow(hwnd);
  EXPECT_FALSE(IsMenu(fresh));
  EXPECT_EQ(GetSystemMenu(hwnd, FALSE), nullptr);
}

// A window made with a system menu keeps it when the style is taken away: the style says
// only whether the frame shows it (no caption icon, no Alt+Space). One made without the
// style has none until the style is given.
TEST_F(SystemMenuTest, AWindowMadeWithASystemMenuKeepsIt) {
  HWND made = Make(WS_OVERLAPPEDWINDOW);
  HMENU menu = GetSystemMenu(made, FALSE);
  ASSERT_TRUE(IsMenu(menu));
  SetWindowLongPtrW(made, GWL_STYLE, GetWindowLongPtrW(made, GWL_STYLE) & ~LONG_PTR(WS_SYSMENU));
  EXPECT_EQ(GetSystemMenu(made, FALSE), menu);
  bool shown = false;
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
    shown = true;
    return -1;
  });
  SendMessageW(made, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  EXPECT_FALSE(shown);
  EXPECT_EQ(GetSystemMenu(made, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_TRUE(IsMenu(GetSystemMenu(made, FALSE)));  // a fresh copy, style or not
  DestroyWindow(made);

  HWND plain = Make(WS_CAPTION);
  EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
  SetWindowLongPtrW(plain, GWL_STYLE, GetWindowLongPtrW(plain, GWL_STYLE) | WS_SYSMENU);
  EXPECT_TRUE(IsMenu(GetSystemMenu(plain, FALSE)));
  DestroyWindow(plain);
}

// A lone Alt or F10 selects the menu bar; arrows move and open, Enter chooses, Escape
// leaves. Alt with a mnemonic letter goes to that item; Alt used with a key or a click
// selects nothing. Letters typed then work the bar and its drop-downs.
TEST_F(SystemMenuTest, LoneAltAndF10WorkTheMenuBar) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 10, u"&Open");
  AppendMenuW(file, MF_STRING, 11, u"E&xit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), u"&File");
  AppendMenuW(bar, MF_STRING, 20, u"&About");
  AppendMenuW(bar, MF_STRING, 21, u"&Add-ons");
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
  SetMenu(hwnd, bar);
  session.PumpUntilIdle();
  RECT client;
  GetClientRect(hwnd, &client);
  POINT inside{client.right / 2, client.bottom / 2};
  ClientToScreen(hwnd, &inside);
  const auto alt = Key(VK_MENU);
  struct Case {
    const char* what;
    std::vector<Step> input;
    std::vector<WPARAM> commands;
  };
  const Case cases[] = {
      {"Alt, Right, Enter", Join({alt, Key(VK_RIGHT), Key(VK_RETURN)}), {20}},
      {"F10, Right, Enter", Join({Key(VK_F10), Key(VK_RIGHT), Key(VK_RETURN)}), {20}},
      {"Alt, Down opens, Down, Enter", Join({alt, Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)}), {10}},
      {"F10, Enter opens, Up, Enter", Join({Key(VK_F10), Key(VK_RETURN), Key(VK_UP), Key(VK_RETURN)}), {11}},
      {"Alt, Escape", Join({alt, Key(VK_ESCAPE), Key(VK_RETURN)}), {}},
      {"Alt, Alt leaves", Join({alt, alt, Key(VK_RETURN)}), {}},
      {"Alt+A chooses About", Join({{Down(VK_MENU)}, Key('A'), {Up(VK_MENU)}}), {20}},
      {"Alt+F opens File, Enter on nothing", Join({{Down(VK_MENU)}, Key('F'), {Up(VK_MENU)}, Key(VK_DOWN), Key(VK_RETURN)}), {10}},
      {"Alt with a click", Join({{Down(VK_MENU)}, Click(inside), {Up(VK_MENU)}, Key(VK_RETURN)}), {}},
      // Letters once the bar is entered: a drop-down's item, two bar items in turn.
      {"Alt, F, X", Join({alt, Key('F'), Key('X')}), {11}},
      {"Alt+F, X", Join({{Down(VK_MENU)}, Key('F'), {Up(VK_MENU)}, Key('X')}), {11}},
      {"Alt, A, A, Enter", Join({alt, Key('A'), Key('A'), Key(VK_RETURN)}), {21}},
      {"Shift+F10 is no menu key", Join({{Down(VK_SHIFT)}, Key(VK_F10), {Up(VK_SHIFT)}, Key(VK_RETURN)}), {}},
  };
  for (const Case& c : cases) {
    Log().clear();
    int idle = 0;
    // Asked only when the loop waits with nothing left to do: the input ran out mid-menu.
    SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
      ++idle;
      return -1;
    });
    Play(c.input);
    EXPECT_EQ(Commands(hwnd, WM_COMMAND), c.commands) << c.what;
    EXPECT_EQ(idle, 0) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }
  // The bar the keyboard selects tells the responder what it offers.
  std::vector<DialogInfo> seen;
  SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
    seen.push_back(info);
    return 20;
  });
  Log().clear();
  Play(alt);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Kind, "MenuBar");
  ASSERT_EQ(seen[0].Choices.size(), 3u);
  EXPECT_EQ(seen[0].Choices[1].Caption, "&About");
  EXPECT_EQ(Commands(hwnd, WM_COMMAND), std::vector<WPARAM>{20});
}

// Letters in an open menu, as typed after Alt+Space, in a context menu and in the bar's
// drop-downs: the owner hears WM_MENUCHAR first; when it answers MNC_IGNORE, the one item
// that underlines the letter runs (a sub-menu opens), several such items take the highlight
// in turn, and a letter no item has beeps and leaves the menu open. No WM_CHAR of the keys
// the menu took reaches the window afterwards.
TEST_F(SystemMenuTest, ALetterChoosesTheItemItUnderlines) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
  HMENU context = CreatePopupMenu();
  AppendMenuW(context, MF_STRING, 1, u"&Open");
  AppendMenuW(context, MF_STRING, 2, u"&Copy");
  AppendMenuW(context, MF_STRING, 3, u"Paste &Link");
  AppendMenuW(context, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(context, MF_STRING, 4, u"Create &Link");
  AppendMenuW(context, MF_STRING | MF_GRAYED, 5, u"&Grey");
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 6, u"&Folder");
  AppendMenuW(sub, MF_STRING, 7, u"&Shortcut");
  AppendMenuW(context, MF_POPUP, reinterpret_cast<uintptr_t>(sub), u"Ne&w");
  AppendMenuW(context, MF_STRING, 8, u"&&Ampersand, then &Zoom");
  std::vector<std::pair<WCHAR, UINT>> asked;  // the character and the kind of menu
  LRESULT ownerAnswer = 0;  // the answer to "9"; every other letter is MNC_IGNORE
  CurrentHandler() = [&](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (h != hwnd) return std::nullopt;
    if (message == WM_MENUCHAR) {
      asked.push_back({WCHAR(LOWORD(wParam)), HIWORD(wParam)});
      EXPECT_TRUE(IsMenu(reinterpret_cast<HMENU>(lParam)));
      return LOWORD(wParam) == u'9' ? ownerAnswer : 0;
    }
    if (message == WM_CONTEXTMENU) {
      TrackPopupMenu(context, 0, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0, hwnd, nullptr);
      return 0;
    }
    return std::nullopt;
  };
  session.PumpUntilIdle();
  RECT client;
  GetClientRect(hwnd, &client);
  POINT inside{client.right / 2, client.bottom / 2};
  ClientToScreen(hwnd, &inside);
  const auto openContext = Click(inside, 1);
  const auto altSpace = Join({{Down(VK_MENU)}, Key(VK_SPACE), {Up(VK_MENU)}});
  struct Case {
    const char* what;
    std::vector<Step> input;
    LRESULT ownerAnswer;
    std::vector<WPARAM> commands;
    int beeps;
  };
  const Case cases[] = {
      {"a letter runs its item", Join({openContext, Key('C')}), 0, {2}, 0},
      {"after a doubled '&'", Join({openContext, Key('Z')}), 0, {8}, 0},
      {"two items cycle, Enter runs the one highlighted",
       Join({openContext, Key('L'), Key('L'), Key('L'), Key(VK_RETURN)}), 0, {3}, 0},
      {"the second of two", Join({openContext, Key('L'), Key('L'), Key(VK_RETURN)}), 0, {4}, 0},
      {"a sub-menu opens on its first item", Join({openContext, Key('W'), Key(VK_RETURN)}), 0, {6}, 0},
      {"and takes letters", Join({openContext, Key('W'), Key('S')}), 0, {7}, 0},
      {"a greyed item is not run", Join({openContext, Key('G'), Key(VK_ESCAPE)}), 0, {}, 0},
      {"a letter no item has beeps", Join({openContext, Key('Q'), Key('O')}), 0, {1}, 1},
      {"the owner runs an item", Join({openContext, Key('9')}), LRESULT(MAKELONG(1, MNC_EXECUTE)), {2}, 0},
      {"the owner selects one", Join({openContext, Key('9'), Key(VK_RETURN)}), LRESULT(MAKELONG(2, MNC_SELECT)), {3}, 0},
      {"the owner closes the menu", Join({openContext, Key('9')}), LRESULT(MAKELONG(0, MNC_CLOSE)), {}, 0},
  };
  for (const Case& c : cases) {
    Log().clear();
    asked.clear();
    ownerAnswer = c.ownerAnswer;
    int idle = 0;
    SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
      ++idle;
      return -1;
    });
    const UINT beeps = detail::MessageBeepCount();
    Play(c.input);
    EXPECT_EQ(Commands(hwnd, WM_COMMAND), c.commands) << c.what;
    EXPECT_EQ(int(detail::MessageBeepCount() - beeps), c.beeps) << c.what;
    EXPECT_EQ(idle, 0) << c.what << ": the menu stayed open";
    EXPECT_EQ(Count(hwnd, WM_CHAR), 0) << c.what;
    ASSERT_FALSE(asked.empty()) << c.what;
    EXPECT_EQ(asked.front().second, UINT(MF_POPUP)) << c.what;
  }

  // The system menu by letter: Alt+Space, then "n" minimises and "x" maximises; the
  // owner is told it is the system menu.
  for (auto [letter, command, shown] : {std::tuple{UINT('N'), SC_MINIMIZE, &IsIconic}, std::tuple{UINT('X'), SC_MAXIMIZE, &IsZoomed}}) {
    ShowWindow(hwnd, SW_RESTORE);
    session.PumpUntilIdle();
    Log().clear();
    asked.clear();
    Play(Join({altSpace, Key(letter)}));
    EXPECT_TRUE(shown(hwnd)) << char(letter);
    EXPECT_EQ(Commands(hwnd, WM_SYSCOMMAND), (std::vector<WPARAM>{SC_KEYMENU, WPARAM(command)})) << char(letter);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::pair{WCHAR(std::tolower(int(letter))), UINT(MF_POPUP | MF_SYSMENU)}));
  }
  ShowWindow(hwnd, SW_RESTORE);
  DestroyMenu(context);
  DestroyWindow(hwnd);
}

// The first press on the icon opens the system menu; a second press there within the
// double-click time ends the menu and closes the window, as a double click on the icon does.
// A second press later, elsewhere on the caption, or a press that is no double click with a
// press on the caption only closes the menu.
TEST_F(SystemMenuTest, ADoubleClickOnTheIconClosesTheWindowWhileItsMenuIsOpen) {
  struct Case {
    const char* what;
    int secondX;     // offset of the second press from the icon
    DWORD pause;     // milliseconds between the presses
    bool closes;
  };
  const Case cases[] = {
      {"second press at once on the icon", 0, 100, true},
      {"second press a pixel off the icon", 1, 100, true},
      {"second press after the double-click time", 0, GetDoubleClickTime() + 50, false},
      {"second press on the caption", 150, 100, false},
  };
  for (const Case& c : cases) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
    session.PumpUntilIdle();
    Log().clear();
    RECT window;
    GetWindowRect(hwnd, &window);
    const POINT icon{window.left + 12, window.top + 12};
    const POINT second{icon.x + c.secondX, icon.y};
    int menus = 0;
    // Asked when the loop waits: the menu stayed open after all the input.
    SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
      ++menus;
      return -1;
    });
    session.AdvanceTime(1000);  // apart from the clicks before
    // Both clicks queued, the clock moving between them: the loop the first press starts
    // finds the second waiting, with its own time.
    auto deliver = [](const std::vector<Step>& Steps) {
      for (const Step& s : Steps) {
        display::InputEvent e;
        e.kind = s.kind;
        e.pt = s.pt;
        DeliverInput(e);
      }
    };
    deliver(Click(icon));
    clock::AdvanceTo(clock::NowUs() + uint64_t(c.pause) * 1000);
    deliver(Click(second));
    session.PumpUntilIdle();
    EXPECT_EQ(IsWindow(hwnd), !c.closes) << c.what;
    const std::vector<WPARAM> commands = Commands(hwnd, WM_SYSCOMMAND);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), WPARAM(SC_CLOSE)), c.closes ? 1 : 0) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    EXPECT_EQ(menus, 0) << c.what << ": the second press ends the menu";
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
}

// The caption shows the small icon of a window with a system menu, left of the title.
TEST_F(SystemMenuTest, CaptionShowsTheSmallIcon) {
  // The caption's colours where the icon goes (its first 20 pixels).
  const auto captionStart = [&](DWORD style) {
    HWND hwnd = Make(style);
    session.PumpUntilIdle();
    Surface shot = session.Capture(hwnd, false);
    if (style & WS_SYSMENU) {
      Surface opaque = shot;
      for (int y = 0; y < opaque.height; ++y)
        for (int x = 0; x < opaque.width; ++x) opaque.Row(y)[x] |= 0xFF000000u;
      display::SavePng(opaque, "caption-with-icon.png");
    }
    std::map<uint32_t, int> colours;
    for (int y = 6; y < 20; ++y)
      for (int x = 6; x < 22; ++x) ++colours[shot.Row(y)[x] & 0xFFFFFF];
    DestroyWindow(hwnd);
    return colours;
  };
  const auto withIcon = captionStart(WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(captionStart(WS_CAPTION | WS_THICKFRAME).size(), 1u);  // no system menu: caption colour only
  const int captionColour = withIcon.rbegin()->second;  // whatever, just not all of it
  EXPECT_GE(withIcon.size(), 3u);
  EXPECT_LT(captionColour, 14 * 16);
}

}  // namespace
}  // namespace win::test
