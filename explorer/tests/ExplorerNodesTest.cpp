// Explorer nodes over real folders: which items become children and in what order, expand
// buttons, texts per column kind, icons, overlays and ghosting, the enumeration's update
// bracket and vetoes, the documents node, and header-click sorting and column toggles.
#include <gtest/gtest.h>

#include <set>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/Unicode.h"
#include "tree/TreeColumns.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;
using shell::testing::ForwardingFolder;

class ExplorerNodes : public ExplorerFoldersTest {
protected:
  // What the base tree asks of an explorer tree for a node's image.
  struct TImage {
    int Index = -1;
    bool Ghosted = false;
  };
  static TImage ImageOf(TTestExplorerTree* Tree, vt::PVirtualNode Node, vt::TVTImageKind Kind) {
    TImage image;
    Tree->DoGetImageIndex(Node, Kind, Tree->Header()->MainColumn(), image.Ghosted, image.Index);
    return image;
  }
  vt::PVirtualNode Top(TTestExplorerTree* T) { return T->GetFirstNode(); }
};

TEST_F(ExplorerNodes, TheRootFolderStartsExpandedWithItsSubFoldersInTheShellsOrder) {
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

TEST_F(ExplorerNodes, FileObjectsDecideWhatIsListedAndWhichFoldersGetAButton) {
  Make({"root/files/a.txt", "root/empty/", "root/sub/inner/", "root/.hidden/", "root/top.txt"});
  struct Case {
    shell::TFileObjects Objects;
    Names Expected;
  };
  const Case cases[] = {
      {{shell::foFolders}, {"empty", "files", "sub+"}},
      {{shell::foFolders, shell::foHidden}, {".hidden", "empty", "files", "sub+"}},
      {{shell::foFolders, shell::foNonFolders}, {"empty", "files+", "sub+", "top.txt"}},
  };
  for (const Case& c : cases) {
    TTestExplorerTree* tree = TreeAt("root", [&](TTestExplorerTree* t) { t->SetFileObjects(c.Objects); });
    EXPECT_EQ(Children(tree, Top(tree)), c.Expected);
  }
}

TEST_F(ExplorerNodes, HiddenFoldersAreDrawnGhostedUnlessGhostingIsOff) {
  Make({"root/.hidden/", "root/shown/"});
  for (bool disable : {false, true}) {
    TTestExplorerTree* tree = TreeAt("root", [&](TTestExplorerTree* t) {
      t->SetFileObjects({shell::foFolders, shell::foHidden});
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
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) { t->TreeOptions()->SetVETFolderOptions({}); });
  EXPECT_TRUE(Top(tree)->Flags.Contains(vt::nfExpanded));
  EXPECT_EQ(Children(tree, Top(tree)), (Names{"sub"}));
  vt::PVirtualNode sub = Child(tree, Top(tree), "sub");
  EXPECT_EQ(tree->EnumerateFolderChildren(sub), 0);
  EXPECT_EQ(sub->ChildCount, 0u);
}

TEST_F(ExplorerNodes, TheTextsAreTheItemsNamesAndTheEventMayReplaceThem) {
  Make({"root/one/"});
  TTestExplorerTree* tree = TreeAt("root");
  vt::PVirtualNode one = Child(tree, Top(tree), "one");
  ASSERT_NE(one, nullptr);
  std::vector<shell::TNamespace*> seen;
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
  tree->SetFileSizeFormat(fsfActual);
  EXPECT_EQ(tree->GetCellText(file, 1), ns->SizeText());
}

TEST_F(ExplorerNodes, IconsAreTheShellsAndALinkGetsTheShortcutOverlay) {
  Make({"root/real/", "elsewhere/"});
  std::filesystem::create_directory_symlink(Tree / "elsewhere", Tree / "root/link");
  TTestExplorerTree* tree = TreeAt("root");
  for (const char* name : {"real", "link"}) {
    vt::PVirtualNode node = Child(tree, Top(tree), name);
    ASSERT_NE(node, nullptr) << name;
    std::unique_ptr<shell::TNamespace> item(
        shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / (std::string("root/") + name))));
    EXPECT_EQ(ImageOf(tree, node, vt::ikNormal).Index, item->IconIndex(false, 0, false)) << name;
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
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(Top(tree)->ChildCount, 0u);
  EXPECT_FALSE(Top(tree)->Flags.Contains(vt::nfHasChildren));
}

TEST_F(ExplorerNodes, TheDocumentsFolderIsAddedOnceBelowTheDesktop) {
  TTestExplorerTree* tree = MakeTree(true);
  TVETFolderOptions folder = tree->TreeOptions()->VETFolderOptions();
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
  tree->AddMyDocumentsNode(desktop, true);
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
  win::ComPtr<UnreadableFolder> fake(new UnreadableFolder(ns->ShellFolderIntf()));
  shell::TNamespaceAccess::SetShellFolder(ns, fake.Get());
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
  std::set<std::u16string> names;
  for (vt::PVirtualNode child = big->FirstChild; child; child = child->NextSibling)
    names.insert(tree->NodeNamespace(child)->DisplayNameInFolder());
  EXPECT_EQ(names.size(), 10000u);
}

}  // namespace
}  // namespace vet::testing
