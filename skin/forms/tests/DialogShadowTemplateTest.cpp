// A dialog with extended borders under skins that leave its extended frame to the shadow
// template (the kit's Flat and Textures, their FORM section copied as DIALOG), on the composed
// headless screen: the template's inner part, wider than the dialog's own frame, covers neither
// the client area, which the dialog copies from its image, nor the title's ends right above it.
#include <ostream>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/tests/DialogFixture.h"

namespace skin::testing {
namespace {

// The skin with a DIALOG section that is its FORM section, masks included.
kit::TSkin WithFormAsDialog(kit::TSkin Skin) {
  kit::TSection dialog = *Skin.FindSection("FORM");
  dialog.Name = "DIALOG";
  Skin.Sections.push_back(dialog);
  const std::vector<kit::TMaskArt> masks = Skin.Masks;
  for (kit::TMaskArt art : masks)
    if (art.Section == "FORM") {
      art.Section = "DIALOG";
      Skin.Masks.push_back(art);
    }
  return Skin;
}

struct TCase {
  const char* Name;
  bool Textures;
  win::DWORD Style;
};
void PrintTo(const TCase& Case, std::ostream* Out) { *Out << Case.Name; }

// A modal frame (the system's dialog frame) and a sizeable one (its thick frame) differ in
// width: each must meet the template's inner part where the client area begins.
constexpr TCase kCases[] = {
    {"FlatModal", false, kCaptioned | win::DS_MODALFRAME},
    {"FlatSizeable", false, kCaptioned | win::WS_THICKFRAME},
    {"TexturesModal", true, kCaptioned | win::DS_MODALFRAME},
    {"TexturesSizeable", true, kCaptioned | win::WS_THICKFRAME | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX},
};

class DialogShadowTemplate : public DialogTest, public ::testing::WithParamInterface<TCase> {
protected:
  DialogShadowTemplate()
      : DialogTest(WithFormAsDialog(GetParam().Textures ? kit::TexturesSkin() : kit::FlatSkin())) {
    manager->SetExtendedBorders(true);
    manager->Effects()->SetAllowGlowing(false);
  }
  // On the screen: no black pixel in the client area, and the title's lowest rows, from below
  // the caption buttons, show none of the template's inner part (the frame's colour beside the
  // client area) at their ends.
  void ExpectImageKept(TacDialogWnd* D, const std::string& Shot) {
    ASSERT_NE(manager->ActiveShadowTemplate(), nullptr);
    const win::HWND wnd = D->Handle;
    win::RECT f{}, b{}, c{};
    win::GetWindowRect(wnd, &f);
    win::GetWindowRect(D->FExtBorder->Wnd(), &b);
    win::GetClientRect(wnd, &c);
    win::POINT origin{0, 0};
    win::ClientToScreen(wnd, &origin);
    c = {origin.x, origin.y, origin.x + c.right, origin.y + c.bottom};
    EXPECT_TRUE(display::SavePng(ScreenPart(b), std::string("dialog_shadow_template_") + GetParam().Name + "_" +
                                                     Shot + ".png"));
    ASSERT_GT(c.right - c.left, 8);
    ASSERT_GT(c.bottom - c.top, 8);

    int black = 0;
    for (int y = c.top; y < c.bottom; ++y)
      for (int x = c.left; x < c.right; ++x) black += ScreenAt(x, y) == 0;
    EXPECT_EQ(black, 0) << "in the client area";

    ExpectTitleEndsWithoutFrame(c, b.top + D->FCloseButton.Rect.bottom, {f.right - 2, (c.top + c.bottom) / 2});
  }
};

TEST_P(DialogShadowTemplate, TheClientAreaAndTheTitleEndsKeepTheDialogImage) {
  TacDialogWnd* d = ShownDialog(GetParam().Style);
  ASSERT_NE(d->FExtBorder, nullptr);
  ExpectImageKept(d, "shown");
}

// The image made again for a new size, with the inactive template.
TEST_P(DialogShadowTemplate, ResizedAndInactiveTheDialogStillKeepsItsImage) {
  TacDialogWnd* d = ShownDialog(GetParam().Style);
  ASSERT_NE(d->FExtBorder, nullptr);
  win::SetWindowPos(d->Handle, nullptr, 0, 0, 420, 150, win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  session.PumpUntilIdle();
  ShownDialog(GetParam().Style, 0, nullptr, {700, 600, 700 + 300, 600 + 200});
  ASSERT_FALSE(d->FActive);
  ExpectImageKept(d, "resized_inactive");
}

INSTANTIATE_TEST_SUITE_P(Skins, DialogShadowTemplate, ::testing::ValuesIn(kCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace skin::testing
