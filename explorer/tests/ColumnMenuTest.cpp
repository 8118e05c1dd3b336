// The column menu over the explorer tree's header, opened with the right mouse button as a
// user opens it: which columns it lists (at most ColumnMenuItemCount shell columns, no
// secondary, captionless or repeated ones, then "More ..."; every column of a user header),
// its check marks, and a click that hides or shows a column and keeps the folder's layout.
#include <gtest/gtest.h>

#include "explorer/tests/ColumnFolderKit.h"
#include "platform/win/user/DialogResponder.h"
#include "tree/TreeColumns.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;

class ColumnMenu : public ExplorerFoldersTest {
protected:
  ColumnMenu() { Make({"root/a/", "root/b/"}); }
  ~ColumnMenu() override { win::SetDialogResponder(nullptr); }

  // A right click in the header above the given x, answered by Answer (which sees the menu's
  // choices and window); the choices shown are kept.
  void RightClickHeader(TTestExplorerTree* Tree, int X,
                        std::function<std::optional<intptr_t>(win::HWND, const win::DialogInfo&)> Answer) {
    win::SetDialogResponder([&, Answer](win::HWND Window, const win::DialogInfo& Info) {
      Shown = Info;
      return Answer(Window, Info);
    });
    win::POINT at{X, -Tree->Header()->Height() / 2};
    win::ClientToScreen(Tree->Handle(), &at);
    session.AdvanceTime(win::GetDoubleClickTime() + 1);
    session.Click(at, 1);
    session.PumpUntilIdle();
    win::SetDialogResponder(nullptr);
  }
  Names Captions() const {
    Names out;
    for (const win::DialogChoice& choice : Shown.Choices) out.push_back(choice.Caption);
    return out;
  }
  std::optional<intptr_t> Choose(const std::string& Caption) const {
    for (const win::DialogChoice& choice : Shown.Choices)
      if (choice.Caption == Caption) return choice.Result;
    ADD_FAILURE() << "no item " << Caption;
    return std::nullopt;
  }
  static bool Visible(TTestExplorerTree* Tree, int Column) {
    return Tree->Header()->Columns()->ItemAt(Column)->Options().Contains(vt::coVisible);
  }

  win::DialogInfo Shown;
};

TEST_F(ColumnMenu, ShellColumnsListEightThenMoreAndAClickHidesTheColumn) {
  // Column 1 is for the secondary interface, 2 repeats 0's caption, 3 has none.
  std::vector<TDescribedColumn> described = NumberedColumns(14);
  described[1].State |= win::SHCOLSTATE_SECONDARYUI;
  described[2].Title = u"C0";
  described[3].Title = u"";
  int changed = 0;
  TTestExplorerTree* tree = TreeAt("root", [&](TTestExplorerTree* t) {
    DescribeNextRoot(t, described);
    t->TreeOptions()->SetVETShellOptions({toShellColumnMenu});
    t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toPersistentColumns});
    t->TreeOptions()->SetVETFolderOptions(t->TreeOptions()->VETFolderOptions() + TVETFolderOptions{toHideRootFolder});
    t->OnColumnUserChangedVisiblility = [&](gui::TObject*) { ++changed; };
  });
  tree->SetColumnDetails(cdShellColumns);
  ASSERT_EQ(tree->Header()->Columns()->Count(), 14);
  tree->Header()->Columns()->ItemAt(5)->SetOptions(tree->Header()->Columns()->ItemAt(5)->Options() -
                                                   vt::TVTColumnOptions{vt::coVisible});
  session.PumpUntilIdle();

  RightClickHeader(tree, 30, [&](win::HWND Window, const win::DialogInfo&) -> std::optional<intptr_t> {
    SaveScreenshot(Window, "explorer_column_menu.png");
    return Choose("C4");
  });
  EXPECT_EQ(Shown.Kind, "Menu");
  EXPECT_EQ(Captions(), (Names{"C0", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "More ..."}));
  EXPECT_EQ(tree->ColumnMenu()->PopupComponent(), tree);
  // The separator stands before "More ...", and the check marks follow the columns.
  gui::TMenuItem* items = tree->ColumnMenu()->Items();
  ASSERT_EQ(items->Count(), 10);
  EXPECT_TRUE(items->Items(8)->IsLine());
  EXPECT_EQ(static_cast<TColumnMenuItem*>(items->Items(9))->ColumnIndex(), TColumnMenuItem::MoreIndex);
  EXPECT_EQ(static_cast<TColumnMenuItem*>(items->Items(2))->ColumnIndex(), 5);
  EXPECT_FALSE(items->Items(2)->Checked());
  EXPECT_TRUE(items->Items(1)->Checked());
  // "C4" was chosen: its column is hidden, the layout stored, the tree told.
  EXPECT_FALSE(Visible(tree, 4));
  EXPECT_EQ(changed, 1);
  TNodeStorage* stored =
      tree->GetRootNodeStorage()->Find(tree->NodeNamespace(tree->RootNode())->AbsolutePIDL(), stColumns);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Storage.Columns.Visible[4], 0);

  // Chosen again, unchecked now, it shows the column again.
  RightClickHeader(tree, 30, [&](win::HWND, const win::DialogInfo&) { return Choose("C4"); });
  EXPECT_TRUE(Visible(tree, 4));
  EXPECT_EQ(changed, 2);
  // A menu of fewer items leaves more out.
  tree->SetColumnMenuItemCount(3);
  RightClickHeader(tree, 30, [](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(0); });  // no item: closes it
  EXPECT_EQ(Captions(), (Names{"C0", "C4", "C5", "More ..."}));
}

TEST_F(ColumnMenu, AUserHeaderListsEveryColumnAndNoMore) {
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) {
    t->TreeOptions()->SetVETShellOptions({toShellColumnMenu});
  });
  for (const char16_t* caption : {u"Owner", u"", u"Owner", u"Tag"}) {
    vt::TVirtualTreeColumn* column = tree->Header()->Columns()->AddColumn();
    column->SetText(caption);
    column->SetWidth(60);
  }
  tree->Header()->SetOptions(tree->Header()->Options() + vt::TVTHeaderOptions{vt::hoVisible});
  session.PumpUntilIdle();
  RightClickHeader(tree, 30, [&](win::HWND, const win::DialogInfo&) { return Choose(""); });
  EXPECT_EQ(Captions(), (Names{"Owner", "", "Owner", "Tag"}));
  EXPECT_FALSE(Visible(tree, 1));
  EXPECT_TRUE(Visible(tree, 0));

  // Without toShellColumnMenu, or with a menu of the header's own, the tree opens none.
  tree->TreeOptions()->SetVETShellOptions({});
  Shown = {};
  RightClickHeader(tree, 30, [](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(0); });  // no item: closes it
  EXPECT_TRUE(Shown.Kind.empty());
}

}  // namespace
}  // namespace vet::testing
