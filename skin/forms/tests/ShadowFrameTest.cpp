// The shadow laid around a form's frame by the extended border in the skin's draw mode 0 (the
// kit's "ExtendedMode0"), on the composed headless screen: the frame shows whole, and the
// shadow margins hold nothing of it.
#include <string>

#include "platform/display/Headless.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

class ShadowFrame : public FormTest {
protected:
  ShadowFrame() : FormTest(kit::ExtendedSkin(0)) {
    manager->SetExtendedBorders(true);
    manager->Effects()->SetAllowGlowing(false);
  }
  // A screen pixel as a colour value (red in the low byte).
  uint32_t ScreenColor(int X, int Y) {
    const win::Surface& screen = session.Display().Screen();
    const uint32_t bgra = screen.pixels[size_t(Y) * size_t(screen.width) + size_t(X)];
    return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
  }
};

TEST_F(ShadowFrame, TheFrameShowsWholeAndTheShadowHoldsNoneOfIt) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable, 200, 150, 400, 300);
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_NE(provider->FExtBorder, nullptr);
  // The window's whole frame, extended border included, lies inside the shadow margins.
  win::RECT border{};
  win::GetWindowRect(provider->FExtBorder->Wnd(), &border);
  const gui::TRect s = provider->GetShadowSizes();
  const win::RECT window{border.left + s.left, border.top + s.top, border.right - s.right, border.bottom - s.bottom};
  win::Surface shot;
  shot.Resize(border.right - border.left, border.bottom - border.top);
  const win::Surface& screen = session.Display().Screen();
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.Row(y)[x] = screen.pixels[size_t(border.top + y) * size_t(screen.width) + size_t(border.left + x)];
  EXPECT_TRUE(display::SavePng(shot, "shadow_frame_mode0.png"));

  const uint32_t frame = uint32_t(kit::ColorValue(skin.FindMask("FORM", "BORDERSMASK")->Strip.Frames[1]));
  const int middle = (window.top + window.bottom) / 2, centre = (window.left + window.right) / 2;
  // The frame's left, right and bottom strips, at their middles, right inside the window.
  for (const auto& [x, y] : {std::pair{window.left + 1, middle}, {window.right - 2, middle}, {centre, window.bottom - 2}})
    EXPECT_EQ(ScreenColor(x, y), frame) << x - window.left << "," << y - window.top;
  // Nothing of the frame's colour in the shadow around it.
  int inShadow = 0;
  for (int y = border.top; y < border.bottom; ++y)
    for (int x = border.left; x < border.right; ++x) {
      const bool outside = x < window.left || x >= window.right || y < window.top || y >= window.bottom;
      inShadow += outside && ScreenColor(x, y) == frame;
    }
  EXPECT_EQ(inShadow, 0);
  delete form;
}

}  // namespace
}  // namespace skin::testing
