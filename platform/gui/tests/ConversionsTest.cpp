/*
 * Tests the conversions between numbers and text in both directions. The integer and float readers
 * come in three forms that share one syntax: one raises EConvertError naming the text, one returns
 * false, one returns a given default. The tables run good and bad texts through these forms to
 * hold them to the same rules. The decimal separator comes from the global FormatSettings, which
 * affects reading and writing alike.
 */
#include "platform/gui/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/tests/ExpectRaises.h"

namespace gui {
namespace {

TEST(IntToStr, CoversBothWidths) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  // The lowest values have no positive counterpart in their own type, so negating first and then
  // writing digits would fail here.
  EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
  EXPECT_EQ(IntToStr(LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(IntToStr(LLONG_MAX), "9223372036854775807");
}

// The digit count is a minimum: shorter numbers are padded with zeros, longer ones keep all their
// digits. A negative number shows the bits of its own type, so -1 gives 8 digits as a 32-bit value
// and -2 gives 16 as a 64-bit one.
TEST(IntToHex, PadsAndShowsTwosComplementAtTheTypesWidth) {
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  EXPECT_EQ(IntToHex(0, 0), "0");
  EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t(-2), 1), "FFFFFFFFFFFFFFFE");
  EXPECT_EQ(IntToHex(uint32_t(0xFFFFFFFF), 10), "00FFFFFFFF");
}

// Hexadecimal text is taken as a 32-bit pattern, so $FFFFFFFF reads as -1, while decimal text has
// to lie within the signed range. Leading blanks are skipped, and leading zeros do not mean octal.
TEST(StrToInt, ReadsDecimalAndHexWithSign) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"0", 0},          {"123", 123},           {"-123", -123},        {"+7", 7},
      {"  42", 42},      {"007", 7},             {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      {"$FF", 255},      {"$ff", 255},           {"0x1F", 31},          {"0X1f", 31},
      {"x10", 16},       {"-$10", -16},          {"$7FFFFFFF", INT_MAX}, {"$FFFFFFFF", -1},
      {"$80000000", INT_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    int32_t v = 0;
    EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value);
  }
}

// Blanks are allowed in front but not behind, and a tab does not count as one. $100000000 needs 33
// bits and is refused.
TEST(StrToInt, RaisesConvertErrorNamingTheText) {
  for (const char* text : {"", " ", "-", "$", "0x", "12 ", "1 2", "12a", "abc", "1.0", "2147483648",
                           "-2147483649", "$100000000", "99999999999999999999", "--1", "+-1", "\t1"}) {
    testing::ExpectRaises<EConvertError>([&] { StrToInt(text); },
                                         std::string("'") + text + "' is not a valid integer value");
    int32_t v = 77;
    EXPECT_FALSE(TryStrToInt(text, v)) << text;
    EXPECT_EQ(v, 77) << "a failed Try must leave the value alone";
    EXPECT_EQ(StrToIntDef(text, -5), -5) << text;
  }
}

TEST(StrToInt64, CoversTheFullRange) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), LLONG_MAX);
  // Sixteen hexadecimal digits fill the 64 bits and give -1; the seventeenth, tested below, is too
  // many.
  EXPECT_EQ(StrToInt64("-9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
  EXPECT_EQ(StrToInt64Def("x", 9), 9);
  int64_t v = 0;
  EXPECT_TRUE(TryStrToInt64(" -12", v));
  EXPECT_EQ(v, -12);
}

// Fifteen digits hide the rounding error of 0.1 + 0.2. A whole number of 15 digits is still
// written out, while 1e15, which needs 16, changes to the exponent form.
TEST(FloatToStr, UsesGeneralFormatWith15Digits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},         {1.0, "1"},          {-2.5, "-2.5"},          {0.1, "0.1"},
      {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},     {1e20, "1E20"},      {1.5e-10, "1.5E-10"},    {0.0001, "0.0001"},
      {1e-7, "1E-7"},     {-1234.5678, "-1234.5678"},
      {std::numeric_limits<double>::infinity(), "INF"}, {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

// Blanks are allowed on both sides here, unlike for integers. A value too small for a double, such
// as 1e-400, reads as 0.
TEST(StrToFloat, ReadsTheLibrarysSyntax) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0", 0},         {"1.5", 1.5},     {"-1.5", -1.5},   {"+2", 2},        {" 3.25 ", 3.25},
      {"1e3", 1000},    {"1E+3", 1000},   {"2.5e-2", 0.025}, {".5", 0.5},     {"5.", 5},
      {"1e-400", 0},    {"-0", 0},        {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
    double v = -1;
    EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
  }
}

// A number too large is an error, though one too small is not. The names of infinity and
// not-a-number are refused, so those two values cannot be read back from what FloatToStr writes.
TEST(StrToFloat, RaisesConvertErrorOnBadText) {
  for (const char* text : {"", " ", ".", "-", "e5", "1e", "1e+", "1.2.3", "1,5", "abc", "1x", "1e999",
                           "nan", "inf", "0x10"}) {
    testing::ExpectRaises<EConvertError>([&] { StrToFloat(text); },
                                         std::string("'") + text + "' is not a valid floating point value");
    EXPECT_EQ(StrToFloatDef(text, 0), 0) << text;
  }
}

TEST(StrToFloat, FollowsTheDecimalSeparatorSetting) {
  const char saved = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
  EXPECT_EQ(FloatToStr(2.25), "2,25");
  // The setting is global, so the old separator is put back for the tests that follow.
  FormatSettings.DecimalSeparator = saved;
}

}  // namespace
}  // namespace gui
