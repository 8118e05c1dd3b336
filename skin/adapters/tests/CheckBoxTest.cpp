// Check boxes, three-state boxes and radio buttons skinned by their adapter: the check image
// of each check and push state, its place, the caption beside it and owner-drawn buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/SystemRoutines.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/adapters/CheckBoxWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPaint.h"

namespace skin::testing {
namespace {

using namespace win;

class CheckBoxAdapter : public AdapterPixelTest {
protected:
  explicit CheckBoxAdapter(kit::TSkin Skin = kit::FullSkin()) : AdapterPixelTest(std::move(Skin)) {}
  // The adapter is recorded in the fixture's list and the window is settled before the return, so
  // a test can capture the box straight away.
  TacCheckBoxWnd* Box(const char* Text, DWORD Style, const gui::TRect& R) {
    HWND wnd = RawChild("Button", Text, Style, R);
    auto* adapter = TacMainWnd::CreateAdapter<TacCheckBoxWnd>(wnd, nullptr, manager.get(), "");
    adapters.push_back(adapter);
    Settle(wnd);
    return adapter;
  }
  // The section image with the named GLOBALINFO image's frame drawn where the box puts it.
  std::unique_ptr<gui::TBitmap> Expected(TacCheckBoxWnd* Box, const char* Image, int Frame) {
    // The picture starts as the section's background alone, without a caption. Image must name a
    // mask that the skin has, because the index found here picks the entry of Masks that is drawn
    // below.
    auto image = SectionImage(*Box->CommonData, Box->Handle, 0);
    const TsSkinArrays& skin = manager->Skin();
    const int index = MaskIndexOf(&skin, skin.CommonIndexes.GlobalInfoSection, "GLOBALINFO", Image);
    EXPECT_GE(index, 0) << Image;
    const gui::TRect r = Box->GlyphRect(index);
    DrawMaskState(image.get(), {r.left, r.top}, Frame, graphics::MakeCacheInfo(image.get(), 0, 0),
                  skin.Masks[size_t(index)], 1);
    return image;
  }
  // The image's pixels are shown over the box's glyph rectangle.
  ::testing::AssertionResult ShowsImage(TacCheckBoxWnd* Box, const char* Image, int Frame) {
    const TsSkinArrays& skin = manager->Skin();
    const gui::TRect r =
        Box->GlyphRect(MaskIndexOf(&skin, skin.CommonIndexes.GlobalInfoSection, "GLOBALINFO", Image));
    Surface shot = Shot(Box->Handle);
    auto expected = Expected(Box, Image, Frame);
    // Only 13 by 13 pixels from the glyph's top left corner are compared. Expected draws no
    // caption, so a wider area could report the text as a difference.
    const TBox wrong = Differences(shot, expected.get(), gui::Rect(r.left, r.top, r.left + 13, r.top + 13));
    if (wrong.Empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Image << " frame " << Frame << " differs in " << ::testing::PrintToString(wrong);
  }

};

// The position in Images is also the value sent with BM_SETCHECK, so the order matters. A null
// entry marks a check state that the kind does not have, and the test skips it.
struct TKindCase {
  const char* Name;
  DWORD Style;
  const char* Images[3];  // unchecked, checked, third state
};

class CheckImages : public CheckBoxAdapter, public ::testing::WithParamInterface<TKindCase> {};

TEST_P(CheckImages, EachCheckStateShowsItsImageAndAPressShowsThePushedFrame) {
  const TKindCase& c = GetParam();
  TacCheckBoxWnd* box = Box("Option", c.Style, gui::Bounds(20, 20, 120, 24));
  // The mouse is parked outside the box, which covers 20 to 140 across and 20 to 44 down in the
  // host. Over the box, the image would be in its hot frame 1 and not in frame 0.
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  EXPECT_TRUE(ShowsImage(box, c.Images[0], 0));
  for (int state : {1, 2}) {
    if (!c.Images[state]) continue;
    SendMessageA(box->Handle, BM_SETCHECK, WPARAM(state), 0);
    EXPECT_EQ(box->CheckState(), state);
    EXPECT_TRUE(ShowsImage(box, c.Images[state], 0));
  }
  // The box must be unchecked again before the press: the pushed frame is looked for in the
  // unchecked image, and one click then takes each of the three auto styles to checked.
  SendMessageA(box->Handle, BM_SETCHECK, 0, 0);
  // Pressed: the pushed frame of the unchecked image; released: checked, hot under the mouse.
  session.MoveMouse(ScreenOf(box->Handle, 6, 12));
  // The button stays down until Release, so the capture in between sees the pushed frame 2. The
  // mouse has not moved when it is released, which is why frame 1 is expected after that.
  session.Press();
  EXPECT_TRUE(ShowsImage(box, c.Images[0], 2));
  session.Release();
  EXPECT_TRUE(ShowsImage(box, c.Images[1], 1));
  SaveHost(std::string("adapter_checkbox_") + c.Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckImages,
                         ::testing::Values(TKindCase{"Box", BS_AUTOCHECKBOX, {"BOXUNCHECKED", "BOXCHECKED", nullptr}},
                                           TKindCase{"ThreeState", BS_AUTO3STATE,
                                                     {"BOXUNCHECKED", "BOXCHECKED", "BOXGRAYED"}},
                                           TKindCase{"Radio", BS_AUTORADIOBUTTON,
                                                     {"RADIOUNCHECKED", "RADIOCHECKED", nullptr}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CheckBoxAdapter, LeftTextPutsTheImageAtTheRightEdgeAndTheCaptionAtTheLeft) {
  TacCheckBoxWnd* box = Box("Left", BS_AUTOCHECKBOX | BS_LEFTTEXT, gui::Bounds(20, 20, 120, 24));
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  const TsSkinArrays& skin = manager->Skin();
  const int index = MaskIndexOf(&skin, skin.CommonIndexes.GlobalInfoSection, "GLOBALINFO", "BOXUNCHECKED");
  const gui::TRect r = box->GlyphRect(index);
  // The box is 120 pixels wide, so the glyph must end exactly at its right edge.
  EXPECT_EQ(r.right, 120);
  EXPECT_TRUE(ShowsImage(box, "BOXUNCHECKED", 0));
  Surface shot = Shot(box->Handle);
  // The section image has no caption, so whatever differs from it left of the glyph is the
  // caption. The area stops at r.left to keep the check image itself out.
  const TBox caption = Differences(shot, SectionImage(*box->CommonData, box->Handle, 0).get(),
                                   gui::Rect(0, 0, r.left, 24));
  ASSERT_FALSE(caption.Empty());
  EXPECT_LE(caption.left, 4);
}

TEST_F(CheckBoxAdapter, AnOwnerDrawnButtonGetsOnlyItsBackground) {
  TacCheckBoxWnd* box = Box("Owner", BS_OWNERDRAW, gui::Bounds(20, 20, 80, 24));
  EXPECT_TRUE(box->OwnerDraw);
  // The erase and the paint are forced to happen now, so the capture holds what the adapter drew
  // and not pixels from an earlier state.
  RedrawWindow(box->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Surface shot = Shot(box->Handle);
  int background = 0;
  // The samples are taken at 8 rows (0, 3 ... 21) and 12 columns (0, 7 ... 77), 96 in all. The box
  // lies at (20, 20) in the host, so 20 is added to both coordinates to find the matching
  // background pixel.
  for (int y = 0; y < 24; y += 3)
    for (int x = 0; x < 80; x += 7) background += At(shot, x, y) == host->BackgroundAt(20 + x, 20 + y);
  EXPECT_EQ(background, 8 * 12);
}

// The flat kit skin has no check images; it is given a plain "CHECKBOX" section.
kit::TSkin FlatSkinWithCheckBoxSection() {
  kit::TSkin skin = kit::FlatSkin();
  skin.Section("CHECKBOX").Set("COLOR", kit::ColorValue({0xE8, 0xE8, 0xE8}));
  return skin;
}

class CheckBoxWithoutImages : public CheckBoxAdapter {
protected:
  CheckBoxWithoutImages() : CheckBoxAdapter(FlatSkinWithCheckBoxSection()) {}
};

TEST_F(CheckBoxWithoutImages, TheCaptionIsLaidOutAsIfTheImageWereSixteenPixels) {
  TacCheckBoxWnd* box = Box("Plain", BS_AUTOCHECKBOX, gui::Bounds(20, 20, 120, 24));
  // An index of -1 means that no mask was found, which sends the layout to the default glyph
  // rectangle.
  EXPECT_EQ(box->GlyphMaskIndex(1), -1);
  const gui::TRect r = box->DefaultGlyphRect();
  EXPECT_EQ(r.right - r.left, 16);
  // The caption starts at cx - (cx - 16 - 2) + 2 = 20; left of it only the section's colour.
  Surface shot = Shot(box->Handle);
  // Columns are searched from the left, and each pixel is compared with column 0 of its own row,
  // so a background that changes from row to row does not count as ink. If nothing is drawn, the
  // value stays -1 and the lower bound below fails.
  int firstInk = -1;
  for (int x = 0; x < 120 && firstInk < 0; ++x)
    for (int y = 0; y < 24; ++y)
      if (At(shot, x, y) != At(shot, 0, y)) {
        firstInk = x;
        break;
      }
  EXPECT_GE(firstInk, 20);
  // Two pixels of slack are allowed, since a letter's ink need not begin exactly where its cell
  // does.
  EXPECT_LE(firstInk, 22);
}

}  // namespace
}  // namespace skin::testing
