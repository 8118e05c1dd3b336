// Pop-up menu windows with their adapters, opened for real: the border handshake with the
// skinned menus, the frame copied from the level's background, and nested levels closing.
#include <gtest/gtest.h>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/MnuWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/engine/tests/MenuFixture.h"

namespace skin::testing {
namespace {

// Every pop-up menu window gets its adapter as it is made, as the dialog hook gives it one.
class MenuWindows : public MenuTest {
protected:
  explicit MenuWindows(const kit::TSkin& Skin = MenuSkin()) : MenuTest(Skin) {
    Manager = manager.get();
    hook = win::SetWindowsHookExA(win::WH_CBT, &CbtProc, nullptr, win::GetCurrentThreadId());
    more = Add(popup->Items(), "More");
    Add(more, "Deeper");
    Add(more, "Deepest");
    first = Add(popup->Items(), "First");
    manager->Menus()->HookMenuComponent(popup, true);
  }
  ~MenuWindows() override {
    win::UnhookWindowsHookEx(hook);
    FreeMenuAdapters();
  }
  static win::LRESULT CbtProc(int Code, win::WPARAM WParam, win::LPARAM LParam) {
    if (Code == win::HCBT_CREATEWND) {
      char name[16] = {};
      const auto wnd = reinterpret_cast<win::HWND>(WParam);
      win::GetClassNameA(wnd, name, sizeof name);
      if (std::string(name) == "#32768") AdaptMenuWindow(wnd, Manager);
    }
    return win::CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  win::LRESULT Ask(win::HWND Wnd, int Command) {
    return win::SendMessageA(Wnd, SM_ALPHACMD, MakeSkinCmdWParam(Command), 0);
  }

  // Over a white form a pop-up keeps an edge of its own and casts the system's shadow to its
  // right and below: it does not vanish into the form.
  void ExpectEdgeAndShadowOverWhite(const char* Shot) {
    form->SetColor(gui::clWhite);
    form->Invalidate();
    WhileOpen(popup, {100, 80}, [&](win::HWND window) {
      SaveScreen(Shot);
      win::RECT r;
      win::GetWindowRect(window, &r);
      const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
      ASSERT_EQ(ScreenPixel(r.left - 1, midY), 0xFFFFFFu) << "the form is white around the menu";
      for (const auto& [x, y] : {std::pair{r.left, midY}, std::pair{midX, r.top}, std::pair{r.right - 1, midY},
                                 std::pair{midX, r.bottom - 1}})
        EXPECT_NE(ScreenPixel(x, y), 0xFFFFFFu) << "edge at " << x << "," << y;
      for (const auto& [x, y] : {std::pair{r.right + 1, midY}, std::pair{midX, r.bottom + 1}}) {
        const uint32_t p = ScreenPixel(x, y);
        EXPECT_LT(p & 0xFF, 0xF0u) << "shadow at " << x << "," << y;
        EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF) << "a grey shadow";
      }
      EXPECT_EQ(ScreenPixel(r.right + 8, midY), 0xFFFFFFu);
      EXPECT_EQ(ScreenPixel(midX, r.bottom + 8), 0xFFFFFFu);
    });
  }

  static inline TsSkinManager* Manager = nullptr;
  win::HHOOK hook;
  gui::TMenuItem *more, *first;
};

TEST_F(MenuWindows, TheBorderHandshakeAnswersWhetherTheBorderWasDrawnSinceTheLastErase) {
  WhileOpen(popup, {100, 80}, [&](win::HWND window) {
    SaveScreen("menu_adapted_popup.png");
    ASSERT_EQ(MenuAdapters().size(), 1u);
    EXPECT_EQ(GetWndAdapter(window), MenuAdapters()[0].get());
    EXPECT_EQ(Ask(window, SMC_ISSKINNED), 1);
    // The region was set with a redraw, whose erase cleared the flag again.
    EXPECT_EQ(Ask(window, SMC_SETUPDATING), 0);
    const win::HDC dc = win::GetDC(window);
    struct TStep {
      const char* Action;
      win::LRESULT Expected;
    };
    for (const TStep& step : {TStep{"drawn", 1}, TStep{"erase", 0}, TStep{"drawn", 1}, TStep{"erase", 0}, TStep{"hide", 0}}) {
      if (std::string(step.Action) == "erase") win::SendMessageA(window, win::WM_ERASEBKGND, win::WPARAM(dc), 0);
      if (std::string(step.Action) == "drawn") Ask(window, SMC_MENUBORDERDRAWN);
      if (std::string(step.Action) == "hide") {
        win::ShowWindow(window, win::SW_HIDE);
        Ask(window, SMC_MENUBORDERDRAWN);  // not visible: nothing drawn
      }
      EXPECT_EQ(Ask(window, SMC_SETUPDATING), step.Expected) << step.Action;
    }
    win::ReleaseDC(window, dc);
  });
}

TEST_F(MenuWindows, TheFrameIsTheLevelsBackground) {
  WhileOpen(popup, {100, 80}, [&](win::HWND window) {
    const TMenuBgRecord* record = manager->Menus()->FindMenuBg(nullptr, 0, window, 0);
    ASSERT_TRUE(record);
    win::RECT frame;
    win::GetWindowRect(window, &frame);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    for (const auto& [x, y] : {std::pair{w / 2, 1}, std::pair{1, h / 2}, std::pair{w - 2, h / 2}, std::pair{w / 2, h - 2}})
      EXPECT_EQ(ScreenPixel(frame.left + x, frame.top + y), Row32(*record->Image, y)[x] & 0xFFFFFF) << x << "," << y;
  });
}

TEST_F(MenuWindows, OverAWhiteFormTheSkinsFrameAndAShadowSetThePopupApart) {
  ExpectEdgeAndShadowOverWhite("menu_over_white_skin_frame.png");
}

// A skin without a menu border image: the system's raised frame, and the same shadow.
class MenuWindowsFlat : public MenuWindows {
protected:
  MenuWindowsFlat() : MenuWindows(kit::FlatSkin()) {}
};

TEST_F(MenuWindowsFlat, OverAWhiteFormTheSystemsFrameAndAShadowSetThePopupApart) {
  ExpectEdgeAndShadowOverWhite("menu_over_white_system_frame.png");
}

TEST_F(MenuWindows, NestedPopupsCloseOneByOneKeepingTheirAdapters) {
  int asked = 0;
  win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    if (Info.Kind != "Menu") return -1;
    switch (++asked) {
      case 1: {
        // The first level: its sub-menu opens under the mouse.
        const win::RECT r = ItemRect(more);
        session.MoveMouse({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return std::nullopt;
      }
      case 2:
        SaveScreen("menu_nested_open.png");
        EXPECT_EQ(MenuAdapters().size(), 2u);
        QueueKey(win::VK_ESCAPE);  // closes the inner level only
        return std::nullopt;
      case 3:
        // The outer level again: both adapters are kept, the inner one detached.
        EXPECT_TRUE(win::IsWindow(Window));
        EXPECT_EQ(MenuAdapters().size(), 2u);
        if (MenuAdapters().size() == 2u) {
          EXPECT_FALSE(MenuAdapters()[0]->Detached);
          EXPECT_TRUE(MenuAdapters()[1]->Detached);
        }
        EXPECT_EQ(GetWndAdapter(Window), MenuAdapters().front().get());
        return -1;
      default:
        return -1;
    }
  });
  popup->Popup(100, 80);
  win::SetDialogResponder(nullptr);
  EXPECT_EQ(asked, 3);
  // Closing the last level freed them all.
  EXPECT_TRUE(MenuAdapters().empty());
  EXPECT_FALSE(SkinnedMenuMeasured);
}

}  // namespace
}  // namespace skin::testing
