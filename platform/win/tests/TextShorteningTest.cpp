// Shortening text with "...": the edges of the width and cuts between whole characters.
#include <gtest/gtest.h>

#include "platform/win/gdi/TextShortening.h"

using namespace win;

namespace {

// Ten pixels a character; each half of a surrogate pair weighs five, so a cut between the
// halves would fit where the whole pair does not.
int TenPerCharacter(std::u16string_view Text) {
  int width = 0;
  for (char16_t c : Text) width += c >= 0xD800 && c <= 0xDFFF ? 5 : 10;
  return width;
}

struct Case {
  const char* what;
  std::u16string text;
  int width;
  std::u16string shortened;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class Shortening : public ::testing::TestWithParam<Case> {};

TEST_P(Shortening, KeepsWholeCharactersBeforeTheEllipsis) {
  const Case& c = GetParam();
  EXPECT_EQ(ShortenWithEllipsis(c.text, c.width, TenPerCharacter), c.shortened);
}

// "..." is 30 pixels wide here.
INSTANTIATE_TEST_SUITE_P(
    Texts, Shortening,
    ::testing::Values(Case{"empty", u"", 0, u""}, Case{"fits exactly", u"abcd", 40, u"abcd"},
                      Case{"one character that fits", u"a", 10, u"a"},
                      Case{"one character too wide", u"a", 9, u"..."},
                      Case{"room for the ellipsis only", u"abcdef", 35, u"..."},
                      Case{"narrower than the ellipsis", u"abcdef", 5, u"..."},
                      Case{"a start and the ellipsis", u"abcdef", 59, u"ab..."},
                      Case{"cut inside a surrogate pair", u"ab\U0001F600cdef", 55, u"ab..."},
                      Case{"a pair kept whole", u"ab\U0001F600cdef", 60, u"ab\U0001F600..."}));

TEST(TextShortening, EllipsisWidthGivenIsUsedInsteadOfMeasured) {
  EXPECT_EQ(ShortenWithEllipsis(u"abcdef", 40, TenPerCharacter, 20), u"ab...");
}

TEST(TextShortening, Utf8StartsEndBetweenSequences) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC" "b";  // a, e acute, euro sign, b
  struct Probe {
    size_t maxBytes;
    size_t kept;
  } probes[] = {{7, 7}, {6, 6}, {5, 3}, {4, 3}, {2, 1}, {0, 0}};
  for (const Probe& p : probes)
    EXPECT_EQ(FittingStartLength(text, p.maxBytes, [](size_t) { return true; }), p.kept) << p.maxBytes;
  // Nothing fits: the empty start, without asking about it.
  EXPECT_EQ(FittingStartLength(text, 7, [](size_t length) { return length == 0 ? throw 0 : false; }), 0u);
}

}  // namespace
