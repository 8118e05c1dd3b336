// The explorer's header clicks (sorting, collapsing and fitting columns through the first
// node's column manager) and its text colours as painted.
#include <gtest/gtest.h>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Paint.h"
#include "tree/TreeColumns.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;

class ExplorerHeader : public ExplorerFoldersTest {
protected:
  // A tree over "root" showing folders and files in a Name and a Size column.
  TTestExplorerTree* ColumnTree() {
    Make({"root/b_folder/", "root/a.txt", "root/c.txt"});
    std::filesystem::resize_file(Tree / "root/a.txt", 5000);
    std::filesystem::resize_file(Tree / "root/c.txt", 100);
    return TreeAt("root", [](TTestExplorerTree* t) {
      t->SetFileObjects({shell::foFolders, shell::foNonFolders});
      t->SetColumnDetails(cdVETColumns);
      t->Header()->Columns()->Clear();  // two columns of the test's own in place of the nine
      for (TColumnDetails kind : {cdFileName, cdSize}) {
        auto* column = static_cast<TVETColumn*>(t->Header()->Columns()->AddColumn());
        column->SetColumnDetails(kind);
        column->SetWidth(120);
      }
      t->Header()->SetOptions(t->Header()->Options() + vt::TVTHeaderOptions{vt::hoVisible});
    });
  }
  static void Click(TTestExplorerTree* Tree, vt::TColumnIndex Column, gui::TShiftState Shift,
                    gui::TMouseButton Button = gui::mbLeft) {
    vt::TVTHeaderHitInfo hit;
    hit.Column = Column;
    hit.Shift = Shift;
    hit.Button = Button;
    Tree->DoHeaderClick(hit);
  }
  static int Width(TTestExplorerTree* Tree, vt::TColumnIndex Column) {
    return Tree->Header()->Columns()->ItemAt(Column)->Width();
  }
};

TEST_F(ExplorerHeader, AClickSortsByTheColumnAndASecondFlipsTheDirection) {
  TTestExplorerTree* tree = ColumnTree();
  vt::PVirtualNode root = tree->GetFirstNode();
  EXPECT_EQ(Children(tree, root), (Names{"b_folder", "a.txt", "c.txt"}));  // folders first
  // A click on the Size column's header as the header reports it.
  tree->Header()->Columns()->HandleHeaderClick({120 + 60, -5}, gui::mbLeft, false, true);
  EXPECT_EQ(tree->Header()->SortColumn(), 1);
  EXPECT_EQ(tree->Header()->SortDirection(), vt::sdAscending);
  EXPECT_EQ(Children(tree, root), (Names{"b_folder", "c.txt", "a.txt"}));
  Click(tree, 1, {});
  EXPECT_EQ(tree->Header()->SortDirection(), vt::sdDescending);
  EXPECT_EQ(Children(tree, root), (Names{"a.txt", "c.txt", "b_folder"}));
  // The right button and a click beside the columns change nothing.
  Click(tree, 0, {}, gui::mbRight);
  Click(tree, vt::NoColumn, {});
  EXPECT_EQ(tree->Header()->SortColumn(), 1);
  EXPECT_EQ(tree->Header()->SortDirection(), vt::sdDescending);
  // Another column sorts in the direction in force.
  Click(tree, 0, {});
  EXPECT_EQ(tree->Header()->SortColumn(), 0);
  EXPECT_EQ(tree->Header()->SortDirection(), vt::sdDescending);
  EXPECT_EQ(Children(tree, root), (Names{"c.txt", "a.txt", "b_folder"}));
}

TEST_F(ExplorerHeader, ShiftCollapsesAndCtrlFitsAColumnUntilTheSameClickComesAgain) {
  TTestExplorerTree* tree = ColumnTree();
  // Collapsed as far as the column's own limit allows.
  Click(tree, 1, {gui::ssShift});
  EXPECT_EQ(Width(tree, 1), tree->Header()->Columns()->ItemAt(1)->MinWidth());
  Click(tree, 1, {gui::ssShift});
  EXPECT_EQ(Width(tree, 1), 120);
  Click(tree, 0, {gui::ssCtrl});
  const int fitted = tree->ComputeMaxColumnWidth(0, false);
  EXPECT_EQ(Width(tree, 0), fitted);
  EXPECT_NE(fitted, 120);
  Click(tree, 0, {gui::ssCtrl});
  EXPECT_EQ(Width(tree, 0), 120);
  // Neither sorts.
  EXPECT_EQ(tree->Header()->SortColumn(), vt::NoColumn);
  const auto& widths = tree->NodeColumnManager(tree->GetFirstNode())->ColumnWidths();
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_EQ(widths[0].State, TColumnManager::cmsNormal);
}

// The widths remembered go with their columns, not with the places they had: a fitted column
// that moved to another place still toggles back, a new column in a deleted one's place starts
// with nothing remembered.
TEST_F(ExplorerHeader, RememberedWidthsFollowTheirColumnsWhenColumnsAreDeleted) {
  TTestExplorerTree* tree = ColumnTree();
  vt::TVirtualTreeColumns* columns = tree->Header()->Columns();
  Click(tree, 1, {gui::ssCtrl});  // Size fitted
  ASSERT_NE(Width(tree, 1), 120);
  Click(tree, 0, {gui::ssShift});  // Name collapsed
  columns->Delete(0);
  Click(tree, 0, {gui::ssCtrl});
  EXPECT_EQ(Width(tree, 0), 120) << "the fitted Size column, now the first, toggles back";
  Click(tree, 0, {gui::ssCtrl});
  columns->Delete(0);
  auto* name = static_cast<TVETColumn*>(columns->AddColumn());
  name->SetColumnDetails(cdFileName);
  name->SetWidth(90);
  Click(tree, 0, {gui::ssCtrl});
  EXPECT_EQ(Width(tree, 0), tree->ComputeMaxColumnWidth(0, false)) << "a new column is fitted, not given Size's width";
  const auto& widths = tree->NodeColumnManager(tree->GetFirstNode())->ColumnWidths();
  ASSERT_EQ(widths.size(), 1u);
  EXPECT_EQ(widths[0].Width, 90);
  EXPECT_EQ(widths[0].State, TColumnManager::cmsFitted);
}

class ExplorerColors : public ExplorerFoldersTest {
protected:
  // How many pixels of a node's text are nearly Color.
  int PixelsOf(TTestExplorerTree* Tree, vt::PVirtualNode Node, gui::TColor Color) {
    Tree->Invalidate();
    session.PumpUntilIdle();
    const vt::TRect r = Tree->GetNodeDisplayRect(Node, vt::NoColumn, true);
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const win::COLORREF p = session.PixelAt(Tree->Handle(), x, y);
        bool near = true;
        for (int shift : {0, 8, 16}) near = near && std::abs(channel(p, shift) - channel(uint32_t(Color), shift)) < 40;
        count += near;
      }
    return count;
  }
};

TEST_F(ExplorerColors, FoldersAndFilesArePaintedInTheirColours) {
  Make({"root/folder/", "root/file.txt"});
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) {
    t->SetFileObjects({shell::foFolders, shell::foNonFolders});
    t->VETColors()->SetFolderTextColor(gui::clRed);
    t->VETColors()->SetFileTextColor(gui::clBlue);
  });
  vt::PVirtualNode folder = Child(tree, tree->GetFirstNode(), "folder");
  vt::PVirtualNode file = Child(tree, tree->GetFirstNode(), "file.txt");
  EXPECT_GT(PixelsOf(tree, folder, gui::clRed), 5);
  EXPECT_EQ(PixelsOf(tree, folder, gui::clBlue), 0);
  EXPECT_GT(PixelsOf(tree, file, gui::clBlue), 5);
  SaveScreenshot(tree->Handle(), "explorer_colors.png");
  // toNoUseVETColorsProp leaves the font's colour.
  TVETFolderOptions options = tree->TreeOptions()->VETFolderOptions();
  tree->TreeOptions()->SetVETFolderOptions(options + TVETFolderOptions{toNoUseVETColorsProp});
  folder = Child(tree, tree->GetFirstNode(), "folder");
  EXPECT_EQ(PixelsOf(tree, folder, gui::clRed), 0);
}

TEST_F(ExplorerColors, DefaultsAndRepaints) {
  TTestExplorerTree* tree = MakeTree(true);
  TVETColors* colors = tree->VETColors();
  EXPECT_EQ(colors->CompressedTextColor(), 0xFF0000);
  EXPECT_EQ(colors->FolderTextColor(), 0);
  EXPECT_EQ(colors->FileTextColor(), 0);
  EXPECT_EQ(colors->EncryptedTextColor(), 0x8000);
  auto waitsForRepaint = [&] {
    win::RECT r{};
    return win::GetUpdateRect(tree->Handle(), &r, win::FALSE) != 0;
  };
  session.PumpUntilIdle();
  colors->SetEncryptedTextColor(gui::clRed);
  EXPECT_TRUE(waitsForRepaint());
  session.PumpUntilIdle();
  TVETColors other(nullptr);
  other.SetFileTextColor(gui::clLime);
  colors->Assign(&other);
  EXPECT_FALSE(waitsForRepaint());
  EXPECT_EQ(colors->FileTextColor(), gui::clLime);
  EXPECT_EQ(colors->EncryptedTextColor(), 0x8000);
  // Another set of colours takes them all.
  TVETColors target(nullptr);
  tree->VETColors()->SetCompressedTextColor(gui::clRed);
  target.Assign(tree->VETColors());
  EXPECT_EQ(target.CompressedTextColor(), gui::clRed);
}

}  // namespace
}  // namespace vet::testing
