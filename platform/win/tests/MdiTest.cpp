// Multiple-document windows through their messages: the client making, activating,
// maximising, restoring, tiling, cascading and cycling its children, the maximised
// child's items on the frame's bar, the window list, closing, the client's scroll bars,
// and messages that name windows which are not its children.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/SystemMenu.h"
#include "platform/win/user/controls/StdControls.h"

namespace win::test {
namespace {

HWND g_client = nullptr;
std::function<void(HWND)> g_childHeard;  // told of every message an MDI child receives

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  return DefFrameProcW(hwnd, g_client, message, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  if (g_childHeard) g_childHeard(hwnd);
  return DefMDIChildProcW(hwnd, message, wParam, lParam);
}

void RegisterOnce() {
  static const bool done = [] {
    for (auto [name, proc] : {std::pair{u"QMdiFrame", &FrameProc}, std::pair{u"QMdiChild", &ChildProc}}) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = proc;
      wc.lpszClassName = reinterpret_cast<const WCHAR*>(name);
      RegisterClassW(&wc);
    }
    RegisterSystemControlClasses();
    return true;
  }();
  (void)done;
}

class MdiTest : public ::testing::Test {
protected:
  MdiTest() { Build(); }
  ~MdiTest() override {
    DestroyWindow(frame);
    g_client = nullptr;
  }

  // A frame with its menu, the client and three children.
  void Build() {
    RegisterOnce();
    children.clear();
    bar = CreateMenu();
    windows = CreatePopupMenu();
    AppendMenuW(windows, MF_STRING, 100, u"&Tile");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<uintptr_t>(windows), u"&Window");
    frame = CreateWindowExW(0, u"QMdiFrame", u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, bar,
                            nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{windows, 1000};
    RECT r;
    GetClientRect(frame, &r);
    client = CreateWindowExA(0, MDICLIENTA, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, r.right, r.bottom, frame,
                             nullptr, nullptr, &ccs);
    g_client = client;
    for (const char16_t* title : {u"One", u"Two", u"Three"}) children.push_back(Create(title));
  }

  HWND Create(const char16_t* title, DWORD style = 0, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT) {
    MDICREATESTRUCTW mcs{u"QMdiChild", reinterpret_cast<const WCHAR*>(title), nullptr, x, y, 200, 150, style, 0};
    return reinterpret_cast<HWND>(SendMessageW(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  HWND Active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }
  RECT InClient(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  std::vector<std::u16string> WindowMenuTexts() {
    std::vector<std::u16string> out;
    for (int i = 0; i < GetMenuItemCount(windows); ++i) {
      WCHAR text[64] = {};
      GetMenuStringW(windows, UINT(i), text, 64, MF_BYPOSITION);
      out.emplace_back(reinterpret_cast<const char16_t*>(text));
    }
    return out;
  }
  // The bitmaps of the frame's bar items ("" for a text item).
  std::vector<HBITMAP> BarBitmaps() {
    std::vector<HBITMAP> out;
    for (int i = 0; i < GetMenuItemCount(GetMenu(frame)); ++i) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_BITMAP;
      GetMenuItemInfoW(GetMenu(frame), UINT(i), TRUE, &info);
      out.push_back((info.fType & MFT_BITMAP) ? info.hbmpItem : nullptr);
    }
    return out;
  }

  Recording recording;
  HMENU bar = nullptr, windows = nullptr;
  HWND frame = nullptr, client = nullptr;
  std::vector<HWND> children;
};

TEST_F(MdiTest, CreatedChildrenAreListedCascadedAndTheLastActive) {
  ASSERT_NE(client, nullptr);
  for (HWND child : children) {
    ASSERT_TRUE(IsWindow(child));
    EXPECT_EQ(GetParent(child), client);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CAPTION);
  }
  EXPECT_EQ(Active(), children[2]);
  EXPECT_EQ(GetWindow(client, GW_CHILD), children[2]);  // the active one in front
  EXPECT_LT(InClient(children[0]).left, InClient(children[1]).left);
  EXPECT_LT(InClient(children[1]).top, InClient(children[2]).top);
  EXPECT_EQ(WindowMenuTexts(), (std::vector<std::u16string>{u"&Tile", u"", u"&1 One", u"&2 Two", u"&3 Three"}));
  EXPECT_EQ(GetMenuState(windows, 1002, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
  EXPECT_EQ(GetWindowLongPtrW(children[1], GWLP_ID), 1001);
  // The child saw WM_MDIACTIVATE with the windows losing and gaining the activation.
  bool told = false;
  for (const Entry& e : Log())
    told |= e.hwnd == children[2] && e.message == WM_MDIACTIVATE && e.wParam == WPARAM(children[1]) &&
            e.lParam == LPARAM(children[2]);
  EXPECT_TRUE(told);
  SetWindowTextW(children[0], u"First");
  EXPECT_EQ(WindowMenuTexts()[2], u"&1 First");
}

TEST_F(MdiTest, ActivationNextPreviousAndTheWindowList) {
  SendMessageW(client, WM_MDIACTIVATE, WPARAM(children[0]), 0);
  EXPECT_EQ(Active(), children[0]);
  EXPECT_EQ(GetWindow(client, GW_CHILD), children[0]);
  // Next: the one behind comes forward, the current one goes to the back; previous
  // brings the rearmost back.
  SendMessageW(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), children[2]);
  EXPECT_EQ(GetWindow(GetWindow(client, GW_CHILD), GW_HWNDLAST), children[0]);
  SendMessageW(client, WM_MDINEXT, 0, 1);
  EXPECT_EQ(Active(), children[0]);
  // Choosing a child in the window menu reaches the frame as WM_COMMAND and activates it.
  SendMessageW(frame, WM_COMMAND, 1001, 0);
  EXPECT_EQ(Active(), children[1]);
  EXPECT_EQ(GetMenuState(windows, 1001, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
  EXPECT_EQ(GetMenuState(windows, 1000, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(MdiTest, TheChildComingForwardIsToldAfterItsActivation) {
  for (const bool maximized : {false, true}) {
    SCOPED_TRACE(maximized);
    if (maximized) SendMessageW(client, WM_MDIMAXIMIZE, WPARAM(children[2]), 0);
    Log().clear();
    SendMessageW(client, WM_MDIACTIVATE, WPARAM(children[maximized ? 1 : 0]), 0);
    const HWND gained = children[maximized ? 1 : 0], lost = children[2];
    // Once, to the new one only, after its WM_MDIACTIVATE and with the bar already its own.
    int told = 0, activated = -1, at = -1;
    for (size_t i = 0; i < Log().size(); ++i) {
      const Entry& e = Log()[i];
      if (e.message == WM_CHILDACTIVATE) {
        EXPECT_EQ(e.hwnd, gained);
        EXPECT_EQ(Active(), gained);
        if (maximized) {
          EXPECT_EQ(BarBitmaps().front(), HBMMENU_SYSTEM);
        }
        ++told;
        at = int(i);
      }
      if (e.hwnd == gained && e.message == WM_MDIACTIVATE && activated < 0) activated = int(i);
    }
    EXPECT_EQ(told, 1);
    EXPECT_LT(activated, at);
    EXPECT_EQ(Count(lost, WM_CHILDACTIVATE), 0);
    // Activating the active one again tells nobody.
    Log().clear();
    SendMessageW(client, WM_MDIACTIVATE, WPARAM(gained), 0);
    for (const Entry& e : Log()) EXPECT_NE(e.message, UINT(WM_CHILDACTIVATE));
  }
}

TEST_F(MdiTest, MaximisedChildPutsItsItemsOnTheFramesBarAndPassesTheStateOn) {
  const std::vector<HBITMAP> plain = BarBitmaps();
  SendMessageW(client, WM_MDIMAXIMIZE, WPARAM(children[1]), 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), children[1]);
  EXPECT_TRUE(maximized);
  // Its client area covers the MDI client's; its caption lies outside.
  RECT inner, area;
  GetClientRect(children[1], &inner);
  GetClientRect(client, &area);
  EXPECT_EQ(inner.right, area.right);
  EXPECT_EQ(inner.bottom, area.bottom);
  EXPECT_LT(InClient(children[1]).top, 0);
  EXPECT_EQ(BarBitmaps(), (std::vector<HBITMAP>{HBMMENU_SYSTEM, nullptr, HBMMENU_MBAR_MINIMIZE, HBMMENU_MBAR_RESTORE,
                                                HBMMENU_MBAR_CLOSE}));
  EXPECT_EQ(GetSubMenu(GetMenu(frame), 0), GetSystemMenu(children[1], FALSE));
  // Another child activated takes over the maximised state and the bar items.
  SendMessageW(client, WM_MDIACTIVATE, WPARAM(children[0]), 0);
  EXPECT_TRUE(IsZoomed(children[0]));
  EXPECT_FALSE(IsZoomed(children[1]));
  EXPECT_EQ(GetSubMenu(GetMenu(frame), 0), GetSystemMenu(children[0], FALSE));
  // The restore button (a bar command) restores it and the bar is as before.
  SendMessageW(frame, WM_COMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(children[0]));
  EXPECT_EQ(BarBitmaps(), plain);
  // Maximised again through the child's own caption command, then closed from the bar.
  SendMessageW(children[0], WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(BarBitmaps().size(), plain.size() + 4);
  SendMessageW(frame, WM_COMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(children[0]));
  // The next child behind it is active and maximised in its place.
  EXPECT_EQ(Active(&maximized), children[1]);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(GetSubMenu(GetMenu(frame), 0), GetSystemMenu(children[1], FALSE));
  SendMessageW(client, WM_MDIRESTORE, WPARAM(children[1]), 0);
  EXPECT_EQ(BarBitmaps(), plain);
}

TEST_F(MdiTest, ClosingTheActiveChildActivatesTheNextAndRenumbers) {
  SendMessageW(client, WM_MDIACTIVATE, WPARAM(children[0]), 0);  // order: 0, 2, 1
  SendMessageW(children[0], WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(children[0]));
  EXPECT_EQ(Active(), children[2]);
  EXPECT_EQ(WindowMenuTexts(), (std::vector<std::u16string>{u"&Tile", u"", u"&1 Two", u"&2 Three"}));
  EXPECT_EQ(GetWindowLongPtrW(children[2], GWLP_ID), 1001);
  SendMessageW(client, WM_MDIDESTROY, WPARAM(children[2]), 0);
  SendMessageW(client, WM_MDIDESTROY, WPARAM(children[1]), 0);
  EXPECT_EQ(Active(), nullptr);
  EXPECT_EQ(WindowMenuTexts(), (std::vector<std::u16string>{u"&Tile"}));
}

TEST_F(MdiTest, TileAndCascadeShareTheClientArea) {
  SendMessageW(client, WM_MDIMAXIMIZE, WPARAM(children[2]), 0);
  RECT area;
  GetClientRect(client, &area);
  EXPECT_TRUE(SendMessageW(client, WM_MDITILE, MDITILE_VERTICAL, 0));
  EXPECT_FALSE(IsZoomed(children[2]));  // tiling shows them all
  // Three side by side, the active one first.
  const int third = area.right / 3;
  EXPECT_EQ(InClient(children[2]).left, 0);
  for (HWND child : children) {
    const RECT r = InClient(child);
    EXPECT_EQ(r.right - r.left, third);
    EXPECT_EQ(r.bottom - r.top, area.bottom);
    EXPECT_EQ(r.left % third, 0);
  }
  EXPECT_TRUE(SendMessageW(client, WM_MDITILE, MDITILE_HORIZONTAL, 0));
  for (HWND child : children) {
    const RECT r = InClient(child);
    EXPECT_EQ(r.right - r.left, area.right);
    EXPECT_EQ(r.bottom - r.top, area.bottom / 3);
  }
  EXPECT_TRUE(SendMessageW(client, WM_MDICASCADE, 0, 0));
  // Stepped from the back; the active one furthest in and in front.
  const RECT back = InClient(GetWindow(GetWindow(client, GW_CHILD), GW_HWNDLAST)), front = InClient(children[2]);
  EXPECT_EQ(back.left, 0);
  EXPECT_GT(front.left, back.left);
  EXPECT_GT(front.top, back.top);
  EXPECT_EQ(GetWindow(client, GW_CHILD), children[2]);
  // Minimised children line up along the bottom.
  ShowWindow(children[0], SW_MINIMIZE);
  ShowWindow(children[1], SW_MINIMIZE);
  EXPECT_TRUE(SendMessageW(client, WM_MDIICONARRANGE, 0, 0));
  const RECT a = InClient(children[0]), b = InClient(children[1]);
  EXPECT_EQ(a.bottom, area.bottom);
  EXPECT_EQ(b.bottom, area.bottom);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(b.left, a.right);
}

TEST_F(MdiTest, ClientScrollsWhenAChildLiesOutside) {
  EXPECT_FALSE(GetWindowLongPtrW(client, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
  RECT area;
  GetClientRect(client, &area);
  SetWindowPos(children[0], nullptr, area.right - 50, 20, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongPtrW(client, GWL_STYLE) & WS_HSCROLL);
  EXPECT_FALSE(GetWindowLongPtrW(client, GWL_STYLE) & WS_VSCROLL);
  // Scrolling to the end brings the child's right edge to the client's.
  SendMessageW(client, WM_HSCROLL, SB_BOTTOM, 0);
  GetClientRect(client, &area);
  EXPECT_EQ(InClient(children[0]).right, area.right);
  // Moved back inside, the bar goes.
  SetWindowPos(children[0], nullptr, 10, 10, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(client, WM_MDITILE, 0, 0);
  EXPECT_FALSE(GetWindowLongPtrW(client, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(MdiTest, MessagesNamingOtherWindowsChangeNothing) {
  HWND stranger = MakeWindow(WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
  HWND strangerChild = MakeWindow(WS_CHILD, {0, 0, 10, 10}, frame);
  const HWND dead = reinterpret_cast<HWND>(0x7777);
  for (HWND bad : {stranger, strangerChild, dead, client, frame, HWND(nullptr)}) {
    for (UINT message : {WM_MDIACTIVATE, WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDIDESTROY})
      EXPECT_EQ(SendMessageW(client, message, WPARAM(bad), 0), 0);
    if (bad) {
      EXPECT_EQ(SendMessageW(client, WM_MDINEXT, WPARAM(bad), 0), 0);
    }
  }
  EXPECT_TRUE(IsWindow(stranger));
  EXPECT_TRUE(IsWindow(strangerChild));
  EXPECT_FALSE(IsZoomed(stranger));
  EXPECT_EQ(Active(), children[2]);
  EXPECT_EQ(SendMessageW(client, WM_MDICREATE, 0, 0), 0);
  MDICREATESTRUCTW unknown{u"NoSuchClass", u"x", nullptr, 0, 0, 10, 10, 0, 0};
  EXPECT_EQ(SendMessageW(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&unknown)), 0);
  EXPECT_EQ(SendMessageW(client, WM_MDISETMENU, WPARAM(0x5555), 0), 0);
  // The default procedures of windows that are no frame or child act as DefWindowProc.
  EXPECT_EQ(DefMDIChildProcW(stranger, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(stranger));
  EXPECT_EQ(DefFrameProcW(strangerChild, stranger, WM_COMMAND, 1000, 0), 0);
  EXPECT_EQ(Active(), children[2]);
  EXPECT_EQ(SendMessageW(frame, WM_COMMAND, 1009, 0), 0);  // beyond the children
  EXPECT_EQ(Active(), children[2]);
}

TEST_F(MdiTest, SetMenuMovesTheListAndTheBarItems) {
  SendMessageW(client, WM_MDIMAXIMIZE, WPARAM(children[0]), 0);
  HMENU newBar = CreateMenu();
  HMENU newWindows = CreatePopupMenu();
  AppendMenuW(newBar, MF_POPUP, reinterpret_cast<uintptr_t>(newWindows), u"&Windows");
  const auto old = reinterpret_cast<HMENU>(SendMessageW(client, WM_MDISETMENU, WPARAM(newBar), LPARAM(newWindows)));
  EXPECT_EQ(old, bar);
  EXPECT_EQ(GetMenu(frame), newBar);
  EXPECT_EQ(GetMenuItemCount(bar), 1);  // the old bar without the child's items
  EXPECT_EQ(WindowMenuTexts(), (std::vector<std::u16string>{u"&Tile"}));
  EXPECT_EQ(GetMenuItemCount(newWindows), 3);  // no separator before the list in an empty menu
  EXPECT_EQ(GetMenuItemCount(newBar), 5);
  EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageW(client, WM_MDIREFRESHMENU, 0, 0)), newBar);
  EXPECT_EQ(GetMenuItemCount(newBar), 5);
  DestroyMenu(bar);
}

// Arranging reads the client's state across every message it sends the children: a child that
// destroys the client or the frame at any of them leaves no freed state read and each window
// ends once.
TEST_F(MdiTest, ArrangingOutlivesAChildDestroyingTheClientOrTheFrame) {
  enum class Before { Nothing, Minimize, Maximize };
  struct Arrange {
    const char* name;
    UINT message;
    WPARAM how;
    Before before;
  } const arranges[] = {{"tile", WM_MDITILE, MDITILE_VERTICAL, Before::Nothing},
                        {"tile across a maximised child", WM_MDITILE, MDITILE_HORIZONTAL, Before::Maximize},
                        {"cascade", WM_MDICASCADE, 0, Before::Nothing},
                        {"cascade a maximised child", WM_MDICASCADE, MDITILE_SKIPDISABLED, Before::Maximize},
                        {"arrange icons", WM_MDIICONARRANGE, 0, Before::Minimize}};
  for (const Arrange& a : arranges)
    for (bool killFrame : {false, true}) {
      SCOPED_TRACE(std::string(a.name) + (killFrame ? ", the frame destroyed" : ", the client destroyed"));
      int n = 1;
      for (;; ++n) {
        ASSERT_LT(n, 1000) << "arranging never stopped sending";
        DestroyWindow(frame);
        Log().clear();
        Build();
        for (HWND child : children) {
          if (a.before == Before::Minimize) ShowWindow(child, SW_MINIMIZE);
          if (a.before == Before::Maximize && child == children[0]) SendMessageW(client, WM_MDIMAXIMIZE, WPARAM(child), 0);
        }
        int heard = 0;
        bool fired = false;
        const HWND victim = killFrame ? frame : client;
        g_childHeard = [&](HWND) {
          if (!fired && ++heard == n) fired = true, DestroyWindow(victim);
        };
        SendMessageW(client, a.message, a.how, 0);
        g_childHeard = nullptr;
        if (!fired) break;
        EXPECT_FALSE(IsWindow(client));
        for (HWND child : children) {
          EXPECT_FALSE(IsWindow(child));
          EXPECT_EQ(Count(child, WM_DESTROY), 1);
          EXPECT_EQ(Count(child, WM_NCDESTROY), 1);
        }
      }
      EXPECT_GT(n, 1) << "no child heard anything while arranging";
    }
}

}  // namespace
}  // namespace win::test
