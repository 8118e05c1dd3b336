// A form maximised under extended borders grows by the skin's title values only within the
// bound every other use keeps them to, however large the skin writes them.
#include <gtest/gtest.h>

#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Window.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

// The name matters as much as the values: the fixture writes the skin to a folder of that name and
// loads it by the same name.
kit::TSkin TitleValues(const char* Name, int TitleHeight, int MaxHeight, int CenterOffset) {
  kit::TSkin skin = kit::ExtendedSkin();
  skin.Name = Name;
  skin.Section("GLOBALINFO").Set("TITLEHEIGHT", TitleHeight).Set("MAXHEIGHT", MaxHeight).Set("CENTEROFFSET",
                                                                                                CenterOffset);
  return skin;
}

struct TCase {
  const char* Name;
  int TitleHeight, MaxHeight, CenterOffset;
};

class FormMaximise : public FormTest, public ::testing::WithParamInterface<TCase> {
protected:
  // GetParam() is already valid here, so the case's values are in the skin before the base
  // constructor writes and loads it. Extended borders need the manager that constructor creates,
  // and are on before the test makes its form.
  FormMaximise()
      : FormTest(TitleValues(GetParam().Name, GetParam().TitleHeight, GetParam().MaxHeight, GetParam().CenterOffset)) {
    manager->SetExtendedBorders(true);
  }
};

TEST_P(FormMaximise, GrowsWithinTheExtendedFrameBound) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  win::ShowWindow(form->Handle(), win::SW_MAXIMIZE);
  session.PumpUntilIdle();
  // A form left at its restored 240 pixels could meet the upper height limit without having been
  // maximised.
  ASSERT_TRUE(win::IsZoomed(form->Handle()));
  gui::TRect area{};
  FormWorkArea(form, area);
  win::RECT r{};
  win::GetWindowRect(form->Handle(), &r);
  const int frame = win::GetSystemMetrics(win::SM_CXFRAME);
  // Height may exceed the work area by a frame above and below plus kMostExtendedFrame.
  EXPECT_LE(r.bottom - r.top, gui::RectHeight(area) + 2 * frame + kMostExtendedFrame);
  // Catches a window collapsed by negative values, as in the -32768 case.
  EXPECT_GE(r.bottom - r.top, gui::RectHeight(area) / 2);
  // Width is exact, as title values may change only the height: with a frame of 4, the work area
  // plus 8.
  EXPECT_EQ(r.right - r.left, gui::RectWidth(area) + 2 * frame);
}

// The extremes are the ends of the signed 16-bit range. Each name also becomes a test name suffix,
// so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Form, FormMaximise,
                         ::testing::Values(TCase{"Plain", 30, 20, 4}, TCase{"LargestTitle", 32767, 1, 0},
                                           TCase{"LargestOffset", 40, 1, 32767},
                                           TCase{"SmallestValues", -32768, 32767, -32768}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace skin::testing
