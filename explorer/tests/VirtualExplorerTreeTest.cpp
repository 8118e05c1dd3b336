// The folder picker on a folder tree of its own ($HOME and the desktop folder point into a
// temporary folder): what it lists, OnChange and SelectedParsingPath, picking a folder by
// input, and its stored settings read from a description and written back unchanged.
#include "explorer/VirtualExplorerTree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "explorer/ExplorerTreeDriver.h"
#include "platform/display/Headless.h"
#include "platform/gui/Filer.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ModuleInit.h"
#include "platform/gui/Streams.h"
#include "platform/gui/tests/TempDir.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Windows.h"

namespace vet {
namespace {

using gui::testing::TempDir;
namespace fs = std::filesystem;

class TExplorerForm : public gui::TForm {
  QUORVEX_CLASS(TExplorerForm, gui::TForm)

public:
  using gui::TForm::TForm;
  TVirtualExplorerTree* Tree1 = nullptr;
  std::vector<std::u16string> Paths;  // SelectedParsingPath at each OnChange
  void Tree1Change(gui::TObject* Sender, PVirtualNode) {
    Paths.push_back(static_cast<TVirtualExplorerTree*>(Sender)->SelectedParsingPath());
  }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Tree1), QUORVEX_METHOD(Tree1Change))
};

// Every stored setting the finder's form gives its folder picker.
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

std::string Description() {
  return std::string("object ExplorerForm: TExplorerForm\n  Left = 0\n  Top = 0\n  Width = 700\n  Height = 320\n") +
         kTree1 + "end\n";
}

class ExplorerTree : public ::testing::Test {
protected:
  ExplorerTree() {
    saved = {Get("HOME"), Get("XDG_DESKTOP_DIR"), Get("XDG_CONFIG_HOME")};
    setenv("HOME", home.Path().c_str(), 1);
    unsetenv("XDG_DESKTOP_DIR");
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    for (const char* d : {"Desktop/b folder", "Desktop/A folder/deep/deeper", "Desktop/A folder/.secret",
                          "Desktop/.hidden/inside", "pics/2024", ".config"})
      fs::create_directories(home / d);
    home.Write("Desktop/file.txt", "not a folder");
    fs::create_directory_symlink(home / "Desktop", home / "Desktop/loop");       // leads back up
    fs::create_directory_symlink(home / "pics", home / "Desktop/pictures link");  // leads elsewhere

    const gui::TModule modules[] = {gui::FormsModule};
    gui::InitializeModules(modules);
    delete gui::Application;
    gui::Application = new gui::TApplication();
    gui::RegisterClasses({TExplorerForm::StaticClass(), TVirtualExplorerTree::StaticClass()});
  }
  ~ExplorerTree() override {
    delete gui::Application;
    gui::Application = new gui::TApplication();
    const char* names[] = {"HOME", "XDG_DESKTOP_DIR", "XDG_CONFIG_HOME"};
    for (size_t i = 0; i < 3; ++i) {
      if (saved[i].second) setenv(names[i], saved[i].first.c_str(), 1);
      else unsetenv(names[i]);
    }
  }
  static std::pair<std::string, bool> Get(const char* name) {
    const char* v = std::getenv(name);
    return {v ? v : "", v != nullptr};
  }

  TExplorerForm* Load() {
    auto* form = gui::NewForm<TExplorerForm>(gui::Application);
    gui::TStringStream text(Description());
    text.ReadComponent(form);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
  static std::vector<std::string> Children(gui::TTreeNode* node) {
    std::vector<std::string> out;
    for (gui::TTreeNode* c = node->getFirstChild(); c; c = c->getNextSibling())
      out.push_back(c->Text() + (c->HasChildren() ? "+" : ""));
    return out;
  }
  bool Pick(TVirtualExplorerTree& tree, const std::string& path) {
    return SelectFolderByInput(
        tree, win::Utf8ToUtf16(path), [&](win::POINT p) { session.Click(p); },
        [&](win::UINT vk) { session.Key(vk); });
  }

  std::array<std::pair<std::string, bool>, 3> saved;
  TempDir home;
  display::HeadlessSession session;
};

TEST_F(ExplorerTree, DesktopFolderFollowsTheUsersSettings) {
  const std::string config = home / ".config/user-dirs.dirs";
  EXPECT_EQ(DesktopDirectory(), home / "Desktop");
  home.Write(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  EXPECT_EQ(DesktopDirectory(), home / "Schreibtisch");
  setenv("XDG_DESKTOP_DIR", "/srv/desk/", 1);
  EXPECT_EQ(DesktopDirectory(), "/srv/desk");
}

TEST_F(ExplorerTree, ListsTheDesktopsRoutesAndFoldersLazily) {
  TExplorerForm* form = Load();
  TVirtualExplorerTree* tree = form->Tree1;
  ASSERT_NE(tree, nullptr);
  gui::TTreeNode* desktop = tree->Items()->GetFirstNode();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->Text(), "Desktop");
  EXPECT_TRUE(desktop->Expanded());
  EXPECT_EQ(desktop->getNextSibling(), nullptr);  // one top node
  const std::string homeName = fs::path(home.Path()).filename().string();
  EXPECT_EQ(Children(desktop), (std::vector<std::string>{homeName + "+", "/+", "A folder+", "b folder", "loop",
                                                        "pictures link+"}));
  gui::TTreeNode* a = desktop->Item(2);
  EXPECT_EQ(a->Count(), 0);  // not listed before it opens
  a->Expand(false);
  EXPECT_EQ(Children(a), (std::vector<std::string>{"deep+"}));
  gui::TTreeNode* link = desktop->Item(5);
  link->Expand(false);
  EXPECT_EQ(Children(link), (std::vector<std::string>{"2024"}));
  // The loop is shown but leads nowhere.
  gui::TTreeNode* loop = desktop->Item(4);
  loop->Expand(false);
  EXPECT_EQ(loop->Count(), 0);
}

TEST_F(ExplorerTree, SelectionReportsTheParsingPath) {
  TExplorerForm* form = Load();
  TVirtualExplorerTree* tree = form->Tree1;
  EXPECT_EQ(tree->SelectedParsingPath(), u"");
  gui::TTreeNode* desktop = tree->Items()->GetFirstNode();
  desktop->SetSelected(true);
  ASSERT_EQ(form->Paths.size(), 1u);
  EXPECT_EQ(form->Paths[0], win::Utf8ToUtf16(home / "Desktop"));
  form->Paths.clear();
  tree->SetFocus();
  session.Key(win::VK_DOWN);  // the home folder
  session.Key(win::VK_DOWN);  // "/"
  EXPECT_EQ(form->Paths, (std::vector<std::u16string>{win::Utf8ToUtf16(home.Path()), u"/"}));
  session.Key(win::VK_END);
  EXPECT_EQ(tree->SelectedParsingPath(), win::Utf8ToUtf16(home / "Desktop/pictures link"));  // the link's own path

  // Without a desktop folder the desktop node has no path.
  fs::rename(home / "Desktop", home / "Elsewhere");
  tree->SetActive(false);
  EXPECT_EQ(tree->Items()->Count(), 0);
  tree->SetActive(true);
  tree->Items()->GetFirstNode()->SetSelected(true);
  EXPECT_EQ(tree->SelectedParsingPath(), u"");
}

TEST_F(ExplorerTree, DriverPicksFoldersByInput) {
  TExplorerForm* form = Load();
  TVirtualExplorerTree* tree = form->Tree1;
  const std::string targets[] = {home / "Desktop/A folder/deep/deeper", home / "pics/2024", home / "Desktop",
                                 home / "Desktop/pictures link/2024"};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    form->Paths.clear();
    ASSERT_TRUE(Pick(*tree, target));
    EXPECT_EQ(tree->SelectedParsingPath(), win::Utf8ToUtf16(target));
    ASSERT_FALSE(form->Paths.empty());
    EXPECT_EQ(form->Paths.back(), win::Utf8ToUtf16(target));
  }
  EXPECT_FALSE(Pick(*tree, home / "Desktop/A folder/.secret"));
  EXPECT_FALSE(Pick(*tree, home / "Desktop/file.txt"));
  EXPECT_FALSE(Pick(*tree, home / "Desktop/none"));
}

TEST_F(ExplorerTree, StoredSettingsRoundTrip) {
  TExplorerForm* form = Load();
  TVirtualExplorerTree* tree = form->Tree1;
  EXPECT_TRUE(tree->Active());
  EXPECT_EQ(tree->DefaultNodeHeight(), 17);
  EXPECT_EQ(tree->Header()->MainColumn(), -1);
  EXPECT_TRUE(tree->TreeOptions()->VETSyncOptions().Contains(toSelectTarget));
  EXPECT_TRUE(tree->TabStop());
  EXPECT_EQ(tree->OnChange, gui::Bind(form, &TExplorerForm::Tree1Change));
  gui::TStringStream out;
  out.WriteComponent(form);
  const std::string written = out.DataString();
  EXPECT_NE(written.find(kTree1), std::string::npos) << written;
}

}  // namespace
}  // namespace vet
