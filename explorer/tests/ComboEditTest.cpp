// The combo box's edit under typed keys: Ctrl+Backspace steps up one folder, typing makes the
// text the user's (the icon goes, the item it replaced is kept), Enter resolves what was
// typed, the focus selects the whole text, and names no 8-bit code page holds survive.
#include <gtest/gtest.h>

#include "explorer/tests/ComboKit.h"
#include "platform/win/user/Input.h"

#include <memory>

namespace vet::testing {
namespace {

class ComboEdit : public ComboTest {
protected:
  ComboEdit() { Make({"a/b/c/", "a/\xC3\xA9t\xC3\xA9/", "a/bad\xFF\xFEname/sub/"}); }
  // Ctrl held around one key.
  void CtrlKey(win::UINT Vk) {
    session.KeyDown(win::VK_CONTROL);
    session.Key(Vk);
    session.KeyUp(win::VK_CONTROL);
  }
};

TEST_F(ComboEdit, CtrlBackspaceLeavesTheParentPathWithItsSeparatorAndTheCaretAtTheEnd) {
  struct Case {
    std::string Text, Left;
  };
  const std::string a = Tree / "a";
  const Case cases[] = {
      {a + "/b/c", a + "/b/"}, {a + "/b/c/", a + "/b/"}, {"/tmp", "/"}, {"name", ""},
      {a + "/\xC3\xA9t\xC3\xA9/x", a + "/\xC3\xA9t\xC3\xA9/"},
  };
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  // The text left ends with a separator, as typed text that lists a folder does: the step up
  // must still open no list. A vetoed opening is counted and stays shut.
  int openings = 0;
  combo->AutoCompleteDropDown()->OnRollDown = [&](gui::TObject*, bool& Allow) {
    ++openings;
    Allow = false;
  };
  combo->ComboEdit()->SetFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    combo->ComboEdit()->SetWideText(win::Utf8ToUtf16(c.Text));
    session.PumpUntilIdle();
    CtrlKey(win::VK_BACK);
    EXPECT_EQ(EditText(combo), c.Left);
    const int length = int(combo->ComboEdit()->GetWideText().size());
    EXPECT_EQ(combo->ComboEdit()->WideSelStart(), length);
    EXPECT_EQ(combo->ComboEdit()->WideSelLength(), 0);
    EXPECT_TRUE(combo->ComboEdit()->UserModified());
    EXPECT_EQ(openings, 0);
  }
  EXPECT_EQ(Item(combo), Tree / "home/Desktop");
}

TEST_F(ComboEdit, TypingMakesTheTextTheUsersAndEnterResolvesIt) {
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  TComboEdit* edit = combo->ComboEdit();
  // The auto-complete list stays shut (its loop would take the keys): Enter reaches the edit.
  combo->AutoCompleteOptions()->SetOptions({});
  edit->SetFocus();
  session.PumpUntilIdle();
  EXPECT_FALSE(edit->UserModified());
  // The focus selected the whole text, so typing replaces it.
  session.Type(win::PosixPathToWide(Tree / "a/b"));
  EXPECT_EQ(EditText(combo), Tree / "a/b");
  EXPECT_TRUE(edit->UserModified());
  ASSERT_NE(edit->SavedNamespace(), nullptr);
  EXPECT_EQ(win::Utf16ToUtf8(edit->SavedNamespace()->DisplayNameForParsing()), Tree / "home/Desktop");
  EXPECT_EQ(Item(combo), Tree / "home/Desktop");
  session.Key(win::VK_RETURN);
  EXPECT_EQ(Item(combo), Tree / "a/b");
  EXPECT_EQ(EditText(combo), "b");
  EXPECT_EQ(Selected(combo), "b");
  EXPECT_FALSE(edit->UserModified());
  EXPECT_TRUE(InvalidPaths.empty());
}

TEST_F(ComboEdit, WideTextAndSelectionKeepEveryCharacter) {
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  TComboEdit* edit = combo->ComboEdit();
  const std::u16string name = u"\u00e9t\u00e9 \u65e5\u672c \U0001F4C1/x";
  edit->SetWideText(name);
  EXPECT_EQ(edit->GetWideText(), name);
  EXPECT_FALSE(edit->UserModified());
  edit->SetWideSelection(3, 3);
  EXPECT_EQ(edit->WideSelStart(), 3);
  EXPECT_EQ(edit->WideSelLength(), 3);
  EXPECT_EQ(Selected(combo), " \xE6\x97\xA5\xE6\x9C\xAC");
  edit->SetWideSelection(6, 3);  // the folder sign is two UTF-16 units
  EXPECT_EQ(Selected(combo), " \xF0\x9F\x93\x81");
}

// A folder whose name is no UTF-8 keeps its bytes through the edit (which shows U+FFFD for
// each), in its wide text and in its 8-bit text alike: its full path shown there and entered
// again with Enter is the same folder, not an invalid path, and so is a path typed on below it.
TEST_F(ComboEdit, AFolderNamedInNoUtf8IsEnteredAgainFromItsShownPath) {
  const std::string folder = Tree / "a/bad\xFF\xFEname";
  const auto shown = [](const std::string& Path) { return win::Utf16ToUtf8(win::PosixPathToWide(Path)); };
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  TComboEdit* edit = combo->ComboEdit();
  combo->AutoCompleteOptions()->SetOptions({});
  combo->SetTextType(cttParsing);
  std::unique_ptr<shell::TNamespace> item(shell::TNamespace::CreateFromFileName(win::PosixPathToWide(folder)));
  combo->SelectNamespace(item.get());
  session.PumpUntilIdle();
  EXPECT_EQ(edit->Text(), folder);
  EXPECT_EQ(edit->GetWideText(), win::PosixPathToWide(folder));
  combo->SelectNamespace(nullptr);
  edit->SetWideText(win::PosixPathToWide(folder));
  edit->SetFocus();
  session.PumpUntilIdle();
  session.Key(win::VK_RETURN);
  EXPECT_TRUE(InvalidPaths.empty());
  EXPECT_EQ(Item(combo), shown(folder));
  EXPECT_EQ(edit->Text(), folder);

  session.Key(win::VK_END);
  session.Type(u"/sub");
  EXPECT_EQ(edit->GetWideText(), win::PosixPathToWide(folder + "/sub"));
  session.Key(win::VK_RETURN);
  EXPECT_TRUE(InvalidPaths.empty());
  EXPECT_EQ(Item(combo), shown(folder + "/sub"));
  // The selection counts the bytes the edit cannot show as one unit each, as the names do.
  edit->SetWideText(win::PosixPathToWide(folder));
  edit->SetWideSelection(int(win::PosixPathToWide(Tree / "a/bad").size()), 3);
  EXPECT_EQ(Selected(combo), "\xEF\xBF\xBD\xEF\xBF\xBDn");
}

}  // namespace
}  // namespace vet::testing
