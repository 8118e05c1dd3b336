#include <gtest/gtest.h>

#include "platform/gui/Colors.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {
namespace {

TEST(Colors, SystemColoursResolveInBothSpellings) {
  EXPECT_EQ(clBtnFace, TColor(0xFF00000F));
  EXPECT_EQ(ColorToRGB(clBtnFace), win::GetSysColor(win::COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(TColor(0x8000000F)), win::GetSysColor(win::COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clWindowText), win::GetSysColor(win::COLOR_WINDOWTEXT));
}

TEST(Colors, PlainColoursAndMarkersStayAsTheyAre) {
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
  EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu);
  EXPECT_EQ(ColorToRGB(clDefault), 0x20000000u);
}

}  // namespace
}  // namespace gui
