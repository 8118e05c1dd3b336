// The extended frame laid around a form and a dialog by the extended border in the skin's draw
// mode 0 ("ExtendedMode0", and "Full", whose border image lies in its master bitmap), on the
// composed headless screen: the border image's inner part is the window's frame all around,
// corners included, nothing but the border image shows around the window, and caption buttons
// placed from the title's top do not stand above the window.
#include <set>
#include <string>

#include "platform/display/Headless.h"
#include "platform/win/user/Styles.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/tests/DialogFixture.h"

namespace skin::testing {
namespace {

class ShadowFrame : public DialogTest, public ::testing::WithParamInterface<bool> {
protected:
  ShadowFrame() : DialogTest(GetParam() ? kit::ExtendedSkin(0) : kit::FullSkin()) {
    manager->SetExtendedBorders(true);
    manager->Effects()->SetAllowGlowing(false);
  }
  // A screen pixel as a colour value (red in the low byte).
  uint32_t At(int X, int Y) {
    const win::Surface& screen = session.Display().Screen();
    const uint32_t bgra = screen.pixels[size_t(Y) * size_t(screen.width) + size_t(X)];
    return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
  }
  // The border window Border around Window (its shadow margins Shadow) as the screen shows it.
  void ExpectWholeFrame(win::HWND Border, win::HWND Window, const gui::TRect& Shadow, const std::string& Name) {
    SCOPED_TRACE(Name);
    win::RECT b{}, w{};
    win::GetWindowRect(Border, &b);
    win::GetWindowRect(Window, &w);
    win::Surface shot;
    shot.Resize(b.right - b.left, b.bottom - b.top);
    const win::Surface& screen = session.Display().Screen();
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        shot.Row(y)[x] = screen.pixels[size_t(b.top + y) * size_t(screen.width) + size_t(b.left + x)];
    EXPECT_TRUE(display::SavePng(shot, "shadow_frame_" + skin.Name + "_" + Name + ".png"));
    // The window's frame (between its rectangle and its client area) shows the border image:
    // its colour in the middle of the left strip, and the same in the other strips and at the
    // four corners.
    win::RECT c{};
    win::GetClientRect(Window, &c);
    win::POINT origin{0, 0};
    win::ClientToScreen(Window, &origin);
    c = {origin.x, origin.y, origin.x + c.right, origin.y + c.bottom};
    const int left = w.left + (c.left - w.left) / 2, right = w.right - 1 - (w.right - c.right) / 2;
    const int bottom = w.bottom - 1 - (w.bottom - c.bottom) / 2, top = w.top + (c.left - w.left) / 2;
    const uint32_t frame = At(left, (w.top + w.bottom) / 2);
    const kit::TMaskArt* art = skin.FindMask("GLOBALINFO", "EXBORDER");
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(frame == uint32_t(kit::ColorValue(art->Strip.Frames.front())) ||
                frame == uint32_t(kit::ColorValue(art->Strip.Frames.back())))
        << "the window " << w.left - b.left << "," << w.top - b.top << " in its border window, shadow "
        << Shadow.left << "," << Shadow.top;
    for (const auto& [x, y] : {std::pair{right, (w.top + w.bottom) / 2}, {(w.left + w.right) / 2, bottom},
                               {left, top}, {right, top}, {left, bottom}, {right, bottom}})
      EXPECT_EQ(At(x, y), frame) << x - w.left << "," << y - w.top;
    // Caption buttons placed from the title's top (BIVALIGN) stand below the window's top
    // edge, not on the shadow above it.
    std::set<uint32_t> buttons;
    for (const kit::TMaskArt& m : skin.Masks)
      if (m.Section == "GLOBALINFO" && (m.Key.starts_with("BICON") || m.Key.starts_with("SICON") || m.Key == "BICLOSEALONE"))
        for (const auto& f : m.Strip.Frames) buttons.insert(uint32_t(kit::ColorValue(f)));
    int above = 0;
    for (int y = b.top; y < w.top; ++y)
      for (int x = b.left; x < b.right; ++x) above += buttons.contains(At(x, y));
    if (manager->Skin().Data.TitleButtonVAlign == 1) {
      EXPECT_EQ(above, 0);
    }
    // Beside and below the window only the border image and, through its holes, the screen
    // behind: no piece of the window's own frame.
    const uint32_t behind = At(b.left - 1, b.top - 1);
    int other = 0;
    for (int y = w.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) {
        const bool outside = x < w.left || x >= w.right || y >= w.bottom;
        const uint32_t pixel = At(x, y);
        other += outside && pixel != frame && pixel != behind;
      }
    EXPECT_EQ(other, 0);
  }
};

TEST_P(ShadowFrame, TheFormsAndTheDialogsFrameIsTheBorderImageAllAround) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable, 200, 150, 400, 300);
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_NE(provider->FExtBorder, nullptr);
  ExpectWholeFrame(provider->FExtBorder->Wnd(), form->Handle(), provider->GetShadowSizes(), "form");
  delete form;

  TacDialogWnd* dialog = ShownDialog(win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME, 0,
                                     nullptr, {300, 200, 300 + 360, 200 + 260});
  ASSERT_NE(dialog->FExtBorder, nullptr);
  gui::TRect shadow;
  dialog->GetShadowSizes(shadow);
  ExpectWholeFrame(dialog->FExtBorder->Wnd(), dialog->Handle, shadow, "dialog");
}

INSTANTIATE_TEST_SUITE_P(DrawModeZero, ShadowFrame, ::testing::Bool(),
                         [](const auto& Info) { return std::string(Info.param ? "ExtendedMode0" : "Full"); });

}  // namespace
}  // namespace skin::testing
