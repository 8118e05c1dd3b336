// The explorer tree's selection and browsing over real folders: the change report and the
// selected path, browsing to a PIDL (collapse first, unreachable places, the caller's PIDL
// left whole), linked trees following each other, the dispatch bundled by updates, the
// selection kept valid on collapse and deletion, and the desktop item searches.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <filesystem>
#include <type_traits>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;

// An absolute PIDL the test owns.
struct TPIDL {
  // PIDL takes whatever the parser returns, so code that needs a real one checks it for null
  // first, as Browse does.
  explicit TPIDL(const std::string& Path)
      : PIDL(shell::ParsePathToPIDL(win::PosixPathToWide(Path), nullptr, false)) {}
  ~TPIDL() { shell::GlobalPIDLManager->FreePIDL(PIDL); }
  // A copy would hold the same pointer, and the two destructors would free one PIDL twice.
  TPIDL(const TPIDL&) = delete;
  TPIDL& operator=(const TPIDL&) = delete;
  // Callers only borrow this pointer. A temporary such as TPIDL("/").PIDL stays valid until the
  // end of the full expression, long enough for one call but not for keeping.
  shell::PItemIDList PIDL;
};

// An explorer tree whose selection a test can clear as a click on empty space does.
class TSelectionTree : public TTestExplorerTree {
public:
  using TTestExplorerTree::TTestExplorerTree;
  using TTestExplorerTree::UnselectAll;
};

// An explorer tree that counts how often it is asked to follow a linked control.
class TLinkedTree : public TSelectionTree {
public:
  using TSelectionTree::TSelectionTree;
  // Never reset, so expectations on it are running totals over the whole test.
  int Follows = 0;
  void ChangeLinkChanged(gui::TObject* Server, shell::PItemIDList PIDL) override {
    // Counted before the inherited handler runs, so a call that ends up changing nothing still
    // shows.
    ++Follows;
    TSelectionTree::ChangeLinkChanged(Server, PIDL);
  }
};

// Browse and Node turn a path into a PIDL that lives for one call, and Text, PathOf and Expanded
// turn nodes back into strings, so the tests can state what they expect as names instead of node
// pointers.
class SelectionBrowse : public ExplorerFoldersTest {
protected:
  // A shown, active tree rooted at the desktop, recording its change reports.
  template <class T = TSelectionTree>
  T* DesktopTree(std::type_identity_t<std::function<void(T*)>> Setup = nullptr) {
    auto* tree = new T(Form());
    tree->SetParent(Form());
    tree->SetBounds(10, 10, 300, 300);
    tree->HandleNeeded();
    // Setup runs once the window exists but before the tree is active, so its options and handlers
    // already apply when the first nodes are made.
    if (Setup) Setup(tree);
    // Assigned after Setup, so it replaces an OnChange set there, and before activation, so
    // reports caused by activating are recorded too. An entry reads "text -> path", such as "/ ->
    // /", with "nil" when no node comes with the report. The path is the tree's selection at the
    // time of the report, not one worked out from Node.
    tree->OnChange = [this](vt::TBaseVirtualTree* Sender, vt::PVirtualNode Node) {
      auto* t = static_cast<TCustomVirtualExplorerTree*>(Sender);
      Changes.push_back((Node ? Text(t, Node) : std::string("nil")) + " -> " + win::Utf16ToUtf8(t->SelectedParsingPath()));
    };
    tree->SetActive(true);
    session.PumpUntilIdle();
    return tree;
  }
  static std::string Text(TCustomVirtualExplorerTree* Tree, vt::PVirtualNode Node) {
    return win::Utf16ToUtf8(Tree->GetCellText(Node, vt::NoColumn));
  }
  // The nodes from the top node down to Node, by their texts.
  static std::string PathOf(TCustomVirtualExplorerTree* Tree, vt::PVirtualNode Node) {
    // Climbs the parents and puts each text in front, stopping before the tree's own root node. A
    // top node "Desktop" with "/" and then "tmp" below it gives "/Desktop///tmp", because the
    // file-system root's own text is a slash.
    std::string path;
    for (; Node && Node != Tree->RootNode(); Node = Node->Parent) path = "/" + Text(Tree, Node) + path;
    return path;
  }
  // Every expanded node, as PathOf gives it.
  static Names Expanded(TCustomVirtualExplorerTree* Tree) {
    // The NoInit walk looks at the nodes as they are, so asking what is open does not initialise
    // more of the tree. Parents come before their children, so on a single open path the deepest
    // node is last.
    Names out;
    for (vt::PVirtualNode n = Tree->GetFirstNodeNoInit(); n; n = Tree->GetNextNodeNoInit(n))
      if (n->Flags.Contains(vt::nfExpanded)) out.push_back(PathOf(Tree, n));
    return out;
  }
  // False both when the path gives no PIDL and when the tree cannot reach it. The PIDL is freed on
  // return, so the tree must not hold on to the pointer it was given.
  bool Browse(TCustomVirtualExplorerTree* Tree, const std::string& Path) {
    TPIDL pidl(Path);
    return pidl.PIDL && Tree->BrowseToPath(pidl.PIDL, true, true, false, true, true);
  }
  // Finds without browsing, so the selection stays put. The result is null when the way to the
  // node has not been loaded yet.
  vt::PVirtualNode Node(TCustomVirtualExplorerTree* Tree, const std::string& Path) {
    TPIDL pidl(Path);
    return Tree->FindNodeByPIDL(pidl.PIDL);
  }
  std::string Selected(TCustomVirtualExplorerTree* Tree) { return win::Utf16ToUtf8(Tree->SelectedParsingPath()); }

  // All trees made by DesktopTree in one test append here, in the order their reports arrive.
  // Tests clear it to drop what came before the step they check.
  Names Changes;
};

TEST_F(SelectionBrowse, EveryChangeIsReportedAndTheSelectedPathIsTheFileSystemPathOrEmpty) {
  Make({"a/b/"});
  TSelectionTree* tree = DesktopTree();
  vt::PVirtualNode desktop = tree->GetFirstNode();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(Selected(tree), "");
  // Drops the reports that came from activating the tree.
  Changes.clear();

  struct Case {
    const char* What;
    // A function rather than a node, because the folder case browses and so moves the selection.
    // Run while the table is being built, it would do that before the first case.
    std::function<vt::PVirtualNode()> Node;
    std::string Path;
  };
  const std::vector<Case> cases = {
      {"the desktop", [&] { return desktop; }, ""},
      {"the file-system root", [&] { return Child(tree, desktop, "/"); }, "/"},
      {"the home item", [&] { return tree->GetFirstChildNode(desktop); }, Tree / "home"},
      {"a folder", [&] { return Browse(tree, Tree / "a/b") ? tree->GetFirstSelectedNode() : nullptr; }, Tree / "a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    vt::PVirtualNode node = c.Node();
    ASSERT_NE(node, nullptr);
    tree->SetNodeSelected(node, true);
    // The path is read straight after selecting, without pumping messages, so it has to follow the
    // selection at once. The reports are looked at only after the pump below.
    EXPECT_EQ(Selected(tree), c.Path);
  }
  tree->UnselectAll();
  EXPECT_EQ(Selected(tree), "");
  session.PumpUntilIdle();
  ASSERT_FALSE(Changes.empty());
  // The selection went away: the report comes with no node.
  EXPECT_EQ(Changes.back(), "nil -> ");
  // Only the presence of the root's report is checked, not its place among the others.
  EXPECT_NE(std::find(Changes.begin(), Changes.end(), "/ -> /"), Changes.end());
}

TEST_F(SelectionBrowse, WithMultiSelectTheFirstSelectedNodeInTreeOrderGivesThePath) {
  Make({"m/one/", "m/two/"});
  TSelectionTree* tree = DesktopTree([](TSelectionTree* t) {
    t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() + vt::TVTSelectionOptions{vt::toMultiSelect});
  });
  ASSERT_TRUE(Browse(tree, Tree / "m/two"));
  vt::PVirtualNode two = tree->GetFirstSelectedNode();
  // The siblings are listed by name, so "one" stands directly before "two".
  vt::PVirtualNode one = two->PrevSibling;
  ASSERT_NE(one, nullptr);
  tree->SetNodeSelected(one, true);
  // "two" was selected first and has the focus, while "one" comes first in the tree. Expecting
  // m/one therefore rules out both the order of selecting and the focus as the source of the path.
  tree->SetFocusedNode(two);
  EXPECT_EQ(tree->SelectedCount(), 2);
  EXPECT_EQ(Selected(tree), Tree / "m/one");
  // The focused item leads the selected items; the PIDLs keep tree order.
  shell::TNamespaceArray items;
  tree->SelectedNamespaces(items);
  ASSERT_EQ(items.size(), 2u);
  // The pointers themselves are compared: the array holds the nodes' own items, not copies, so the
  // test frees nothing.
  EXPECT_EQ(items[0], tree->NodeNamespace(two));
  EXPECT_EQ(items[1], tree->NodeNamespace(one));
  shell::TPIDLArray pidls;
  tree->SelectedPIDLs(pidls);
  ASSERT_EQ(pidls.size(), 2u);
  // This too is the item's own PIDL, which still belongs to the node.
  EXPECT_EQ(pidls[0], tree->NodeNamespace(one)->AbsolutePIDL());
}

TEST_F(SelectionBrowse, BrowsingWithCollapseFirstLeavesOnlyThePathToTheTargetExpanded) {
  Make({"deep/l1/l2/l3/l4/l5/inner/", "deep/side/s1/", "other/o1/"});
  TSelectionTree* tree = DesktopTree();
  // This browse and the next open branches beside the final target. Without them the check for
  // nodes open off the way would have nothing to catch.
  ASSERT_TRUE(Browse(tree, Tree / "other/o1"));
  ASSERT_TRUE(Browse(tree, Tree / "deep/side/s1"));
  const std::string target = Tree / "deep/l1/l2/l3/l4/l5";
  ASSERT_TRUE(Browse(tree, target));
  vt::PVirtualNode node = tree->GetFirstSelectedNode();
  EXPECT_EQ(tree->FocusedNode(), node);
  EXPECT_EQ(Selected(tree), target);
  // Every expanded node lies on the way to the target, the target itself expanded too.
  const std::string way = PathOf(tree, node);
  const Names expanded = Expanded(tree);
  EXPECT_EQ(expanded.back(), way);
  // rfind from position 0 gives 0 only if way starts with path. With a way ending in deep/l1/l2,
  // the entry ending in deep passes, while one ending in deep/side gives npos and fails.
  for (const std::string& path : expanded) EXPECT_EQ(way.rfind(path, 0), 0u) << path << " is open off the way";
  EXPECT_TRUE(tree->IsVisiblePath(node));
  EXPECT_TRUE(tree->IsFullyVisible(node));
  tree->Invalidate();
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "explorer_browse_deep.png");
}

// A folder 2,000 levels down (one-letter names, so that its path still fits the system's
// limit) is reached, selected, and every folder on the way is a node of its own.
TEST_F(SelectionBrowse, AFolderTwoThousandLevelsDownIsReached) {
  // Each level adds "/d", so the chain alone takes 4,000 characters on top of the path leading to
  // it.
  constexpr int kDepth = 2000;
  // Made one folder at a time: the whole path is too long for the file system's path calls.
  std::filesystem::create_directory(Tree / "chain");
  win::testing::FolderChain chain(Tree / "chain", kDepth);
  TSelectionTree* tree = DesktopTree();
  const std::string target = chain.Path();
  ASSERT_TRUE(Browse(tree, target));
  EXPECT_EQ(Selected(tree), target);
  vt::PVirtualNode node = tree->GetFirstSelectedNode();
  int levels = 0;
  // Climbs while the text is "d" and stops at the folder "chain". A chain of three would count 3,
  // so a level that was skipped or merged would make the total fall short.
  for (vt::PVirtualNode n = node; n && Text(tree, n) == "d"; n = n->Parent) ++levels;
  EXPECT_EQ(levels, kDepth);
  EXPECT_TRUE(tree->IsVisiblePath(node));
}

TEST_F(SelectionBrowse, AnUnreachableTargetAnswersFalseAndChangesNoSelection) {
  Make({"here/", "here/.hidden/"});
  TSelectionTree* tree = DesktopTree();
  ASSERT_TRUE(Browse(tree, Tree / "here"));
  vt::PVirtualNode before = tree->GetFirstSelectedNode();
  struct Case {
    const char* What;
    shell::PItemIDList PIDL;
  };
  TPIDL hidden(Tree / "here/.hidden");
  // The hidden folder must parse, or this case would only repeat the one without a PIDL.
  ASSERT_NE(hidden.PIDL, nullptr);
  for (const Case& c : {Case{"a folder the tree does not list", hidden.PIDL}, Case{"no PIDL", nullptr}}) {
    SCOPED_TRACE(c.What);
    EXPECT_FALSE(tree->BrowseToPath(c.PIDL, true, true, false, true, true));
    EXPECT_EQ(tree->GetFirstSelectedNode(), before);
    // The failing ways out have to clear these states as well as the successful one.
    EXPECT_FALSE(tree->BrowseStates().Contains(bsBrowsing));
    EXPECT_FALSE(tree->BrowseStates().Contains(bsDispatchLocked));
  }
  // A tree whose root lies elsewhere has no node for it.
  TTestExplorerTree* rooted = TreeAt("here");
  // A folder beside the tree's root. The "/" looked up below is the other kind of outsider, an
  // ancestor of that root.
  TPIDL outside(Tree / "home");
  EXPECT_EQ(rooted->FindNodeByPIDL(outside.PIDL), nullptr);
  EXPECT_EQ(rooted->FindLoadedNodeByPIDL(outside.PIDL), nullptr);
  EXPECT_EQ(rooted->FindLoadedNodeByPIDL(TPIDL("/").PIDL), nullptr);
  EXPECT_FALSE(rooted->BrowseToPath(outside.PIDL, true, true, false, true, true));
}

TEST_F(SelectionBrowse, TheWalkOnlyReadsTheCallersPIDL) {
  Make({"ro/a/b/"});
  TSelectionTree* tree = DesktopTree();
  TPIDL source(Tree / "ro/a/b");
  const int size = shell::GlobalPIDLManager->PIDLSize(source.PIDL);
  // The PIDL on a page that cannot be written: any cut in place would fault.
  const long page = sysconf(_SC_PAGESIZE);
  void* block = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  // Copied while the page is still writable; protecting it comes after. The PIDL has to fit into
  // the one page.
  std::memcpy(block, source.PIDL, size_t(size));
  ASSERT_EQ(mprotect(block, size_t(page), PROT_READ), 0);
  auto* readOnly = static_cast<shell::PItemIDList>(block);
  vt::PVirtualNode node = tree->WalkToPIDL(readOnly, true, true, false, true);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(Selected(tree), Tree / "ro/a/b");
  EXPECT_EQ(tree->FindNodeByPIDL(readOnly), node);
  EXPECT_EQ(tree->FindLoadedNodeByPIDL(readOnly), node);
  // The target is already selected by now, and browsing to it again must still answer true.
  EXPECT_TRUE(tree->BrowseToPath(readOnly, true, true, false, true, true));
  // The tree outlives this mapping, so it must have kept no pointer into the page.
  munmap(block, size_t(page));
}

TEST_F(SelectionBrowse, SearchesStepOverChildrenWithoutAnItem) {
  Make({"odd/a/", "odd/b/"});
  TSelectionTree* tree = DesktopTree([](TSelectionTree* t) {
    // Every folder gets a child the application made, without an item, sorted first.
    t->OnCustomNamespace = [t](TCustomVirtualExplorerTree*, vt::PVirtualNode Parent) { t->AddChildNode(Parent); };
    t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toUserSort});
    t->OnCompareNodes = [t](vt::TBaseVirtualTree*, vt::PVirtualNode A, vt::PVirtualNode B, vt::TColumnIndex, int& R) {
      shell::TNamespace *a = t->NodeNamespace(A), *b = t->NodeNamespace(B);
      // A node without an item sorts first: with a null and b set the result is 0 - 1 = -1, and
      // with both null it is 0. Only two real items are compared by name.
      R = !a || !b ? int(a != nullptr) - int(b != nullptr) : shell::CompareTextW(a->DisplayNameNormal(), b->DisplayNameNormal());
    };
  });
  TPIDL b(Tree / "odd/b");
  vt::PVirtualNode walked = tree->WalkToPIDL(b.PIDL, false, true, false, true);
  ASSERT_NE(walked, nullptr);
  // Proves that the child without an item really stands first, so the searches had to step over it
  // to reach "b".
  EXPECT_EQ(tree->NodeNamespace(walked->Parent->FirstChild), nullptr);
  EXPECT_EQ(Text(tree, walked), "b");
  EXPECT_EQ(tree->FindLoadedNodeByPIDL(b.PIDL), walked);
  EXPECT_EQ(tree->FindNodeByPIDL(b.PIDL), walked);
}

TEST_F(SelectionBrowse, LoadedNodesAreFoundWithoutCreatingAny) {
  Make({"lazy/x/y/"});
  TSelectionTree* tree = DesktopTree();
  TPIDL y(Tree / "lazy/x/y");
  // The root node's total covers all nodes below it, so a search that created even one would
  // change it.
  const uint32_t before = tree->RootNode()->TotalCount;
  EXPECT_EQ(tree->FindLoadedNodeByPIDL(y.PIDL), nullptr);
  EXPECT_EQ(tree->FindNodeByPIDL(y.PIDL), nullptr);
  EXPECT_EQ(tree->RootNode()->TotalCount, before);
  // The desktop's empty PIDL is the top node.
  shell::PItemIDList empty = shell::SpecialFolderDesktop->AbsolutePIDL();
  // An empty PIDL has no steps to follow, so the search ends where it starts.
  EXPECT_EQ(tree->FindLoadedNodeByPIDL(empty), tree->GetFirstNode());
  ASSERT_TRUE(Browse(tree, Tree / "lazy/x/y"));
  EXPECT_EQ(tree->FindLoadedNodeByPIDL(y.PIDL), tree->GetFirstSelectedNode());
}

TEST_F(SelectionBrowse, TwoTreesLinkedBothWaysFollowEachOtherOnce) {
  Make({"link/a/", "link/b/"});
  TLinkedTree* left = DesktopTree<TLinkedTree>();
  TLinkedTree* right = DesktopTree<TLinkedTree>();
  left->SetVirtualExplorerTree(right);
  right->SetVirtualExplorerTree(left);
  ASSERT_TRUE(Browse(left, Tree / "link/a"));
  EXPECT_EQ(Selected(right), Tree / "link/a");
  EXPECT_EQ(right->Follows, 1);
  // The right tree's own change must not come back to the left one, or the two would keep calling
  // each other.
  EXPECT_EQ(left->Follows, 0);
  ASSERT_TRUE(Browse(right, Tree / "link/b"));
  EXPECT_EQ(Selected(left), Tree / "link/b");
  EXPECT_EQ(left->Follows, 1);
  // Still 1 from the first browse: following the left tree was not answered by a second call here.
  EXPECT_EQ(right->Follows, 1);
  // A tree that goes takes its links along; the other forgets it.
  delete left;
  EXPECT_EQ(right->VirtualExplorerTree(), nullptr);
}

TEST_F(SelectionBrowse, ATreeFollowsItsComboBoxAndUpdatesReachClientsOnceAtTheirEnd) {
  Make({"srv/a/", "srv/b/"});
  TSelectionTree* tree = DesktopTree();
  // A local, so it goes at the end of the test body while the tree still exists. That is why the
  // link is cleared at the end.
  TCustomVirtualExplorerCombobox server;
  tree->SetExplorerComboBox(&server);
  TPIDL a(Tree / "srv/a");
  GlobalChangeDispatch->DispatchChange(&server, a.PIDL);
  EXPECT_EQ(Selected(tree), Tree / "srv/a");
  // A client of the tree hears of each change once, an update bundling its changes.
  Names heard;
  gui::TObject client;
  GlobalChangeDispatch->AddLink(
      tree, &client,
      [&](gui::TObject*, shell::PItemIDList PIDL) {
        // The temporary item gets a duplicate, leaving the PIDL that was passed in to its owner.
        heard.push_back(win::Utf16ToUtf8(shell::TNamespace(shell::GlobalPIDLManager->DuplicatePIDL(PIDL), nullptr)
                                             .DisplayNameForParsing()));
      },
      nullptr);
  tree->BeginUpdate();
  ASSERT_TRUE(Browse(tree, Tree / "srv/b"));
  ASSERT_TRUE(Browse(tree, Tree / "srv/a"));
  EXPECT_TRUE(heard.empty());
  tree->EndUpdate();
  // Of the two browses only the last is heard. The selection is back at srv/a, where it was before
  // the update, and one report is still due.
  EXPECT_EQ(heard, (Names{Tree / "srv/a"}));
  // Clearing the selection tells the application, not the clients.
  heard.clear();
  tree->UnselectAll();
  EXPECT_TRUE(heard.empty());
  // The callback refers to the locals heard and client, so the link must be gone before they are.
  GlobalChangeDispatch->RemoveLinks(tree, &client, clmBoth);
  tree->SetExplorerComboBox(nullptr);
  EXPECT_EQ(tree->ExplorerComboBox(), nullptr);
}

TEST_F(SelectionBrowse, CollapsingAnAncestorOfTheSelectionSelectsIt) {
  Make({"fold/in/deeper/"});
  TSelectionTree* tree = DesktopTree();
  ASSERT_TRUE(Browse(tree, Tree / "fold/in/deeper"));
  vt::PVirtualNode fold = Node(tree, Tree / "fold");
  ASSERT_NE(fold, nullptr);
  // From here on the reports can only come from the collapse.
  Changes.clear();
  tree->SetNodeExpanded(fold, false);
  EXPECT_EQ(tree->GetFirstSelectedNode(), fold);
  EXPECT_EQ(tree->FocusedNode(), fold);
  EXPECT_EQ(tree->SelectedCount(), 1);
  EXPECT_EQ(Selected(tree), Tree / "fold");
  session.PumpUntilIdle();
  ASSERT_FALSE(Changes.empty());
  EXPECT_EQ(Changes.back(), "fold -> " + Tree / "fold");
}

TEST_F(SelectionBrowse, WithoutBrowseExecuteFolderOnlyTheTopNodeExpands) {
  Make({"closed/inner/"});
  TSelectionTree* tree = DesktopTree([](TSelectionTree* t) {
    t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() - TVETMiscOptions{toBrowseExecuteFolder});
  });
  vt::PVirtualNode top = tree->GetFirstNode();
  // Closed first, so that the expansion below really happens with the option off and is not left
  // over from activation.
  tree->SetNodeExpanded(top, false);
  tree->SetNodeExpanded(top, true);
  EXPECT_TRUE(tree->GetNodeExpanded(top));
  vt::PVirtualNode root = Child(tree, top, "/");
  ASSERT_NE(root, nullptr);
  tree->SetNodeExpanded(root, true);
  EXPECT_FALSE(tree->GetNodeExpanded(root));
  // Browsing cannot open the way either.
  TPIDL inner(Tree / "closed/inner");
  EXPECT_FALSE(tree->BrowseToPath(inner.PIDL, true, true, false, true, true));
}

TEST_F(SelectionBrowse, DeletingTheFocusedNodeHandsTheFocusOnButNeverToTheHiddenRoot) {
  Make({"del/a/", "del/b/", "del/c/", "solo/only/"});
  const auto hiddenRoot = [](TTestExplorerTree* t) {
    t->TreeOptions()->SetVETFolderOptions(t->TreeOptions()->VETFolderOptions() + TVETFolderOptions{toHideRootFolder});
  };
  TTestExplorerTree* tree = TreeAt("del", hiddenRoot);
  ASSERT_EQ(Children(tree, tree->RootNode()), (Names{"a", "b", "c"}));
  struct Step {
    const char* Delete;
    const char* Then;  // the focused and selected node afterwards
  };
  // The focus goes to the next sibling (b to c), then to the previous one when the last child goes
  // (c to a). After a, only the hidden root is left, and it must not take the focus.
  for (const Step& step : {Step{"b", "c"}, Step{"c", "a"}, Step{"a", ""}}) {
    SCOPED_TRACE(step.Delete);
    vt::PVirtualNode node = Child(tree, tree->RootNode(), step.Delete);
    ASSERT_NE(node, nullptr);
    tree->SetFocusedNode(node);
    tree->SetNodeSelected(node, true);
    tree->DeleteNode(node);
    if (*step.Then) {
      ASSERT_NE(tree->FocusedNode(), nullptr);
      EXPECT_EQ(Text(tree, tree->FocusedNode()), step.Then);
      EXPECT_EQ(tree->GetFirstSelectedNode(), tree->FocusedNode());
    } else {
      EXPECT_EQ(tree->FocusedNode(), nullptr);
      EXPECT_EQ(tree->SelectedCount(), 0);
    }
  }
  // A child without siblings hands the focus to its parent.
  TTestExplorerTree* solo = TreeAt("solo");
  vt::PVirtualNode only = solo->GetFirstChildNode(solo->GetFirstNode());
  solo->SetFocusedNode(only);
  solo->DeleteNode(only);
  EXPECT_EQ(solo->FocusedNode(), solo->GetFirstNode());
  EXPECT_TRUE(solo->GetNodeSelected(solo->GetFirstNode()));
}

TEST_F(SelectionBrowse, AValidNeighbourIsTheNearestSiblingWithALiveItemElseAnAncestor) {
  Make({"n/p/a/", "n/p/b/", "n/p/c/"});
  TTestExplorerTree* tree = TreeAt("n");
  ASSERT_TRUE(tree->WalkToPIDL(TPIDL(Tree / "n/p/c").PIDL, true, true, false, true));
  vt::PVirtualNode c = tree->GetFirstSelectedNode();
  ASSERT_NE(c, nullptr);
  std::filesystem::remove(Tree / "n/p/b");
  // Starts as true so that the false expected below must have been written by the call.
  bool toParent = true;
  // The folder b is gone but its node is still in the tree, so the search has to pass over the
  // nearest sibling and settle on a.
  vt::PVirtualNode found = tree->FindValidNeighbour(c, false, toParent);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Text(tree, found), "a");
  EXPECT_FALSE(toParent);
  std::filesystem::remove(Tree / "n/p/a");
  // No sibling has a folder left, so the parent p is the answer. Passing true this time also moves
  // the selection and the focus there.
  found = tree->FindValidNeighbour(c, true, toParent);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Text(tree, found), "p");
  EXPECT_TRUE(toParent);
  EXPECT_EQ(tree->GetFirstSelectedNode(), found);
  EXPECT_EQ(tree->FocusedNode(), found);
  // Only for the one selected node.
  EXPECT_EQ(tree->FindValidNeighbour(c, false, toParent), nullptr);
}

TEST_F(SelectionBrowse, DesktopItemsAreFoundByTheirShownNamesIgnoringCase) {
  Make({"home/Desktop/Projects/", "home/Desktop/Notes/"});
  TSelectionTree* tree = DesktopTree();
  shell::TNamespace* found = nullptr;
  struct Case {
    const char* Name;
    bool Found;
    std::string Path;
  };
  const std::string desktopName = win::Utf16ToUtf8(shell::SpecialFolderDesktop->DisplayNameNormal());
  for (const Case& c : {Case{"projects", true, Tree / "home/Desktop/Projects"}, Case{"NOTES", true, Tree / "home/Desktop/Notes"},
                        Case{"Missing", false, ""}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(tree->FindDesktopItemByName(nullptr, win::Utf8ToUtf16(c.Name), found), c.Found);
    EXPECT_EQ(tree->FindDesktopOrDriveItemByName(nullptr, win::Utf8ToUtf16(c.Name), found), c.Found);
    // found now holds the answer of the second search, which overwrote that of the first.
    if (c.Found) {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(win::Utf16ToUtf8(found->DisplayNameForParsing()), c.Path);
    } else {
      // The missing name comes last, when found still points to an item from the case before, so a
      // failed search has to reset it to null.
      EXPECT_EQ(found, nullptr);
    }
  }
  // The desktop's own name gives a desktop item the caller owns.
  ASSERT_TRUE(tree->FindDesktopItemByName(nullptr, win::Utf8ToUtf16(desktopName), found));
  // It must be a separate object, since the test deletes it and the shared desktop item has to
  // survive.
  EXPECT_NE(found, shell::SpecialFolderDesktop);
  EXPECT_TRUE(found->IsDesktop());
  delete found;
}

}  // namespace
}  // namespace vet::testing
