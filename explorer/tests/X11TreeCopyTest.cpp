// Ctrl+C typed into the trees on a real X server (Xvfb): another X client then reads what was
// copied, rendered from the copied data when it asks, without the program flushing anything:
// a string tree's node text as UTF-8, an explorer tree's file as a URI list and as the
// desktop's list of copied files. Skipped with the reason when Xvfb is missing.
#include <filesystem>
#include <functional>

#include "explorer/tests/ExplorerTestKit.h"
#include "platform/display/tests/X11TestSupport.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/tests/TempDir.h"
#include "shell/StandardFolders.h"
#include "tree/StringTree.h"

namespace vet::testing {
namespace {

const char16_t kNodeText[] = u"Gr\u00F6\u00DFe \u65E5\u672C";  // "Größe 日本"
const char kNodeLine[] = "Gr\xC3\xB6\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\r\n";  // as the tree's text ends each node

class X11TreeCopyTest : public display::testing::X11Test {
protected:
  void SetUp() override {
    display::testing::X11Test::SetUp();
    if (IsSkipped()) return;
    const gui::TModule forms[] = {gui::FormsModule};
    gui::InitializeModules(forms);
    StartExplorerUnits();
    delete gui::Application;
    gui::Application = new gui::TApplication();
    win::OleSetClipboard(nullptr);
    driver->OwnClipboard("what the user had before");
    form = new gui::TForm(nullptr);
    form->SetBounds(50, 50, 420, 340);
    form->Show();
  }
  void TearDown() override {
    if (form) {
      form->BeforeDestruction();
      delete form;
    }
    if (!IsSkipped()) win::OleSetClipboard(nullptr);
    delete gui::Application;
    gui::Application = new gui::TApplication();
    display::testing::X11Test::TearDown();
  }

  // Places a tree on the form, shown.
  template <class Tree>
  Tree* Place(Tree* tree) {
    tree->SetParent(form);
    tree->SetBounds(10, 10, 380, 280);
    tree->HandleNeeded();
    Settle();
    return tree;
  }

  // An explorer tree of the test's folder, shown, with `path` in it selected and focused.
  TTestExplorerTree* PlaceExplorerAt(const std::string& path) {
    auto* tree = new TTestExplorerTree(form);
    tree->SetFileObjects({shell::foFolders, shell::foNonFolders});
    tree->SetRootFolderCustomPath(win::PosixPathToWide(folder.Path()));
    Place(tree)->SetActive(true);
    Settle();
    shell::PItemIDList pidl = shell::ParsePathToPIDL(win::PosixPathToWide(path), nullptr, false);
    vt::PVirtualNode node = tree->WalkToPIDL(pidl, false, true, false, true);
    shell::GlobalPIDLManager->FreePIDL(pidl);
    tree->SetNodeSelected(node, true);
    tree->SetFocusedNode(node);
    return tree;
  }

  // The user types Ctrl+C into `tree`, which copies its selection.
  void TypeCopy(vt::TBaseVirtualTree* tree) {
    tree->SetFocus();
    Settle();
    ASSERT_EQ(win::GetFocus(), tree->Handle());
    driver->Key("Control_L", true);
    driver->Tap("c");
    driver->Key("Control_L", false);
    Settle();
    ASSERT_TRUE(PumpUntil([&] { return tree->TreeStates().Contains(vt::tsCopyPending); }));
  }

  gui::TForm* form = nullptr;
  gui::testing::TempDir folder;
};

TEST_F(X11TreeCopyTest, OtherClientsReadWhatATreeCopied) {
  const std::string file = folder.Write("\xC3\xA4 b.txt", "x");
  const std::string uri = "file://" + folder.Path() + "/%C3%A4%20b.txt";
  struct Case {
    const char* what;
    std::function<vt::TBaseVirtualTree*()> make;
    std::vector<std::pair<const char*, std::optional<std::string>>> reads;  // target, what another client gets
  };
  const Case cases[] = {
      {"a string tree's node",
       [&] {
         auto* tree = Place(new vt::TVirtualStringTree(form));
         tree->ClipboardFormats()->Add("Unicode text");  // as a stored form names it
         tree->OnGetText = [](vt::TBaseVirtualTree*, vt::PVirtualNode, vt::TColumnIndex, vt::TVSTTextType,
                              std::u16string& Text) { Text = kNodeText; };
         tree->SetRootNodeCount(2);
         tree->SetNodeSelected(tree->GetFirstNode(), true);
         return tree;
       },
       {{"UTF8_STRING", kNodeLine}, {"text/plain;charset=utf-8", kNodeLine}, {"text/uri-list", std::nullopt}}},
      {"an explorer tree's file", [&] { return PlaceExplorerAt(file); },
       {{"text/uri-list", uri + "\r\n"}, {"x-special/gnome-copied-files", "copy\n" + uri}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vt::TBaseVirtualTree* tree = c.make();
    TypeCopy(tree);
    for (const auto& [target, expected] : c.reads) EXPECT_EQ(ReadClipboardPumping(target), expected) << target;
    delete tree;
  }
}

// As a terminal's user meets it: xclip pastes a copied folder as its path, and a copy with
// nothing to offer leaves what another program had copied.
TEST_F(X11TreeCopyTest, XclipPastesACopiedFolderAsItsPathAndAnEmptyCopyLeavesOtherText) {
  if (!HasXclip()) GTEST_SKIP() << "xclip is not installed";
  auto* strings = Place(new vt::TVirtualStringTree(form));  // default options: no format to offer
  strings->SetRootNodeCount(2);
  strings->SetNodeSelected(strings->GetFirstNode(), true);
  TypeCopy(strings);
  EXPECT_EQ(Xclip("clipboard"), "what the user had before");
  delete strings;

  const std::string sub = folder.Path() + "/Ordner \xC3\xA4";
  std::filesystem::create_directory(sub);
  TTestExplorerTree* tree = PlaceExplorerAt(sub);
  ASSERT_TRUE(tree->GetFirstSelectedNode());
  TypeCopy(tree);
  for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8"}) EXPECT_EQ(Xclip("clipboard", target), sub) << target;
  EXPECT_EQ(Xclip("clipboard", "text/uri-list"), "file://" + folder.Path() + "/Ordner%20%C3%A4\r\n");
  delete tree;
}

}  // namespace
}  // namespace vet::testing
