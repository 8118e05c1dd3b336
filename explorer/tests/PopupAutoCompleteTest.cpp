// The combo box's auto-complete list over fixture folders: which rows a typed text gives,
// a handler taking over the lookup, names kept whole, the keys that copy a row into the
// edit, picking with Enter or a click, typing on while the list is open, and a stored form
// that still holds "AlwaysShow".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "explorer/ComboEdit.h"
#include "explorer/PopupAutoComplete.h"
#include "explorer/tests/DropDownKit.h"
#include "explorer/tests/ComboKit.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/Input.h"
#include "shell/Namespace.h"
#include "shell/StandardFolders.h"

namespace {

using namespace gui;
using namespace vet;
using namespace vet::testing;
using namespace win;
using vt::PVirtualNode;

// A name in three scripts with a character outside the basic plane, and one whose bytes are
// not UTF-8 at all.
const std::string UnicodeName = "\xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.txt";
const std::string StrayByteName = "caf\xE9.txt";

class PopupAutoCompleteTest : public ComboTest {
protected:
  PopupAutoCompleteTest() {
    Make({"Docs/alpine/", "Docs/Alpha.txt", "Docs/beta.txt", "Docs/.hidden", "Docs/" + UnicodeName,
          "Docs/" + StrayByteName});
    combo = MakeCombo();
    edit = combo->ComboEdit();
    dropDown = combo->AutoCompleteDropDown();
  }

  TPopupAutoCompleteTree* List() { return dropDown->Tree(); }
  std::u16string Typed(const std::string& Below) { return PosixPathToWide(Tree / Below); }
  // The rows as paths below the fixture ("~/" standing for it).
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    const std::string root = Tree.Path() + "/";
    for (PVirtualNode node = List()->GetFirstNode(); node; node = List()->GetNextSiblingNode(node)) {
      std::string row = WidePathToPosix(List()->RowText(node));
      if (row.starts_with(root)) row = "~/" + row.substr(root.size());
      rows.push_back(row);
    }
    return rows;
  }
  // Puts Text into the edit as typed (focused, caret at the end) and opens the list on it as
  // typing does; the steps run while it is open, and Escape closes it when they leave it open.
  // Whether the steps left the list open for Escape to close (steps not run once it closed
  // are dropped).
  bool LeftOpen = false;
  void Open(const std::u16string& Text, std::vector<std::function<void()>> Steps) {
    edit->SetFocus();
    session.PumpUntilIdle();  // the edit selects its text on getting the focus
    edit->SetText(WidePathToPosix(Text));
    edit->SetWideSelection(int(Text.size()), 0);
    LeftOpen = false;
    Steps.push_back([this] {
      LeftOpen = dropDown->RolledDown();
      if (LeftOpen) QueueKey(VK_ESCAPE);
    });
    Script(std::move(Steps));
    edit->ShowDropDown(true);
    EndScript();
  }
  std::u16string Shown() { return edit->GetWideText(); }
  // The screen point over a row.
  POINT OverRow(PVirtualNode Node) {
    const TRect r = List()->GetNodeDisplayRect(Node, vt::NoColumn, false);
    const TPoint p = List()->ClientToScreen({20, (r.top + r.bottom) / 2});
    return {p.x, p.y};
  }

  TCustomVirtualExplorerCombobox* combo;
  TComboEdit* edit;
  TPopupAutoCompleteDropDown* dropDown;
};

TEST_F(PopupAutoCompleteTest, TypedTextListsTheFoldersItemsThatStartWithIt) {
  struct Case {
    const char* typed;
    std::vector<std::string> rows;
  } cases[] = {
      {"Docs/", {"~/Docs/alpine", "~/Docs/Alpha.txt", "~/Docs/beta.txt", "~/Docs/" + StrayByteName,
                 "~/Docs/" + UnicodeName}},
      {"Docs/al", {"~/Docs/alpine", "~/Docs/Alpha.txt"}},
      {"Docs/AL", {"~/Docs/alpine", "~/Docs/Alpha.txt"}},
      {"Docs/b", {"~/Docs/beta.txt"}},
      {"Docs/\xC3\xBCn", {"~/Docs/" + UnicodeName}},  // lower case of the capital
      {"Docs/zzz", {}},
      {"Docs/.hid", {}},  // hidden items are not offered
      {"Doc", {"~/Docs", "~/docs"}},
  };
  for (const Case& c : cases) {
    List()->UpdateList(Typed(c.typed));
    EXPECT_EQ(Rows(), c.rows) << c.typed;
  }
  // Text without a folder part looks nothing up.
  List()->UpdateList(u"Docs");
  EXPECT_EQ(Rows(), std::vector<std::string>{});
}

TEST_F(PopupAutoCompleteTest, HandlerReplacesTheLookupInItsOwnOrder) {
  std::vector<std::u16string> asked;
  TObject* sender = nullptr;
  bool take = true;
  dropDown->OnAutoCompleteUpdateList = [&](TObject* Sender, const std::u16string& Text, TStringList* List,
                                           bool& Handled) {
    sender = Sender;
    asked.push_back(Text);
    for (const char* s : {"zeta", "Alpha", "\xCE\xA9mega"}) List->Add(s);
    Handled = take;
  };
  List()->UpdateList(Typed("Docs/al"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"zeta", "Alpha", "\xCE\xA9mega"}));
  EXPECT_EQ(sender, combo);
  EXPECT_EQ(asked, std::vector<std::u16string>{Typed("Docs/al")});
  // A handler that leaves the lookup to the shell changes nothing of it.
  take = false;
  List()->UpdateList(Typed("Docs/al"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"~/Docs/alpine", "~/Docs/Alpha.txt"}));
}

// Up, Down, Page Up, Page Down and Tab move the selection and copy the row into the edit,
// the caret at the end.
TEST_F(PopupAutoCompleteTest, KeysCopyTheSelectedRowIntoTheEdit) {
  struct Case {
    const char* what;
    std::vector<UINT> keys;
    std::string edit;  // below the fixture
  } cases[] = {
      {"Down without a selection takes the first row", {VK_DOWN}, "Docs/alpine"},
      {"Down again", {VK_DOWN, VK_DOWN}, "Docs/Alpha.txt"},
      {"Tab counts as Down", {VK_DOWN, VK_TAB}, "Docs/Alpha.txt"},
      {"Up", {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}, "Docs/Alpha.txt"},
      {"Page Down to the last row", {VK_DOWN, VK_NEXT}, "Docs/" + UnicodeName},
  };
  for (const Case& c : cases) {
    std::vector<std::function<void()>> steps;
    for (UINT key : c.keys) steps.push_back([key] { QueueKey(key); });
    std::u16string seen;
    int caret = -1, selection = -1;
    bool open = false;
    steps.push_back([&] {
      open = dropDown->RolledDown();
      seen = Shown();
      caret = edit->WideSelStart();
      selection = edit->WideSelLength();
    });
    Open(Typed("Docs/"), steps);
    EXPECT_TRUE(open) << c.what;
    EXPECT_EQ(seen, Typed(c.edit)) << c.what;
    EXPECT_EQ(caret, int(seen.size())) << c.what;
    EXPECT_EQ(selection, 0) << c.what;
  }
}

// The mouse selects the row under it; Down then goes on from there.
TEST_F(PopupAutoCompleteTest, HoverSelectsAndTheKeysGoOnFromThere) {
  std::u16string hovered, afterDown;
  Open(Typed("Docs/"), {[&] {
                          PVirtualNode alpha = List()->GetNextSiblingNode(List()->GetFirstNode());
                          QueueMove(OverRow(alpha));
                        },
                        [&] {
                          PVirtualNode node = List()->GetFirstSelectedNode();
                          hovered = node ? List()->RowText(node) : u"";
                          SaveScreenshot(dropDown->Handle(), "popup_auto_complete_hover.png");
                          QueueKey(VK_DOWN);
                        },
                        [&] { afterDown = Shown(); }});
  EXPECT_EQ(hovered, Typed("Docs/Alpha.txt"));
  EXPECT_EQ(afterDown, Typed("Docs/beta.txt"));
}

// Enter or a click resolves the selected row in the combo box; Enter without a row resolves
// what was typed; Escape resolves nothing.
TEST_F(PopupAutoCompleteTest, EnterOrAClickResolvesTheRow) {
  const std::string start = Item(combo);
  struct Case {
    const char* how;
    std::vector<std::function<void()>> steps;
    std::string item;  // the combo box's item afterwards; "" for unchanged
    std::vector<std::string> invalid, executed;
  } cases[] = {
      {"Down, Enter: a folder", {[] { QueueKey(VK_DOWN); }, [] { QueueKey(VK_RETURN); }}, Tree / "Docs/alpine", {}, {}},
      {"Enter alone: what was typed", {[] { QueueKey(VK_RETURN); }}, "", {Tree / "Docs/al"}, {}},
      {"Escape", {[] { QueueKey(VK_ESCAPE); }}, "", {}, {}},
      {"a click on a file",
       {[this] { QueueClick(OverRow(List()->GetNextSiblingNode(List()->GetFirstNode()))); }},
       "(none)",
       {},
       {Tree / "Docs/Alpha.txt"}},
  };
  for (const Case& c : cases) {
    InvalidPaths.clear();
    win::ClearShellExecuteLog();
    Open(Typed("Docs/al"), c.steps);
    EXPECT_EQ(Item(combo), c.item.empty() ? start : c.item) << c.how;
    EXPECT_EQ(InvalidPaths, c.invalid) << c.how;
    EXPECT_EQ(Executed(), c.executed) << c.how;
    EXPECT_EQ(List()->RootNodeCount(), 0u) << c.how;  // emptied on closing
    combo->SelectNamespace(nullptr);
    combo->SelectNamespace(shell::SpecialFolderDesktop);
  }
}

// The focus stays in the edit while the list is open: typing goes on there and narrows the
// list; Backspace back to the folder lists all of it again.
// While the auto-complete list is open, the combo box's button closes only that list: the
// explorer list does not open.
TEST_F(PopupAutoCompleteTest, TheComboButtonClosesOnlyTheAutoCompleteList) {
  int explorerOpenings = 0;
  combo->ExplorerDropDown()->OnRollDown = [&](TObject*, bool& Allow) {
    ++explorerOpenings;
    Allow = false;
  };
  bool openBefore = false;
  Open(Typed("Docs/"), {[&] {
         openBefore = dropDown->RolledDown();
         const TRect r = combo->ButtonRect();
         const TPoint p = combo->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
         QueueClick({p.x, p.y});
       }});
  EXPECT_TRUE(openBefore);
  EXPECT_FALSE(LeftOpen);
  EXPECT_FALSE(dropDown->RolledDown());
  EXPECT_EQ(explorerOpenings, 0);
  EXPECT_EQ(WidePathToPosix(Shown()), Tree / "Docs/");
}

TEST_F(PopupAutoCompleteTest, TypingGoesOnInTheEditAndNarrowsTheList) {
  std::u16string typed;
  std::vector<std::string> narrowed, widened;
  bool open = false;
  Open(Typed("Docs/"), {[] { QueueKey('B'); },
                        [&] {
                          open = dropDown->RolledDown();
                          typed = Shown();
                          narrowed = Rows();
                          QueueKey(VK_BACK);
                        },
                        [&] { widened = Rows(); }});
  EXPECT_TRUE(open);
  EXPECT_EQ(typed, Typed("Docs/b"));
  EXPECT_EQ(narrowed, std::vector<std::string>{"~/Docs/beta.txt"});
  EXPECT_EQ(widened.size(), 5u);
  EXPECT_EQ(GetFocus(), edit->Handle());
}

// A row's name goes into the edit as it is on disk, whatever its characters.
TEST_F(PopupAutoCompleteTest, NamesReachTheEditWhole) {
  List()->UpdateList(Typed("Docs/\xC3\x9C"));
  ASSERT_EQ(Rows(), std::vector<std::string>{"~/Docs/" + UnicodeName});
  EXPECT_EQ(List()->GetCellText(List()->GetFirstNode(), vt::NoColumn), Typed("Docs/" + UnicodeName));
  std::u16string seen;
  Open(Typed("Docs/\xC3\x9C"), {[] { QueueKey(VK_DOWN); }, [&] { seen = Shown(); }});
  EXPECT_EQ(seen, Typed("Docs/" + UnicodeName));
  // A name that is not UTF-8 keeps its bytes in the row.
  List()->UpdateList(Typed("Docs/caf"));
  ASSERT_EQ(List()->RootNodeCount(), 1u);
  EXPECT_EQ(WidePathToPosix(List()->RowText(List()->GetFirstNode())), Tree / ("Docs/" + StrayByteName));
}

// Two folders whose names are not UTF-8 and differ in one byte: the row picked is the folder
// the combo box takes, whether it showed the other one before or a folder of plain names.
TEST_F(PopupAutoCompleteTest, APickedNameThatIsNotUtf8IsTheFolderTaken) {
  Make({"Latin/bad\xFE/", "Latin/bad\xFF/"});
  const auto current = [this] { return WidePathToPosix(combo->CurrentNamespace()->DisplayNameForParsing()); };
  for (const char* before : {"Latin/bad\xFE", "Docs"}) {
    SCOPED_TRACE(before);
    std::unique_ptr<shell::TNamespace> shown(shell::TNamespace::CreateFromFileName(Typed(before)));
    combo->SelectNamespace(shown.get());
    ASSERT_EQ(current(), Tree / before);
    List()->UpdateList(Typed("Latin/bad"));
    const std::vector<std::string> rows = Rows();
    const auto at = std::find(rows.begin(), rows.end(), "~/Latin/bad\xFF");
    ASSERT_NE(at, rows.end());
    std::vector<std::function<void()>> steps(size_t(at - rows.begin()) + 1, [] { QueueKey(VK_DOWN); });
    steps.push_back([] { QueueKey(VK_RETURN); });
    InvalidPaths.clear();
    Open(Typed("Latin/bad"), steps);
    EXPECT_EQ(InvalidPaths, std::vector<std::string>{});
    EXPECT_EQ(current(), Tree / "Latin/bad\xFF");
  }
}

// A component that keeps the list's options the way the combo box stores them.
class TOptionsHolder : public TComponent {
  QUORVEX_CLASS(TOptionsHolder, TComponent)

public:
  explicit TOptionsHolder(TComponent* AOwner = nullptr)
      : TComponent(AOwner), DropDown(new TPopupAutoCompleteDropDown(this)), Options(DropDown) {}
  TPopupAutoCompleteOptions* AutoCompleteOptions() const { return const_cast<TPopupAutoCompleteOptions*>(&Options); }

  TPopupAutoCompleteDropDown* DropDown;
  TPopupAutoCompleteOptions Options;

  QUORVEX_PUBLISHED(QUORVEX_READONLY(AutoCompleteOptions))
};

TEST_F(PopupAutoCompleteTest, StoredOptionsWithAlwaysShowLoadAndTheValueIsDropped) {
  RegisterClass(TOptionsHolder::StaticClass());
  for (const char* value : {"True", "False"}) {
    TStringStream stream(std::string("object Holder: TOptionsHolder\n"
                                     "  AutoCompleteOptions.AlwaysShow = ") +
                         value +
                         "\n"
                         "  AutoCompleteOptions.DropDownCount = 5\n"
                         "  AutoCompleteOptions.Contents = [accCurrentDir, accSortList]\n"
                         "end\n");
    TOptionsHolder holder;
    ASSERT_NO_THROW(stream.ReadComponent(&holder)) << value;
    EXPECT_EQ(holder.DropDown->DropDownCount(), 5) << value;
    EXPECT_EQ(holder.Options.Contents(), (TAutoCompleteContents{accCurrentDir, accSortList})) << value;
    // Written back, the options hold no "AlwaysShow" and only what differs from the defaults.
    const std::string written = Write(&holder);
    EXPECT_EQ(written.find("AlwaysShow"), std::string::npos) << written;
    EXPECT_NE(written.find("AutoCompleteOptions.DropDownCount = 5"), std::string::npos) << written;
    EXPECT_EQ(written.find("AutoCompleteOptions.Indent"), std::string::npos) << written;
  }
}

TEST_F(PopupAutoCompleteTest, OptionsReadAndWriteTheDropDownAndItsTree) {
  TPopupAutoCompleteOptions& options = *combo->AutoCompleteOptions();
  EXPECT_EQ(options.Indent(), 0u);
  EXPECT_EQ(options.DefaultNodeHeight(), 17u);
  EXPECT_EQ(options.DropDownCount(), 8);
  EXPECT_EQ(options.Contents(), DefaultAutoCompleteContents);
  EXPECT_EQ(options.Options(), DefaultPopupListOptions);
  options.SetContents({accCurrentDir, accFileSysDirs});
  options.SetDefaultNodeHeight(20);
  options.SetColor(clAqua);
  EXPECT_EQ(List()->AutoComplete()->Contents(), (TAutoCompleteContents{accCurrentDir, accFileSysDirs}));
  EXPECT_EQ(List()->DefaultNodeHeight(), 20u);
  EXPECT_EQ(List()->Color(), clAqua);
  List()->UpdateList(Typed("Docs/"));
  EXPECT_EQ(Rows(), std::vector<std::string>{"~/Docs/alpine"});  // folders only now
}

}  // namespace
