// The explorer tree's header modes on a fixture folder: the nine explorer columns, one
// column per shell detail with the default widths, hidden and right-aligned columns, the sort
// kept or reset, and the column layout kept per root folder (stored on resize, restored on
// rebuild, a stale record discarded, nothing stored while the header is being built).
#include <gtest/gtest.h>

#include "explorer/tests/ColumnFolderKit.h"
#include "platform/win/kernel/Unicode.h"
#include "tree/TreeColumns.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;

class HeaderModes : public ExplorerFoldersTest {
protected:
  HeaderModes() { Make({"root/b_folder/", "root/a.txt", "root/c.txt"}); }
  // A shown tree on the fixture folder in a column mode (chosen once the root is there: a
  // new root keeps the header), with extra options.
  TTestExplorerTree* ColumnTree(TColumnDetailType Mode, TVETMiscOptions Misc = {},
                                TVETShellOptions Shell = {toRightAlignSizeColumn},
                                std::vector<TDescribedColumn> Described = {}) {
    TTestExplorerTree* tree = TreeAt("root", [&](TTestExplorerTree* t) {
      if (!Described.empty()) DescribeNextRoot(t, Described);
      // Layouts are kept for the folder the hidden root stands for.
      if (Misc.Contains(toPersistentColumns))
        t->TreeOptions()->SetVETFolderOptions(t->TreeOptions()->VETFolderOptions() + TVETFolderOptions{toHideRootFolder});
      t->SetFileObjects({shell::foFolders, shell::foNonFolders});
      t->TreeOptions()->SetVETShellOptions(Shell);
      t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + Misc);
    });
    tree->SetColumnDetails(Mode);
    return tree;
  }
  static vt::TVirtualTreeColumns* Columns(TTestExplorerTree* Tree) { return Tree->Header()->Columns(); }
  static Names Titles(TTestExplorerTree* Tree, bool VisibleOnly) {
    Names out;
    for (int i = 0; i < Columns(Tree)->Count(); ++i)
      if (!VisibleOnly || Columns(Tree)->ItemAt(i)->Options().Contains(vt::coVisible))
        out.push_back(win::Utf16ToUtf8(Columns(Tree)->ItemAt(i)->Text()));
    return out;
  }
  static std::vector<int> Widths(TTestExplorerTree* Tree) {
    std::vector<int> out;
    for (int i = 0; i < Columns(Tree)->Count(); ++i) out.push_back(Columns(Tree)->ItemAt(i)->Width());
    return out;
  }
  TNodeStorage* Stored(TTestExplorerTree* Tree) {
    return Tree->GetRootNodeStorage()->Find(Tree->NodeNamespace(Tree->RootNode())->AbsolutePIDL(), stColumns);
  }
};

TEST_F(HeaderModes, ExplorerColumnsAreNineOfWhichFiveShow) {
  TTestExplorerTree* tree = ColumnTree(cdVETColumns);
  EXPECT_TRUE(tree->Header()->Options().Contains(vt::hoVisible));
  ASSERT_EQ(Columns(tree)->Count(), 9);
  EXPECT_EQ(Titles(tree, true), (Names{"Name", "Size", "Type", "Modified", "Attributes"}));
  const TColumnDetails kinds[] = {cdFileName, cdSize,    cdType,    cdModified, cdAttributes,
                                  cdAccessed, cdCreated, cdDOSName, cdPath};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(static_cast<TVETColumn*>(Columns(tree)->ItemAt(i))->ColumnDetails(), kinds[i]) << i;
}

TEST_F(HeaderModes, ShellColumnsFollowTheFoldersDetailsWithTheDefaultWidths) {
  TTestExplorerTree* tree = ColumnTree(cdShellColumns);
  shell::TNamespace* root = tree->RootNamespace();
  const int count = root->ColumnCount();
  ASSERT_GE(count, 4);
  ASSERT_EQ(Columns(tree)->Count(), count);
  EXPECT_EQ(tree->ShellColumnCount(), count);
  EXPECT_EQ(Titles(tree, false)[0], "Name");
  EXPECT_EQ(Titles(tree, false)[1], "Size");
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    vt::TVirtualTreeColumn* column = Columns(tree)->ItemAt(i);
    EXPECT_EQ(column->Text(), root->ColumnTitle(i));
    EXPECT_EQ(static_cast<TVETColumn*>(column)->ColumnDetails(), cdCustom);
    // The size column of a file-system folder is right-aligned (toRightAlignSizeColumn).
    EXPECT_EQ(column->Alignment(), i == 1 ? gui::taRightJustify : gui::taLeftJustify);
  }
  // Without the option it keeps to the left.
  TTestExplorerTree* plain = ColumnTree(cdShellColumns, {}, {});
  EXPECT_EQ(Columns(plain)->ItemAt(1)->Alignment(), gui::taLeftJustify);

  // A folder with 41 columns, two of them not shown by default.
  std::vector<TDescribedColumn> described = NumberedColumns(41);
  described[3].State = described[38].State = win::SHCOLSTATE_TYPE_STR;
  tree = ColumnTree(cdShellColumns, {}, {}, described);
  ASSERT_EQ(Columns(tree)->Count(), 41);
  const std::vector<int> expected = {180, 96,  120, 120, 60,  180, 120, 120, 120, 120, 120, 120, 120, 60,
                                     120, 120, 120, 120, 120, 120, 72,  90,  102, 30,  30,  108, 60,  48,
                                     180, 180, 180, 180, 180, 180, 180, 180, 180, 120, 120, 120, 120};
  EXPECT_EQ(Widths(tree), expected);
  // Columns the shell does not show by default come hidden.
  shell::TNamespace* described41 = tree->RootNamespace();
  for (int i = 0; i < 41; ++i)
    EXPECT_EQ(Columns(tree)->ItemAt(i)->Options().Contains(vt::coVisible),
              bool(described41->ColumnState(i) & shell::csOnByDefault))
        << i;
  EXPECT_TRUE(Columns(tree)->ItemAt(2)->Options().Contains(vt::coVisible));
  EXPECT_FALSE(Columns(tree)->ItemAt(3)->Options().Contains(vt::coVisible));
  EXPECT_EQ(Titles(tree, false)[40], "C40");
}

TEST_F(HeaderModes, ARebuildResetsTheSortUnlessTheTreeKeepsIt) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    TTestExplorerTree* tree = ColumnTree(cdShellColumns, keep ? TVETMiscOptions{toPersistListviewColumnSort}
                                                              : TVETMiscOptions{});
    tree->Header()->SetSortColumn(2);
    tree->Header()->SetSortDirection(vt::sdDescending);
    tree->RebuildHeader(tree->RootNamespace());
    EXPECT_EQ(tree->Header()->SortColumn(), keep ? 2 : 0);
    EXPECT_EQ(tree->Header()->SortDirection(), keep ? vt::sdDescending : vt::sdAscending);
  }
}

TEST_F(HeaderModes, UserModeRemovesTheColumnsAndHidesTheHeader) {
  for (TColumnDetailType from : {cdVETColumns, cdShellColumns}) {
    TTestExplorerTree* tree = ColumnTree(from);
    ASSERT_GT(Columns(tree)->Count(), 0);
    tree->SetColumnDetails(cdUser);
    EXPECT_EQ(Columns(tree)->Count(), 0);
    EXPECT_FALSE(tree->Header()->Options().Contains(vt::hoVisible));
    // Back in a building mode the header shows its columns again.
    tree->SetColumnDetails(from);
    EXPECT_GT(Columns(tree)->Count(), 0);
    EXPECT_TRUE(tree->Header()->Options().Contains(vt::hoVisible));
  }
}

TEST_F(HeaderModes, TheLayoutIsKeptPerFolderAndComesBackWithTheHeader) {
  TTestExplorerTree* tree = ColumnTree(cdShellColumns, {toPersistentColumns});
  const std::vector<int> defaults = Widths(tree);
  EXPECT_EQ(Stored(tree), nullptr);  // building the header stored nothing
  Columns(tree)->ItemAt(0)->SetWidth(222);
  Columns(tree)->ItemAt(2)->SetPosition(0);
  vt::TVirtualTreeColumn* third = Columns(tree)->ItemAt(3);
  third->SetOptions(third->Options() - vt::TVTColumnOptions{vt::coVisible});
  tree->StorePersistentColumns();
  TNodeStorage* stored = Stored(tree);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Storage.Columns.Widths.size(), defaults.size());
  EXPECT_EQ(stored->Storage.Columns.Widths[0], 222);
  EXPECT_EQ(stored->Storage.Columns.Positions[2], 0);

  tree->RebuildHeader(tree->RootNamespace());
  EXPECT_EQ(Columns(tree)->ItemAt(0)->Width(), 222);
  EXPECT_EQ(Columns(tree)->ItemAt(2)->Position(), 0u);
  EXPECT_EQ(Columns(tree)->ItemAt(0)->Position(), 1u);
  EXPECT_FALSE(Columns(tree)->ItemAt(3)->Options().Contains(vt::coVisible));

  // A longer record left from another layout is cut to the header's columns on the next store.
  TColumnStorage& columns = Stored(tree)->Storage.Columns;
  columns.Widths.resize(defaults.size() + 3, 50);
  columns.Positions.resize(defaults.size() + 3, 7);
  columns.Visible.resize(defaults.size() + 3, 1);
  Columns(tree)->ItemAt(1)->SetWidth(99);  // a resize stores the layout
  EXPECT_EQ(Stored(tree)->Storage.Columns.Widths.size(), defaults.size());
  EXPECT_EQ(Stored(tree)->Storage.Columns.Widths[1], 99);
}

TEST_F(HeaderModes, AStoredRecordOfAnotherColumnCountIsDiscarded) {
  TTestExplorerTree* tree = ColumnTree(cdShellColumns, {toPersistentColumns});
  const std::vector<int> defaults = Widths(tree);
  TNodeStorage* stored =
      tree->GetRootNodeStorage()->Store(tree->NodeNamespace(tree->RootNode())->AbsolutePIDL(), stColumns);
  stored->Storage.Columns.Widths = {300, 300, 300};
  stored->Storage.Columns.Positions = {2, 1, 0};
  stored->Storage.Columns.Visible = {1, 1, 1};
  tree->RebuildHeader(tree->RootNamespace());
  EXPECT_EQ(Widths(tree), defaults);
  EXPECT_EQ(Stored(tree), nullptr);
}

TEST_F(HeaderModes, ResizingWhileTheHeaderIsBuiltStoresNothing) {
  TTestExplorerTree* tree = ColumnTree(cdShellColumns, {toPersistentColumns});
  int rebuilds = 0;
  tree->OnHeaderRebuild = [&](TCustomVirtualExplorerTree* Sender, vt::TVTHeader* Header) {
    ++rebuilds;
    Header->Columns()->ItemAt(0)->SetWidth(150);
    EXPECT_EQ(Sender, tree);
  };
  tree->RebuildHeader(tree->RootNamespace());
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(Columns(tree)->ItemAt(0)->Width(), 150);
  EXPECT_EQ(Stored(tree), nullptr);
}

TEST_F(HeaderModes, AColumnBorderDraggedWithTheMouseStoresTheNewWidth) {
  TTestExplorerTree* tree = ColumnTree(cdShellColumns, {toPersistentColumns});
  session.PumpUntilIdle();
  // The border between the first two columns, in the header above the client area.
  const int width = Columns(tree)->ItemAt(0)->Width();
  win::POINT border{width - 1, -tree->Header()->Height() / 2};
  win::ClientToScreen(tree->Handle(), &border);
  session.MoveMouse(border);
  session.Press();
  session.MoveMouse({border.x + 10, border.y});  // the first move only starts the tracking
  session.MoveMouse({border.x + 40, border.y});
  session.Release();
  session.PumpUntilIdle();
  const int now = Columns(tree)->ItemAt(0)->Width();
  EXPECT_NEAR(now, width + 40, 1);  // the press lands a pixel inside the border
  ASSERT_NE(Stored(tree), nullptr);
  EXPECT_EQ(Stored(tree)->Storage.Columns.Widths[0], now);
}

}  // namespace
}  // namespace vet::testing
