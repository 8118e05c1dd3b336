// What showing folders holds of the system: a tree of thousands of folders, expanded whole
// under a low descriptor limit, leaves the process its descriptors and shows every folder,
// and a file system whose folders were shown can be unmounted (each in a child process, so
// a lowered limit or a mount ends with it); a node refreshed after its folder was replaced
// shows the folder now at its path.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "explorer/ShellAutoComplete.h"
#include "explorer/tests/RefreshKit.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/ShellTestSupport.h"

namespace vet::testing {
namespace {

namespace fs = std::filesystem;
using win::testing::InChild;
using win::testing::OpenFileLimit;

class ExplorerDescriptors : public RefreshTest {
protected:
  // Keypad "*" on the top node, as the user expands everything below it.
  void ExpandAll(TCustomVirtualExplorerTree* T) {
    T->SetFocusedNode(T->GetFirstNode());
    T->SetFocus();
    session.PumpUntilIdle();
    session.Key(win::VK_MULTIPLY);
    session.PumpUntilIdle();
  }
  // The folders below the top node the tree shows.
  static uint32_t Shown(TCustomVirtualExplorerTree* T) { return T->GetFirstNode()->TotalCount - 1; }
};

// Far more folders than descriptors: each folder is shown, and afterwards the process still
// opens files and pipes, lists another folder and collects every candidate below the tree.
TEST_F(ExplorerDescriptors, ExpandingThousandsOfFoldersUnderALowLimitShowsThemAll) {
  constexpr int Top = 40, Below = 75, Folders = Top + Top * Below;
  for (int i = 0; i < Top; ++i)
    for (int j = 0; j < Below; ++j) fs::create_directories(Tree / ("big/f" + std::to_string(i) + "/g" + std::to_string(j)));
  Make({"other/x1/", "other/x2/", "other/y.txt", "note.txt"});

  const std::string answer = InChild([&]() -> std::string {
    OpenFileLimit limit(OpenFileLimit::Held() + 64);
    TRefreshTree* tree = TreeAt("big");
    ExpandAll(tree);
    std::string wrong;
    if (Shown(tree) != Folders) wrong += " shown: " + std::to_string(Shown(tree)) + ";";
    const int file = open((Tree / "note.txt").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) wrong += " a file does not open;";
    else close(file);
    int ends[2];
    if (pipe(ends) != 0) wrong += " no pipe;";
    else close(ends[0]), close(ends[1]);
    std::unique_ptr<shell::TNamespace> other(shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / "other")));
    const int children = other->EnumerateChildrenEx(nullptr, {shell::foFolders, shell::foNonFolders}, nullptr, nullptr);
    if (children != 3 || win::GetLastError() != win::ERROR_SUCCESS)
      wrong += " another folder lists " + std::to_string(children) + ";";
    auto* complete = new TVirtualShellAutoComplete(Form());
    complete->SetContents({accCurrentDir, accFileSysDirs, accRecursive});
    complete->SetCurrentDir(win::PosixPathToWide(Tree / "big"));
    complete->Refresh();
    if (complete->GetStrings()->Count() != Folders)
      wrong += " auto-complete collects " + std::to_string(complete->GetStrings()->Count()) + ";";
    return wrong;
  });
  EXPECT_EQ(answer, "");
}

// A file system (a tmpfs standing for a USB drive) whose folders were expanded, collapsed or
// still shown, is not kept busy by the tree.
TEST_F(ExplorerDescriptors, AFileSystemWhoseFoldersWereShownCanBeUnmounted) {
  Make({"mnt/usb/"});
  const std::string usb = Tree / "mnt/usb";
  const std::string answer = InChild([&]() -> std::string {
    std::string wrong;
    TRefreshTree* tree = TreeAt("mnt");
    for (const bool collapse : {true, false}) {
      if (std::string skip = win::testing::MountScratch(usb); !skip.empty()) return skip;
      for (const char* folder : {"a/b/c", "a/d", "e"}) fs::create_directories(usb + "/" + folder);
      tree->RefreshTree(false);
      session.PumpUntilIdle();
      ExpandAll(tree);
      if (Shown(tree) != 6) wrong += " shown: " + std::to_string(Shown(tree)) + ";";
      if (collapse) tree->FullCollapse(nullptr);
      session.PumpUntilIdle();
      if (umount2(usb.c_str(), 0) != 0)
        wrong += std::string(collapse ? " collapsed: " : " expanded: ") + strerror(errno) + ";";
    }
    return wrong;
  });
  if (answer.starts_with("skip: ")) GTEST_SKIP() << answer.substr(6);
  EXPECT_EQ(answer, "");
}

// Another program replaces a shown folder's parent with a new one of the same names.
// Refreshed, the folder's node shows the new folder's entries, each at a path that exists.
TEST_F(ExplorerDescriptors, ARefreshedNodeShowsTheFolderNowAtItsPath) {
  Make({"r/A/x1/keep.txt", "r/A/x1/oldonly.txt"});
  TRefreshTree* tree = TreeAt("r", [](TRefreshTree* t) { t->SetFileObjects({shell::foFolders, shell::foNonFolders}); });
  vt::PVirtualNode x1 = Open(tree, "A/x1");
  ASSERT_NE(x1, nullptr);
  ASSERT_EQ(Children(tree, x1), (std::vector<std::string>{"keep.txt", "oldonly.txt"}));
  fs::rename(Tree / "r/A", Tree / "r/old");
  Make({"r/A/x1/keep.txt", "r/A/x1/newonly.txt"});
  tree->RefreshNode(x1, true);
  session.PumpUntilIdle();
  EXPECT_EQ(Children(tree, x1), (std::vector<std::string>{"keep.txt", "newonly.txt"}));
  for (vt::PVirtualNode child = tree->GetFirstChildNode(x1); child; child = tree->GetNextSiblingNode(child)) {
    const std::string path = win::WidePathToPosix(tree->NodeNamespace(child)->DisplayNameForParsing());
    EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(path.starts_with(Tree / "r/A/x1/")) << path;
  }
}

}  // namespace
}  // namespace vet::testing
