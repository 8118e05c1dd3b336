// The options text read in place follows the rules of a case-sensitive in-memory INI file:
// the same sections, keys and values in the same order, whatever the text's oddities.
#include <gtest/gtest.h>

#include "skin/engine/data/OptionsText.h"
#include "skin/engine/tests/OptionsTextCompare.h"

namespace skin {
namespace {

// Checks the options reader in two ways. One test runs a table of odd texts through
// OptionsTextDifference, which compares the reader with gui::TMemIniFile and returns the first
// mismatch, so an empty result is a pass and the text is printed on failure. The other pins exact
// lookup results on one small text, which a comparison of two readers would not spell out.
void ExpectSameAsIniFile(std::string_view Text) { EXPECT_EQ(OptionsTextDifference(Text), "") << Text; }

TEST(OptionsText, ReadsTextsAsTheIniFileDoes) {
  const struct {
    const char* Name;
    const char* Text;
  } cases[] = {
      {"empty", ""},
      {"line ends", "[A]\r\nX=1\nY=2\rZ=3\r\n\r\n[B]\n\nW=4"},
      {"runs of line ends", "[A]\rX=1\r\rY=2\r\r\n[B]\n\rZ=3\r\n\n\r\r\nW=4\r"},
      {"blanks around names and values", "  [ A ]  \n  X  =  1 2  \n\tY\t=\t\n"},
      {"lines before any section", "X=1\n; note\nstray\n[A]\nY=2"},
      {"comments and lines without '='", "[A]\n;X=1\nno equals\n=empty name\nX==2\n"},
      {"a key that comes again", "[A]\nX=1\nY=2\nX=3\nX=4\n"},
      {"a section that comes again", "[A]\nX=1\n[B]\nX=2\n[A]\nY=3\nX=5\n[B]\n[A]\nZ=6"},
      {"names differing in case", "[a]\nx=1\n[A]\nX=2\nx=3"},
      {"odd headers", "[]\nX=1\n[[A]]\nY=2\n[A]=3\n[ ]\nZ=4\n[;c]\nW=5\n[A\nV=6"},
      {"no line end at the end", "[A]\nX=1"},
      {"only a header", "[A]"},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF[A]\nX=1\n"},
      {"UTF-16 with its mark", "\xFF\xFE[\0A\0]\0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectSameAsIniFile(c.Text);
  }
}

TEST(OptionsText, LooksUpSectionsKeysAndNumbers) {
  TsLoadBudget budget;
  // The second [A] adds to the first instead of making a third section, and its X=3 replaces X=1.
  // That is why two sections are expected and X in A reads 3.
  const TsOptionsText text("[A]\nN=12\nH=$1F\nBAD=1x\nX=1\n[B]\nX=2\nN=0x10\n[A]\nX=3\n", budget);
  ASSERT_EQ(text.Sections().size(), 2u);
  EXPECT_EQ(text.FindSection("a"), nullptr);
  EXPECT_EQ(text.FindSection("C"), nullptr);
  const TsOptionsText::TSection* b = text.FindSection("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name, "B");
  ASSERT_NE(text.FindValue(*b, "X"), nullptr);
  EXPECT_EQ(*text.FindValue(*b, "X"), "2");  // each section its own keys
  EXPECT_EQ(text.FindValue(*b, "H"), nullptr);
  EXPECT_EQ(text.ReadString("A", "X", "-"), "3");
  EXPECT_EQ(text.ReadString("A", "x", "-"), "-");
  EXPECT_EQ(text.ReadString("C", "X", "-"), "-");
  // The default -7 occurs nowhere in the text, so getting it back proves that the section or key
  // is missing or, for 1x, that a trailing letter spoils the whole number. $1F and 0x10 both read
  // as hexadecimal, giving 31 and 16.
  const struct {
    const char* Section;
    const char* Key;
    int32_t Want;
  } numbers[] = {{"A", "N", 12}, {"A", "H", 0x1F}, {"B", "N", 0x10}, {"A", "BAD", -7}, {"A", "MISSING", -7},
                 {"C", "N", -7}};
  for (const auto& n : numbers) EXPECT_EQ(text.ReadInteger(n.Section, n.Key, -7), n.Want) << n.Section << n.Key;
}

}  // namespace
}  // namespace skin
