// Real X input (XTest on a second connection) reaching windows as window messages.
#include <cstdlib>

#include "platform/display/tests/X11TestSupport.h"
#include "platform/display/x11/Keys.h"
#include "platform/win/user/controls/StdControls.h"

namespace display::testing {
namespace {

using namespace win;

// The click is aimed at client point (7,9) of the button and must come back as exactly those
// coordinates in lParam, so a mix-up of screen, parent and child origins shows up as a wrong
// number.
TEST_F(X11Test, ClickReachesChildButtonInItsClientCoordinates) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {100, 120, 420, 360});
  const HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, {30, 40, 130, 70}, top);
  Settle();
  POINT at{7, 9};
  // The driver moves the pointer in screen coordinates, so the client point is converted before
  // the click.
  ClientToScreen(button, &at);

  driver->Click(at.x, at.y);
  Settle();
  // Button-up is the last message of the click; once it is logged, the button-down must be there
  // too and both can be counted.
  ASSERT_TRUE(PumpUntil([&] { return !Messages(button, WM_LBUTTONUP).empty(); }));

  const auto down = Messages(button, WM_LBUTTONDOWN);
  const auto up = Messages(button, WM_LBUTTONUP);
  ASSERT_EQ(down.size(), 1u);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(LOWORD(down[0].lParam), 7);
  EXPECT_EQ(HIWORD(down[0].lParam), 9);
  EXPECT_EQ(LOWORD(up[0].lParam), 7);
  EXPECT_EQ(HIWORD(up[0].lParam), 9);
  // A press on the child goes to the child alone; the parent must not see a copy.
  EXPECT_TRUE(Messages(top, WM_LBUTTONDOWN).empty());
}

TEST_F(X11Test, DoubleClicksComeFromTheWindowManagersTiming) {
  const HWND top = MakeWindow(WS_POPUP, {50, 50, 250, 250});
  // The child covers screen x 60 to 159 and y 60 to 109, because the popup starts at (50,50), so
  // the clicks at (70,70) land inside it.
  const HWND target = win::test::MakeWindow(WS_CHILD | WS_VISIBLE, {10, 10, 110, 60}, top, 0, true);
  Settle();
  driver->Click(70, 70);
  driver->Click(70, 70);
  Settle();
  ASSERT_TRUE(PumpUntil([&] { return Messages(target, WM_LBUTTONUP).size() == 2; }));
  // The second press replaces its WM_LBUTTONDOWN with WM_LBUTTONDBLCLK, so two clicks give two ups
  // but one down and one double click.
  EXPECT_EQ(Messages(target, WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Messages(target, WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(X11Test, RightAndMiddleButtonsAndBothWheels) {
  const HWND top = MakeWindow(WS_POPUP, {50, 50, 250, 250});
  SetFocus(top);
  Settle();
  // X numbers the buttons 1 left, 2 middle, 3 right, so 3 must arrive as WM_RBUTTON messages and 2
  // as WM_MBUTTON messages.
  driver->Click(100, 100, 3);
  driver->Click(101, 100, 2);
  // X has no wheel events of its own: a wheel step is a press and release of button 4 (up), 5
  // (down), 6 (left) or 7 (right). The order of this list fixes the order checked below.
  for (unsigned wheel : {4u, 5u, 6u, 7u}) {
    driver->Button(wheel, true);
    driver->Button(wheel, false);
  }
  Settle();
  // The horizontal steps are sent last, so when both have arrived the earlier clicks and vertical
  // steps have been delivered as well.
  ASSERT_TRUE(PumpUntil([&] { return Messages(top, WM_MOUSEHWHEEL).size() == 2; }));

  EXPECT_EQ(Messages(top, WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Messages(top, WM_RBUTTONUP).size(), 1u);
  EXPECT_EQ(Messages(top, WM_MBUTTONDOWN).size(), 1u);
  const auto wheel = Messages(top, WM_MOUSEWHEEL);
  const auto hwheel = Messages(top, WM_MOUSEHWHEEL);
  ASSERT_EQ(wheel.size(), 2u);
  // The wheel delta is a signed value in the high word. Without the int16_t cast, -120 would read
  // as 65416.
  EXPECT_EQ(int16_t(HIWORD(wheel[0].wParam)), 120);   // away from the user
  EXPECT_EQ(int16_t(HIWORD(wheel[1].wParam)), -120);  // towards
  EXPECT_EQ(int16_t(HIWORD(hwheel[0].wParam)), -120);  // left
  EXPECT_EQ(int16_t(HIWORD(hwheel[1].wParam)), 120);   // right
}

TEST_F(X11Test, TypedKeysArriveAsKeyDownAndChar) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {80, 80, 380, 280});
  // Keys go to the window with the focus, so it is set and confirmed before the first key is
  // tapped.
  SetFocus(top);
  Settle();
  ASSERT_EQ(GetFocus(), top);

  driver->Tap("a");
  driver->Key("Shift_L", true);
  driver->Tap("a");
  driver->Tap("2");
  driver->Key("Shift_L", false);
  driver->Tap("Return");
  Settle();
  // Five keys go down but four characters are expected, as Shift types none: a, A, @ and carriage
  // return.
  ASSERT_TRUE(PumpUntil([&] { return Messages(top, WM_CHAR).size() == 4; }));

  std::u16string typed;
  for (const win::test::Entry& m : Messages(top, WM_CHAR)) typed += char16_t(m.wParam);
  EXPECT_EQ(typed, u"aA@\r");
  const auto downs = Messages(top, WM_KEYDOWN);
  std::vector<WPARAM> keys;
  for (const win::test::Entry& m : downs) keys.push_back(m.wParam);
  // Virtual keys name the key and not the character: both the plain and the shifted letter are
  // 'A', and the @ is reported as '2'.
  EXPECT_EQ(keys, (std::vector<WPARAM>{'A', VK_SHIFT, 'A', '2', VK_RETURN}));
  // Bit 30 of lParam holds the previous state of the key and is set for auto-repeat.
  EXPECT_FALSE(downs[0].lParam & (1 << 30));  // a fresh press, not a repeat
  EXPECT_EQ(Messages(top, WM_KEYUP).size(), 5u);
}

// Characters come from the X keyboard layout, not from the US layout the virtual key
// would imply: keys the layout puts on spare key codes type their own characters.
TEST_F(X11Test, TypedCharactersFollowTheXKeyboardLayout) {
  struct Case {
    const char* keysym;
    bool shift;
    char16_t typed;
  };
  const Case cases[] = {
      {"odiaeresis", false, u'\u00F6'}, {"odiaeresis", true, u'\u00D6'}, {"eacute", false, u'\u00E9'},
      {"U20AC", false, u'\u20AC'},     {"a", false, u'a'},
  };
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {80, 80, 380, 280});
  SetFocus(top);
  Settle();
  ASSERT_EQ(GetFocus(), top);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keysym) + (c.shift ? " with Shift" : ""));
    // The log is emptied for each case, so the counts and characters below belong to this key
    // alone.
    win::test::Log().clear();
    if (c.shift) driver->Key("Shift_L", true);
    ASSERT_TRUE(driver->Tap(c.keysym));
    if (c.shift) driver->Key("Shift_L", false);
    Settle();
    // With Shift held there are two releases to wait for, the letter and Shift itself; without it,
    // one.
    ASSERT_TRUE(PumpUntil([&] { return Messages(top, WM_KEYUP).size() == (c.shift ? 2u : 1u); }));
    std::u16string typed;
    for (const win::test::Entry& m : Messages(top, WM_CHAR)) typed += char16_t(m.wParam);
    // Exactly one character may arrive, so a key that types nothing fails here, and so does one
    // that types twice.
    EXPECT_EQ(typed, std::u16string(1, c.typed));
  }
}

// Each layout's letters, dead keys and Compose sequences typed into an edit control, with
// the locale's input method and with one whose server is not there (Xlib's own composes).
TEST_F(X11Test, EveryLayoutTypesItsOwnLettersIntoAnEdit) {
  struct Case {
    const char* layout;
    std::vector<const char*> keysyms;
    std::u16string typed;
  };
  // Dead keys and Multi_key add no character of their own. In the Czech case four keys give three
  // letters, as dead_caron and s join into U+0161; in the Compose case six keys give two.
  const Case cases[] = {
      {"ru", {"Cyrillic_de", "Cyrillic_ve", "Cyrillic_o"}, u"\u0434\u0432\u043E"},
      {"cz", {"rcaron", "ecaron", "dead_caron", "s"}, u"\u0159\u011B\u0161"},
      {"gr", {"Greek_alpha", "Greek_beta", "Greek_omega"}, u"\u03B1\u03B2\u03C9"},
      {"de dead keys", {"dead_acute", "e", "dead_circumflex", "a", "dead_diaeresis", "u"}, u"\u00E9\u00E2\u00FC"},
      {"Compose", {"Multi_key", "c", "equal", "Multi_key", "o", "e"}, u"\u20AC\u0153"},
  };
  RegisterSystemControlClasses();
  const char* const modifiers[] = {nullptr, "@im=quorvex-no-such-server"};
  for (const char* modifier : modifiers) {
    SCOPED_TRACE(modifier ? modifier : "the locale's input method");
    // The backend is detached before it is destroyed, so the window code is not left holding a
    // pointer to a deleted object while the next one is opened.
    win::SetDisplayBackend(nullptr);
    backend.reset();
    // The variable has to be set before Open, where the new connection is made under it. The null
    // entry leaves the environment as it stands.
    if (modifier) setenv("XMODIFIERS", modifier, 1);
    std::string error;
    backend = X11Backend::Open(DisplayName().c_str(), &error);
    // Removed before the assertion, so a failed Open cannot leave the variable behind for later
    // tests.
    unsetenv("XMODIFIERS");
    ASSERT_TRUE(backend) << error;
    win::SetDisplayBackend(backend.get());
    // The windows are made after the new backend is in place, and are destroyed at the end of the
    // pass, before the next pass replaces it.
    const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {80, 80, 380, 280});
    const HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, top, nullptr,
                                      nullptr, nullptr);
    SetFocus(edit);
    Settle();
    ASSERT_EQ(GetFocus(), edit);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.layout);
      SetWindowTextW(edit, u"");
      for (const char* keysym : c.keysyms) {
        ASSERT_TRUE(driver->Tap(keysym)) << keysym;
        Settle();  // the key the driver put on a spare key code is read before it takes another
      }
      const auto text = [&] {
        WCHAR buffer[64] = {};
        GetWindowTextW(edit, buffer, 64);
        return std::u16string(buffer);
      };
      // The result of the wait is ignored on purpose: if the text stays too short, the comparison
      // below fails and prints what did arrive.
      PumpUntil([&] { return text().size() >= c.typed.size(); });
      EXPECT_EQ(text(), c.typed);
    }
    DestroyWindow(top);
  }
}

// AltGr chooses the layout's third level (with Shift its fourth): the character it leads to
// is typed, in the edit as any other, and never taken for an Alt or Ctrl+Alt combination.
TEST_F(X11Test, AltGrTypesEachLayoutsThirdLevelIntoAnEdit) {
  // The test switches the server's layout with this program, so it is skipped where the program
  // cannot be run.
  if (access(kSetxkbmap, X_OK) != 0) GTEST_SKIP() << kSetxkbmap << " is not installed";
  struct Case {
    const char* layout;
    std::vector<const char*> keysyms;  // each key's own symbol, pressed with AltGr held; "+": with Shift too
    std::u16string typed;
  };
  // The keysyms name the key by its plain symbol and the text gives what AltGr makes of it: on the
  // German layout q leads to @, 7 to { and ssharp to a backslash.
  const Case cases[] = {
      {"de", {"q", "e", "7", "8", "9", "0", "ssharp"}, u"@\u20AC{[]}\\"},
      {"cz", {"q", "w", "e", "ecaron", "f", "g", "b", "n"}, u"\\|\u20AC@[]{}"},
      {"pl",
       {"a", "e", "c", "l", "n", "o", "s", "x", "z", "+a", "+z"},
       u"\u0105\u0119\u0107\u0142\u0144\u00F3\u015B\u017A\u017C\u0104\u017B"},
      {"fr",
       {"eacute", "quotedbl", "apostrophe", "parenleft", "minus", "egrave", "underscore", "ccedilla", "agrave",
        "parenright", "equal", "e"},
       u"~#{[|`\\^@]}\u20AC"},
  };
  RegisterSystemControlClasses();
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {80, 80, 380, 280});
  const HWND edit =
      CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 10, 10, 260, 24, top, nullptr, nullptr, nullptr);
  SetFocus(edit);
  Settle();
  ASSERT_EQ(GetFocus(), edit);
  const auto text = [&] {
    WCHAR buffer[64] = {};
    GetWindowTextW(edit, buffer, 64);
    return std::u16string(buffer);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // A layout that cannot be set is recorded as a failure and passed over. An ASSERT would leave
    // the test at once and skip the return to the us layout at the end; for the same reason the
    // taps below use EXPECT.
    if (!SetLayout(c.layout)) {
      ADD_FAILURE() << "setxkbmap " << c.layout << " failed";
      continue;
    }
    Settle();
    SetWindowTextW(edit, u"");
    for (const char* key : c.keysyms) {
      const bool shift = *key == '+';
      driver->Key("ISO_Level3_Shift", true);
      if (shift) driver->Key("Shift_L", true);
      // Adding the bool moves the pointer past a leading '+': "+a" taps a with Shift held, while
      // "a" is used unchanged.
      EXPECT_TRUE(driver->Tap(key + shift)) << key;
      if (shift) driver->Key("Shift_L", false);
      driver->Key("ISO_Level3_Shift", false);
      Settle();
    }
    PumpUntil([&] { return text().size() >= c.typed.size(); });
    EXPECT_EQ(text(), c.typed);
  }
  EXPECT_TRUE(SetLayout("us"));  // the suite's other tests type on the server's own layout
  Settle();
}

// Without an input method each key symbol still types its character.
TEST(X11Keys, KeySymbolsOfEveryLayoutHaveTheirCharacters) {
  // A keysym of 0x1000000 plus a code point stands for that Unicode character, even one beyond 16
  // bits such as U+1F600. Zero means no character: a dead key, a modifier, and 0x100D800, whose
  // code point D800 is a lone surrogate.
  const std::pair<KeySym, char32_t> cases[] = {
      {XK_a, U'a'},           {XK_odiaeresis, U'\u00F6'}, {XK_Cyrillic_de, U'\u0434'}, {XK_rcaron, U'\u0159'},
      {XK_Greek_alpha, U'\u03B1'}, {XK_EuroSign, U'\u20AC'}, {XK_KP_7, U'7'}, {0x1F600 + 0x1000000, U'\U0001F600'},
      {XK_dead_acute, 0},     {XK_Shift_L, 0},           {0x100D800, 0},
  };
  for (const auto& [sym, c] : cases) EXPECT_EQ(x11::CharacterOf(sym), c) << std::hex << sym;
}

TEST_F(X11Test, KeysymsBecomeVirtualKeys) {
  struct Case {
    const char* keysym;
    UINT vk;
    bool extended;
  };
  // The extended flag separates keys that share a virtual key: Home has it and KP_Home does not,
  // KP_Enter has it, and Control_R has it while Shift_R does not.
  const Case cases[] = {
      {"F1", VK_F1, false},         {"F12", VK_F12, false},        {"Escape", VK_ESCAPE, false},
      {"BackSpace", VK_BACK, false}, {"Tab", VK_TAB, false},        {"Left", VK_LEFT, true},
      {"Up", VK_UP, true},          {"Right", VK_RIGHT, true},     {"Down", VK_DOWN, true},
      {"Home", VK_HOME, true},      {"End", VK_END, true},         {"Prior", VK_PRIOR, true},
      {"Next", VK_NEXT, true},      {"Insert", VK_INSERT, true},   {"Delete", VK_DELETE, true},
      {"Control_L", VK_CONTROL, false}, {"Control_R", VK_CONTROL, true}, {"Shift_R", VK_SHIFT, false},
      {"comma", VK_OEM_COMMA, false}, {"minus", VK_OEM_MINUS, false}, {"slash", VK_OEM_2, false},
      {"bracketleft", VK_OEM_4, false}, {"apostrophe", VK_OEM_7, false}, {"KP_Add", VK_ADD, false},
      {"KP_Divide", VK_DIVIDE, true}, {"KP_Enter", VK_RETURN, true}, {"KP_Home", VK_HOME, false},
      {"KP_Delete", VK_DELETE, false}, {"Menu", VK_APPS, true}, {"Alt_L", VK_MENU, false},
      {"F10", VK_F10, false},
  };
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {80, 80, 380, 280});
  SetFocus(top);
  Settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    win::test::Log().clear();
    ASSERT_TRUE(driver->Tap(c.keysym));
    Settle();
    // Alt and F10 are system keys and may be released with WM_SYSKEYUP, so either kind of release
    // ends the wait.
    ASSERT_TRUE(PumpUntil([&] { return !Messages(top, WM_KEYUP).empty() || !Messages(top, WM_SYSKEYUP).empty(); }));
    auto down = Messages(top, WM_KEYDOWN);
    for (const win::test::Entry& e : Messages(top, WM_SYSKEYDOWN)) down.push_back(e);  // Alt and F10
    // The two lists together must hold one press, so a key reported both as a normal and as a
    // system key fails.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].wParam, c.vk);
    // Bit 24 of lParam is the extended-key flag.
    EXPECT_EQ(bool(down[0].lParam & (1 << 24)), c.extended);
  }
}

TEST_F(X11Test, NumLockTurnsKeypadKeysIntoDigits) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {80, 80, 380, 280});
  SetFocus(top);
  Settle();
  driver->Tap("KP_Home");
  driver->Tap("Num_Lock");
  driver->Tap("KP_Home");  // the same key, now the digit 7
  // Num Lock is a toggle kept by the server. The second tap switches it off again, so later tests
  // find the keypad as this one did.
  driver->Tap("Num_Lock");
  Settle();
  ASSERT_TRUE(PumpUntil([&] { return Messages(top, WM_KEYDOWN).size() == 4; }));

  std::vector<WPARAM> keys;
  for (const win::test::Entry& m : Messages(top, WM_KEYDOWN)) keys.push_back(m.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_HOME, VK_NUMLOCK, VK_NUMPAD0 + 7, VK_NUMLOCK}));
  const auto chars = Messages(top, WM_CHAR);
  // The digit is the one key of the four that types; Home and Num Lock produce no WM_CHAR.
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].wParam, WPARAM('7'));
}

TEST_F(X11Test, MovingThePointerOverAStillWindowPresentsNothing) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {100, 100, 400, 300});
  Settle();
  // Counting starts after the window has been shown, so its first drawing is not charged to the
  // pointer moves.
  backend->ResetTraffic();
  win::test::Log().clear();
  // Thirteen positions from (120,162) to (360,186), all within the window's rectangle.
  for (int x = 120; x < 380; x += 20) driver->MovePointer(x, 150 + x / 10);
  Settle();
  // This shows that the moves reached the window; without it, zero traffic would also be the
  // result of input that got lost.
  ASSERT_TRUE(PumpUntil([&] { return !Messages(top, WM_MOUSEMOVE).empty(); }));

  const X11Backend::Traffic traffic = backend->TrafficSoFar();
  EXPECT_EQ(traffic.presents, 0u);
  EXPECT_EQ(traffic.pixels, 0u);
  EXPECT_TRUE(Messages(top, WM_PAINT).empty());
}

TEST_F(X11Test, CloseButtonOfTheXWindowManagerClosesTheWindow) {
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {100, 100, 400, 300});
  Settle();
  driver->RequestClose(XWindow(top));
  Settle();
  // The close request has to run its full course, up to the window being destroyed. The log can
  // still be asked about the handle afterwards.
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(top); }));
  EXPECT_EQ(Messages(top, WM_CLOSE).size(), 1u);
}

}  // namespace
}  // namespace display::testing
