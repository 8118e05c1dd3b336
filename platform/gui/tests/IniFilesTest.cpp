/*
 * Checks ini data held in memory and on disk: typed reads, edits, the case rule and the exact text
 * that comes out. TMemIniFile takes its text from a file, a list or a string, answers from memory
 * and leaves the file alone until UpdateFile, while TIniFile has its changes on disk when the call
 * returns. Tests that need no file pass an empty name, feed SetText or SetStrings and look at the
 * result through GetStrings. The case rule acts twice, at parsing, where it decides which names
 * merge, and at lookups, so the order of SetCaseSensitive and SetText matters.
 */
#include "platform/gui/streams/IniFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/gui/tests/ExpectRaises.h"
#include "platform/win/tests/TempDir.h"

namespace gui {
namespace {

using testing::ExpectRaises;

// Binary mode keeps the line ends as stored, so a comparison can tell "\r\n" from "\n". A file
// that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Mixes what the parser has to cope with: blanks round a name and a value, a hexadecimal number,
// comments before and inside a section, and a line without "=".
const char* const kSample =
    "; settings\r\n"
    "[Window]\r\n"
    "  Left = 10 \r\n"
    "Top=$20\r\n"
    "Maximized=1\r\n"
    "Scale=1.5\r\n"
    "; a note\r\n"
    "\r\n"
    "[Recent]\r\n"
    "File1=/home/a b.png\r\n"
    "Junk line\r\n";

TEST(IniFiles, ReadsValuesOfEveryKind) {
  testing::TempDir dir;
  TMemIniFile ini(dir.Write("a.ini", kSample));
  EXPECT_EQ(ini.ReadString("window", "LEFT", "x"), "10");
  EXPECT_EQ(ini.ReadInteger("Window", "Left", 0), 10);
  // "$20" is read as hexadecimal, 2 * 16 + 0 = 32.
  EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 32);
  EXPECT_EQ(ini.ReadInteger("Window", "Missing", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Recent", "File1", 7), 7);  // not a number
  EXPECT_TRUE(ini.ReadBool("Window", "Maximized", false));
  EXPECT_TRUE(ini.ReadBool("Window", "Missing", true));
  EXPECT_EQ(ini.ReadFloat("Window", "Scale", 0), 1.5);
  EXPECT_EQ(ini.ReadString("Recent", "File1", ""), "/home/a b.png");
  EXPECT_EQ(ini.ReadString("Nowhere", "File1", "def"), "def");

  TStringList list;
  // One list serves all three calls, so each must replace what the list held; appending would
  // break the second and third expectations.
  ini.ReadSections(&list);
  EXPECT_EQ(list.CommaText(), "Window,Recent");
  ini.ReadSection("Window", &list);
  EXPECT_EQ(list.CommaText(), "Left,Top,Maximized,Scale");
  // "Junk line" has no "=", so it is neither listed here nor found by ValueExists below.
  ini.ReadSectionValues("Recent", &list);
  EXPECT_EQ(list.Text(), "File1=/home/a b.png\n");
  EXPECT_TRUE(ini.SectionExists("RECENT"));
  EXPECT_FALSE(ini.SectionExists("Other"));
  EXPECT_TRUE(ini.ValueExists("recent", "file1"));
  EXPECT_FALSE(ini.ValueExists("Recent", "Junk line"));
}

TEST(IniFiles, WritesKeepCommentsAndOrder) {
  testing::TempDir dir;
  const std::string path = dir.Write("a.ini", kSample);
  TMemIniFile ini(path);
  ini.WriteInteger("window", "left", -5);
  ini.WriteBool("Window", "Maximized", false);
  ini.WriteString("New", "Key", " spaced ");
  ini.DeleteKey("Window", "Scale");
  ini.EraseSection("Recent");
  EXPECT_EQ(ReadFile(path), kSample);  // nothing written yet
  ini.UpdateFile();
  // Rewriting "left" keeps the spelling and place of "Left", and the untouched "$20" stays as
  // text, not turned into 32. The comment stays although the key above it is gone. Lines end in
  // "\n" whatever the source had, and one blank line closes each section.
  EXPECT_EQ(ReadFile(path),
            "; settings\n"
            "[Window]\n"
            "Left=-5\n"
            "Top=$20\n"
            "Maximized=0\n"
            "; a note\n"
            "\n"
            "[New]\n"
            "Key=spaced\n"
            "\n");
  TMemIniFile again(path);
  EXPECT_EQ(again.ReadInteger("Window", "Left", 0), -5);
  TStringList lines;
  again.GetStrings(&lines);
  TMemIniFile copy(dir / "none.ini");
  copy.SetStrings(&lines);
  EXPECT_EQ(copy.ReadString("New", "Key", ""), "spaced");
}

TEST(IniFiles, CaseSensitiveWhenAsked) {
  TMemIniFile ini("");
  TStringList lines;
  lines.SetText("[A]\nkey=1\nKEY=2\n");
  ini.SetStrings(&lines);
  EXPECT_EQ(ini.ReadString("a", "Key", ""), "2");  // the later duplicate wins
  ini.SetCaseSensitive(true);
  // The lines are parsed again because the first parse, without case, merged key and KEY into one
  // entry; changing the rule alone could not bring back the value 1.
  ini.SetStrings(&lines);
  EXPECT_EQ(ini.ReadString("A", "key", ""), "1");
  EXPECT_EQ(ini.ReadString("A", "KEY", ""), "2");
  EXPECT_EQ(ini.ReadString("a", "key", "none"), "none");
}

// The file's lines after SetText, as GetStrings gives them, "|" between lines.
std::string Parsed(std::string_view text, bool caseSensitive = false) {
  TMemIniFile ini("");
  // Must come before SetText: names merge while the text is parsed, under the rule in force then.
  ini.SetCaseSensitive(caseSensitive);
  ini.SetText(text);
  TStringList lines;
  ini.GetStrings(&lines);
  std::string joined;
  for (int i = 0; i < lines.Count(); ++i) joined += lines.Strings(i) + "|";
  return joined;
}

TEST(IniFiles, ASectionNamedAgainTakesItsKeysIntoTheFirst) {
  // In the first case the second [A] changes x from 1 to 3 in its old place and adds z after it,
  // so A still comes before B. A merged key keeps its first spelling with the last value, as k=2
  // shows. The double bar is the blank line after a section.
  const struct {
    const char* text;
    bool caseSensitive;
    const char* lines;
  } cases[] = {
      {"[A]\nx=1\n[B]\ny=2\n[A]\nx=3\nz=4\n", false, "[A]|x=3|z=4||[B]|y=2||"},
      // The later key must not land in the section read last.
      {"[A]\ny=1\n[B]\ny=5\n[A]\ny=3\n", false, "[A]|y=3||[B]|y=5||"},
      {"[A]\nk=1\n[a]\nK=2\n; note\n", false, "[A]|k=2|; note||"},
      {"[A]\nk=1\n[a]\nK=2\n", true, "[A]|k=1||[a]|K=2||"},
      {"[ A ]\nk=1\n[A]\nk=2\n", false, "[A]|k=2||"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.text, c.caseSensitive), c.lines) << c.text;
}

TEST(IniFiles, TextsReadAsTheirLinesDo) {
  // Covers the three line ends, a last line without one, a key before any section, an empty key,
  // an empty section name and an unclosed bracket.
  const char* const texts[] = {
      "[S]\r\na=1\r\nb = 2 \r\n",
      "[S]\na=1\nb = 2 ",
      "[S]\ra=1\rb = 2 \r",
      "lead=0\n; c\n[S]\n\n[T]\n=x\nnoequals\n[]\n[\n]\n",
      "",
      "\r\n\r\n",
  };
  for (const char* text : texts) {
    TStringList lines;
    lines.SetText(text);
    TMemIniFile fromList("");
    fromList.SetStrings(&lines);
    TStringList a;
    fromList.GetStrings(&a);
    TStringList b;
    TMemIniFile fromText("");
    fromText.SetText(text);
    fromText.GetStrings(&b);
    // Compares the two ways in with each other only, so it does not say what odd lines turn into.
    // The check after the loop pins one result outright.
    EXPECT_EQ(b.Text(), a.Text()) << text;
  }
  EXPECT_EQ(Parsed("[S]\r\na=1\r\nb = 2 \r\n"), "[S]|a=1|b=2||");
}

TEST(IniFiles, LookupsFollowErasesAndTheCaseRule) {
  TMemIniFile ini("");
  ini.SetText("[A]\nk=a\n[B]\nk=b\nj=b2\n[C]\nk=c\nj=c2\nl=c3\n[Mixed]\nKey=m\n");
  // Both removals take something from the middle, so C and its key l, which come after, show
  // whether later entries are still found.
  ini.EraseSection("b");
  ini.DeleteKey("C", "J");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } reads[] = {{"A", "k", "a"}, {"B", "k", "-"}, {"c", "K", "c"}, {"C", "j", "-"}, {"C", "l", "c3"}, {"mixed", "key", "m"}};
  for (const auto& r : reads) EXPECT_EQ(ini.ReadString(r.section, r.key, "-"), r.value) << r.section << "." << r.key;
  // Here the rule changes on data already loaded and must hold for the next lookup without another
  // parse.
  ini.SetCaseSensitive(true);
  EXPECT_EQ(ini.ReadString("mixed", "key", "-"), "-");
  EXPECT_EQ(ini.ReadString("Mixed", "Key", "-"), "m");
  ini.SetCaseSensitive(false);
  EXPECT_EQ(ini.ReadString("MIXED", "KEY", "-"), "m");
  // Names with blanks round them are the names without.
  ini.WriteString(" New ", " K ", " v ");
  // Has to reach the entry made by the line above; a second entry would show as another section in
  // the list below.
  ini.WriteString("new", "k", "w");
  EXPECT_EQ(ini.ReadString("New", "K", "-"), "w");
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.CommaText(), "A,C,Mixed,New");
}

TEST(IniFiles, EveryNameIsFoundAsTheIndexesGrow) {
  // Enough sections and keys for the indexes to grow several times and wrap around.
  std::string text;
  // Each value encodes its place, s * 100 + k with k below 100, so Section3 Key7 holds 307 and an
  // answer from the wrong section or key cannot match.
  for (int s = 0; s < 40; ++s) {
    text += "[Section" + std::to_string(s) + "]\n";
    for (int k = 0; k < 40; ++k) text += "Key" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\n";
  }
  TMemIniFile ini("");
  ini.SetText(text);
  for (int s = 0; s < 40; ++s)
    for (int k = 0; k < 40; ++k)
      ASSERT_EQ(ini.ReadInteger("SECTION" + std::to_string(s), "key" + std::to_string(k), -1), s * 100 + k);
  EXPECT_FALSE(ini.ValueExists("Section0", "Key40"));
  EXPECT_FALSE(ini.SectionExists("Section40"));
  // Names the case rule makes the same: the first one answers once they compare alike.
  ini.SetCaseSensitive(true);
  // Adds a second key beside Key0, since the two differ while case counts. Both remain when the
  // rule is switched back, and Key0, being earlier, then answers with 0.
  ini.WriteString("Section0", "KEY0", "upper");
  EXPECT_EQ(ini.ReadString("Section0", "KEY0", ""), "upper");
  EXPECT_EQ(ini.ReadString("Section0", "Key0", ""), "0");
  ini.SetCaseSensitive(false);
  EXPECT_EQ(ini.ReadString("section0", "KEY0", ""), "0");
  // Letters beyond ASCII compare without case too.
  ini.WriteString("\u00C4pfel", "\u00D6l", "1");
  EXPECT_EQ(ini.ReadString("\u00E4PFEL", "\u00F6L", ""), "1");
}

TEST(IniFiles, IniFileWritesThrough) {
  testing::TempDir dir;
  const std::string path = dir / "b.ini";
  TIniFile ini(path);
  ini.WriteString("S", "K", "v");
  EXPECT_EQ(ReadFile(path), "[S]\nK=v\n\n");
  ini.DeleteKey("S", "K");
  // Deleting the last key leaves the section header; it takes EraseSection to remove that.
  EXPECT_EQ(ReadFile(path), "[S]\n\n");
  ini.EraseSection("S");
  EXPECT_EQ(ReadFile(path), "");
  // Construction must succeed although the directory does not exist; the error is expected from
  // the write.
  TIniFile bad(dir / "missing/dir/c.ini");
  ExpectRaises<EIniFileException>([&] { bad.WriteString("S", "K", "v"); }, "Unable to write to " + dir / "missing/dir/c.ini");
}

}  // namespace
}  // namespace gui
