// INI text, rectangle, scalar and string routines.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/IniText.h"
#include "graphics/RectRoutines.h"
#include "graphics/StringRoutines.h"

namespace graphics {
namespace {

using gui::TRect;

// Width is right minus left, so an inverted rectangle gives a negative extent (4 - 10 = -6) unless
// the second argument asks for negatives to become 0.
TEST(RectRoutines, ExtentsOverlapAndBounds) {
  EXPECT_EQ(GetRectWidth({10, 0, 4, 0}), -6);
  EXPECT_EQ(GetRectWidth({10, 0, 4, 0}, true), 0);
  EXPECT_EQ(GetRectHeight({0, 3, 0, 1}), -2);
  EXPECT_EQ(GetRectHeight({0, 3, 0, 1}, true), 0);
  EXPECT_EQ(GetRectHeight(BuildRect(1, 2, 3, 9), true), 7);

  // Right and bottom edges are exclusive, so rectangles that merely touch share no pixel and do
  // not overlap. An empty or inverted rectangle overlaps nothing even when its corner lies inside
  // the outer one.
  const TRect outer{0, 0, 10, 10};
  const struct {
    TRect r;
    bool overlaps;
  } cases[] = {
      {{10, 0, 20, 10}, false},  // shares the right edge only
      {{0, 10, 10, 20}, false},  // shares the bottom edge only
      {{-5, -5, 0, 0}, false},   // touches the corner
      {{9, 9, 20, 20}, true},
      {{2, 2, 2, 8}, false},     // empty
      {{5, 5, 3, 8}, false},     // inverted
      {{-5, -5, 20, 20}, true},  // holds the outer rectangle
  };
  for (const auto& c : cases) EXPECT_EQ(RectOverlaps(outer, c.r), c.overlaps) << c.r.left << "," << c.r.top;

  // The two bounds may come in either order and both belong to the range.
  EXPECT_TRUE(IsBetween(5, 9, 1));
  EXPECT_TRUE(IsBetween(1, 1, 9));
  EXPECT_TRUE(IsBetween(9, 1, 9));
  EXPECT_FALSE(IsBetween(0, 1, 9));
  EXPECT_FALSE(IsBetween(10, 9, 1));
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(17), 17);
  // Each pair of results is packed into one number, so a single comparison checks both: after the
  // swap 2 * 10 + 1 = 21, and the larger and smaller of -3 and 2 give 2 * 10 - 3 = 17.
  int a = 1, b = 2;
  SwapInts(a, b);
  EXPECT_EQ(a * 10 + b, 21);
  EXPECT_EQ(MaxOf(-3, 2) * 10 + MinOf(-3, 2), 17);
  EXPECT_EQ(IfThenStr(false, "y", "n"), "n");
  EXPECT_EQ(IfThenInt(true, 4, 5), 4);
}

// Word starts are 1-based character positions, and 0 means there is no such word. In ";;ab;;cd"
// the separator runs yield no empty words, so word 1 starts at character 3 and word 2 at character
// 7.
TEST(StringRoutines, WordsAreRunsBetweenSeparators) {
  const TCharSet semicolon = MakeCharSet(";");
  const struct {
    const char* text;
    int words;
    int start1, start2, start3;
    const char* word2;
  } cases[] = {
      {";;ab;;cd", 2, 3, 7, 0, "cd"},
      {";;;;", 0, 0, 0, 0, ""},
      {"", 0, 0, 0, 0, ""},
      {"one", 1, 1, 0, 0, ""},
      {"a;b;c;", 3, 1, 3, 5, "b"},
  };
  // Both counting routines and both start routines run over the same table, since they must agree
  // on what a word is.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CountDelimitedWords(c.text, semicolon), c.words);
    EXPECT_EQ(CountWordsInSet(c.text, semicolon), c.words);
    EXPECT_EQ(NthWordStart(1, c.text, semicolon), c.start1);
    EXPECT_EQ(NthWordStartInSet(2, c.text, semicolon), c.start2);
    EXPECT_EQ(NthWordStart(3, c.text, semicolon), c.start3);
    // The old content shows whether a missing word really clears the output instead of leaving it
    // as it was.
    std::string word = "stale";
    CopyNthWord(2, c.text, semicolon, word);
    EXPECT_EQ(word, c.word2);
  }
  // Words are numbered from 1, so zero and negative numbers find nothing even in a text that has
  // words.
  EXPECT_EQ(NthWordStart(0, "a;b", semicolon), 0);
  EXPECT_EQ(NthWordStart(-1, "a;b", semicolon), 0);
  // Characters above 127 are ordinary members of the set.
  EXPECT_EQ(CountDelimitedWords("x\xB7y\xB7z", MakeCharSet("\xB7")), 3);
}

// Matches are taken from left to right and do not overlap: in "aaa" the first two characters
// become "b" and the third is left, giving "ba". An empty pattern matches nowhere and returns the
// text unchanged.
TEST(StringRoutines, ReplaceRemoveAndFolderPaths) {
  const struct {
    const char *text, *pattern, *replacement, *expected;
  } replaces[] = {
      {"aaa", "aa", "b", "ba"},
      {"abcabc", "b", "bb", "abbcabbc"},  // the replacement is not searched again
      {"Abc", "a", "x", "Abc"},           // case matters
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"abab", "ab", "", ""},
  };
  for (const auto& c : replaces) EXPECT_EQ(ReplaceAllText(c.text, c.pattern, c.replacement), c.expected) << c.text;
  EXPECT_EQ(RemoveChar("a-b--c-", '-'), "abc");
  EXPECT_EQ(RemoveChar("", '-'), "");

  // An empty path must stay empty, because adding the slash would turn it into the root folder.
  EXPECT_EQ(NormalizeDirPath(""), "");
  EXPECT_EQ(NormalizeDirPath("/skins/"), "/skins/");
  EXPECT_EQ(NormalizeDirPath("/skins"), "/skins/");
  EXPECT_EQ(NormalizeDirPath("s"), "s/");
  const std::string exe = ExeFolder();
  EXPECT_TRUE(exe.ends_with("/")) << exe;
  EXPECT_TRUE(exe.starts_with("/")) << exe;
}

// Split INI text, the sections owned by the test.
class IniText : public ::testing::Test {
protected:
  // Each section's line list hangs on its name as an object that the string list does not free
  // here. The body runs before the member is destroyed, so the entries can still be reached.
  ~IniText() override {
    for (int i = 0; i < sections.Count(); ++i) delete sections.Objects(i);
  }
  // The source lines die when this returns, so the sections must keep their own copies of the
  // text.
  void Split(std::initializer_list<const char*> text) {
    gui::TStringList lines;
    for (const char* line : text) lines.Add(line);
    SplitIniSections(lines, sections);
  }
  gui::TStringList sections;
};

// Lines before the first header, comments and blank lines are dropped. "[Main2" lacks the closing
// bracket, so the section with the empty name ends up with three lines: "x=1", "[Main2" and
// "Name=a=b".
TEST_F(IniText, SectionsHoldTheirLinesAsWritten) {
  Split({"dropped=1", "[Main]", "Color=0x00FF00", "; comment", "", "Size=12", "[ Spaced ]", "Size = 3", "[]", "x=1",
         "[Main2", "Name=a=b"});
  ASSERT_EQ(sections.Count(), 3);
  EXPECT_EQ(sections.Strings(0), "Main");
  EXPECT_EQ(sections.Strings(1), " Spaced ");  // names are not trimmed
  EXPECT_EQ(sections.Strings(2), "");
  auto* main = dynamic_cast<gui::TStringList*>(sections.Objects(0));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Text(), "Color=0x00FF00\nSize=12\n");
  // A line that only starts with '[' is an ordinary line of the current section.
  EXPECT_EQ(dynamic_cast<gui::TStringList*>(sections.Objects(2))->Count(), 3);
}

// Section and key names match without regard to case. Integers may be decimal or hexadecimal with
// 0x, 0X or $, so 0x00FF00 is 65280 and $10 is 16. The default -7 comes back for a missing section
// or key, an empty value, a bare prefix or trailing letters.
TEST_F(IniText, ValuesAndIntegersByKey) {
  Split({"[Main]", "Color=0x00FF00", "; Skipped=1", "Size=12", "Hex=$10", "Empty=", "Bare=0x", "Bad=12a",
         "Upper=0X1f", "Text=a=b", "[Spaced]", "Size = 3"});
  const struct {
    const char *section, *key;
    int expected;
  } integers[] = {
      {"Main", "Color", 65280}, {"main", "color", 65280}, {"Main", "Size", 12},   {"Main", "Hex", 16},
      {"Main", "Upper", 31},    {"Main", "Missing", -7},  {"Main", "Empty", -7},  {"Main", "Bare", -7},
      {"Main", "Bad", -7},      {"Main", "Skipped", -7},  {"Nowhere", "Size", -7},
      {"Spaced", "Size", -7},  // blanks around '=' make another key
  };
  for (const auto& c : integers)
    EXPECT_EQ(ReadSectionInteger(nullptr, sections, c.section, -7, c.key), c.expected) << c.section << "." << c.key;
  // A line splits at its first '=', so the value may hold further ones.
  EXPECT_EQ(ReadSectionValue(nullptr, sections, "MAIN", "def", "text"), "a=b");
  EXPECT_EQ(ReadSectionValue(nullptr, sections, "Spaced", "def", "Size "), " 3");
  // A key that is present but empty gives the empty text, not the default; only the integer reader
  // falls back in that case.
  EXPECT_EQ(ReadSectionValue(nullptr, sections, "Main", "def", "Empty"), "");
  EXPECT_EQ(ReadSectionValue(nullptr, sections, "Other", "def", "Size"), "def");
}

// A sorted list applies its duplicate rule on adding. Whether the second "A" is ignored or raises
// an error, its line k=2 must not reach the first section, so k stays 1 and "B" is still read.
TEST_F(IniText, SplittingAgainReplacesTheSectionsAndARefusedNameDropsItsLines) {
  sections.SetSorted(true);
  sections.SetDuplicates(gui::dupIgnore);
  Split({"[A]", "k=1", "[A]", "k=2", "[B]", "k=3"});
  ASSERT_EQ(sections.Count(), 2);
  EXPECT_EQ(ReadSectionInteger(nullptr, sections, "A", 0, "k"), 1);
  EXPECT_EQ(ReadSectionInteger(nullptr, sections, "B", 0, "k"), 3);
  sections.SetDuplicates(gui::dupError);
  // The next split replaces these entries without freeing their lists, so they are deleted first.
  // Until then the entries hold dangling pointers and must not be read.
  for (int i = 0; i < sections.Count(); ++i) delete sections.Objects(i);
  Split({"[A]", "k=1", "[A]", "k=2", "[B]", "k=3"});
  EXPECT_EQ(sections.Count(), 2);
  EXPECT_EQ(ReadSectionInteger(nullptr, sections, "A", 0, "k"), 1);
}

}  // namespace
}  // namespace graphics
