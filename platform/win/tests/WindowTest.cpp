/*
 * Takes windows through creation, showing, moving, focus changes and destruction, and checks both
 * the resulting state and the messages that arrived. Windows made through the fixture are
 * remembered, so those a test leaves alive are destroyed afterwards. Messages gather in a shared
 * log that is filtered by window, and a test clears it when earlier traffic would blur the
 * sequence it checks. A test can also install a handler that answers or alters a message, or
 * returns nullopt to let it take its usual course. The last test exercises a pixel surface alone,
 * without a window.
 */
#include <gtest/gtest.h>

#include "platform/win/Surface.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"

namespace win::test {
namespace {

// The recording is a member, so it outlives TearDown and is still there for the messages of the
// windows destroyed in it.
class WindowTest : public ::testing::Test {
protected:
  Recording recording;
  void TearDown() override {
    // Destroying a parent takes its children along, and tests destroy windows themselves, so
    // handles in this list may already be dead.
    for (HWND h : created)
      if (IsWindow(h)) DestroyWindow(h);
    Pump();
  }
  // A failed creation is stored as well; its null handle is passed over by the IsWindow check in
  // TearDown.
  HWND Make(DWORD style, RECT r, HWND parent = nullptr, DWORD exStyle = 0) {
    HWND h = MakeWindow(style, r, parent, exStyle);
    created.push_back(h);
    return h;
  }
  std::vector<HWND> created;
};

// Only the children that meet the scrolled area move with it: one beside it in the same
// columns stays where it is.
TEST_F(WindowTest, ScrollingMovesTheChildrenInTheScrolledArea) {
  HWND parent = Make(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
  HWND inside = Make(WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, parent);
  HWND below = Make(WS_CHILD | WS_VISIBLE, {10, 150, 30, 170}, parent);
  const RECT area{0, 0, 100, 100};
  // Moves the contents 5 pixels to the right. The first child lies in the area and goes from 10 to
  // 15; the second starts at y = 150, below the area's bottom at 100, and stays at 10.
  ScrollWindowEx(parent, 5, 0, &area, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
  const auto leftOf = [parent](HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // GetWindowRect answers in screen coordinates; mapping both corners makes the result
    // independent of where the parent stands.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r.left;
  };
  EXPECT_EQ(leftOf(inside), 15);
  EXPECT_EQ(leftOf(below), 10);
}

TEST_F(WindowTest, CreationSendsWindowsSequence) {
  void* params = reinterpret_cast<void*>(0x1234);
  void* seenParams = nullptr;
  // WM_CREATE is the moment to read the parameter: the structure belongs to the creation call and
  // is not to be kept.
  CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_CREATE) seenParams = reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams;
    return std::nullopt;
  };
  HWND top = CreateWindowExW(0, TestClass(), u"Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                             nullptr, nullptr, params);
  created.push_back(top);
  EXPECT_EQ(seenParams, params);
  const std::vector<UINT> order{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW,
                                WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                                WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE};
  // Filtering keeps the order of arrival, so equality with the list proves both the sequence and
  // that each of these messages came exactly once. Messages outside the list are ignored.
  EXPECT_EQ(MessagesOf(top, order), order);

  // From here the log holds only what the child's creation causes, so the parent's notifications
  // can be counted.
  Log().clear();
  HWND child = Make(WS_CHILD | WS_VISIBLE, {5, 5, 50, 50}, top);
  const std::vector<UINT> childOrder{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
                                     WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE};
  EXPECT_EQ(MessagesOf(child, childOrder), childOrder);
  EXPECT_EQ(MessagesOf(top, {WM_PARENTNOTIFY}).size(), 1u);
  // The size limits are asked of the framed top-level window above, not of a plain child.
  EXPECT_EQ(MessagesOf(child, {WM_GETMINMAXINFO}).size(), 0u);
}

// Creating a hidden window leaves WM_SIZE out; the first showing makes up for it. Hiding and
// showing again at the same size adds no second one.
TEST_F(WindowTest, HiddenWindowGetsSizeAndMoveWhenFirstShown) {
  HWND w = Make(WS_POPUP, {0, 0, 40, 30});
  EXPECT_EQ(Count(w, WM_SIZE), 0);
  ShowWindow(w, SW_SHOWNA);
  EXPECT_EQ(Count(w, WM_SIZE), 1);
  EXPECT_EQ(Count(w, WM_MOVE), 1);
  ShowWindow(w, SW_HIDE);
  ShowWindow(w, SW_SHOWNA);
  EXPECT_EQ(Count(w, WM_SIZE), 1);
}

// The three windows form a chain. WM_DESTROY travels down it while the children still exist, and
// WM_NCDESTROY comes back up, so a parent's last message follows those of its children.
TEST_F(WindowTest, DestroyGoesParentFirstThenNcDestroyChildrenFirst) {
  HWND top = Make(WS_POPUP, {0, 0, 100, 100});
  HWND a = Make(WS_CHILD, {0, 0, 10, 10}, top);
  HWND b = Make(WS_CHILD, {0, 0, 10, 10}, a);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> seen;
  for (const Entry& e : Log())
    if (e.message == WM_DESTROY || e.message == WM_NCDESTROY) seen.emplace_back(e.hwnd, e.message);
  const std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY}, {a, WM_DESTROY}, {b, WM_DESTROY},
                                                    {b, WM_NCDESTROY}, {a, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(b));
}

TEST_F(WindowTest, RefusedCreationLeavesNoWindow) {
  for (UINT refuse : {WM_NCCREATE, WM_CREATE}) {
    HWND seen = nullptr;
    CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // The creation call returns null, so the handler is the only place where the handle of the
      // refused window can be learnt.
      seen = h;
      // Each message has its own way to refuse: WM_NCCREATE returns 0, WM_CREATE returns -1.
      // Either way the window has already begun to exist and still gets one WM_NCDESTROY.
      if (m == refuse) return refuse == WM_CREATE ? -1 : 0;
      return std::nullopt;
    };
    EXPECT_EQ(MakeWindow(WS_POPUP, {0, 0, 10, 10}), nullptr);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(Count(seen, WM_NCDESTROY), 1);
  }
}

TEST_F(WindowTest, StylesChangeThroughStyleMessages) {
  HWND w = Make(WS_POPUP, {0, 0, 10, 10});
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_STYLECHANGING) reinterpret_cast<STYLESTRUCT*>(l)->styleNew |= WS_BORDER;  // handler adjusts
    return std::nullopt;
  };
  // WM_STYLECHANGING arrives before the style is stored, so the border added by the handler ends
  // up beside the requested bits. The return value is the style from before the call.
  const LONG_PTR old = SetWindowLongPtrW(w, GWL_STYLE, WS_POPUP | WS_DISABLED);
  EXPECT_EQ(DWORD(old), WS_POPUP);
  EXPECT_EQ(DWORD(GetWindowLongPtrW(w, GWL_STYLE)), WS_POPUP | WS_DISABLED | WS_BORDER);
  EXPECT_EQ(MessagesOf(w, {WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_FALSE(IsWindowEnabled(w));
}

TEST_F(WindowTest, TreeRelationsAndZOrder) {
  HWND top = Make(WS_POPUP, {0, 0, 100, 100});
  HWND first = Make(WS_CHILD, {0, 0, 10, 10}, top);
  HWND second = Make(WS_CHILD, {0, 0, 10, 10}, top);
  HWND third = Make(WS_CHILD, {0, 0, 10, 10}, top);
  // Children go to the bottom as they are made, so creation order is z-order.
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(third, GW_HWNDPREV), second);
  EXPECT_EQ(GetWindow(first, GW_HWNDLAST), third);
  // The zeros for position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
  // z-order changes.
  SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(top), third);
  SetWindowPos(third, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_HWNDLAST == 0 ? GW_CHILD : GW_CHILD), first);
  // The second argument is the window to be placed behind, so the order becomes second, first,
  // third.
  SetWindowPos(first, second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
  EXPECT_EQ(GetParent(first), top);
  EXPECT_TRUE(IsChild(top, first));
  EXPECT_EQ(GetAncestor(first, GA_ROOT), top);
  // A top-level window has the desktop as its parent here, although GetParent would name an owner
  // instead.
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());

  // A popup given a parent is owned by it and does not become its child: GetParent names the
  // owner, but IsChild says no and the enumeration below leaves it out.
  HWND owned = Make(WS_POPUP, {0, 0, 10, 10}, top);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  EXPECT_EQ(GetParent(owned), top);
  EXPECT_FALSE(IsChild(top, owned));

  std::vector<HWND> all;
  // The callback must return TRUE to go on to the next window; the comma operator supplies it
  // after push_back, which returns nothing.
  EnumChildWindows(
      top, [](HWND h, LPARAM p) { return reinterpret_cast<std::vector<HWND>*>(p)->push_back(h), TRUE; },
      reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(all.size(), 3u);
}

TEST_F(WindowTest, TopmostBandStaysAbove) {
  HWND normal = Make(WS_POPUP, {0, 0, 10, 10});
  HWND topmost = Make(WS_POPUP, {0, 0, 10, 10}, nullptr, WS_EX_TOPMOST);
  HWND later = Make(WS_POPUP, {0, 0, 10, 10});
  EXPECT_EQ(GetTopWindow(nullptr), topmost);
  // Newer windows go on top, but only within their band: "later" comes above "normal" and still
  // below the topmost one.
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), later);
  SetWindowPos(normal, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLongPtrW(normal, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetTopWindow(nullptr), normal);
  // Leaving the topmost band puts the window at the head of the ordinary one, so it lands directly
  // behind "topmost" and ahead of "later".
  SetWindowPos(normal, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(nullptr), topmost);
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), normal);
}

TEST_F(WindowTest, PlacementAndCoordinates) {
  HWND top = Make(WS_POPUP | WS_BORDER, {100, 50, 300, 250});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 20, 60, 70}, top);
  RECT r;
  GetWindowRect(child, &r);
  // Parent position plus border plus child position: 100 + 1 + 10 = 111 and 50 + 1 + 20 = 71.
  EXPECT_EQ(r, (RECT{111, 71, 161, 121}));  // 1-pixel border of the parent
  GetClientRect(top, &r);
  // Client coordinates start at 0, and a border on both sides leaves 200 - 2 = 198.
  EXPECT_EQ(r, (RECT{0, 0, 198, 198}));
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p, (POINT{111, 71}));
  ScreenToClient(top, &p);
  EXPECT_EQ(p, (POINT{10, 20}));
  MoveWindow(top, 0, 0, 100, 100, TRUE);
  GetWindowRect(child, &r);
  // The child keeps its place within the parent, so its screen position follows: 0 + 1 + 10 = 11
  // and 0 + 1 + 20 = 21.
  EXPECT_EQ(r, (RECT{11, 21, 61, 71}));
  // Once for the creation and at least once more for the new size.
  EXPECT_EQ(Count(top, WM_NCCALCSIZE) >= 2, true);
}

TEST_F(WindowTest, FrameStylesShapeTheClientArea) {
  struct Case {
    DWORD style, exStyle;
    RECT client;
  };
  // Expected client areas of a 200 by 100 window at the screen's origin. A caption adds 18 to the
  // 3-pixel frame, so the client starts at 21; a tool window's adds 15, giving 18. The sizing
  // frame is 4 pixels, hence 4 + 18 = 22. Scroll bars take 16 from the right and the bottom: 184
  // and 84.
  const Case cases[] = {
      {WS_POPUP, 0, {0, 0, 200, 100}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 199, 99}},
      {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 198, 98}},
      {WS_POPUP | WS_CAPTION, 0, {3, 21, 197, 97}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 22, 196, 96}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 18, 197, 97}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 184, 84}},
  };
  for (const Case& c : cases) {
    HWND w = Make(c.style, {0, 0, 200, 100}, nullptr, c.exStyle);
    RECT client;
    GetClientRect(w, &client);
    // GetClientRect gives only a size, so the origin is mapped to the screen to find where the
    // client area begins.
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ((RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}), c.client) << c.style;
    RECT adjusted = c.client;
    // AdjustWindowRectEx leaves scroll bars out of its sum, so those styles cannot be turned back
    // into the window's size.
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
      AdjustWindowRectEx(&adjusted, c.style == WS_OVERLAPPEDWINDOW ? c.style : c.style, FALSE, c.exStyle);
      // The reverse calculation: growing the client area by its frame must give the whole window
      // again.
      EXPECT_EQ(adjusted, (RECT{0, 0, 200, 100}));
    }
  }
}

TEST_F(WindowTest, TextTravelsAsUtf8AndUtf16) {
  HWND w = Make(WS_POPUP, {0, 0, 10, 10});
  ASSERT_TRUE(SetWindowTextA(w, "Gr\xC3\xBC\xC3\x9F"));  // "Grüß"
  // Four UTF-16 units, but six bytes in UTF-8, where each of the last two letters takes two.
  EXPECT_EQ(GetWindowTextLengthW(w), 4);
  EXPECT_EQ(GetWindowTextLengthA(w), 6);
  WCHAR wide[16];
  EXPECT_EQ(GetWindowTextW(w, wide, 16), 4);
  EXPECT_EQ(std::u16string(wide), u"Grüß");
  char narrow[4];
  // Four bytes leave three for text after the terminator. "Gr" uses two, and the next letter needs
  // two more, so it is left out whole.
  EXPECT_EQ(GetWindowTextA(w, narrow, 4), 2);  // never cuts a character in half
  EXPECT_STREQ(narrow, "Gr");
  EXPECT_EQ(Count(w, WM_SETTEXT), 1);
}

TEST_F(WindowTest, PropertiesAndExtraBytes) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.cbWndExtra = 16;
  wc.cbClsExtra = 8;
  wc.lpszClassName = u"QExtra";
  ASSERT_NE(RegisterClassW(&wc), 0);
  // Made directly and not through the fixture, so the test has to destroy it itself; that must
  // happen before the class can be unregistered.
  HWND w = CreateWindowExW(0, u"QExtra", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // The return value is the previous content: extra bytes start as zero.
  EXPECT_EQ(SetWindowLongPtrW(w, 8, 77), 0);
  EXPECT_EQ(GetWindowLongPtrW(w, 8), 77);
  // A value takes 8 bytes, so offset 12 would end at 20; offset 8, ending at 16, is the last that
  // fits.
  EXPECT_EQ(GetWindowLongPtrW(w, 12), 0);  // would read past the 16 bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(SetClassLongPtrW(w, 0, 5), 0u);
  EXPECT_EQ(GetClassLongPtrW(w, 0), 5u);

  HANDLE data = reinterpret_cast<HANDLE>(0x42);
  EXPECT_TRUE(SetPropA(w, "ACSBSC", data));
  EXPECT_EQ(GetPropW(w, u"acsbsc"), data);  // names compare without case
  // An integer atom can name a property as well as a string can; the enumeration must then find
  // both.
  EXPECT_TRUE(SetPropA(w, MAKEINTATOM(7), data));
  int seen = 0;
  EnumPropsExA(
      w, [](HWND, char*, HANDLE, ULONG_PTR n) { return ++*reinterpret_cast<int*>(n), TRUE; },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(RemovePropA(w, "ACSBSC"), data);
  EXPECT_EQ(GetPropA(w, "ACSBSC"), nullptr);

  EXPECT_FALSE(UnregisterClassW(u"QExtra", nullptr));  // still has a window
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(u"QExtra", nullptr));
}

TEST_F(WindowTest, ClassesByNameAndAtom) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "QAtomic";
  const ATOM atom = RegisterClassExA(&wc);
  // Atoms for string names start at 0xC000; the values below are left to integer atoms.
  ASSERT_GE(atom, 0xC000);
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  WNDCLASSA info{};
  // Class names are looked up without regard to case, while GetClassNameA below returns the
  // spelling used at registration.
  EXPECT_TRUE(GetClassInfoA(nullptr, "qatomic", &info));
  EXPECT_EQ(info.style, CS_DBLCLKS);
  HWND byAtom = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(byAtom, nullptr);
  char name[32];
  EXPECT_EQ(GetClassNameA(byAtom, name, 32), 7);
  EXPECT_STREQ(name, "QAtomic");
  EXPECT_EQ(GetClassLongPtrA(byAtom, GCW_ATOM), atom);
  EXPECT_EQ(FindWindowA("QAtomic", nullptr), byAtom);
  DestroyWindow(byAtom);
  EXPECT_TRUE(UnregisterClassA("QAtomic", nullptr));  // the next run registers it again

  // The platform's own classes may claim integer atoms (the dialog class is 0x8002). A
  // message box earlier in this process may have registered it already.
  UnregisterClassA(MAKEINTATOM(0x8002), nullptr);
  wc.lpszClassName = MAKEINTATOM(0x8002);
  EXPECT_EQ(RegisterClassExA(&wc), 0x8002);
  // "#" followed by a decimal number names an integer atom: 32770 is 0x8002, the class registered
  // just above.
  HWND dialog = CreateWindowExA(0, "#32770", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetClassNameA(dialog, name, 32), 6);
  EXPECT_STREQ(name, "#32770");
  DestroyWindow(dialog);
  // Classes last as long as the process, so it is taken out again for tests that follow.
  EXPECT_TRUE(UnregisterClassA(MAKEINTATOM(0x8002), nullptr));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, MinimiseMaximiseRestore) {
  HWND w = Make(WS_OVERLAPPEDWINDOW, {10, 10, 210, 110});
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  // A maximised window pushes its 4-pixel sizing frame off the screen, so its left edge lies at
  // -4.
  EXPECT_EQ(r.left, -4);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r, (RECT{10, 10, 210, 110}));
  bool sawMinimized = false;
  // WM_SIZE also comes for other changes of size; only wParam tells that this one was the
  // minimising.
  for (const Entry& e : Log()) sawMinimized |= e.hwnd == w && e.message == WM_SIZE && e.wParam == SIZE_MINIMIZED;
  EXPECT_TRUE(sawMinimized);
}

TEST_F(WindowTest, EnableWindowSendsEnableAndDropsFocus) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, top);
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  // The result says whether the window was disabled before the call: no the first time, yes when
  // it is enabled again below.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(child), nullptr);  // disabled windows take no focus
  EXPECT_TRUE(EnableWindow(child, TRUE));
  // The list spans both calls. Disabling first cancels modes, then takes the focus away and then
  // reports WM_ENABLE; the second WM_ENABLE belongs to enabling it again.
  EXPECT_EQ(MessagesOf(child, {WM_CANCELMODE, WM_ENABLE, WM_KILLFOCUS}),
            (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE, WM_ENABLE}));
}

TEST_F(WindowTest, FocusAndActivationMessages) {
  HWND a = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND b = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  EXPECT_EQ(GetActiveWindow(), b);
  // Making the two windows already activated each in turn; only the switch from b to a is to be
  // compared.
  Log().clear();
  SetActiveWindow(a);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  // The windows are compared separately, so this fixes the order within each one, not how the
  // messages of the two interleave.
  EXPECT_EQ(MessagesOf(b, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
  EXPECT_EQ(MessagesOf(a, {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
  DestroyWindow(a);
  EXPECT_EQ(GetActiveWindow(), b);  // activation falls to the next window
}

}  // namespace
}  // namespace win::test

// A window's pixels across sizes: the top-left overlap is kept, new area is black, and a
// size of no width in between (nothing to copy from) is no fault.
TEST(Surface, KeepsTheOverlapAndPassesThroughAnEmptySize) {
  win::Surface surface;
  surface.Resize(4, 3);
  // The last column and row that survive the cut to 3 by 2. With packed rows this pixel moves from
  // index 1 * 4 + 2 = 6 to 1 * 3 + 2 = 5, so rows have to be copied one by one; merely cutting the
  // vector short would lose it.
  surface.Row(1)[2] = 7;
  surface.Resize(3, 2);
  EXPECT_EQ(surface.Row(1)[2], 7u);
  surface.Resize(0, 2);
  EXPECT_TRUE(surface.pixels.empty());
  surface.Resize(4, 3);
  // All 12 pixels are black: passing through the empty size dropped the 7, and growing again does
  // not bring it back.
  EXPECT_EQ(surface.pixels, std::vector<uint32_t>(12, 0));
}
