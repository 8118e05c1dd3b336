#include "platform/gui/IniFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/TempDir.h"

namespace gui {
namespace {

using testing::ExpectRaises;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
  EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 32);
  EXPECT_EQ(ini.ReadInteger("Window", "Missing", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Recent", "File1", 7), 7);  // not a number
  EXPECT_TRUE(ini.ReadBool("Window", "Maximized", false));
  EXPECT_TRUE(ini.ReadBool("Window", "Missing", true));
  EXPECT_EQ(ini.ReadFloat("Window", "Scale", 0), 1.5);
  EXPECT_EQ(ini.ReadString("Recent", "File1", ""), "/home/a b.png");
  EXPECT_EQ(ini.ReadString("Nowhere", "File1", "def"), "def");

  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(list.CommaText(), "Window,Recent");
  ini.ReadSection("Window", &list);
  EXPECT_EQ(list.CommaText(), "Left,Top,Maximized,Scale");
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
  ini.SetStrings(&lines);
  EXPECT_EQ(ini.ReadString("A", "key", ""), "1");
  EXPECT_EQ(ini.ReadString("A", "KEY", ""), "2");
  EXPECT_EQ(ini.ReadString("a", "key", "none"), "none");
}

TEST(IniFiles, IniFileWritesThrough) {
  testing::TempDir dir;
  const std::string path = dir / "b.ini";
  TIniFile ini(path);
  ini.WriteString("S", "K", "v");
  EXPECT_EQ(ReadFile(path), "[S]\nK=v\n\n");
  ini.DeleteKey("S", "K");
  EXPECT_EQ(ReadFile(path), "[S]\n\n");
  ini.EraseSection("S");
  EXPECT_EQ(ReadFile(path), "");
  TIniFile bad(dir / "missing/dir/c.ini");
  ExpectRaises<EIniFileException>([&] { bad.WriteString("S", "K", "v"); }, "Unable to write to " + dir / "missing/dir/c.ini");
}

}  // namespace
}  // namespace gui
