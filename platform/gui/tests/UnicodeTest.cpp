/*
 * Checks conversion between UTF-8 and UTF-16 on valid and broken input, then case mapping one code
 * point at a time. Ill-formed parts must turn into U+FFFD while their valid neighbours survive.
 * The case test encodes mapped characters with AppendUtf8 to compare byte lengths.
 */
#include "platform/gui/rtl/UnicodeStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace gui {
namespace {

TEST(Unicode, RoundTripsEveryPlane) {
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z";  // a é € 😀 z
  const std::u16string wide = Utf8ToWide(text);
  // U+1F600 is four bytes in UTF-8 but the pair D83D DE00 in UTF-16, so six units are expected.
  EXPECT_EQ(wide, std::u16string(u"a\u00e9\u20ac\U0001F600z"));
  EXPECT_EQ(WideToUtf8(wide), text);
  EXPECT_EQ(Utf8ToWide(""), u"");
  EXPECT_EQ(WideToUtf8(u""), "");
}

TEST(Unicode, IllFormedUtf8BecomesReplacementCharacters) {
  const struct {
    std::string text;
    std::u16string wide;
  } cases[] = {
      {"\x80", u"\uFFFD"},                         // stray continuation byte
      {"\xc3", u"\uFFFD"},                         // truncated at the end
      {"\xc3(", u"\uFFFD("},                       // missing continuation keeps the next byte
      {"\xc0\xaf", u"\uFFFD\uFFFD"},               // overlong '/'
      {"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},     // overlong three-byte form
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},     // encoded surrogate
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xe2\x82", u"\uFFFD"},                     // truncated three-byte form: one replacement
      {"\xff\xfe", u"\uFFFD\uFFFD"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.text), c.wide);
}

TEST(Unicode, LoneSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
  EXPECT_EQ(WideToUtf8(std::u16string{char16_t(0xDC00), u'a'}), "\xef\xbf\xbd" "a");
  // The x keeps the two halves from pairing, so each becomes its own U+FFFD.
  EXPECT_EQ(WideToUtf8(std::u16string{char16_t(0xD83D), u'x', char16_t(0xDE00)}), "\xef\xbf\xbdx\xef\xbf\xbd");
}

TEST(Unicode, CaseMappingKeepsUtf8Lengths) {
  // Below 0x800 UTF-8 takes one or two bytes; mapping U+023A to U+2C65 would need three and fail
  // here.
  for (char32_t c = 0; c < 0x800; ++c) {
    std::string original, lower, upper;
    AppendUtf8(original, c);
    AppendUtf8(lower, ToLowerChar(c));
    AppendUtf8(upper, ToUpperChar(c));
    EXPECT_EQ(lower.size(), original.size()) << std::hex << uint32_t(c);
    EXPECT_EQ(upper.size(), original.size()) << std::hex << uint32_t(c);
    // Checked from capitals only: both small sigmas share one capital, so the reverse cannot hold.
    if (IsUpperChar(c)) {
      EXPECT_EQ(ToUpperChar(ToLowerChar(c)), c) << std::hex << uint32_t(c);
    }
  }
}

}  // namespace
}  // namespace gui
