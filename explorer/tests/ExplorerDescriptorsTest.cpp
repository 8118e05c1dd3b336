// What showing folders holds of the system: a tree of thousands of folders, expanded whole
// under a low descriptor limit, leaves the process its descriptors and shows every folder,
// and a file system whose folders were shown can be unmounted (each in a child process, so
// a lowered limit or a mount ends with it); a node refreshed after its folder was replaced
// shows the folder now at its path.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "explorer/ShellAutoComplete.h"
#include "explorer/tests/RefreshKit.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/ShellTestSupport.h"

namespace vet::testing {
namespace {

namespace fs = std::filesystem;
using win::testing::DescriptorShortage;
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

// A listing that fails while the process is short of descriptors is no empty folder, for each
// road that lists: expanding one folder, expanding all, refreshing a folder and the root,
// browsing, the recursive auto-complete. While short nothing shown goes and no folder is
// taken for listed; each failure reaches its caller, and the user hears why. Given the
// descriptors back, the tree shows exactly what a tree never short shows.
TEST_F(ExplorerDescriptors, AListingThatFailsWhileShortIsNoEmptyFolder) {
#if defined(__SANITIZE_THREAD__)
  // The child starts the tree's worker, which ThreadSanitizer refuses after a fork from a
  // process whose earlier tests left threads running.
  if (std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()) > 1)
    GTEST_SKIP() << "threads left by earlier tests: a forked child may start none";
#endif
  constexpr int Top = 6, Below = 4;
  for (int i = 0; i < Top; ++i)
    for (int j = 0; j < Below; ++j) fs::create_directories(Tree / ("big/f" + std::to_string(i) + "/g" + std::to_string(j)));
  const std::string tooMany = "too many files are open";

  const std::string answer = InChild([&]() -> std::string {
    std::vector<std::string> reported;
    gui::Application->OnException = [&](gui::TObject*, gui::Exception& E) { reported.push_back(E.Message()); };
    std::string wrong;
    const auto expect = [&wrong](bool Good, const std::string& What) {
      if (!Good) wrong += " " + What + ";";
    };
    TRefreshTree* tree = TreeAt("big");
    const vt::PVirtualNode top = tree->GetFirstNode();
    vt::PVirtualNode f0 = At(tree, "f0"), f1 = Open(tree, "f1");
    const shell::PItemIDList target = shell::ParsePathToPIDL(win::PosixPathToWide(Tree / "big/f2/g3"), nullptr, false);
    auto* complete = new TVirtualShellAutoComplete(Form());
    complete->SetContents({accCurrentDir, accFileSysDirs, accRecursive});
    complete->SetCurrentDir(win::PosixPathToWide(Tree / "big"));
    const std::string before = Dump(tree, top);

    {
      OpenFileLimit limit(OpenFileLimit::Held() + 8);
      DescriptorShortage shortage;
      if (!shortage.Short()) return "no shortage";
      const auto failed = [&](const std::string& What) {
        expect(win::GetLastError() == win::ERROR_TOO_MANY_OPEN_FILES, What + " told " + std::to_string(win::GetLastError()));
      };
      tree->SetNodeExpanded(f0, true);
      expect(f0->ChildCount == 0 && f0->Flags.Contains(vt::nfHasChildren) && !tree->GetNodeExpanded(f0),
             "expanded while short: " + std::to_string(f0->ChildCount) + " children");
      tree->RefreshNode(f1, true);
      failed("refreshing a folder");
      tree->RefreshNode(top, true);
      failed("refreshing the root");
      expect(Dump(tree, top) == before, "refreshes changed the tree: " + Dump(tree, top));
      tree->FullExpand(nullptr);
      failed("expanding all");
      for (vt::PVirtualNode folder = top->FirstChild; folder; folder = folder->NextSibling)
        if (folder != f1) expect(folder->ChildCount == 0 && folder->Flags.Contains(vt::nfHasChildren), "a folder lost its button");
      expect(!tree->BrowseToPath(target, false, true, false, false, true), "browsed while short");
      failed("browsing");
      complete->Refresh();
      failed("auto-complete");
    }
    session.PumpUntilIdle();
    expect(!reported.empty(), "nothing reported");
    for (const std::string& report : reported)
      expect(report.starts_with("Cannot list the folder " + (Tree / "big")) && report.find(tooMany) != std::string::npos,
             "reported: " + report);

    tree->SetNodeExpanded(f0, false);
    tree->SetNodeExpanded(f0, true);
    expect(Children(tree, f0) == std::vector<std::string>{"g0", "g1", "g2", "g3"}, "f0 after: " + std::to_string(f0->ChildCount));
    expect(tree->BrowseToPath(target, false, true, false, false, true) && win::GetLastError() == win::ERROR_SUCCESS,
           "browsing after");
    complete->Refresh();
    expect(complete->GetStrings()->Count() == Top + Top * Below && win::GetLastError() == win::ERROR_SUCCESS,
           "auto-complete after: " + std::to_string(complete->GetStrings()->Count()));
    tree->FullExpand(nullptr);
    expect(win::GetLastError() == win::ERROR_SUCCESS, "expanding all after");
    tree->SetNodeExpanded(top, false);
    tree->SetNodeExpanded(top, true);
    shell::GlobalPIDLManager->FreePIDL(target);

    TRefreshTree* never = TreeAt("big");
    never->FullExpand(nullptr);
    expect(Dump(tree, top) == Dump(never, never->GetFirstNode()),
           "after:\n" + Dump(tree, top) + "never short:\n" + Dump(never, never->GetFirstNode()));
    expect(Shown(tree) == Top + Top * Below, "shown after: " + std::to_string(Shown(tree)));
    return wrong;
  });
  EXPECT_EQ(answer, "");
}

// A folder just past the path limit cannot be listed, for its own reason; a refresh of its
// node keeps it, and expanding it leaves it unlisted with its button.
TEST_F(ExplorerDescriptors, AFolderPastThePathLimitIsKeptByARefresh) {
  win::testing::DeepFolders chain(Tree.Path());
  std::vector<std::string> reported;
  gui::Application->OnException = [&](gui::TObject*, gui::Exception& E) { reported.push_back(E.Message()); };
  TRefreshTree* tree = TreeAt(chain.LastNamed().substr(Tree.Path().size() + 1));
  const std::string name = chain.Below();
  vt::PVirtualNode deep = At(tree, name);
  ASSERT_NE(deep, nullptr);
  tree->RefreshNode(deep, true);
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILENAME_EXCED_RANGE);
  ASSERT_EQ(At(tree, name), deep);
  tree->SetNodeExpanded(deep, true);
  EXPECT_EQ(deep->ChildCount, 0u);
  EXPECT_TRUE(deep->Flags.Contains(vt::nfHasChildren));
  session.PumpUntilIdle();
  gui::Application->OnException = nullptr;
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].ends_with(": The filename or extension is too long.")) << reported[0];
}

}  // namespace
}  // namespace vet::testing
