// Glow windows on the composed headless screen: size and place around the control, clicks
// passing through, the cut at the parent's edge, and stopping.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/tests/SkinnedControlsFixture.h"

namespace skin::testing {
namespace {

class GlowEffects : public SkinnedControlsTest {
protected:
  GlowEffects() {
    const gui::TModule glow[] = {GlowEffectsModule};
    gui::InitializeModules(glow);
  }
};

TEST_F(GlowEffects, AGlowWindowSurroundsTheControlAndLetsClicksThrough) {
  const gui::TRect control = gui::Bounds(100, 100, 100, 20);
  // The kit's button glow has borders 6: with margin 2 the window reaches 4 beyond the control.
  const int index = StartGlowEffect(control, gui::Rect(0, 0, 100, 20), "BUTTON", manager.get(), form->Handle(), 255,
                                    2, "GLOW");
  ASSERT_GE(index, 0);
  TacGlowEffect* glow = GlowEffectAt(index);
  ASSERT_NE(glow, nullptr);
  const win::HWND wnd = glow->WindowHandle();
  ASSERT_NE(wnd, nullptr);
  win::RECT r{};
  win::GetWindowRect(wnd, &r);
  EXPECT_EQ(r.left, 96);
  EXPECT_EQ(r.top, 96);
  EXPECT_EQ(r.right - r.left, 108);
  EXPECT_EQ(r.bottom - r.top, 28);
  EXPECT_EQ(glow->FGlowWindow->Tag(), -98);
  const win::DWORD ex = win::DWORD(win::GetWindowLongA(wnd, win::GWL_EXSTYLE));
  EXPECT_TRUE(ex & win::WS_EX_LAYERED);
  EXPECT_TRUE(ex & win::WS_EX_TOOLWINDOW);
  EXPECT_TRUE(win::IsWindowVisible(wnd));
  EXPECT_EQ(win::SendMessageA(wnd, win::WM_NCHITTEST, 0, win::MAKELPARAM(97, 97)), win::HTTRANSPARENT);
  // A click on the glow reaches the form below it.
  int glowDowns = 0, formDowns = 0;
  const auto counting = [](gui::TWndMethod Saved, int& Downs) {
    return gui::TWndMethod([Saved, &Downs](gui::TMessage& Message) {
      if (Message.Msg == win::WM_LBUTTONDOWN || Message.Msg == win::WM_NCLBUTTONDOWN) ++Downs;
      Saved(Message);
    });
  };
  glow->FGlowWindow->WindowProc = counting(glow->FGlowWindow->WindowProc, glowDowns);
  const gui::TWndMethod formProc = form->WindowProc;
  form->WindowProc = counting(formProc, formDowns);
  session.Click({97, 97});
  form->WindowProc = formProc;
  EXPECT_EQ(glowDowns, 0);
  EXPECT_EQ(formDowns, 1);
  session.PumpUntilIdle();
  // The composed screen: the glow is a window of its own over the form.
  EXPECT_TRUE(display::SavePng(session.Display().Screen(), "glow_around_control.png"));

  StopGlowEffect(index);
  StopGlowEffect(index);
  StopGlowEffect(-1);
  EXPECT_EQ(GlowEffectAt(index), nullptr);
}

TEST_F(GlowEffects, ACutControlGetsACutGlowAndNoneStartsWithoutLayeredWindows) {
  // The right half of the control is outside its parent.
  const int index = StartGlowEffect(gui::Bounds(100, 100, 100, 20), gui::Rect(0, 0, 50, 20), "BUTTON",
                                    manager.get(), form->Handle(), 255, 2, "GLOW");
  ASSERT_GE(index, 0);
  win::RECT r{};
  win::GetWindowRect(GlowEffectAt(index)->WindowHandle(), &r);
  EXPECT_EQ(r.left, 96);
  // Cut where the control is cut: at its visible right edge.
  EXPECT_EQ(r.right, 150);
  FreeAllGlowEffects();

  // No glow mask of its own: none.
  EXPECT_EQ(StartGlowEffect(gui::Bounds(0, 0, 10, 10), gui::Rect(0, 0, 10, 10), "PANEL", manager.get(),
                            form->Handle(), 255, 2, "GLOW"),
            -1);
  const auto saved = graphics::UpdateLayeredWindowProc;
  graphics::UpdateLayeredWindowProc = nullptr;
  EXPECT_EQ(StartGlowEffect(gui::Bounds(0, 0, 10, 10), gui::Rect(0, 0, 10, 10), "BUTTON", manager.get(),
                            form->Handle(), 255, 2, "GLOW"),
            -1);
  graphics::UpdateLayeredWindowProc = saved;
}

// Margins at the limits of an int (a title button's, or a caller's): the glow would be larger
// than any screen or have no size, so no window shows, and no size overflows.
TEST_F(GlowEffects, MarginsAtTheLimitsShowNoGlow) {
  for (const int margin : {INT32_MIN, INT32_MIN / 2, -40000, 40000, INT32_MAX / 2, INT32_MAX}) {
    SCOPED_TRACE(margin);
    const int index = StartGlowEffect(gui::Bounds(100, 100, 100, 20), gui::Rect(0, 0, 50, 20), "BUTTON",
                                      manager.get(), form->Handle(), 255, margin, "GLOW");
    ASSERT_GE(index, 0);
    EXPECT_EQ(GlowEffectAt(index)->WindowHandle(), nullptr);
    StopGlowEffect(index);
  }
}

TEST_F(GlowEffects, AWideGlowsCornerHolesShowWhatLiesBeneath) {
  session.PumpUntilIdle();
  const win::Surface before = session.Display().Screen();
  const auto beneath = [&](int x, int y) { return before.pixels[size_t(y) * size_t(before.width) + size_t(x)]; };
  // Borders 10 and margin 3: the window reaches 7 beyond the control on every side.
  const int index = StartGlowEffect(gui::Bounds(100, 100, 100, 20), gui::Rect(0, 0, 100, 20), "WIDEGLOW",
                                    manager.get(), form->Handle(), 255, 3, "GLOW");
  ASSERT_GE(index, 0);
  const win::HWND wnd = GlowEffectAt(index)->WindowHandle();
  win::RECT r{};
  win::GetWindowRect(wnd, &r);
  EXPECT_EQ(r.left, 93);
  EXPECT_EQ(r.top, 93);
  EXPECT_EQ(r.right - r.left, 114);
  EXPECT_EQ(r.bottom - r.top, 34);
  EXPECT_EQ(win::SendMessageA(wnd, win::WM_NCHITTEST, 0, win::MAKELPARAM(94, 94)), win::HTTRANSPARENT);
  session.PumpUntilIdle();
  EXPECT_TRUE(display::SavePng(session.Display().Screen(), "glow_wide.png"));
  const win::Surface& after = session.Display().Screen();
  const auto shown = [&](int x, int y) { return after.pixels[size_t(y) * size_t(after.width) + size_t(x)]; };
  // Holes at all four corners (dx + dy < 4 from each corner pixel): what was beneath.
  for (const win::POINT p : {win::POINT{93, 93}, win::POINT{95, 94}, win::POINT{206, 93}, win::POINT{93, 126},
                             win::POINT{206, 126}, win::POINT{204, 125}})
    EXPECT_EQ(shown(p.x, p.y) & 0xFFFFFFu, beneath(p.x, p.y) & 0xFFFFFFu) << p.x << "," << p.y;
  // The glow itself shows beside the holes, the same on every side.
  EXPECT_NE(shown(97, 93) & 0xFFFFFFu, beneath(97, 93) & 0xFFFFFFu);
  EXPECT_EQ(shown(97, 93), shown(202, 126));
  StopGlowEffect(index);
}

}  // namespace
}  // namespace skin::testing
