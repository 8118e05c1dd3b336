// Explorer nodes over real folders: which items become children and in what order, expand
// buttons, texts per column kind, icons, overlays and ghosting, the enumeration's update
// bracket and vetoes, the documents node, and header-click sorting and column toggles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/Unicode.h"
#include "tree/TreeColumns.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;
using shell::testing::ForwardingFolder;

// The tests here build a real folder tree on disk with Make, open it with TreeAt and compare the
// nodes with names, icons and texts worked out separately. TreeAt returns with the root folder
// already listed and expanded, so an option or handler that must act on that first listing is set
// in its callback. A handler assigned afterwards sees only later work, which several tests use to
// count the calls of a single step.
class ExplorerNodes : public ExplorerFoldersTest {
protected:
  // What the base tree asks of an explorer tree for a node's image.
  struct TImage {
    // DoGetImageIndex fills both fields in place. They start as no image and not ghosted, so an
    // image kind that the tree leaves alone reads as -1, as the overlay of an ordinary folder
    // does.
    int Index = -1;
    bool Ghosted = false;
  };
  static TImage ImageOf(TTestExplorerTree* Tree, vt::PVirtualNode Node, vt::TVTImageKind Kind) {
    TImage image;
    Tree->DoGetImageIndex(Node, Kind, Tree->Header()->MainColumn(), image.Ghosted, image.Index);
    return image;
  }
  // This is the root folder's node as long as that folder is shown. With toHideRootFolder the
  // first node is already one of its children, so a test of that option starts from RootNode()
  // instead.
  vt::PVirtualNode Top(TTestExplorerTree* T) { return T->GetFirstNode(); }
};

TEST_F(ExplorerNodes, TheRootFolderStartsExpandedWithItsSubFoldersInTheShellsOrder) {
  // The names mix upper and lower case to tell the two orders apart: a plain comparison of
  // character codes would give Alpha, Delta, beta, gamma, while the shell's order is Alpha, beta,
  // Delta, gamma. Only Alpha holds a sub-folder, hence its + for the expand button.
  Make({"root/beta/", "root/Alpha/x/", "root/gamma/", "root/Delta/", "root/notes.txt", "root/.dot/"});
  TTestExplorerTree* tree = TreeAt("root");
  vt::PVirtualNode top = Top(tree);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(tree->RootNodeCount(), 1u);
  EXPECT_TRUE(top->Flags.Contains(vt::nfExpanded));
  EXPECT_EQ(win::Utf16ToUtf8(tree->GetCellText(top, vt::NoColumn)), "root");
  // Case does not decide the order; files and dot-folders are left out by default.
  EXPECT_EQ(Children(tree, top), (Names{"Alpha+", "beta", "Delta", "gamma"}));
}

TEST_F(ExplorerNodes, AHiddenRootFolderShowsItsChildrenAtTheTopNoneOfThemOpened) {
  Make({"root/b/inner/", "root/a/"});
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) {
    t->TreeOptions()->SetVETFolderOptions(t->TreeOptions()->VETFolderOptions() + TVETFolderOptions{toHideRootFolder});
  });
  EXPECT_EQ(Children(tree, tree->RootNode()), (Names{"a", "b+"}));
  // Folder b has a sub-folder and a button, yet it must stay closed: the expanding at the start is
  // meant for the root folder and does not pass to its children when that folder is hidden.
  for (vt::PVirtualNode node = tree->GetFirstNode(); node; node = tree->GetNextSiblingNode(node))
    EXPECT_FALSE(node->Flags.Contains(vt::nfExpanded));
  tree->Invalidate();
  // Invalidate only marks the window for painting, so the messages have to be pumped before the
  // picture is taken.
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "explorer_hidden_root.png");
}

TEST_F(ExplorerNodes, FileObjectsDecideWhatIsListedAndWhichFoldersGetAButton) {
  Make({"root/files/a.txt", "root/empty/", "root/sub/inner/", "root/.hidden/", "root/top.txt"});
  struct Case {
    shell::TFileObjects Objects;
    Names Expected;
  };
  // The folder named files holds nothing but a.txt. It has no button while only folders are listed
  // and gets one in the last case, where a.txt would become its child. The folder named empty
  // never gets one, and .hidden appears only in the case with foHidden.
  const Case cases[] = {
      {{shell::foFolders}, {"empty", "files", "sub+"}},
      {{shell::foFolders, shell::foHidden}, {".hidden", "empty", "files", "sub+"}},
      {{shell::foFolders, shell::foNonFolders}, {"empty", "files+", "sub+", "top.txt"}},
  };
  for (const Case& c : cases) {
    // Each case gets a new tree with its objects set before the first listing, so nothing listed
    // for the case before can be left in the result.
    TTestExplorerTree* tree = TreeAt("root", [&](TTestExplorerTree* t) { t->SetFileObjects(c.Objects); });
    EXPECT_EQ(Children(tree, Top(tree)), c.Expected);
  }
}

TEST_F(ExplorerNodes, HiddenFoldersAreDrawnGhostedUnlessGhostingIsOff) {
  Make({"root/.hidden/", "root/shown/"});
  for (bool disable : {false, true}) {
    TTestExplorerTree* tree = TreeAt("root", [&](TTestExplorerTree* t) {
      t->SetFileObjects({shell::foFolders, shell::foHidden});
      // The setter takes the whole set, so the present options are read, changed and written back.
      // Passing just the one flag would drop the others, such as the one that makes folders
      // expandable.
      TVETFolderOptions folder = t->TreeOptions()->VETFolderOptions();
      if (disable) folder.Include(toDisableGhostedFolders);
      t->TreeOptions()->SetVETFolderOptions(folder);
    });
    EXPECT_EQ(ImageOf(tree, Child(tree, Top(tree), ".hidden"), vt::ikNormal).Ghosted, !disable);
    EXPECT_FALSE(ImageOf(tree, Child(tree, Top(tree), "shown"), vt::ikNormal).Ghosted);
  }
}

TEST_F(ExplorerNodes, WithoutExpandableFoldersOnlyTheTopNodeExpands) {
  Make({"root/sub/inner/"});
  // The empty set also leaves out toFoldersExpandable, which is what this test is about. The top
  // node is still opened, but sub shows no + although it holds inner.
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) { t->TreeOptions()->SetVETFolderOptions({}); });
  EXPECT_TRUE(Top(tree)->Flags.Contains(vt::nfExpanded));
  EXPECT_EQ(Children(tree, Top(tree)), (Names{"sub"}));
  vt::PVirtualNode sub = Child(tree, Top(tree), "sub");
  // Asking for the listing directly must not get round the option either: the call reports 0
  // children and adds none, even though inner exists on disk.
  EXPECT_EQ(tree->EnumerateFolderChildren(sub), 0);
  EXPECT_EQ(sub->ChildCount, 0u);
}

TEST_F(ExplorerNodes, TheTextsAreTheItemsNamesAndTheEventMayReplaceThem) {
  Make({"root/one/"});
  TTestExplorerTree* tree = TreeAt("root");
  vt::PVirtualNode one = Child(tree, Top(tree), "one");
  ASSERT_NE(one, nullptr);
  std::vector<shell::TNamespace*> seen;
  // The text arrives already filled with the item's name, so appending turns "one" into "one!". No
  // messages are pumped after the handler is set, so painting adds no calls and the single entry
  // in seen comes from the GetCellText call below.
  tree->OnGetVETText = [&](TExplorer*, vt::TColumnIndex, vt::PVirtualNode, shell::TNamespace* ns, std::u16string& text) {
    seen.push_back(ns);
    text += u"!";
  };
  EXPECT_EQ(tree->GetCellText(one, vt::NoColumn), u"one!");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], tree->NodeNamespace(one));
}

TEST_F(ExplorerNodes, ExplorerColumnsShowTheirKindsForEachItem) {
  Make({"root/empty.txt"});
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) {
    t->SetFileObjects({shell::foFolders, shell::foNonFolders});
    t->SetColumnDetails(cdVETColumns);
    t->Header()->Columns()->Clear();  // columns of the test's own in place of the nine
    // The position in this list is the column index used below: 0 is the name, 1 the size, 2 the
    // type, 3 the path and 4 the custom column.
    for (TColumnDetails kind : {cdFileName, cdSize, cdType, cdPath, cdCustom})
      static_cast<TVETColumn*>(t->Header()->Columns()->AddColumn())->SetColumnDetails(kind);
  });
  vt::PVirtualNode file = tree->GetFirstChildNode(Top(tree));
  ASSERT_NE(file, nullptr);
  shell::TNamespace* ns = tree->NodeNamespace(file);
  EXPECT_EQ(tree->GetCellText(file, 0), u"empty.txt");
  EXPECT_EQ(tree->GetCellText(file, 1), u"1 KB");
  EXPECT_EQ(tree->GetCellText(file, 2), ns->FileTypeText());
  EXPECT_EQ(tree->GetCellText(file, 3), win::PosixPathToWide(Tree / "root/empty.txt"));
  EXPECT_EQ(tree->GetCellText(file, 4), tree->DefaultText());  // a custom column is the application's
  // The new format shows on the same node and column without listing the folder again: column 1
  // gives "1 KB" before the change and the namespace's own SizeText after it.
  tree->SetFileSizeFormat(fsfActual);
  EXPECT_EQ(tree->GetCellText(file, 1), ns->SizeText());
}

TEST_F(ExplorerNodes, IconsAreTheShellsAndALinkGetsTheShortcutOverlay) {
  Make({"root/real/", "elsewhere/"});
  // The link's target lies outside root, so root has exactly the two children real and link, and
  // the target does not turn up as a third.
  std::filesystem::create_directory_symlink(Tree / "elsewhere", Tree / "root/link");
  TTestExplorerTree* tree = TreeAt("root");
  for (const char* name : {"real", "link"}) {
    vt::PVirtualNode node = Child(tree, Top(tree), name);
    ASSERT_NE(node, nullptr) << name;
    // The expected index comes from a second namespace made from the path, not from the one the
    // node holds, so the tree is not compared with itself. The caller owns this namespace, hence
    // the unique_ptr.
    std::unique_ptr<shell::TNamespace> item(
        shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / (std::string("root/") + name))));
    EXPECT_EQ(ImageOf(tree, node, vt::ikNormal).Index, item->IconIndex(false, 0, false)) << name;
    // A collapsed folder gives its closed icon for the selected kind as well. The first argument
    // of IconIndex asks for the open icon, and only the expanded root below expects that one.
    EXPECT_EQ(ImageOf(tree, node, vt::ikSelected).Index, item->IconIndex(false, 0, false)) << name;
  }
  EXPECT_EQ(ImageOf(tree, Child(tree, Top(tree), "link"), vt::ikOverlay).Index, 1);
  EXPECT_EQ(ImageOf(tree, Child(tree, Top(tree), "real"), vt::ikOverlay).Index, -1);
  // The open icon for the expanded root.
  std::unique_ptr<shell::TNamespace> root(shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / "root")));
  EXPECT_EQ(ImageOf(tree, Top(tree), vt::ikNormal).Index, root->IconIndex(true, 0, false));
}

TEST_F(ExplorerNodes, AnEnumFolderHandlerRefusingEverythingRemovesTheButton) {
  Make({"root/a/", "root/b/"});
  int offered = 0;
  TTestExplorerTree* tree = TreeAt("root", [&](TTestExplorerTree* t) {
    t->OnEnumFolder = [&](TExplorer*, shell::TNamespace*, bool& allow) {
      ++offered;
      allow = false;
    };
  });
  // Each of the two sub-folders is offered once and refused. The handler had to be in place before
  // the tree was filled, because the listing that leads to this count runs inside TreeAt.
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(Top(tree)->ChildCount, 0u);
  EXPECT_FALSE(Top(tree)->Flags.Contains(vt::nfHasChildren));
}

TEST_F(ExplorerNodes, TheDocumentsFolderIsAddedOnceBelowTheDesktop) {
  TTestExplorerTree* tree = MakeTree(true);
  TVETFolderOptions folder = tree->TreeOptions()->VETFolderOptions();
  // The flag is set while the tree is still inactive, so the filling started by SetActive already
  // works with it and the first count below finds the node.
  folder.Include(toForceShowMyDocuments);
  tree->TreeOptions()->SetVETFolderOptions(folder);
  tree->SetActive(true);
  vt::PVirtualNode desktop = Top(tree);
  const std::u16string docs = win::PosixPathToWide(Tree / "docs");
  auto documentsNodes = [&] {
    int count = 0;
    for (vt::PVirtualNode child = tree->GetFirstChildNode(desktop); child; child = tree->GetNextSiblingNode(child))
      count += tree->NodeNamespace(child)->DisplayNameForParsing() == docs;
    return count;
  };
  EXPECT_EQ(documentsNodes(), 1);
  int added = 0;
  // The handler is assigned only after the tree was filled, so added counts nothing but what the
  // repeated AddMyDocumentsNode calls do. The first of them finds the documents node in place and
  // must report no new one.
  tree->OnNamespaceStructureChange = [&](TExplorer*, vt::PVirtualNode, shell::TNamespace*,
                                         TNamespaceStructureChange change) { added += change == nscAdd; };
  tree->AddMyDocumentsNode(desktop, true);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(documentsNodes(), 1);
  // Only the desktop gets it with DesktopOnly.
  vt::PVirtualNode other = tree->GetFirstChildNode(desktop);
  tree->AddMyDocumentsNode(other, true);
  EXPECT_EQ(tree->GetNodeChildCount(other), 0u);
}

// A folder that refuses to list its items.
class UnreadableFolder : public ForwardingFolder<win::IShellFolder> {
public:
  using ForwardingFolder::ForwardingFolder;
  // The result pointer is cleared before the error is returned, following the COM rule for output
  // parameters, so a caller never finds a stale enumerator in it.
  win::HRESULT EnumObjects(win::HWND, win::SHCONTF, win::IEnumIDList** items) override {
    *items = nullptr;
    return win::E_ACCESSDENIED;
  }
};

TEST_F(ExplorerNodes, AFolderThatCannotBeReadGivesNoChildrenAndKeepsTheUpdateBracket) {
  Make({"root/locked/inner/"});
  TTestExplorerTree* tree = TreeAt("root");
  vt::PVirtualNode locked = Child(tree, Top(tree), "locked");
  ASSERT_NE(locked, nullptr);
  shell::TNamespace* ns = tree->NodeNamespace(locked);
  // The fake is built around the folder object that the namespace already holds and then takes its
  // place there. The ComPtr keeps a reference of its own for as long as the test runs.
  win::ComPtr<UnreadableFolder> fake(new UnreadableFolder(ns->ShellFolderIntf()));
  shell::TNamespaceAccess::SetShellFolder(ns, fake.Get());
  // Two levels are opened because one would hide mistakes: with two, a failing listing that resets
  // the count to 0, drops to 1 or leaves its own level behind at 3 is noticed.
  tree->BeginUpdate();
  tree->BeginUpdate();
  EXPECT_EQ(tree->EnumerateFolderChildren(locked), 0);
  EXPECT_EQ(tree->UpdateCount(), 2);
  EXPECT_EQ(locked->ChildCount, 0u);
  tree->EndUpdate();
  tree->EndUpdate();
  EXPECT_EQ(tree->UpdateCount(), 0);
}

TEST_F(ExplorerNodes, EnumerationRestoresTheCallersUpdateLevelsOnSuccess) {
  Make({"root/a/b/", "root/a/c/"});
  TTestExplorerTree* tree = TreeAt("root");
  vt::PVirtualNode a = Child(tree, Top(tree), "a");
  // The start value of -1 cannot be a real level, so the check for 3 also fails if the handler is
  // never called.
  int levelsDuringEnum = -1;
  tree->OnEnumFolder = [&](TExplorer* sender, shell::TNamespace*, bool&) { levelsDuringEnum = sender->UpdateCount(); };
  tree->BeginUpdate();
  tree->BeginUpdate();
  EXPECT_EQ(tree->EnumerateFolderChildren(a), 2);
  // Inside: the caller's two levels plus the enumeration's own, back before the first item.
  EXPECT_EQ(levelsDuringEnum, 3);
  EXPECT_EQ(tree->UpdateCount(), 2);
  tree->EndUpdate();
  tree->EndUpdate();
}

TEST_F(ExplorerNodes, AFolderOfTenThousandSubFoldersEnumeratesCompletely) {
  Make({"root/big/"});
  for (int i = 0; i < 10000; ++i) std::filesystem::create_directory(Tree / ("root/big/f" + std::to_string(i)));
  TTestExplorerTree* tree = TreeAt("root");
  vt::PVirtualNode big = Child(tree, Top(tree), "big");
  tree->SetNodeExpanded(big, true);
  EXPECT_EQ(big->ChildCount, 10000u);
  // The child count alone would accept one folder listed twice and another one missed. A set keeps
  // each name once, so 10000 different names prove that no folder is repeated or lost.
  std::set<std::u16string> names;
  for (vt::PVirtualNode child = big->FirstChild; child; child = child->NextSibling)
    names.insert(tree->NodeNamespace(child)->DisplayNameInFolder());
  EXPECT_EQ(names.size(), 10000u);
  // The folder's own listing grows past its first block of entries as well, and the node
  // search array sorted by the folder lines up with it.
  win::IShellFolder* folder = tree->NodeNamespace(big)->ShellFolderIntf().Get();
  shell::TPIDLArray pidls;
  int count = -1;
  TCustomVirtualExplorerTree::EnumerateFolderPIDLs(folder, win::SHCONTF_FOLDERS, pidls, count, true);
  ASSERT_EQ(count, 10000);
  ASSERT_EQ(pidls.size(), 10000u);
  TNodeSearchArray items;
  tree->BuildNodeSearchArray(big, items, true);
  ASSERT_EQ(items.size(), 10000u);
  for (size_t i = 0; i < items.size(); ++i) {
    // Both lists have to be in the folder's order for this comparison by position to hold. The
    // sizes were asserted before the loop, so no index runs past either array.
    ASSERT_TRUE(win::ILIsEqual(items[i].Namespace->RelativePIDL(), pidls[i])) << i;
    // The PIDLs filled in by EnumerateFolderPIDLs belong to the caller and are given back here one
    // by one. The namespaces in items still belong to the nodes and must not be freed.
    shell::GlobalPIDLManager->FreePIDL(pidls[i]);
  }
}

TEST_F(ExplorerNodes, SearchArraysFollowTheFoldersOrder) {
  Make({"root/b/", "root/C/", "root/a/", "root/D/"});
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) { t->SetFileObjects({shell::foFolders}); });
  vt::PVirtualNode top = Top(tree);
  // Sibling order first: sorting the tree by a column kind may leave the folder's order.
  TNodeSearchArray items;
  tree->BuildNodeSearchArray(top, items, false);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Node, top->FirstChild);
  // Reversing makes sure that the sort has work to do: siblings a, b, C, D become D, C, b, a. The
  // bounds 0 and 3 passed next are the first and last index, both included, so all four records
  // take part.
  std::reverse(items.begin(), items.end());
  TCustomVirtualExplorerTree::SortNodeSearchArray(items, tree->NodeNamespace(top)->ShellFolderIntf().Get(), 0, 3);
  Names names;
  for (const TNodeSearchRec& item : items) names.push_back(win::Utf16ToUtf8(item.Namespace->DisplayNameInFolder()));
  EXPECT_EQ(names, (Names{"a", "b", "C", "D"}));
  // Nothing for a nil node or folder.
  tree->BuildNodeSearchArray(nullptr, items, true);
  // The array still held four records from the sort above, so the call with a null node has to
  // empty it and not just return early. In the same way count starts at -1 below, and the 0 must
  // be written by the call.
  EXPECT_TRUE(items.empty());
  shell::TPIDLArray pidls;
  int count = -1;
  TCustomVirtualExplorerTree::EnumerateFolderPIDLs(nullptr, win::SHCONTF_FOLDERS, pidls, count, true);
  EXPECT_EQ(count, 0);
}

TEST_F(ExplorerNodes, HintsInitialisingAndTheRootsValidity) {
  Make({"root/a/b/", "root/c/"});
  TTestExplorerTree* tree = TreeAt("root");
  vt::PVirtualNode a = Child(tree, Top(tree), "a");
  // Shell hints are the items' info tips; otherwise the string tree's hint.
  vt::TVTTooltipLineBreakStyle style = vt::hlbDefault;
  tree->OnGetHint = [](vt::TBaseVirtualTree*, vt::PVirtualNode, vt::TColumnIndex, vt::TVTTooltipLineBreakStyle&,
                       std::u16string& hint) { hint = u"own"; };
  EXPECT_EQ(tree->DoGetNodeHint(a, vt::NoColumn, style), u"own");
  tree->TreeOptions()->SetVETShellOptions(tree->TreeOptions()->VETShellOptions() + TVETShellOptions{toShellHints});
  // The node is looked up again because an option setter can rebuild the tree, and a node pointer
  // from before a rebuild is no longer valid.
  a = Child(tree, Top(tree), "a");
  // The OnGetHint handler is still assigned at this point, so this also shows that with
  // toShellHints the info tip wins over the handler's text.
  EXPECT_EQ(tree->DoGetNodeHint(a, vt::NoColumn, style), tree->NodeNamespace(a)->InfoTip());
  // Every created node that is not initialised yet gets initialised; nothing is listed.
  vt::PVirtualNode b = tree->AddNamespaceNode(
      a, shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / "root/a/b")), vt::ctNone, false);
  std::vector<vt::PVirtualNode> initialised, expected{b};
  // b below a first; then c unless showing it initialised it already.
  vt::PVirtualNode c = Top(tree)->LastChild;
  if (!c->Flags.Contains(vt::nfInitialized)) expected.push_back(c);
  tree->OnInitNode = [&](vt::TBaseVirtualTree*, vt::PVirtualNode, vt::PVirtualNode Node, vt::TVirtualNodeInitStates&) {
    initialised.push_back(Node);
  };
  tree->InitializeAllNodes();
  EXPECT_EQ(initialised, expected);
  EXPECT_EQ(b->ChildCount, 0u);
  // The second run finds every node initialised already, so the handler is not called again and
  // the list keeps its length.
  tree->InitializeAllNodes();
  EXPECT_EQ(initialised.size(), expected.size());
  // The root folder going away makes the root invalid.
  EXPECT_TRUE(tree->ValidateRootNamespace());
  int invalid = 0;
  // The handler is assigned after the check that succeeds, so the count of 1 belongs to the steps
  // that follow the removal of the folder.
  tree->OnInvalidRootNamespace = [&](gui::TObject*) { ++invalid; };
  std::filesystem::remove_all(Tree / "root");
  tree->RootNamespace()->InvalidateNamespace(true);
  EXPECT_FALSE(tree->ValidateRootNamespace());
  EXPECT_EQ(invalid, 1);
}

TEST_F(ExplorerNodes, TheTreeStartsWithTheStockIconsAndClearingKeepsTheClipboardMarks) {
  TTestExplorerTree* tree = MakeTree();
  EXPECT_EQ(tree->DefaultFolderIcon(), shell::DefaultSysImageIndex(0));
  EXPECT_EQ(tree->DefaultFileIcon(), shell::DefaultSysImageIndex(2));
  ASSERT_NE(tree->SortHelper(), nullptr);
  tree->DoStateChange({vt::tsCutPending}, {});
  tree->RemoveAllNodes();
  EXPECT_FALSE(tree->TreeStates().Contains(vt::tsCutPending));
}

// A handler of the listing removes the folder being listed (or every node): the listing goes
// on over the folder's namespace, so that stays until the tree frees the removed records.
TEST_F(ExplorerNodes, AnEnumFolderHandlerRemovingTheListedFolderLeavesItsNamespaceToTheListing) {
  const struct {
    const char* Name;
    bool All;
  } cases[] = {{"the folder", false}, {"every node", true}};
  Make({"root/a/b/", "root/a/c/", "root/a/d.txt"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestExplorerTree* tree = TreeAt("root");
    vt::PVirtualNode a = Child(tree, Top(tree), "a");
    ASSERT_NE(a, nullptr);
    int offered = 0;
    tree->OnEnumFolder = [&](TExplorer* Sender, shell::TNamespace*, bool&) {
      // Only the first call removes anything. The listing may go on and offer further items, and
      // by then a has been removed, so a second RemoveNode(a) would work on a node that is gone.
      if (++offered != 1) return;
      if (c.All) Sender->RemoveAllNodes();
      else Sender->RemoveNode(a);
    };
    tree->SetNodeExpanded(a, true);
    // The number of calls is left open on purpose: once its folder is gone the listing may stop
    // after the first item or carry on with the rest.
    EXPECT_GE(offered, 1);
    // Removing every node takes the root folder's node as well and leaves 0 at the top, while
    // removing only a leaves that node standing, so 1 remains.
    EXPECT_EQ(tree->RootNodeCount(), c.All ? 0u : 1u);
    // Pumping inside the loop lets work put off by the removal run while this tree is still in
    // use, so a namespace freed too early or twice shows up in the case that caused it.
    session.PumpUntilIdle();
  }
}

}  // namespace
}  // namespace vet::testing
