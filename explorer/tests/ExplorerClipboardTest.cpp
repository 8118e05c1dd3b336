// Cut, copy and paste of the explorer tree through the shell on fixture folders: what lands
// on disk, the cut and copy marks, the read-only option and the application's events.
#include <gtest/gtest.h>

#include <filesystem>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/Messages.h"

namespace vet::testing {
namespace {

namespace fs = std::filesystem;

// Each test selects fixture files in a shown tree, cuts or copies them, and usually selects a
// folder and pastes. Clipboard, marks and disk are checked separately because one can change
// without the others: with marking off the clipboard fills and nothing is marked, while a cut the
// application handles marks nodes and leaves the clipboard empty.
class ExplorerClipboard : public ExplorerFoldersTest {
protected:
  ExplorerClipboard() {
    // The clipboard outlives any one tree, so it is emptied before and after each test. Checks
    // that expect no pasteable data rely on this start.
    win::OleSetClipboard(nullptr);
    Make({"x/a.txt", "x/b.txt", "x/c.txt", "dest/"});
  }
  ~ExplorerClipboard() override { win::OleSetClipboard(nullptr); }

  // A shown tree over the fixture listing files, with multiple selection.
  TTestExplorerTree* FilesTree() {
    TTestExplorerTree* tree = TreeAt("", [](TTestExplorerTree* T) {
      // The setup adds to the tree's existing selection options rather than replacing them.
      // Without files among the listed objects Item() would find no node for a .txt path, and
      // without multiple selection a.txt and b.txt could not be selected together.
      T->SetFileObjects({shell::foFolders, shell::foNonFolders});
      T->TreeOptions()->SetSelectionOptions(T->TreeOptions()->SelectionOptions() + vt::TVTSelectionOptions{vt::toMultiSelect});
    });
    session.PumpUntilIdle();
    return tree;
  }
  // Turns a fixture path into the tree's node by parsing it to a PIDL and walking the tree to it.
  // The PIDL is freed here. A missing node is reported but does not stop the test, so the caller
  // may get null.
  vt::PVirtualNode Item(TTestExplorerTree* T, const std::string& Path) {
    shell::PItemIDList pidl = shell::ParsePathToPIDL(win::PosixPathToWide(Tree / Path), nullptr, false);
    vt::PVirtualNode node = T->WalkToPIDL(pidl, false, true, false, true);
    shell::GlobalPIDLManager->FreePIDL(pidl);
    EXPECT_NE(node, nullptr) << Path;
    return node;
  }
  // Only these fixture items are selected, the first focused.
  void Select(TTestExplorerTree* T, std::initializer_list<const char*> Paths) {
    T->ClearSelection();
    for (const char* path : Paths) T->SetNodeSelected(Item(T, path), true);
    // The size check keeps an empty list from dereferencing begin(); such a call just clears the
    // selection.
    if (Paths.size()) T->SetFocusedNode(Item(T, *Paths.begin()));
  }
  // The marked items' names and the pending kind: "cut: a.txt b.txt".
  static std::string Marks(TTestExplorerTree* T) {
    // The prefix comes from the tree's state and the names from the node flags, so comparing with
    // "none:" proves both that no operation is pending and that no node is marked.
    std::string out = T->TreeStates().Contains(vt::tsCutPending)    ? "cut:"
                      : T->TreeStates().Contains(vt::tsCopyPending) ? "copy:"
                                                                    : "none:";
    // Names come out in tree order, not in the order they were selected.
    for (vt::PVirtualNode node = T->GetFirstNode(); node; node = T->GetNextNode(node))
      if (node->Flags.Contains(vt::nfCutCopyMarked)) out += " " + win::Utf16ToUtf8(T->GetCellText(node, vt::NoColumn));
    return out;
  }
  bool Exists(const std::string& Path) { return fs::exists(Tree / Path); }
};

TEST_F(ExplorerClipboard, CopyAndCutPasteIntoTheSelectedFolderOnDisk) {
  struct Case {
    bool Cut;
    std::string Marks;
    bool SourcesRemain;
  };
  for (const Case& c : {Case{false, "copy: a.txt b.txt", true}, Case{true, "cut: a.txt b.txt", false}}) {
    SCOPED_TRACE(c.Cut ? "cut" : "copy");
    // The copy round leaves both files in dest, so dest is emptied before the cut round; otherwise
    // its checks there could pass without a paste.
    Make({"x/a.txt", "x/b.txt"});
    fs::remove_all(Tree / "dest");
    Make({"dest/"});
    TTestExplorerTree* tree = FilesTree();
    Select(tree, {"x/a.txt", "x/b.txt"});
    if (c.Cut)
      tree->CutToClipboard();
    else
      tree->CopyToClipboard();
    EXPECT_EQ(Marks(tree), c.Marks);
    EXPECT_TRUE(shell::ClipboardHasPasteableData());
    // The selection now names the target; what gets pasted comes from the clipboard, so moving the
    // selection off the files loses nothing.
    Select(tree, {"dest"});
    EXPECT_TRUE(tree->PasteFromClipboard());
    EXPECT_TRUE(Exists("dest/a.txt"));
    EXPECT_TRUE(Exists("dest/b.txt"));
    EXPECT_EQ(Exists("x/a.txt"), c.SourcesRemain);
    EXPECT_EQ(Exists("x/b.txt"), c.SourcesRemain);
    // c.txt was never selected, so it stays in x even in the cut round.
    EXPECT_TRUE(Exists("x/c.txt"));
    delete tree;
  }
}

TEST_F(ExplorerClipboard, AMarkReplacesTheEarlierOneAndClearingTheTreeKeepsTheClipboard) {
  TTestExplorerTree* tree = FilesTree();
  Select(tree, {"x/a.txt"});
  tree->CutToClipboard();
  EXPECT_EQ(Marks(tree), "cut: a.txt");
  // Going from cut to copy and back with different files shows that both the kind and the marked
  // nodes are replaced, not added to.
  Select(tree, {"x/b.txt", "x/c.txt"});
  tree->CopyToClipboard();
  EXPECT_EQ(Marks(tree), "copy: b.txt c.txt");
  // Repaints before the screenshot so that it shows the copy marks.
  tree->Invalidate();
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "explorer_copy_marks.png");
  Select(tree, {"x/a.txt"});
  tree->CutToClipboard();
  EXPECT_EQ(Marks(tree), "cut: a.txt");

  // The cut is still on the clipboard after the nodes went, and pastes as a move.
  tree->SetActive(false);
  EXPECT_FALSE(tree->TreeStates().Contains(vt::tsCutPending));
  EXPECT_TRUE(shell::ClipboardHasPasteableData());
  tree->SetActive(true);
  // Item() walks the tree afresh, so no node pointer from before the deactivation is used.
  Select(tree, {"dest"});
  EXPECT_TRUE(tree->PasteFromClipboard());
  EXPECT_TRUE(Exists("dest/a.txt"));
  EXPECT_FALSE(Exists("x/a.txt"));
}

TEST_F(ExplorerClipboard, WithoutTheMarkOptionNothingIsMarkedButTheClipboardIsFilled) {
  TTestExplorerTree* tree = FilesTree();
  tree->TreeOptions()->SetVETImageOptions(tree->TreeOptions()->VETImageOptions() - TVETImageOptions{toMarkCutAndCopy});
  Select(tree, {"x/a.txt"});
  tree->CutToClipboard();
  EXPECT_EQ(Marks(tree), "none:");
  EXPECT_TRUE(shell::ClipboardHasPasteableData());
}

// Read-only trees still copy, but neither cut nor paste, and do not even ask the application.
TEST_F(ExplorerClipboard, AReadOnlyTreeCopiesButNeitherCutsNorPastes) {
  TTestExplorerTree* tree = FilesTree();
  tree->TreeOptions()->SetVETMiscOptions(tree->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toVETReadOnly});
  std::vector<std::string> events;
  // The handlers only record their names and leave Handled alone, so the copy still goes through
  // to the clipboard.
  tree->OnClipboardCopy = [&](TCustomVirtualExplorerTree*, bool&) { events.push_back("copy"); };
  tree->OnClipboardCut = [&](TCustomVirtualExplorerTree*, bool&, bool&) { events.push_back("cut"); };
  tree->OnClipboardPaste = [&](TCustomVirtualExplorerTree*, bool&) { events.push_back("paste"); };
  Select(tree, {"x/a.txt"});
  tree->CutToClipboard();
  // Checked before the copy below, which fills the clipboard itself and would hide what the cut
  // did.
  EXPECT_FALSE(shell::ClipboardHasPasteableData());
  EXPECT_EQ(Marks(tree), "none:");
  tree->CopyToClipboard();
  EXPECT_EQ(Marks(tree), "copy: a.txt");
  EXPECT_TRUE(shell::ClipboardHasPasteableData());
  // With data on the clipboard and one folder selected, a paste would otherwise succeed, so the
  // refusal comes from the read-only option.
  Select(tree, {"dest"});
  EXPECT_FALSE(tree->PasteFromClipboard());
  EXPECT_FALSE(Exists("dest/a.txt"));
  EXPECT_EQ(events, std::vector<std::string>{"copy"});
}

// A paste answers what the shell did: nothing pasted is no success.
TEST_F(ExplorerClipboard, PasteAnswersWhetherTheShellPasted) {
  TTestExplorerTree* tree = FilesTree();
  struct Case {
    const char* Trace;
    std::function<void()> Setup;
    bool Pasted;
  };
  const std::vector<Case> cases = {
      {"empty clipboard", [&] { Select(tree, {"dest"}); }, false},
      {"nothing selected", [&] { tree->ClearSelection(); }, false},
      {"two folders selected", [&] { Select(tree, {"dest", "x"}); }, false},
      {"one folder selected", [&] { Select(tree, {"dest"}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Trace);
    win::OleSetClipboard(nullptr);
    if (c.Pasted) {
      Select(tree, {"x/c.txt"});
      tree->CopyToClipboard();
    }
    // Setup runs after the copy because copying needs x/c.txt selected; the case's own selection
    // then replaces it.
    c.Setup();
    EXPECT_EQ(tree->PasteFromClipboard(), c.Pasted);
  }
  EXPECT_TRUE(Exists("dest/c.txt"));
}

TEST_F(ExplorerClipboard, TheApplicationMayTakeEachOperationOver) {
  TTestExplorerTree* tree = FilesTree();
  bool markSelected = true;
  int copies = 0, cuts = 0, pastes = 0;
  tree->OnClipboardCopy = [&](TCustomVirtualExplorerTree*, bool& Handled) { ++copies, Handled = true; };
  // Mark arrives true and decides whether the tree marks the nodes, even though Handled keeps the
  // shell out. markSelected is captured by reference, so changing it later affects the next cut.
  tree->OnClipboardCut = [&](TCustomVirtualExplorerTree*, bool& Mark, bool& Handled) {
    ++cuts;
    EXPECT_TRUE(Mark);
    Mark = markSelected;
    Handled = true;
  };
  tree->OnClipboardPaste = [&](TCustomVirtualExplorerTree*, bool& Handled) { ++pastes, Handled = true; };
  Select(tree, {"x/a.txt"});
  tree->CopyToClipboard();
  EXPECT_EQ(Marks(tree), "none:");
  tree->CutToClipboard();
  EXPECT_EQ(Marks(tree), "cut: a.txt");
  markSelected = false;
  Select(tree, {"x/b.txt"});
  tree->CutToClipboard();
  // Declining the mark leaves the earlier one in place: a.txt stays marked and b.txt is not.
  EXPECT_EQ(Marks(tree), "cut: a.txt");
  // A handled paste is a success whatever is selected, and the shell is not asked.
  tree->ClearSelection();
  EXPECT_TRUE(tree->PasteFromClipboard());
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(cuts, 2);
  EXPECT_EQ(pastes, 1);
  // Still empty from the fixture's start, since no handled cut or copy reached the shell.
  EXPECT_FALSE(shell::ClipboardHasPasteableData());
  EXPECT_TRUE(Exists("x/a.txt"));
}

// The window's clipboard messages reach the shell's operations.
TEST_F(ExplorerClipboard, ClipboardMessagesCopyCutAndPaste) {
  TTestExplorerTree* tree = FilesTree();
  Select(tree, {"x/a.txt"});
  // SendMessage returns only after the window has handled the message, so the marks can be checked
  // at once without pumping.
  win::SendMessage(tree->Handle(), win::WM_CUT, 0, 0);
  EXPECT_EQ(Marks(tree), "cut: a.txt");
  Select(tree, {"x/b.txt"});
  win::SendMessage(tree->Handle(), win::WM_COPY, 0, 0);
  EXPECT_EQ(Marks(tree), "copy: b.txt");
  Select(tree, {"dest"});
  win::SendMessage(tree->Handle(), win::WM_PASTE, 0, 0);
  // The copy of b.txt replaced the cut of a.txt on the clipboard, so b.txt arrives in dest and its
  // source remains.
  EXPECT_TRUE(Exists("dest/b.txt"));
  EXPECT_TRUE(Exists("x/b.txt"));
}

}  // namespace
}  // namespace vet::testing
