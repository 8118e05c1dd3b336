// Renaming folders in place as the user does it (F2, typing, Enter) on a shown tree over
// temporary folders: the name changes on disk and the stored check states follow it, a name
// the shell refuses is told in the system's error box owned by the tree's window, then beeps
// and opens the editor again (never on a node that went meanwhile), and the application's own
// columns only hear of the new text.
#include <filesystem>

#include "explorer/tests/RefreshKit.h"
#include "platform/display/Headless.h"
#include "platform/win/tests/TempTree.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/user/Window.h"
#include "tree/TreeColumns.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

class ExplorerRename : public RefreshTest {
protected:
  // Error boxes are taken as read (OK).
  ExplorerRename() {
    win::SetDialogResponder([](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      return Info.Choices.front().Result;
    });
  }
  // root/a with a1, root/b, root/c; editable, with check boxes.
  TRefreshTree* ATree(std::function<void(TRefreshTree*)> Setup = nullptr) {
    Make({"root/a/a1/", "root/b/", "root/c/"});
    TRefreshTree* tree = TreeAt("root", [&](TRefreshTree* t) {
      t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() +
                                       vt::TVTMiscOptions{vt::toEditable, vt::toCheckSupport});
      t->OnInitNode = [](vt::TBaseVirtualTree*, vt::PVirtualNode, vt::PVirtualNode Node, vt::TVirtualNodeInitStates&) {
        Node->CheckType = vt::ctCheckBox;
      };
      if (Setup) Setup(t);
    });
    Open(tree, "a");
    return tree;
  }
  static vt::PVirtualNode Focus(TCustomVirtualExplorerTree* T, const std::string& Path) {
    vt::PVirtualNode node = At(T, Path);
    EXPECT_NE(node, nullptr) << Path;
    T->ClearSelection();
    T->SetNodeSelected(node, true);
    T->SetFocusedNode(node);
    return node;
  }
  void Key(TCustomVirtualExplorerTree* T, win::UINT Vk) {
    T->SetFocus();
    session.PumpUntilIdle();
    session.Key(Vk);
    session.PumpUntilIdle();
  }
  // Typed into the open editor and accepted with Enter.
  void Accept(const std::u16string& Text) {
    session.Type(Text);
    session.Key(win::VK_RETURN);
    session.PumpUntilIdle();
  }
  // F2 on the node, the new name typed over the old one, Enter.
  void Rename(TCustomVirtualExplorerTree* T, const std::string& Path, const std::u16string& Name) {
    Focus(T, Path);
    Key(T, win::VK_F2);
    ASSERT_TRUE(T->IsEditingNode()) << Path;
    Accept(Name);
  }
  static vt::TCheckState Check(TCustomVirtualExplorerTree* T, const std::string& Path) {
    vt::PVirtualNode node = At(T, Path);
    EXPECT_NE(node, nullptr) << Path;
    return node ? T->GetNodeCheckState(node) : vt::csUncheckedNormal;
  }
  static std::string Text(TCustomVirtualExplorerTree* T, vt::PVirtualNode Node) {
    return Node ? win::Utf16ToUtf8(T->GetCellText(Node, vt::NoColumn)) : "nil";
  }
};

TEST_F(ExplorerRename, RenamingInPlaceRenamesOnDiskAndTheStoredCheckStatesFollow) {
  TRefreshTree* tree = ATree();
  // Checked by the user: a folder with a checked child, and two of its siblings.
  for (const char* path : {"a/a1", "b", "c"}) {
    Focus(tree, path);
    Key(tree, win::VK_SPACE);
    ASSERT_EQ(Check(tree, path), vt::csCheckedNormal) << path;
  }
  vt::PVirtualNode b = At(tree, "b");
  Rename(tree, "b", u"zz");
  Rename(tree, "a", u"y");

  EXPECT_FALSE(tree->IsEditingNode());
  EXPECT_TRUE(fs::is_directory(Tree / "root/zz"));
  EXPECT_TRUE(fs::is_directory(Tree / "root/y/a1"));
  EXPECT_FALSE(fs::exists(Tree / "root/b"));
  EXPECT_FALSE(fs::exists(Tree / "root/a"));
  EXPECT_EQ(Text(tree, b), "zz") << "the same node, showing the new name";
  tree->Invalidate();
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "explorer_renamed.png");

  // The nodes are made again from the shell: the checks come back from what was stored.
  ASSERT_TRUE(tree->ReloadNode(tree->GetFirstNode()));
  Open(tree, "y");
  EXPECT_EQ(ChildrenAt(tree, ""), (Names{"c", "y+", "zz"}));
  EXPECT_EQ(Check(tree, "zz"), vt::csCheckedNormal);
  EXPECT_EQ(Check(tree, "c"), vt::csCheckedNormal);
  EXPECT_EQ(Check(tree, "y/a1"), vt::csCheckedNormal);
}

// F2 then Enter with the name left as shown renames nothing: a folder whose name is not UTF-8
// (shown with U+FFFD) keeps its bytes, and nothing is told.
TEST_F(ExplorerRename, AnEditEndedWithTheNameAsShownChangesNothing) {
  TRefreshTree* tree = ATree();
  fs::create_directory(Tree / "root/b\xff" "c");
  tree->RefreshNode(At(tree, ""), true);
  int boxes = 0;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    ++boxes;
    return Info.Choices.front().Result;
  });
  const auto before = win::testing::Snapshot(Tree / "root");
  Rename(tree, "b\xef\xbf\xbd" "c", u"");
  Rename(tree, "b", u"b");
  EXPECT_FALSE(tree->IsEditingNode());
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(win::testing::Snapshot(Tree / "root"), before);
  EXPECT_EQ(ChildrenAt(tree, ""), (Names{"a+", "b", "b\xef\xbf\xbd" "c", "c"}));
}

TEST_F(ExplorerRename, ANameTheShellRefusesBeepsAndOpensTheEditorAgain) {
  TRefreshTree* tree = ATree();
  // The box as the user meets it: on the screen over the tree's form, which owns it.
  win::HWND box = nullptr, owner = nullptr;
  size_t boxPixels = 0, onScreen = 0;
  win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo&) -> std::optional<intptr_t> {
    box = Window;
    owner = win::GetWindow(Window, win::GW_OWNER);
    win::RECT r;
    win::GetWindowRect(Window, &r);
    const win::Surface shot = session.Capture(Window, false);
    const win::Surface& screen = session.Display().Screen();
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x, ++boxPixels)
        onScreen += (screen.pixels[size_t(r.top + y) * size_t(screen.width) + size_t(r.left + x)] & 0xFFFFFF) ==
                    (shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] & 0xFFFFFF);
    display::SavePng(screen, "explorer_rename_refused_box.png");
    return win::IDOK;
  });
  const win::UINT beeps = win::detail::MessageBeepCount();
  vt::PVirtualNode b = At(tree, "b");
  Rename(tree, "b", u"c");  // taken by a sibling

  const std::vector<win::DialogInfo> shown = win::ShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Kind, "MessageBox");
  EXPECT_EQ(shown[0].Caption, "Error Renaming File or Folder");
  EXPECT_EQ(shown[0].Text, "Cannot rename b: Cannot create a file when that file already exists.");
  EXPECT_EQ(shown[0].Style & win::MB_ICONMASK, win::MB_ICONERROR);
  EXPECT_EQ(owner, Form()->Handle());
  EXPECT_FALSE(win::IsWindow(box));
  EXPECT_GT(boxPixels, 0u);
  EXPECT_EQ(onScreen, boxPixels);
  EXPECT_TRUE(fs::is_directory(Tree / "root/b"));
  EXPECT_EQ(Text(tree, b), "b");
  EXPECT_EQ(win::detail::MessageBeepCount(), beeps + 2);  // the error box's sound, then the re-edit's beep
  EXPECT_TRUE(tree->IsEditingNode());
  EXPECT_EQ(tree->FocusedNode(), b);
  SaveScreenshot(tree->Handle(), "explorer_rename_refused.png");

  // The user corrects the name in the reopened editor.
  Accept(u"d");
  EXPECT_TRUE(fs::is_directory(Tree / "root/d"));
  EXPECT_FALSE(fs::exists(Tree / "root/b"));
  EXPECT_EQ(Text(tree, b), "d");
}

TEST_F(ExplorerRename, ARefusedNameIsNotEditedAgainOnceItsNodeIsGone) {
  struct Case {
    const char* name;
    std::function<void(TRefreshTree*)> removeNode;
  };
  const Case cases[] = {
      {"node deleted", [](TRefreshTree* t) { t->DeleteNode(At(t, "b")); }},
      {"tree reloaded", [](TRefreshTree* t) { t->ReloadNode(t->GetFirstNode()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRefreshTree* tree = ATree();
    const win::UINT beeps = win::detail::MessageBeepCount();
    Focus(tree, "b");
    ASSERT_TRUE(tree->EditNode(At(tree, "b"), vt::NoColumn));
    session.Type(u"c");
    // The edit ends without the message loop running: the re-edit is still queued.
    ASSERT_TRUE(tree->EndEditNode());
    c.removeNode(tree);
    session.PumpUntilIdle();
    EXPECT_FALSE(tree->IsEditingNode());
    EXPECT_EQ(win::detail::MessageBeepCount(), beeps + 1);  // the error box's sound only: no re-edit
    EXPECT_TRUE(fs::is_directory(Tree / "root/b"));
    delete tree;
  }
}

// The header's columns (the explorer's nine or the shell's) with one more of the application's
// at the end, which the tree fills from OnGetVETText.
class ExplorerColumnRename : public ExplorerRename {
protected:
  TRefreshTree* ColumnsTree(TColumnDetailType Mode, TColumnDetails Extra, bool ReadOnly = false) {
    TRefreshTree* tree = ATree([&](TRefreshTree* t) {
      t->SetColumnDetails(Mode);
      t->Header()->SetOptions(t->Header()->Options() + vt::TVTHeaderOptions{vt::hoVisible});
      if (ReadOnly)
        t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toVETReadOnly});
    });
    auto* extra = static_cast<TVETColumn*>(tree->Header()->Columns()->AddColumn());
    extra->SetColumnDetails(Extra);
    extra->SetWidth(60);
    return tree;
  }
  static vt::TColumnIndex Last(TRefreshTree* T) { return T->Header()->Columns()->Count() - 1; }
};

TEST_F(ExplorerColumnRename, OnlyTheNameAndTheApplicationsColumnsAreEdited) {
  struct Case {
    const char* name;
    TColumnDetailType mode;
    TColumnDetails extra;
    bool readOnly;
    bool name0, second, last;  // whether column 0, column 1 and the extra column may be edited
  };
  const Case cases[] = {
      {"explorer columns", cdVETColumns, cdCustom, false, true, false, true},
      {"explorer columns, a second name column", cdVETColumns, cdFileName, false, true, false, true},
      {"explorer columns, read-only", cdVETColumns, cdCustom, true, false, false, false},
      {"shell columns", cdShellColumns, cdCustom, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRefreshTree* tree = ColumnsTree(c.mode, c.extra, c.readOnly);
    ASSERT_GT(tree->Header()->Columns()->Count(), 2);
    if (c.mode == cdShellColumns) {
      ASSERT_EQ(tree->ShellColumnCount(), Last(tree));
    }
    vt::PVirtualNode b = At(tree, "b");
    EXPECT_EQ(tree->CanEditNode(b, 0), c.name0);
    EXPECT_EQ(tree->CanEditNode(b, 1), c.second);
    EXPECT_EQ(tree->CanEditNode(b, Last(tree)), c.last);
    delete tree;
  }
}

TEST_F(ExplorerColumnRename, AnApplicationColumnsNewTextOnlyFiresOnNewText) {
  for (const TColumnDetailType mode : {cdVETColumns, cdShellColumns}) {
    SCOPED_TRACE(int(mode));
    TRefreshTree* tree = ColumnsTree(mode, cdCustom);
    Names texts;
    tree->OnNewText = [&](vt::TBaseVirtualTree*, vt::PVirtualNode Node, vt::TColumnIndex Column, std::u16string Text) {
      texts.push_back(std::to_string(Column) + " " + win::Utf16ToUtf8(Text) + " on " +
                      win::Utf16ToUtf8(tree->GetCellText(Node, vt::NoColumn)));
    };
    vt::PVirtualNode b = Focus(tree, "b");
    ASSERT_TRUE(tree->EditNode(b, Last(tree)));
    Accept(u"note");
    EXPECT_EQ(texts, Names{std::to_string(Last(tree)) + " note on b"});
    EXPECT_TRUE(fs::is_directory(Tree / "root/b"));
    EXPECT_FALSE(fs::exists(Tree / "root/note"));

    // The name column renames, and the application hears of it afterwards.
    texts.clear();
    ASSERT_TRUE(tree->EditNode(b, 0));
    Accept(u"named");
    EXPECT_TRUE(fs::is_directory(Tree / "root/named"));
    EXPECT_EQ(texts, Names{"0 named on named"});
    delete tree;
    fs::rename(Tree / "root/named", Tree / "root/b");
  }
}

}  // namespace
}  // namespace vet::testing
