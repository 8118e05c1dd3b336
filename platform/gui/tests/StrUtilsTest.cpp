/*
 * Checks the string helpers for case mapping, comparing, trimming, searching, replacing and
 * quoting, mostly by pairs of input and expected result. The plain forms work on ASCII letters and
 * leave other bytes alone, while the Ansi forms also map and order accented, Greek and Cyrillic
 * letters in UTF-8 text. The tests share no state and can run in any order.
 */
#include "platform/gui/rtl/StrUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gui {
namespace {

TEST(Case, PlainFormsTouchOnlyAscii) {
  EXPECT_EQ(LowerCase("AbC-Ä.JPG"), "abc-Ä.jpg");
  EXPECT_EQ(UpperCase("abc-ä.jpg"), "ABC-ä.JPG");
}

TEST(Case, AnsiFormsMapLatinGreekAndCyrillic) {
  // ß and ı are expected to stay as they are among the capitals, and in the Greek line below the
  // final ς becomes the same Σ as an inner sigma would.
  EXPECT_EQ(AnsiUpperCase("straße àéîõü ÿ āčęğıł œšž"), "STRAßE ÀÉÎÕÜ Ÿ ĀČĘĞıŁ ŒŠŽ");
  EXPECT_EQ(AnsiLowerCase("ÀÉÎÕÜ Ÿ ĀČĘĞŁ ŒŠŽ"), "àéîõü ÿ āčęğł œšž");
  EXPECT_EQ(AnsiUpperCase("αβγ ως ά"), "ΑΒΓ ΩΣ Ά");
  EXPECT_EQ(AnsiLowerCase("ПРИВЕТ ЁЖ"), "привет ёж");
  // 0xff cannot occur in UTF-8, and 0xc3 needs a continuation byte that '(' is not. Both are kept,
  // and the c behind them is still mapped.
  EXPECT_EQ(AnsiUpperCase("ab\xff\xc3(c"), "AB\xff\xc3(C") << "ill-formed bytes pass unchanged";
}

TEST(Compare, OrdinalAndAsciiCaseInsensitive) {
  EXPECT_LT(CompareStr("A", "a"), 0);
  EXPECT_GT(CompareStr("ab", "a"), 0);
  EXPECT_EQ(CompareStr("x", "x"), 0);
  EXPECT_EQ(CompareText("HeLLo", "hello"), 0);
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  // '_' is 95, between 'A' at 65 and 'a' at 97, so the result depends on which case the letters
  // are folded to.
  EXPECT_GT(CompareText("_", "a"), 0) << "letters compare as upper case, below '_'";
  EXPECT_NE(CompareText("Ä", "ä"), 0);
  EXPECT_TRUE(SameText("FILE.Png", "file.PNG"));
  EXPECT_FALSE(SameText("file", "files"));
}

TEST(Compare, AnsiFormsCollateLinguistically) {
  // Each list is in ascending AnsiCompareStr order.
  const std::vector<std::string> ordered = {"", "1", "a", "A", "á", "Á", "ab", "Ab", "b", "e", "é", "f", "z", "Ω"};
  // Compares all 14 strings with each other in both directions and with themselves, which also
  // checks that the results are exactly -1, 0 and 1 and agree when the arguments are swapped.
  for (size_t i = 0; i < ordered.size(); ++i)
    for (size_t j = 0; j < ordered.size(); ++j) {
      const int expected = i < j ? -1 : i > j ? 1 : 0;
      EXPECT_EQ(AnsiCompareStr(ordered[i], ordered[j]), expected) << ordered[i] << " vs " << ordered[j];
    }
  EXPECT_EQ(AnsiCompareText("Ärger", "ärger"), 0);
  EXPECT_LT(AnsiCompareText("ärger", "Asche"), 0) << "ä sorts with a, not after z";
  EXPECT_GT(AnsiCompareText("Zebra", "école"), 0);
  EXPECT_LT(AnsiCompareText("e", "é"), 0);
  EXPECT_TRUE(AnsiSameText("ΣΟΦΙΑ", "σοφια"));
  EXPECT_FALSE(AnsiSameText("e", "é"));
  EXPECT_NE(AnsiCompareStr("a\xff", "a\xfe"), 0) << "ill-formed bytes still order deterministically";
}

TEST(Trim, RemovesControlsAndBlanksOnly) {
  EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(TrimLeft("  x  "), "x  ");
  EXPECT_EQ(TrimRight("  x  "), "  x");
  EXPECT_EQ(Trim("   "), "");
  // These two bytes are a no-break space in UTF-8, which does not count as a blank here.
  EXPECT_EQ(Trim("\xc2\xa0x"), "\xc2\xa0x") << "bytes above ' ' are kept";
}

TEST(Pos, IsOneBasedAndZeroWhenAbsent) {
  EXPECT_EQ(Pos("b", "abcb"), 2);
  EXPECT_EQ(Pos("abc", "abc"), 1);
  EXPECT_EQ(Pos("x", "abc"), 0);
  // An empty search text counts as absent, not as found at 1.
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(Pos("abcd", "abc"), 0);
}

TEST(StringReplace, HonoursTheFlags) {
  const struct {
    const char* text;
    const char* from;
    const char* to;
    TReplaceFlags flags;
    const char* expected;
  } cases[] = {
      {"a-b-c", "-", "+", {}, "a+b-c"},
      {"a-b-c", "-", "+", {rfReplaceAll}, "a+b+c"},
      {"aXbxc", "x", "_", {rfReplaceAll}, "aXb_c"},
      {"aXbxc", "x", "_", {rfReplaceAll, rfIgnoreCase}, "a_b_c"},
      {"Ärger ärger", "ÄR", "*", {rfReplaceAll, rfIgnoreCase}, "*ger *ger"},
      {"aaa", "aa", "a", {rfReplaceAll}, "aa"},
      {"abc", "", "x", {rfReplaceAll}, "abc"},
      {"abc", "b", "", {}, "ac"},
      {"abc", "z", "y", {rfReplaceAll}, "abc"},
      {"%d%d", "%d", "%s", {rfReplaceAll}, "%s%s"},
  };
  // In the "aaa" row the first two letters become one "a" and the search goes on behind them, so
  // the result is "aa"; searching the new text again would give "a". An empty search text changes
  // nothing.
  for (const auto& c : cases) EXPECT_EQ(StringReplace(c.text, c.from, c.to, c.flags), c.expected) << c.text;
}

TEST(Quotes, QuoteAndDequoteRoundTrip) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  for (const char* s : {"", "plain", "it's", "''", "'a'b'"})
    EXPECT_EQ(AnsiDequotedStr(QuotedStr(s), '\''), s) << s;
  EXPECT_EQ(AnsiDequotedStr("unquoted", '\''), "unquoted");
  EXPECT_EQ(AnsiDequotedStr("'open", '\''), "'open") << "an unclosed quote leaves the text alone";
  // Reading stops at the closing quote, and what follows it is dropped.
  EXPECT_EQ(AnsiDequotedStr("'a'rest", '\''), "a");
  EXPECT_EQ(AnsiDequotedStr("", '\''), "");

  // The view is moved forward by the call: it returns the quoted part with the doubled quote made
  // single and leaves the view just behind the closing quote.
  std::string_view rest = "\"a\"\"b\", next";
  EXPECT_EQ(AnsiExtractQuotedStr(rest, '"'), "a\"b");
  EXPECT_EQ(rest, ", next");
  rest = "\"never closed";
  // Without a closing quote this form takes everything up to the end, whereas AnsiDequotedStr
  // above returns such text unchanged.
  EXPECT_EQ(AnsiExtractQuotedStr(rest, '"'), "never closed");
  EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace gui
