/*
 * Checks how colour values resolve to RGB and how they are written as text and read back. A value
 * may be a plain colour, a reference to a system colour or one of the markers clNone and
 * clDefault. Writing prefers a name and falls back to a hexadecimal number; reading takes both,
 * and decimal numbers too.
 */
#include <gtest/gtest.h>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {
namespace {

TEST(Colors, SystemColoursResolveInBothSpellings) {
  // The low byte is the system colour's index, COLOR_BTNFACE being 15 or 0x0F; a high byte of 0xFF
  // or 0x80 marks it as a system colour.
  EXPECT_EQ(clBtnFace, TColor(0xFF00000F));
  EXPECT_EQ(ColorToRGB(clBtnFace), win::GetSysColor(win::COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(TColor(0x8000000F)), win::GetSysColor(win::COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clWindowText), win::GetSysColor(win::COLOR_WINDOWTEXT));
}

TEST(Colors, PlainColoursAndMarkersStayAsTheyAre) {
  // Red is in the lowest byte and blue in the third, so clRed is 0x0000FF.
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
  EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu);
  EXPECT_EQ(ColorToRGB(clDefault), 0x20000000u);
}

TEST(Colors, NamesAndValuesConvertBothWays) {
  const struct {
    const char* name;
    TColor value;
  } names[] = {{"clBtnFace", clBtnFace}, {"clWhite", 0xFFFFFF},    {"clWindow", clWindow},
               {"clBlue", 0xFF0000},     {"clNone", clNone},       {"clDefault", clDefault},
               {"clWindowText", clWindowText}, {"clHotLight", clHotLight}, {"clMenuBar", clMenuBar},
               {"cl3DDkShadow", cl3DDkShadow}, {"clMoneyGreen", 0xC0DCC0}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    std::string ident;
    EXPECT_TRUE(ColorToIdent(n.value, ident));
    EXPECT_EQ(ident, n.name);
    int32_t value = 0;
    EXPECT_TRUE(IdentToColor(n.name, value));
    EXPECT_EQ(value, n.value);
    EXPECT_EQ(ColorToString(n.value), n.name);
    EXPECT_EQ(StringToColor(n.name), n.value);
  }
  // Aliases read, the first name is written; letter case does not matter.
  int32_t value = 0;
  EXPECT_TRUE(IdentToColor("CLLTGRAY", value));
  EXPECT_EQ(ColorToString(value), "clSilver");
  std::string ident;
  EXPECT_FALSE(ColorToIdent(0x123456, ident));
  EXPECT_FALSE(IdentToColor("clTransparentish", value));
}

TEST(Colors, ColoursWithoutANameAreHexNumbers) {
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  // Index 25 is 0x19 and has no name, so the system colour mark stays visible in the number.
  EXPECT_EQ(ColorToString(SystemColor(25)), "$FF000019");
  // Numbers use the same byte order: $FF0000 is blue, and 255 fills the low byte, which is red.
  EXPECT_EQ(StringToColor("$FF0000"), clBlue);
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_EQ(StringToColor("$8000000F"), TColor(0x8000000F));
  // Without the "cl" prefix it is no known name, so it is tried as a number and fails there.
  testing::ExpectRaises<EConvertError>([] { StringToColor("Blue"); }, "'Blue' is not a valid integer value");
}

}  // namespace
}  // namespace gui
