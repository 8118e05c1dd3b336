// Executing the explorer tree's items: files, folders, shortcuts to folders and ".zip"
// folders under the browse options, read from the shell's execute log without launching, and
// the application's say in OnShellExecute.
#include <gtest/gtest.h>

#include <filesystem>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/ShellApi.h"

namespace vet::testing {
namespace {

// Runs items of an explorer tree over temporary folders and compares the shell's execute log and
// the tree's selection with what the options call for. The fixture makes the folders and turns
// launching off, ItemsTree gives a fresh tree, Item walks it to a node and Executed turns the log
// into comparable strings. Some tests call DoShellExecute directly, others send double clicks
// through the session's input. The log and the launching switch live outside the tree, so a test
// that runs several items clears the log between them.
class ExplorerExecute : public ExplorerFoldersTest {
protected:
  ExplorerExecute() {
    win::SetShellLaunching(false);
    win::ClearShellExecuteLog();
    Make({"x/doc.txt", "x/plain/", "x/pack.zip/", "target/inside/"});
    // The link comes after Make, which has already created both its target and the folder "x" that
    // holds it.
    std::filesystem::create_directory_symlink(Tree / "target", Tree / "x/shortcut");
  }
  ~ExplorerExecute() override {
    // Launching is switched back on here because the setting outlives the fixture and would carry
    // over into later tests.
    win::SetShellLaunching(true);
    win::ClearShellExecuteLog();
  }
  // A desktop tree listing files too.
  TTestExplorerTree* ItemsTree() {
    TTestExplorerTree* tree = MakeTree(true);
    tree->SetFileObjects({shell::foFolders, shell::foNonFolders});
    tree->SetActive(true);
    return tree;
  }
  // Walks the tree to Path and returns its node; the item list is needed only for the walk and is
  // freed after it. The walk also leaves the node selected: in the table of direct executions an
  // empty SelectedAfter expects the item's own path, though no other step selects it.
  vt::PVirtualNode Item(TTestExplorerTree* T, const std::string& Path) {
    shell::PItemIDList pidl = shell::ParsePathToPIDL(win::PosixPathToWide(Tree / Path), nullptr, false);
    vt::PVirtualNode node = T->WalkToPIDL(pidl, true, true, false, true);
    shell::GlobalPIDLManager->FreePIDL(pidl);
    return node;
  }
  // The log as "file in directory" lines.
  static std::vector<std::string> Executed() {
    std::vector<std::string> out;
    for (const win::ShellExecuteCall& call : win::ShellExecuteLog()) out.push_back(call.File + " in " + call.Directory);
    return out;
  }
};

TEST_F(ExplorerExecute, FoldersShortcutsAndZipFoldersFollowTheBrowseOptions) {
  const TVETMiscOptions none;
  struct Case {
    const char* Item;
    TVETMiscOptions Add, Remove;
    bool Executed;
    std::string SelectedAfter;  // where the tree went; empty: it stays on the item
  };
  const std::vector<Case> cases = {
      {"x/doc.txt", none, none, true, ""},
      {"x/plain", none, none, false, ""},
      {"x/pack.zip", none, none, false, ""},
      {"x/pack.zip", none, {toBrowseExecuteZipFolder}, true, ""},
      {"x/shortcut", none, none, false, "target"},
      {"x/plain", none, {toBrowseExecuteFolder}, true, ""},
      {"x/shortcut", none, {toBrowseExecuteFolder, toBrowseExecuteFolderShortcut}, true, ""},
      {"x/doc.txt", none, {toExecuteOnDblClk}, false, ""},
  };
  for (const Case& c : cases) {
    // The loop variable is a reference into the vector, so the pointer difference is the row's
    // index. It tells apart rows with the same item: "x/pack.zip" is both case 2 and case 3.
    SCOPED_TRACE(std::string(c.Item) + ", case " + std::to_string(&c - cases.data()));
    win::ClearShellExecuteLog();
    TTestExplorerTree* tree = ItemsTree();
    vt::PVirtualNode node = Item(tree, c.Item);
    ASSERT_NE(node, nullptr);
    // Add is applied before Remove, so an option named in both ends up off.
    tree->TreeOptions()->SetVETMiscOptions(tree->TreeOptions()->VETMiscOptions() + c.Add - c.Remove);
    tree->DoShellExecute(node);
    const std::string path = Tree / c.Item;
    // The working folder expected is the one holding the item, so "x/doc.txt" gives
    // "<tree>/x/doc.txt in <tree>/x". The path operator binds tighter than "+", so Tree / "x" is
    // joined before the strings are.
    EXPECT_EQ(Executed(), c.Executed ? std::vector<std::string>{path + " in " + Tree / "x"} : std::vector<std::string>{});
    EXPECT_EQ(win::Utf16ToUtf8(tree->SelectedParsingPath()), c.SelectedAfter.empty() ? path : Tree / c.SelectedAfter);
    delete tree;
  }
}

TEST_F(ExplorerExecute, TheApplicationMayChangeTheWorkingFolderAndArgumentsOrRefuse) {
  TTestExplorerTree* tree = ItemsTree();
  vt::PVirtualNode doc = Item(tree, "x/doc.txt");
  ASSERT_NE(doc, nullptr);
  // The handler captures this by reference, so changing it later turns the same handler into one
  // that refuses.
  bool allow = true;
  std::string seen;
  tree->OnShellExecute = [&](TCustomVirtualExplorerTree*, shell::TNamespace* NS, std::u16string& WorkingDir,
                             std::u16string& Argument, bool& Allow) {
    seen = win::Utf16ToUtf8(NS->DisplayNameForParsing()) + " [" + win::Utf16ToUtf8(WorkingDir) + "]";
    WorkingDir = win::PosixPathToWide(Tree / "target");
    Argument = u"--fast";
    Allow = allow;
  };
  tree->DoShellExecute(doc);
  // The handler gets an empty working folder, although without a handler the log names the item's
  // own folder.
  EXPECT_EQ(seen, Tree / "x/doc.txt" + " []");
  // A copy, so clearing the log below does not touch the entries checked here.
  const std::vector<win::ShellExecuteCall> log = win::ShellExecuteLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Directory, Tree / "target");
  EXPECT_EQ(log[0].Parameters, "--fast");
  win::ClearShellExecuteLog();
  allow = false;
  tree->DoShellExecute(doc);
  EXPECT_TRUE(win::ShellExecuteLog().empty());
  // A node without an item runs nothing and asks nobody.
  seen.clear();
  tree->DoShellExecute(nullptr);
  // The handler is still installed and would have filled the cleared string had it been called.
  EXPECT_EQ(seen, "");
}

class ExplorerClicks : public ExplorerExecute {
protected:
  win::POINT Screen(TTestExplorerTree* T, int X, int Y) {
    win::POINT p{X, Y};
    win::ClientToScreen(T->Handle(), &p);
    return p;
  }
  // The middle of a node's label, in screen coordinates.
  win::POINT Label(TTestExplorerTree* T, vt::PVirtualNode Node) {
    const vt::TRect r = T->GetNodeDisplayRect(Node, vt::NoColumn, true);
    return Screen(T, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Where the node's expand button is, found by the tree's own hit test along its row.
  win::POINT Button(TTestExplorerTree* T, vt::PVirtualNode Node) {
    const vt::TRect r = T->GetNodeDisplayRect(Node, vt::NoColumn, false);
    const int y = (r.top + r.bottom) / 2;
    for (int x = 0; x < r.right; ++x) {
      vt::TNodeHitInfo hit;
      T->GetHitTestInfoAt(x, y, true, hit);
      if (hit.HitNode == Node && hit.HitPositions.Contains(vt::hpOnButton)) return Screen(T, x, y);
    }
    ADD_FAILURE() << "no expand button";
    return {};
  }
  void DoubleClick(win::POINT P) {
    // The clock moves on first so that these clicks cannot pair with an earlier one; no time is
    // added between the two, which makes them a double click.
    session.AdvanceTime(1000);
    session.Click(P);
    session.Click(P);
    session.PumpUntilIdle();
  }
};

TEST_F(ExplorerClicks, DoubleClickingAnItemExecutesItAsTheOptionsSay) {
  struct Case {
    const char* Item;
    TVETMiscOptions Remove;
    bool Executed;
    std::string SelectedAfter;  // empty: the item stays selected
  };
  const std::vector<Case> cases = {
      {"x/doc.txt", {}, true, ""},
      {"x/pack.zip", {}, false, ""},
      {"x/pack.zip", {toBrowseExecuteZipFolder}, true, ""},
      {"x/shortcut", {}, false, "target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Item) + ", case " + std::to_string(&c - cases.data()));
    win::ClearShellExecuteLog();
    TTestExplorerTree* tree = ItemsTree();
    vt::PVirtualNode node = Item(tree, c.Item);
    ASSERT_NE(node, nullptr);
    tree->TreeOptions()->SetVETMiscOptions(tree->TreeOptions()->VETMiscOptions() - c.Remove);
    // Pending messages are handled before the label's rectangle is read, so that the click goes
    // where the label then is.
    session.PumpUntilIdle();
    DoubleClick(Label(tree, node));
    const std::string path = Tree / c.Item;
    EXPECT_EQ(Executed(), c.Executed ? std::vector<std::string>{path + " in " + Tree / "x"} : std::vector<std::string>{});
    EXPECT_EQ(win::Utf16ToUtf8(tree->SelectedParsingPath()), c.SelectedAfter.empty() ? path : Tree / c.SelectedAfter);
    delete tree;
  }
}

TEST_F(ExplorerClicks, WithoutBrowseExecuteFolderOnlyTheExpandButtonOpensAFolder) {
  TTestExplorerTree* tree = ItemsTree();
  vt::PVirtualNode x = Item(tree, "x");
  ASSERT_NE(x, nullptr);
  // Starts from a closed folder, so that the checks below show which click opened it.
  tree->SetNodeExpanded(x, false);
  tree->TreeOptions()->SetVETMiscOptions(tree->TreeOptions()->VETMiscOptions() - TVETMiscOptions{toBrowseExecuteFolder});
  session.PumpUntilIdle();
  DoubleClick(Label(tree, x));
  EXPECT_FALSE(tree->GetNodeExpanded(x));
  // A folder the tree does not browse into is opened by the shell instead.
  EXPECT_EQ(Executed(), std::vector<std::string>{Tree / "x" + " in " + Tree.Path()});
  // Keeps the single click on the button from counting together with the double click before it.
  session.AdvanceTime(1000);
  session.Click(Button(tree, x));
  session.PumpUntilIdle();
  EXPECT_TRUE(tree->GetNodeExpanded(x));
  tree->Invalidate();
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "explorer_button_expanded.png");
}

}  // namespace
}  // namespace vet::testing
