// What Enter makes of the text typed into the combo box's edit, on fixture folders: folders
// with and without a trailing "/", a desktop item's name in another case, a path token, a
// file (opened, not selected), a path that stops existing part way, the application's own
// resolution, empty text, and names no 8-bit code page holds.
#include <gtest/gtest.h>

#include "explorer/tests/ComboKit.h"
#include "shell/ShellIcons.h"

namespace vet::testing {
namespace {

class EnteredPath : public ComboTest {
protected:
  EnteredPath() {
    Make({"a/b/", "a/doc.txt", "home/Desktop/Projects/", "a/\xC3\xBC\xE6\x97\xA5\xF0\x9F\x93\x81/"});
  }
  // The fixture's path of a name written with "@/" for the temporary tree.
  std::string At(const std::string& Text) const {
    return Text.rfind("@/", 0) == 0 ? std::string(Tree / Text.substr(2)) : Text;
  }
};

TEST_F(EnteredPath, TypedTextResolvesToAnItemAFileOrAReportedInvalidPath) {
  struct Case {
    std::string Typed;
    std::string Item;      // after Enter; "(same)": the desktop item made by window creation
    std::string Edit;      // the edit's text afterwards
    std::string Selected;  // the selected part of it
    bool Executed;         // the typed file was opened
    bool Invalid;          // reported once as an invalid path
  };
  const std::string desktop = Tree / "home/Desktop";
  const Case cases[] = {
      {"@/a/b", "@/a/b", "b", "b", false, false},
      {"@/a/b/", "@/a/b", "b", "b", false, false},
      {"pROJECTS", "@/home/Desktop/Projects", "Projects", "Projects", false, false},
      {"%desktop%", desktop, "Desktop", "Desktop", false, false},
      {"@/a/doc.txt", "(none)", "@/a/doc.txt", "@/a/doc.txt", true, false},
      {"@/a/b/gone/deeper", "(same)", "@/a/b/gone/deeper", "gone/deeper", false, true},
      {"@/nothing/here/", "(same)", "@/nothing/here/", "nothing/here/", false, true},
      {"no/such", "(same)", "no/such", "no/such", false, true},
      {"@/a/\xC3\xBC\xE6\x97\xA5\xF0\x9F\x93\x81", "@/a/\xC3\xBC\xE6\x97\xA5\xF0\x9F\x93\x81",
       "\xC3\xBC\xE6\x97\xA5\xF0\x9F\x93\x81", "\xC3\xBC\xE6\x97\xA5\xF0\x9F\x93\x81", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    TCustomVirtualExplorerCombobox* combo = MakeCombo();
    ASSERT_EQ(Item(combo), desktop);
    InvalidPaths.clear();
    PathChanges.clear();
    win::ClearShellExecuteLog();
    combo->ComboEdit()->SetWideText(win::Utf8ToUtf16(At(c.Typed)));
    combo->ComboEdit()->ProcessEnteredPath();
    const std::string item = c.Item == "(same)" ? desktop : At(c.Item);
    EXPECT_EQ(Item(combo), item);
    EXPECT_EQ(PathChanges, c.Item == "(same)" ? std::vector<std::string>{} : std::vector<std::string>{item});
    EXPECT_EQ(EditText(combo), At(c.Edit));
    EXPECT_EQ(Selected(combo), At(c.Selected));
    EXPECT_EQ(Executed(), c.Executed ? std::vector<std::string>{At(c.Typed)} : std::vector<std::string>{});
    EXPECT_EQ(InvalidPaths, c.Invalid ? std::vector<std::string>{At(c.Typed)} : std::vector<std::string>{});
    if (c.Executed) {
      EXPECT_EQ(combo->ImageIndexOverride(), shell::DefaultSysImageIndex(4));
    }
    delete combo;
  }
}

TEST_F(EnteredPath, TheApplicationResolvesWhatNothingElseDoes) {
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  std::vector<std::string> asked;
  combo->OnResolvePath = [&](gui::TObject*, const std::u16string& Path, shell::TNamespace*& NS) {
    asked.push_back(win::Utf16ToUtf8(Path));
    if (Path == u"bookmark:b") NS = shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / "a/b"));
  };
  for (const char* typed : {"bookmark:b", "bookmark:none"}) {
    combo->ComboEdit()->SetWideText(win::Utf8ToUtf16(typed));
    combo->ComboEdit()->ProcessEnteredPath();
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"bookmark:b", "bookmark:none"}));
  EXPECT_EQ(Item(combo), Tree / "a/b");
  EXPECT_EQ(InvalidPaths, std::vector<std::string>{"bookmark:none"});
  // A folder is resolved before the application is asked.
  combo->ComboEdit()->SetWideText(win::PosixPathToWide(Tree / "a"));
  combo->ComboEdit()->ProcessEnteredPath();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(Item(combo), Tree / "a");
}

TEST_F(EnteredPath, EmptyTextChangesNothing) {
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  const std::string before = Item(combo);
  combo->OnResolvePath = [&](gui::TObject*, const std::u16string&, shell::TNamespace*&) { ADD_FAILURE(); };
  PathChanges.clear();
  combo->ComboEdit()->SetWideText(u"");
  combo->ComboEdit()->ProcessEnteredPath();
  EXPECT_EQ(Item(combo), before);
  EXPECT_TRUE(PathChanges.empty());
  EXPECT_TRUE(InvalidPaths.empty());
  EXPECT_EQ(EditText(combo), "");
}

}  // namespace
}  // namespace vet::testing
