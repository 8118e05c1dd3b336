/*
 * Pins down the text that Format makes from a format string and typed arguments, and the
 * exceptions for calls it can't carry out. A table covers the good cases; the failures also check
 * the wording of the message. Assert is tested last, with the unit name and line it reports.
 */
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Format.h"

#include <gtest/gtest.h>

#include <climits>

namespace gui {
namespace {

struct FormatCase {
  const char* format;
  std::initializer_list<TVarRec> args;
  const char* expected;
};

TEST(Format, FollowsTheClassLibraryRules) {
  // An index also moves the position for what follows: in "%1:s %0:s %s" the last %s comes after
  // argument 0 and so takes argument 1, giving "b a b". For %e the precision counts all digits, so
  // "%.3e" gives "-1.20E-004".
  const FormatCase cases[] = {
      {"%.2x", {255}, "FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%.8x", {0xABC}, "00000ABC"},
      {"%d", {-42}, "-42"},
      {"%.4d", {-42}, "-0042"},
      {"%5d|%-5d|", {7, 7}, "    7|7    |"},
      {"%*d", {4, 3}, "   3"},
      {"%u", {-1}, "4294967295"},
      {"%d", {int64_t(LLONG_MIN)}, "-9223372036854775808"},
      {"%s and %s", {"a", "b"}, "a and b"},
      {"%.2s", {"abcdef"}, "ab"},
      {"%s", {'c'}, "c"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"100%%", {}, "100%"},
      {"%.0n", {1234567.0}, "1,234,567"},
      {"%n", {-1234.5}, "-1,234.50"},
      {"%.0n", {999.0}, "999"},
      {"%f", {3.14159}, "3.14"},
      {"%.3f", {2.0}, "2.000"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-0.00012}, "-1.20E-004"},
      {"%g", {0.5}, "0.5"},
      {"%g", {1e20}, "1E20"},
      {"%g", {100.0}, "100"},
      {"%g", {1e-7}, "1E-7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(Format, RaisesOnMismatchOrMissingArgument) {
  EXPECT_EQ(Format("%s", {std::string("temporary")}), "temporary");
  EXPECT_THROW(Format("%d", {"text"}), EConvertError);
  EXPECT_THROW(Format("%s", {12}), EConvertError);
  // Integers and floating-point values are not converted into each other: 12 fails for %f just as
  // 1.5 fails for %d.
  EXPECT_THROW(Format("%f", {12}), EConvertError);
  EXPECT_THROW(Format("%d", {1.5}), EConvertError);
  EXPECT_THROW(Format("%d", {true}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
  EXPECT_THROW(Format("%", {1}), EConvertError);
  try {
    Format("%d %d", {1});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "No argument for format '%d %d'");
  }
  try {
    Format("%d", {"x"});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
  }
}

TEST(Assert, RaisesNamingUnitAndLine) {
  try {
    Assert(false);
    FAIL();
  } catch (const EAssertionFailed& e) {
    // The 3 is the distance from this line up to the Assert call; adding or removing a line
    // between them breaks the test.
    EXPECT_EQ(e.Message(), "Assertion failure (FormatTest, line " + std::to_string(__LINE__ - 3) + ")");
  }
  EXPECT_NO_THROW(Assert(true, "never"));
}

}  // namespace
}  // namespace gui
