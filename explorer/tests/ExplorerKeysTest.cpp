// The explorer's keys as the user presses them on a shown tree over temporary folders: each
// key reaches its command once, Space and the Ctrl keys move the selection and the focus
// among siblings only, keypad "/" collapses, Esc drops the marks but not the clipboard, and
// Delete moves the selected folder to the trash.
#include <filesystem>

#include "explorer/tests/RefreshKit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/DialogResponder.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;
using Keys = std::vector<win::UINT>;
namespace fs = std::filesystem;

// Records the commands the keys reach; the clipboard, delete and refresh commands go on to
// the tree's own only with PassOn.
class TKeysTree : public TCustomVirtualExplorerTree {
  QUORVEX_CLASS(TKeysTree, TCustomVirtualExplorerTree)

public:
  using TCustomVirtualExplorerTree::TCustomVirtualExplorerTree;
  Names Log;
  bool PassOn = false;

  void CopyToClipboard() override {
    Log.push_back("copy");
    if (PassOn) inherited::CopyToClipboard();
  }
  void CutToClipboard() override {
    Log.push_back("cut");
    if (PassOn) inherited::CutToClipboard();
  }
  bool PasteFromClipboard() override {
    Log.push_back("paste");
    return PassOn && inherited::PasteFromClipboard();
  }
  bool DeleteSelectedItems(int ShiftMode) override {
    Log.push_back("delete " + std::to_string(ShiftMode));
    return PassOn && inherited::DeleteSelectedItems(ShiftMode);
  }
  bool RefreshTree(bool RestoreTopNode) override {
    Log.push_back(std::string("refresh ") + (RestoreTopNode ? "keeping the top" : "from the top"));
    return true;
  }
  void CancelCutCopyMarks() override {
    Log.push_back("unmark");
    inherited::CancelCutCopyMarks();
  }
  void FullCollapse(vt::PVirtualNode Node) override {
    Log.push_back("collapse " + (Node ? win::Utf16ToUtf8(GetCellText(Node, vt::NoColumn)) : std::string("all")));
    inherited::FullCollapse(Node);
  }
};

class ExplorerKeys : public RefreshTest {
protected:
  ~ExplorerKeys() override { win::OleSetClipboard(nullptr); }

  // root/a (open) with a1 (open, with deep) and a2, root/b, root/c; multiple selection.
  TKeysTree* ATree(std::function<void(TKeysTree*)> Setup = nullptr) {
    Make({"root/a/a1/deep/", "root/a/a2/", "root/b/", "root/c/"});
    TKeysTree* tree = TreeAt<TKeysTree>("root", [&](TKeysTree* t) {
      t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() +
                                            vt::TVTSelectionOptions{vt::toMultiSelect});
      if (Setup) Setup(t);
    });
    Open(tree, "a/a1");
    Focus(tree, "a");
    return tree;
  }
  static void ReadOnly(TKeysTree* T) {
    T->TreeOptions()->SetVETMiscOptions(T->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toVETReadOnly});
  }
  // Path selected and focused alone.
  static void Focus(TCustomVirtualExplorerTree* T, const std::string& Path) {
    vt::PVirtualNode node = At(T, Path);
    ASSERT_NE(node, nullptr) << Path;
    T->ClearSelection();
    T->SetNodeSelected(node, true);
    T->SetFocusedNode(node);
  }
  // A key with the modifiers held, pressed on the focused tree through the input path.
  void Press(TCustomVirtualExplorerTree* T, const Keys& Modifiers, win::UINT Vk) {
    T->SetFocus();
    session.PumpUntilIdle();
    for (win::UINT m : Modifiers) session.KeyDown(m);
    session.Key(Vk);
    for (auto m = Modifiers.rbegin(); m != Modifiers.rend(); ++m) session.KeyUp(*m);
    session.PumpUntilIdle();
  }
  static std::string Text(TCustomVirtualExplorerTree* T, vt::PVirtualNode Node) {
    return Node ? win::Utf16ToUtf8(T->GetCellText(Node, vt::NoColumn)) : "nil";
  }
  static Names Selected(TCustomVirtualExplorerTree* T) {
    Names out;
    for (vt::PVirtualNode n = T->GetFirstSelectedNode(); n; n = T->GetNextSelectedNode(n)) out.push_back(Text(T, n));
    return out;
  }
};

constexpr win::UINT Ctrl = win::VK_CONTROL, Shift = win::VK_SHIFT;

TEST_F(ExplorerKeys, EachKeyReachesItsCommandOnce) {
  struct Case {
    const char* name;
    Keys modifiers;
    win::UINT key;
    bool readOnly;
    Names commands;
  };
  const Case cases[] = {
      {"Esc", {}, win::VK_ESCAPE, false, {"unmark"}},
      {"Ctrl+C", {Ctrl}, 'C', false, {"copy"}},
      {"Ctrl+Shift+C", {Ctrl, Shift}, 'C', false, {"copy"}},
      {"Ctrl+X", {Ctrl}, 'X', false, {"cut"}},
      {"Ctrl+V", {Ctrl}, 'V', false, {"paste"}},
      {"C alone", {}, 'C', false, {}},
      {"Insert alone", {}, win::VK_INSERT, false, {}},
      {"Shift+Insert", {Shift}, win::VK_INSERT, false, {"paste"}},
      {"Ctrl+Insert", {Ctrl}, win::VK_INSERT, false, {"copy"}},
      {"Shift+Insert, read-only", {Shift}, win::VK_INSERT, true, {}},
      {"Ctrl+Insert, read-only", {Ctrl}, win::VK_INSERT, true, {}},
      {"Delete", {}, win::VK_DELETE, false, {"delete 0"}},
      {"Shift+Delete", {Shift}, win::VK_DELETE, false, {"delete 0"}},
      {"F5", {}, win::VK_F5, false, {"refresh from the top"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKeysTree* tree = ATree([&](TKeysTree* t) {
      if (c.readOnly) ReadOnly(t);
    });
    tree->Log.clear();
    Press(tree, c.modifiers, c.key);
    EXPECT_EQ(tree->Log, c.commands);
    EXPECT_EQ(Selected(tree), Names{"a"}) << "the selection stays";
    EXPECT_EQ(Text(tree, tree->FocusedNode()), "a");
    delete tree;
  }
}

TEST_F(ExplorerKeys, F5KeepsTheTopNodeWhenTheTreeIsSetTo) {
  TKeysTree* tree = ATree([](TKeysTree* t) {
    t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toRestoreTopNodeOnRefresh});
  });
  tree->Log.clear();
  Press(tree, {}, win::VK_F5);
  EXPECT_EQ(tree->Log, Names{"refresh keeping the top"});
}

TEST_F(ExplorerKeys, SpaceSelectsTheFocusedNodeAndCtrlSpaceUnselectsIt) {
  struct Case {
    const char* name;
    bool selectedBefore;
    Keys modifiers;
    bool selectedAfter;
  };
  const Case cases[] = {
      {"Space on an unselected node", false, {}, true},
      {"Space on a selected node", true, {}, true},
      {"Ctrl+Space on a selected node", true, {Ctrl}, false},
      {"Ctrl+Space on an unselected node", false, {Ctrl}, true},
      {"Shift+Space leaves it", false, {Shift}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKeysTree* tree = ATree();
    Focus(tree, "b");
    if (!c.selectedBefore) tree->ClearSelection();
    ASSERT_EQ(tree->FocusedNode(), At(tree, "b"));
    Press(tree, c.modifiers, win::VK_SPACE);
    EXPECT_EQ(tree->GetNodeSelected(At(tree, "b")), c.selectedAfter);
    EXPECT_EQ(tree->FocusedNode(), At(tree, "b"));
    delete tree;
  }
}

TEST_F(ExplorerKeys, CtrlUpAndDownMoveTheFocusAmongSiblingsOnly) {
  struct Step {
    const char* from;  // focused before ("" for none)
    win::UINT key;
    const char* to;  // focused after
  };
  // a is open (a1 open with deep, a2): plain Down from a would go to a1.
  const Step steps[] = {
      {"a", win::VK_DOWN, "b"},      {"b", win::VK_DOWN, "c"},   {"c", win::VK_DOWN, "c"},
      {"c", win::VK_UP, "b"},        {"a", win::VK_UP, "a"},     {"a/a1", win::VK_DOWN, "a/a2"},
      {"a/a2", win::VK_DOWN, "a/a2"}, {"a/a1", win::VK_UP, "a/a1"}, {"a/a1/deep", win::VK_UP, "a/a1/deep"},
      {"", win::VK_DOWN, ""},
  };
  TKeysTree* tree = ATree();
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.from) + (s.key == win::VK_UP ? " up" : " down"));
    Focus(tree, s.from);
    if (!*s.from) {
      tree->ClearSelection();
      tree->SetFocusedNode(nullptr);
    }
    Press(tree, {Ctrl}, s.key);
    EXPECT_EQ(tree->FocusedNode(), At(tree, s.to));
    // The selection is the user's to change: the key only moves the focus.
    EXPECT_EQ(Selected(tree), *s.from ? Names{Text(tree, At(tree, s.from))} : Names{});
  }
}

TEST_F(ExplorerKeys, CtrlPageKeysPageAmongSiblings) {
  for (int i = 0; i < 40; ++i) Make({"many/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "/"});
  TKeysTree* tree = TreeAt<TKeysTree>("many", [](TKeysTree* t) {
    t->TreeOptions()->SetVETFolderOptions(t->TreeOptions()->VETFolderOptions() + TVETFolderOptions{toHideRootFolder});
  });
  // The sibling whose row is the last one wholly in view.
  const auto lastInView = [&] {
    vt::PVirtualNode last = nullptr;
    for (vt::PVirtualNode n = tree->GetTopNode(); n; n = tree->GetNextSiblingNode(n))
      if (tree->GetNodeDisplayRect(n, vt::NoColumn, false).bottom <= tree->ClientHeight()) last = n;
    return Text(tree, last);
  };
  tree->SetFocusedNode(Child(tree, tree->RootNode(), "f00"));
  Press(tree, {Ctrl}, win::VK_NEXT);
  const std::string firstBottom = lastInView();
  EXPECT_EQ(Text(tree, tree->FocusedNode()), firstBottom);
  EXPECT_EQ(Text(tree, tree->GetTopNode()), "f00") << "no scrolling while the bottom is not focused";

  Press(tree, {Ctrl}, win::VK_NEXT);  // focused at the bottom: a page down
  EXPECT_NE(Text(tree, tree->GetTopNode()), "f00");
  EXPECT_EQ(Text(tree, tree->FocusedNode()), lastInView());
  EXPECT_NE(lastInView(), firstBottom);

  Press(tree, {Ctrl}, win::VK_PRIOR);  // to the top node first
  const std::string top = Text(tree, tree->GetTopNode());
  EXPECT_EQ(Text(tree, tree->FocusedNode()), top);
  Press(tree, {Ctrl}, win::VK_PRIOR);  // then a page up
  EXPECT_EQ(Text(tree, tree->GetTopNode()), "f00");
  EXPECT_EQ(Text(tree, tree->FocusedNode()), "f00");

  for (int i = 0; i < 8; ++i) Press(tree, {Ctrl}, win::VK_NEXT);
  EXPECT_EQ(Text(tree, tree->FocusedNode()), "f39") << "the last sibling once no page is left";
  EXPECT_TRUE(Selected(tree).empty());
  SaveScreenshot(tree->Handle(), "explorer_keys_ctrl_page_down.png");
}

TEST_F(ExplorerKeys, CtrlShiftAInvertsTheSelectionAndCtrlAIsTheTreesSelectAll) {
  TKeysTree* tree = ATree();
  Press(tree, {Ctrl, Shift}, 'A');
  // A multiple selection of the explorer keeps to siblings.
  EXPECT_EQ(Selected(tree), (Names{"b", "c"}));
  Press(tree, {Ctrl, Shift}, 'A');
  EXPECT_EQ(Selected(tree), Names{"a"});
  Focus(tree, "b");
  Press(tree, {Ctrl}, 'A');
  EXPECT_EQ(Selected(tree), (Names{"a", "b", "c"}));
}

TEST_F(ExplorerKeys, KeypadSlashCollapsesTheFocusedSubtree) {
  TKeysTree* tree = ATree();
  Open(tree, "b");
  tree->Log.clear();
  Press(tree, {}, win::VK_DIVIDE);
  EXPECT_EQ(tree->Log, Names{"collapse a"});
  EXPECT_FALSE(tree->GetNodeExpanded(At(tree, "a")));
  EXPECT_FALSE(tree->GetNodeExpanded(At(tree, "a/a1")));
  EXPECT_TRUE(tree->GetNodeExpanded(At(tree, "")));
  EXPECT_EQ(tree->BusyCount(), 0);
  EXPECT_EQ(tree->IncrementalSearchText(), u"") << "the key does not go on to the search";
}

// The descriptors the process holds on folders at or below `Top` (the shell keeps one while a
// folder object lives).
int HeldFoldersAt(const fs::path& Top) {
  const std::string top = fs::canonical(Top).string();
  int held = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    held += !error && (target == top || target.starts_with(top + "/"));
  }
  return held;
}

// Keypad "*" expands the focused subtree entering each folder once: links to a folder open
// above or entered before show, but are not entered again. The tree's folders are let go
// with it.
TEST_F(ExplorerKeys, KeypadStarEntersEachFolderOnce) {
  Make({"root/a/", "root/b/"});
  fs::create_directory_symlink(Tree / "root", Tree / "root/a/up");
  fs::create_directory_symlink(Tree / "root", Tree / "root/a/again");
  fs::create_directory_symlink(Tree / "root/a", Tree / "root/b/sideways");
  TKeysTree* tree = TreeAt<TKeysTree>("root", [](TKeysTree* t) {
    t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toBrowseExecuteFolder});
  });
  Focus(tree, "");
  Press(tree, {}, win::VK_MULTIPLY);
  for (const char* path : {"", "a", "b"}) EXPECT_TRUE(tree->GetNodeExpanded(At(tree, path))) << path;
  for (const char* path : {"a/up", "a/again", "b/sideways"}) {
    ASSERT_NE(At(tree, path), nullptr) << path;
    EXPECT_EQ(At(tree, path)->ChildCount, 0u) << path;
  }
  EXPECT_EQ(At(tree, "")->TotalCount, 6u);  // root, a, up, again, b, sideways
  EXPECT_EQ(tree->BusyCount(), 0);
  DeleteTrees();
  EXPECT_EQ(HeldFoldersAt(Tree / "root"), 0);
}

// Eight folders each linking to the seven others: one key press makes each folder's seven
// links once (the mesh's 8 folders and 56 links), not a node for every path through it.
TEST_F(ExplorerKeys, KeypadStarOverAMeshOfLinksEndsWithEachFolderOnce) {
  MakeLinkMesh("mesh", 8);
  TKeysTree* tree = TreeAt<TKeysTree>("mesh");
  Focus(tree, "");
  Press(tree, {}, win::VK_MULTIPLY);
  int entered = 0;
  for (vt::PVirtualNode node = tree->GetFirstNode(); node; node = tree->GetNextNode(node)) entered += node->ChildCount > 0;
  EXPECT_EQ(entered, 1 + 8);
  EXPECT_EQ(At(tree, "")->TotalCount, 1u + 8u + 8u * 7u);
  EXPECT_EQ(tree->BusyCount(), 0);
}

TEST_F(ExplorerKeys, EscClearsTheMarksButKeepsTheClipboard) {
  TKeysTree* tree = ATree();
  tree->PassOn = true;
  ASSERT_TRUE(tree->TreeOptions()->VETImageOptions().Contains(toMarkCutAndCopy));
  Press(tree, {Ctrl}, 'C');
  ASSERT_TRUE(At(tree, "a")->Flags.Contains(vt::nfCutCopyMarked));
  const int formats = win::CountClipboardFormats();
  ASSERT_GT(formats, 0);

  Press(tree, {}, win::VK_ESCAPE);
  EXPECT_FALSE(At(tree, "a")->Flags.Contains(vt::nfCutCopyMarked));
  EXPECT_FALSE(tree->TreeStates().Contains(vt::tsCopyPending));
  EXPECT_EQ(win::CountClipboardFormats(), formats);
}

TEST_F(ExplorerKeys, DeleteMovesTheSelectedFolderToTheTrashUnlessReadOnly) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    env.Set("XDG_DATA_HOME", Tree / "data");
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) -> std::optional<intptr_t> { return win::IDYES; });
    TKeysTree* tree = ATree([&](TKeysTree* t) {
      if (readOnly) ReadOnly(t);
    });
    tree->PassOn = true;
    Focus(tree, "b");
    Press(tree, {}, win::VK_DELETE);
    EXPECT_EQ(fs::exists(Tree / "root/b"), readOnly);
    EXPECT_EQ(fs::exists(Tree / "data/Trash/files/b"), !readOnly);
    EXPECT_EQ(win::ShownDialogs().empty(), readOnly) << "the shell asks before trashing";
    EXPECT_TRUE(fs::exists(Tree / "root/c"));
    win::SetDialogResponder(nullptr);
    delete tree;
    fs::remove_all(Tree / "data");
  }
}

// The clipboard keys through the shell on the folders themselves: each command runs once.
TEST_F(ExplorerKeys, ClipboardKeysCopyCutAndPasteFoldersOnce) {
  Make({"root/a/a1/", "root/b/", "root/c/"});
  TRefreshTree* tree = TreeAt("root");
  Focus(tree, "b");
  Press(tree, {Ctrl}, 'C');
  Focus(tree, "c");
  Press(tree, {Ctrl}, 'V');
  EXPECT_TRUE(fs::is_directory(Tree / "root/c/b"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Tree / "root/c"), fs::directory_iterator()), 1)
      << "pasted once";

  Open(tree, "a");
  Focus(tree, "a/a1");
  Press(tree, {Ctrl}, 'X');
  Focus(tree, "b");
  Press(tree, {Shift}, win::VK_INSERT);
  EXPECT_TRUE(fs::is_directory(Tree / "root/b/a1"));
  EXPECT_FALSE(fs::exists(Tree / "root/a/a1"));
}

TEST_F(ExplorerKeys, AltEnterShowsTheSelectionsPropertiesAndPlainEnterNothing) {
  win::SetShellLaunching(false);
  win::ClearShellExecuteLog();
  win::SetDialogResponder([](win::HWND, const win::DialogInfo&) -> std::optional<intptr_t> { return win::IDOK; });
  TKeysTree* tree = ATree();
  Focus(tree, "b");
  tree->SetNodeSelected(At(tree, "c"), true);

  Press(tree, {}, win::VK_RETURN);
  EXPECT_TRUE(win::ShownDialogs().empty());
  EXPECT_TRUE(win::ShellExecuteLog().empty());
  EXPECT_EQ(Selected(tree), (Names{"b", "c"}));

  Press(tree, {win::VK_MENU}, win::VK_RETURN);
  const std::vector<win::DialogInfo> shown = win::ShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].Text.find(Tree / "root/b"), std::string::npos) << shown[0].Text;
  EXPECT_NE(shown[0].Text.find(Tree / "root/c"), std::string::npos) << shown[0].Text;
  EXPECT_TRUE(win::ShellExecuteLog().empty());
  win::SetShellLaunching(true);
}

}  // namespace
}  // namespace vet::testing
