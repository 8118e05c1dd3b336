// The finder's folder tree as its form stores it, on a folder tree of its own ($HOME and the
// desktop folder point into a temporary folder): what it lists, OnChange and
// SelectedParsingPath (none for the desktop node), picking a folder by keys, and its stored
// settings read from a description and written back unchanged.
#include "explorer/VirtualExplorerTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "explorer/ExplorerTreeDriver.h"
#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Windows.h"

namespace vet::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class TExplorerForm : public gui::TForm {
  QUORVEX_CLASS(TExplorerForm, gui::TForm)

public:
  using gui::TForm::TForm;
  TVirtualExplorerTree* Tree1 = nullptr;
  std::vector<std::string> Paths;  // SelectedParsingPath at each OnChange
  void Tree1Change(gui::TObject* Sender, PVirtualNode) {
    Paths.push_back(win::Utf16ToUtf8(static_cast<TVirtualExplorerTree*>(Sender)->SelectedParsingPath()));
  }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Tree1), QUORVEX_METHOD(Tree1Change))
};

// Every stored setting the finder's form gives its folder tree.
constexpr const char* kTree1 = R"(  object Tree1: TVirtualExplorerTree
    Left = 248
    Top = 40
    Width = 425
    Height = 230
    Active = True
    ColumnDetails = cdUser
    ColumnMenuItemCount = 8
    DefaultNodeHeight = 17
    DragHeight = 250
    DragWidth = 150
    FileSizeFormat = fsfExplorer
    FileSort = fsFileType
    Header.AutoSizeIndex = 0
    Header.DefaultHeight = 17
    Header.Font.Charset = DEFAULT_CHARSET
    Header.Font.Color = clWindowText
    Header.Font.Height = -11
    Header.Font.Name = 'MS Sans Serif'
    Header.Font.Style = []
    Header.MainColumn = -1
    HintMode = hmHint
    RootFolder = rfDesktop
    TabOrder = 0
    TabStop = True
    TreeOptions.PaintOptions = [toShowButtons, toShowTreeLines, toUseBlendedImages, toGhostedIfUnfocused]
    TreeOptions.VETShellOptions = [toRightAlignSizeColumn]
    TreeOptions.VETSyncOptions = [toCollapseTargetFirst, toExpandTarget, toSelectTarget]
    TreeOptions.VETMiscOptions = [toBrowseExecuteFolder, toBrowseExecuteFolderShortcut, toBrowseExecuteZipFolder, toExecuteOnDblClk]
    TreeOptions.VETImageOptions = [toImages, toMarkCutAndCopy]
    OnChange = Tree1Change
  end
)";

class PublishedTree : public ExplorerFoldersTest {
protected:
  PublishedTree() {
    for (const char* d : {"home/Desktop/b folder", "home/Desktop/A folder/deep/deeper", "home/Desktop/A folder/.secret",
                          "home/Desktop/.hidden/inside", "home/pics/2024"})
      fs::create_directories(Tree / d);
    Tree.Write("home/Desktop/file.txt", "not a folder");
    fs::create_directory_symlink(Tree / "home/Desktop", Tree / "home/Desktop/loop");       // leads back up
    fs::create_directory_symlink(Tree / "home/pics", Tree / "home/Desktop/pictures link");  // leads elsewhere
    gui::RegisterClasses({TExplorerForm::StaticClass(), TVirtualExplorerTree::StaticClass()});
  }

  TExplorerForm* Load() {
    auto* form = new TExplorerForm(Form());
    gui::TStringStream text(std::string("object ExplorerForm: TExplorerForm\n  Left = 0\n  Top = 0\n  Width = 700\n"
                                        "  Height = 320\n") +
                            kTree1 + "end\n");
    text.ReadComponent(form);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
  static std::string Text(TVirtualExplorerTree* T, PVirtualNode Node) {
    return win::Utf16ToUtf8(T->GetCellText(Node, vt::NoColumn));
  }
  static Names Shown(TVirtualExplorerTree* T, PVirtualNode Parent) {
    Names out;
    for (PVirtualNode c = T->GetFirstChildNode(Parent); c; c = T->GetNextSiblingNode(c))
      out.push_back(Text(T, c) + (c->Flags.Contains(vt::nfHasChildren) ? "+" : ""));
    return out;
  }
  bool Pick(TVirtualExplorerTree& T, const std::string& Path) {
    return SelectFolderByInput(
        T, win::PosixPathToWide(Path),
        [&](win::POINT p) {
          session.AdvanceTime(1000);  // no double click
          session.Click(p);
        },
        [&](win::UINT vk) { session.Key(vk); });
  }
};

TEST_F(PublishedTree, ListsTheDesktopsRoutesAndFoldersLazily) {
  TExplorerForm* form = Load();
  TVirtualExplorerTree* tree = form->Tree1;
  ASSERT_NE(tree, nullptr);
  PVirtualNode desktop = tree->GetFirstNode();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(tree->RootNodeCount(), 1u);
  EXPECT_TRUE(tree->GetNodeExpanded(desktop));
  // The home folder, the file-system root, then the desktop folder's folders; a link that
  // leads back up is listed like any folder and opened only when asked.
  EXPECT_EQ(Shown(tree, desktop), (Names{"home+", "/+", "A folder+", "b folder", "loop+", "pictures link+"}));
  PVirtualNode a = desktop->FirstChild->NextSibling->NextSibling;
  EXPECT_EQ(a->ChildCount, 0u);  // not listed before it opens
  tree->SetNodeExpanded(a, true);
  EXPECT_EQ(Shown(tree, a), (Names{"deep+"}));
  PVirtualNode loop = a->NextSibling->NextSibling;
  tree->SetNodeExpanded(loop, true);
  EXPECT_EQ(Shown(tree, loop), (Names{"A folder+", "b folder", "loop+", "pictures link+"}));
  EXPECT_FALSE(tree->GetNodeExpanded(loop->FirstChild->NextSibling->NextSibling));
}

TEST_F(PublishedTree, OnChangeReportsTheParsingPathAndTheDesktopNodeHasNone) {
  TExplorerForm* form = Load();
  TVirtualExplorerTree* tree = form->Tree1;
  EXPECT_EQ(tree->SelectedParsingPath(), u"");
  tree->SetFocus();
  session.Key(win::VK_HOME);  // the desktop: no file-system item
  session.Key(win::VK_DOWN);  // the home folder
  session.Key(win::VK_DOWN);  // "/"
  // Each move unselects the old node (nothing selected: no path) and selects the new one.
  EXPECT_EQ(form->Paths, (Names{"", "", Tree / "home", "", "/"}));
  session.Key(win::VK_END);
  EXPECT_EQ(win::Utf16ToUtf8(tree->SelectedParsingPath()), Tree / "home/Desktop/pictures link");  // the link's own path
}

TEST_F(PublishedTree, TheDriverPicksFoldersByKeys) {
  TExplorerForm* form = Load();
  TVirtualExplorerTree* tree = form->Tree1;
  for (const std::string& target : {Tree / "home/Desktop/A folder/deep/deeper", Tree / "home/pics/2024",
                                    Tree / "home/Desktop", Tree / "home/Desktop/pictures link/2024"}) {
    SCOPED_TRACE(target);
    form->Paths.clear();
    ASSERT_TRUE(Pick(*tree, target));
    EXPECT_EQ(win::Utf16ToUtf8(tree->SelectedParsingPath()), target);
    ASSERT_FALSE(form->Paths.empty());
    EXPECT_EQ(form->Paths.back(), target);
  }
  for (const std::string& target : {Tree / "home/Desktop/A folder/.secret", Tree / "home/Desktop/file.txt",
                                    Tree / "home/Desktop/none", std::string("relative")})
    EXPECT_FALSE(Pick(*tree, target)) << target;
}

TEST_F(PublishedTree, StoredSettingsRoundTrip) {
  TExplorerForm* form = Load();
  TVirtualExplorerTree* tree = form->Tree1;
  EXPECT_TRUE(tree->Active());
  EXPECT_EQ(tree->DefaultNodeHeight(), 17u);
  EXPECT_EQ(tree->Header()->MainColumn(), -1);
  EXPECT_TRUE(tree->TreeOptions()->VETSyncOptions().Contains(toSelectTarget));
  EXPECT_TRUE(tree->TabStop());
  EXPECT_EQ(tree->OnChange, gui::Bind(form, &TExplorerForm::Tree1Change));
  std::string written = Write(form);
  // A tree in use has resolved its node data size and says so; a designer's would not have.
  const std::string resolved = "    NodeDataSize = 0\n";
  if (const size_t at = written.find(resolved); at != std::string::npos) written.erase(at, resolved.size());
  EXPECT_NE(written.find(kTree1), std::string::npos) << written;
}

}  // namespace
}  // namespace vet::testing
