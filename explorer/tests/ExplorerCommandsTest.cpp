// The shell's commands on the selected folders of a shown tree over temporary folders: new
// folders made, selected and named in place, the child found by its parsing name, pasting
// into the selection, the properties and the data object of the selection.
#include <filesystem>

#include "explorer/tests/RefreshKit.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/user/Window.h"
#include "shell/StandardFolders.h"
#include "tree/WorkerThread.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

class ExplorerCommands : public RefreshTest {
protected:
  ~ExplorerCommands() override {
    win::OleSetClipboard(nullptr);
    for (shell::PItemIDList p : pidls) shell::GlobalPIDLManager->FreePIDL(p);
  }
  // root/a with a1, root/b, root/c; editable, multiple selection.
  TRefreshTree* ATree(std::function<void(TRefreshTree*)> Setup = nullptr) {
    Make({"root/a/a1/", "root/b/", "root/c/", "root/file.txt"});
    return TreeAt("root", [&](TRefreshTree* t) {
      t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toEditable});
      t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() +
                                            vt::TVTSelectionOptions{vt::toMultiSelect});
      if (Setup) Setup(t);
    });
  }
  // The PIDL of a path of the temporary tree, freed with the test.
  shell::PItemIDList PIDL(const std::string& Path) {
    pidls.push_back(shell::ParsePathToPIDL(win::PosixPathToWide(Tree / Path), nullptr, false));
    EXPECT_NE(pidls.back(), nullptr) << Path;
    return pidls.back();
  }
  static void Select(TCustomVirtualExplorerTree* T, const Names& Paths) {
    T->ClearSelection();
    for (const std::string& path : Paths) {
      ASSERT_NE(At(T, path), nullptr) << path;
      T->SetNodeSelected(At(T, path), true);
    }
    T->SetFocusedNode(At(T, Paths.front()));
  }
  static std::string Text(TCustomVirtualExplorerTree* T, vt::PVirtualNode Node) {
    return Node ? win::Utf16ToUtf8(T->GetCellText(Node, vt::NoColumn)) : "nil";
  }
  static std::string Narrow(const std::u16string& Text) { return win::Utf16ToUtf8(Text); }

  std::vector<shell::PItemIDList> pidls;
};

TEST_F(ExplorerCommands, ANewFolderIsMadeSelectedAndItsNameEdited) {
  TRefreshTree* tree = ATree();
  Select(tree, {"c"});
  std::u16string name;
  ASSERT_TRUE(tree->CreateNewFolder(PIDL("root"), u"", name));
  EXPECT_EQ(Narrow(name), "New Folder");
  EXPECT_TRUE(fs::is_directory(Tree / "root/New Folder"));
  vt::PVirtualNode made = At(tree, "New Folder");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(tree->FocusedNode(), made);
  EXPECT_EQ(tree->GetFirstSelectedNode(), made);
  EXPECT_EQ(tree->SelectedCount(), 1);
  EXPECT_TRUE(tree->IsEditingNode());
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "explorer_new_folder.png");

  // The user names it.
  session.Type(u"Holiday");
  session.Key(win::VK_RETURN);
  session.PumpUntilIdle();
  EXPECT_TRUE(fs::is_directory(Tree / "root/Holiday"));
  EXPECT_EQ(Text(tree, made), "Holiday");

  // A second one and a third: the free name, once each.
  ASSERT_TRUE(tree->CreateNewFolder(PIDL("root"), u"", name));
  EXPECT_EQ(Narrow(name), "New Folder");
  tree->CancelEditNode();
  ASSERT_TRUE(tree->CreateNewFolder(PIDL("root"), u"", name));
  EXPECT_EQ(Narrow(name), "New Folder (1)");
  tree->CancelEditNode();
  EXPECT_EQ(ChildrenAt(tree, ""), (Names{"a+", "b", "c", "Holiday", "New Folder", "New Folder (1)"}));

  // Inside a folder that was never opened: its present children are read first, once.
  ASSERT_TRUE(tree->CreateNewFolder(PIDL("root/a"), u"Made", name));
  EXPECT_EQ(Narrow(name), "Made");
  tree->CancelEditNode();
  EXPECT_TRUE(tree->GetNodeExpanded(At(tree, "a")));
  EXPECT_EQ(ChildrenAt(tree, "a"), (Names{"a1", "Made"}));
  EXPECT_EQ(Text(tree, tree->FocusedNode()), "Made");
}

// The shell does not list a hidden folder to a tree that shows none; the folder is made all
// the same, so it is reported and shown for its naming.
TEST_F(ExplorerCommands, AHiddenNewFolderIsMadeAndReported) {
  TRefreshTree* tree = ATree();
  std::u16string name;
  ASSERT_TRUE(tree->CreateNewFolder(PIDL("root"), u".cache", name));
  EXPECT_EQ(Narrow(name), ".cache");
  EXPECT_TRUE(fs::is_directory(Tree / "root/.cache"));
  EXPECT_EQ(Text(tree, tree->FocusedNode()), ".cache");
  EXPECT_TRUE(tree->IsEditingNode());
}

TEST_F(ExplorerCommands, NoNewFolderWhereTheTreeCannotShowIt) {
  Make({"elsewhere/"});
  struct Case {
    const char* name;
    const char* parent;
    const char* notMade;  // the folder that must not appear
  };
  const Case cases[] = {
      {"a file", "root/file.txt", "root/file.txt/New Folder"},
      {"a folder outside the tree", "elsewhere", "elsewhere/New Folder"},
  };
  TRefreshTree* tree = ATree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string name = u"old";
    EXPECT_FALSE(tree->CreateNewFolder(PIDL(c.parent), u"", name));
    EXPECT_EQ(name, u"");
    EXPECT_FALSE(fs::exists(Tree / c.notMade));
  }
  std::u16string name;
  EXPECT_FALSE(tree->CreateNewFolder(nullptr, u"", name));
  EXPECT_FALSE(tree->IsEditingNode());

  // Without editing there is no naming: the caller is told at once.
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() - vt::TVTMiscOptions{vt::toEditable});
  try {
    tree->CreateNewFolder(PIDL("root"), u"", name);
    ADD_FAILURE() << "no assertion";
  } catch (const gui::EAssertionFailed& e) {
    EXPECT_NE(std::string(e.what()).find("You must set the toEditable option to Edit paths"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(Tree / "root/New Folder"));
}

// A folder the system will not make (a folder the user may not write to, a name too long) is
// told in its error box, owned by the tree's form; nothing is made or edited.
TEST_F(ExplorerCommands, ANewFolderTheSystemRefusesIsShownAndAnsweredFalse) {
  TRefreshTree* tree = ATree();
  fs::permissions(Tree.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(Tree / "root/b", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  struct Case {
    const char* what;
    const char* parent;
    std::u16string suggested;
    std::string text;
  };
  const Case cases[] = {
      {"a read-only folder", "root/b", u"", "Cannot create the folder New Folder: Access is denied."},
      {"a name too long", "root", std::u16string(256, u'x'),
       "Cannot create the folder " + std::string(256, 'x') + ": The filename or extension is too long."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::PItemIDList parent = PIDL(c.parent);
    // What went otherwise than expected; empty when all went as expected.
    const auto attempt = [&] {
      win::HWND owner = nullptr;
      win::SetDialogResponder([&](win::HWND Box, const win::DialogInfo&) -> std::optional<intptr_t> {
        owner = win::GetWindow(Box, win::GW_OWNER);
        return win::IDOK;
      });
      std::u16string name = u"old";
      std::string wrong;
      if (tree->CreateNewFolder(parent, c.suggested, name) || !name.empty()) wrong += "answered as made; ";
      if (tree->IsEditingNode()) wrong += "editing; ";
      const std::vector<win::DialogInfo> shown = win::ShownDialogs();
      if (shown.size() != 1 || shown[0].Caption != "Error Creating Folder" || shown[0].Text != c.text ||
          (shown[0].Style & win::MB_ICONMASK) != win::MB_ICONERROR || owner != Form()->Handle())
        wrong += "shown: " + (shown.empty() ? std::string("nothing") : shown[0].Caption + " / " + shown[0].Text);
      if (!wrong.empty()) ADD_FAILURE() << wrong;
      return wrong.empty();
    };
    // The child is forked from this thread alone: the tree's worker must hold no lock then.
    vt::WaitForValidation(tree);
    EXPECT_TRUE(win::testing::AsUnprivileged(attempt));
  }
  EXPECT_EQ(ChildrenAt(tree, ""), (Names{"a+", "b", "c"}));
  EXPECT_TRUE(fs::is_empty(Tree / "root/b"));
}

TEST_F(ExplorerCommands, AChildIsFoundByItsExactParsingName) {
  TRefreshTree* tree = ATree();
  shell::TNamespace* root = tree->NodeNamespace(tree->GetFirstNode());
  const std::u16string b = win::PosixPathToWide(Tree / "root/b");
  shell::PItemIDList found = tree->FindChildPIDLByParsingName(root, b);
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(shell::ILIsEqualSafe(found, PIDL("root/b")));
  shell::GlobalPIDLManager->FreePIDL(found);
  EXPECT_EQ(tree->FindChildPIDLByParsingName(root, win::PosixPathToWide(Tree / "root/B")), nullptr);
  EXPECT_EQ(tree->FindChildPIDLByParsingName(root, win::PosixPathToWide(Tree / "root/a/a1")), nullptr);
  EXPECT_EQ(tree->FindChildPIDLByParsingName(tree->NodeNamespace(At(tree, "b")), b), nullptr);
  EXPECT_EQ(tree->FindChildPIDLByParsingName(nullptr, b), nullptr);
}

TEST_F(ExplorerCommands, PasteGoesIntoTheOneSelectedFolderOrIntoEveryOneWhenAsked) {
  struct Case {
    const char* name;
    Names selected;
    bool all;
    Names into;  // the folders that get the file
  };
  const Case cases[] = {
      {"one folder", {"b"}, false, {"b"}},
      {"two folders without all: none", {"b", "c"}, false, {}},
      {"two folders, all", {"b", "c"}, true, {"b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRefreshTree* tree = ATree();
    shell::TNamespace file(shell::GlobalPIDLManager->DuplicatePIDL(PIDL("root/file.txt")), nullptr);
    ASSERT_TRUE(file.CopyItems(nullptr, {&file}));
    Select(tree, c.selected);
    EXPECT_EQ(tree->PasteSelected(c.all), !c.into.empty());
    for (const char* folder : {"b", "c"}) {
      const bool expected = std::find(c.into.begin(), c.into.end(), folder) != c.into.end();
      EXPECT_EQ(fs::exists(Tree / ("root/" + std::string(folder) + "/file.txt")), expected) << folder;
    }
    delete tree;
    for (const char* folder : {"b", "c"}) fs::remove(Tree / ("root/" + std::string(folder) + "/file.txt"));
  }
}

TEST_F(ExplorerCommands, ThePropertiesAndTheDataObjectAreThoseOfTheSelection) {
  TRefreshTree* tree = ATree();
  win::SetDialogResponder([](win::HWND, const win::DialogInfo&) -> std::optional<intptr_t> { return win::IDOK; });
  tree->PropertiesOfSelected();  // nothing selected
  win::ComPtr<win::IDataObject> data;
  EXPECT_FALSE(tree->SelectionDataObject(data));
  EXPECT_FALSE(data);
  EXPECT_TRUE(win::ShownDialogs().empty());

  Select(tree, {"c", "b"});
  tree->PropertiesOfSelected();
  const std::vector<win::DialogInfo> shown = win::ShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].Text.find("b"), std::string::npos) << shown[0].Text;
  EXPECT_NE(shown[0].Text.find("c"), std::string::npos) << shown[0].Text;

  ASSERT_TRUE(tree->SelectionDataObject(data));
  ASSERT_TRUE(data);
  win::FORMATETC format{win::IdListArrayFormat(), nullptr, win::DVASPECT_CONTENT, -1, win::TYMED_HGLOBAL};
  EXPECT_EQ(data->QueryGetData(&format), win::S_OK);
}

}  // namespace
}  // namespace vet::testing
