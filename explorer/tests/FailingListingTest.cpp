// Folders whose listings fail as a failing disk or a lost network mount does (the platform's
// listing faults stand for the file system), and memory running out while a large folder is
// added: each road that lists leaves the folder unlisted with its button and says why, with
// the system's own reason; once the fault is gone the tree is the one that never failed.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "explorer/ShellAutoComplete.h"
#include "explorer/tests/RefreshKit.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "shell/PIDLManager.h"

namespace vet::testing {
namespace {

namespace fs = std::filesystem;
using win::detail::ListingStep;

class FailingListing : public RefreshTest {
protected:
  ~FailingListing() override { win::detail::ClearListingFaults(); }

  // Every folder at or below `Folder` fails `Step`, and looking at the entries of `Folder`'s
  // parent and of `Folder` fails too: the folder's own node cannot be validated either.
  void Fail(const std::string& Folder, ListingStep Step, int Error) {
    const std::string top = Tree / Folder;
    win::detail::SetListingFault(fs::path(top).parent_path(), ListingStep::Look, Error);
    win::detail::SetListingFault(top, ListingStep::Look, Error);
    win::detail::SetListingFault(top, Step, Error);
    for (const auto& entry : fs::recursive_directory_iterator(top))
      if (entry.is_directory()) win::detail::SetListingFault(entry.path(), Step, Error);
  }
  static std::string Said(win::DWORD Error) { return win::WidePathToPosix(win::FileErrorText(int(Error))); }
};

// Expanding one folder, expanding all, refreshing a folder and the root, browsing, the
// auto-complete and "New Folder", each while the disk fails: nothing shown goes, no folder is
// taken for listed or empty, each caller hears the failure's own code and the user its words
// (the auto-complete's once for four keystrokes). With the fault gone, the tree is the tree of
// a disk that never failed.
TEST_F(FailingListing, EveryRoadThatListsKeepsTheFolderUnlistedAndSaysWhy) {
  constexpr int Top = 4, Below = 3;
  for (int i = 0; i < Top; ++i)
    for (int j = 0; j < Below; ++j) fs::create_directories(Tree / ("big/f" + std::to_string(i) + "/g" + std::to_string(j)));
  const struct {
    int Errno;
    ListingStep Step;
    win::DWORD Code;
  } cases[] = {
      {EIO, ListingStep::Read, win::ERROR_IO_DEVICE},
      {ESTALE, ListingStep::Open, win::ERROR_DEV_NOT_EXIST},
      {ENOSPC, ListingStep::Read, win::ERROR_DISK_FULL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Errno);
    std::vector<std::string> reported;
    gui::Application->OnException = [&](gui::TObject*, gui::Exception& E) { reported.push_back(E.Message()); };
    TRefreshTree* tree = TreeAt("big", [](TRefreshTree* t) {
      t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toEditable});
    });
    const vt::PVirtualNode top = tree->GetFirstNode();
    vt::PVirtualNode f0 = At(tree, "f0"), f1 = Open(tree, "f1");
    ASSERT_NE(f0, nullptr);
    ASSERT_NE(f1, nullptr);
    const shell::PItemIDList target = shell::ParsePathToPIDL(win::PosixPathToWide(Tree / "big/f2/g2"), nullptr, false);
    const shell::PItemIDList f3 = shell::ParsePathToPIDL(win::PosixPathToWide(Tree / "big/f3"), nullptr, false);
    auto* complete = new TVirtualShellAutoComplete(Form());
    complete->SetContents({accCurrentDir, accFileSysDirs});
    complete->SetCurrentDir(win::PosixPathToWide(Tree / "big/f2"));
    const std::string before = Dump(tree, top);

    Fail("big", c.Step, c.Errno);
    tree->SetNodeExpanded(f0, true);
    EXPECT_EQ(f0->ChildCount, 0u);
    EXPECT_TRUE(f0->Flags.Contains(vt::nfHasChildren));
    EXPECT_FALSE(tree->GetNodeExpanded(f0));
    tree->RefreshNode(f1, true);
    EXPECT_EQ(win::GetLastError(), c.Code) << "refreshing a folder";
    tree->RefreshNode(top, true);
    EXPECT_EQ(win::GetLastError(), c.Code) << "refreshing the root";
    EXPECT_EQ(Dump(tree, top), before);
    tree->FullExpand(nullptr);
    EXPECT_EQ(win::GetLastError(), c.Code) << "expanding all";
    for (vt::PVirtualNode folder = top->FirstChild; folder; folder = folder->NextSibling) {
      if (folder == f1) continue;
      EXPECT_TRUE(folder->ChildCount == 0 && folder->Flags.Contains(vt::nfHasChildren));
    }
    EXPECT_FALSE(tree->BrowseToPath(target, false, true, false, false, true));
    EXPECT_EQ(win::GetLastError(), c.Code) << "browsing";
    const size_t reportsBefore = reported.size();
    for (int key = 0; key < 4; ++key) {
      complete->Refresh();
      EXPECT_EQ(win::GetLastError(), c.Code) << "auto-complete";
    }
    EXPECT_EQ(reported.size(), reportsBefore + 1) << "auto-complete told the failure again";
    std::u16string name;
    EXPECT_FALSE(tree->CreateNewFolder(f3, u"", name));
    EXPECT_EQ(win::GetLastError(), c.Code) << "new folder";
    EXPECT_FALSE(fs::exists(Tree / "big/f3/New Folder"));
    EXPECT_EQ(Children(tree, At(tree, "f3")), std::vector<std::string>{});
    session.PumpUntilIdle();
    ASSERT_FALSE(reported.empty());
    for (const std::string& report : reported) {
      EXPECT_TRUE(report.starts_with("Cannot list the folder " + (Tree / "big"))) << report;
      EXPECT_TRUE(report.ends_with(": " + Said(c.Code))) << report;
    }

    win::detail::ClearListingFaults();
    tree->SetNodeExpanded(f0, false);
    tree->SetNodeExpanded(f0, true);
    EXPECT_EQ(Children(tree, f0), (std::vector<std::string>{"g0", "g1", "g2"}));
    EXPECT_TRUE(tree->BrowseToPath(target, false, true, false, false, true));
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    complete->Refresh();
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    EXPECT_EQ(complete->GetStrings()->Count(), Below);
    tree->FullExpand(nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    TRefreshTree* never = TreeAt("big");
    never->FullExpand(nullptr);
    EXPECT_EQ(Dump(tree, top), Dump(never, never->GetFirstNode()));
    gui::Application->OnException = nullptr;
    shell::GlobalPIDLManager->FreePIDL(target);
    shell::GlobalPIDLManager->FreePIDL(f3);
    DeleteTrees();
  }
}

// A folder some of whose subfolders may not be read (refused by their permissions, or by the
// listing faults where the tests run as root, whom permissions do not stop): expanding it,
// expanding all and refreshing list every subfolder, the readable ones with their content and
// the refused ones as folders without children; once they may be read, a refresh and an
// expansion give the tree that never failed.
TEST_F(FailingListing, SubfoldersThatMayNotBeReadAreListedWithoutChildren) {
  const bool root = geteuid() == 0;
  for (const bool permissions : {false, true}) {
    if (permissions && root) continue;
    SCOPED_TRACE(permissions ? "permissions" : "faults");
    fs::remove_all(Tree / "e");
    Make({"e/f0/g0/", "e/f0/g1/", "e/f1/g0/", "e/f2/g0/h/", "e/f3/g0/"});
    const std::vector<std::string> refused = {Tree / "e/f1", Tree / "e/f3"};
    for (const std::string& folder : refused)
      if (permissions)
        chmod(folder.c_str(), 0);
      else
        win::detail::SetListingFault(folder, ListingStep::Open, EACCES);
    std::vector<std::string> reported;
    gui::Application->OnException = [&](gui::TObject*, gui::Exception& E) { reported.push_back(E.Message()); };
    TRefreshTree* tree = TreeAt("e");
    const vt::PVirtualNode top = tree->GetFirstNode();
    EXPECT_EQ(Children(tree, top), (std::vector<std::string>{"f0+", "f1+", "f2+", "f3+"}));
    tree->FullExpand(nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    const std::string expanded = "f0+ open\n  g0\n  g1\nf1+\nf2+ open\n  g0+ open\n    h\nf3+\n";
    EXPECT_EQ(Dump(tree, top), expanded);
    tree->RefreshNode(top, true);
    EXPECT_EQ(Dump(tree, top), expanded);
    session.PumpUntilIdle();
    ASSERT_FALSE(reported.empty());
    for (const std::string& report : reported)
      EXPECT_TRUE(report == "Cannot list the folder " + refused[0] + ": " + Said(win::ERROR_ACCESS_DENIED) ||
                  report == "Cannot list the folder " + refused[1] + ": " + Said(win::ERROR_ACCESS_DENIED))
          << report;
    gui::Application->OnException = nullptr;

    win::detail::ClearListingFaults();
    for (const std::string& folder : refused) chmod(folder.c_str(), 0755);
    tree->RefreshNode(top, true);
    tree->FullExpand(nullptr);
    TRefreshTree* never = TreeAt("e");
    never->FullExpand(nullptr);
    EXPECT_EQ(Dump(tree, top), Dump(never, never->GetFirstNode()));
    DeleteTrees();
  }
}

// A refresh of a file's node reads the folder the file is in: no copies of its siblings below
// the file, and a sibling made meanwhile shows beside it.
TEST_F(FailingListing, RefreshingAFileRefreshesItsFolder) {
  Make({"r/a/x/", "r/b.txt", "r/c.txt"});
  TRefreshTree* tree = TreeAt("r", [](TRefreshTree* t) { t->SetFileObjects({shell::foFolders, shell::foNonFolders}); });
  vt::PVirtualNode file = At(tree, "b.txt");
  ASSERT_NE(file, nullptr);
  Make({"r/d.txt"});
  tree->RefreshNode(file, true);
  EXPECT_EQ(ChildrenAt(tree, ""), (std::vector<std::string>{"a+", "b.txt", "c.txt", "d.txt"}));
  EXPECT_EQ(file->ChildCount, 0u);
}

// A folder replaced by a file of its name after its node was made: expanding the node lists
// nothing below the file, and a refresh shows the folder it is in as a fresh tree does.
TEST_F(FailingListing, AFolderReplacedByAFileListsNothingBelowIt) {
  Make({"r/a/x/", "r/a/y.txt", "r/b/"});
  TRefreshTree* tree = TreeAt("r", [](TRefreshTree* t) { t->SetFileObjects({shell::foFolders, shell::foNonFolders}); });
  vt::PVirtualNode a = At(tree, "a");
  ASSERT_NE(a, nullptr);
  fs::remove_all(Tree / "r/a");
  Make({"r/a"});
  tree->SetNodeExpanded(a, true);
  session.PumpUntilIdle();
  if ((a = At(tree, "a"))) {
    EXPECT_EQ(Children(tree, a), (std::vector<std::string>{}));
  }
  tree->RefreshNode(tree->GetFirstNode(), true);
  EXPECT_EQ(ChildrenAt(tree, ""), (std::vector<std::string>{"b", "a"}));  // folders first
  TRefreshTree* fresh = TreeAt("r", [](TRefreshTree* t) { t->SetFileObjects({shell::foFolders, shell::foNonFolders}); });
  EXPECT_EQ(Dump(tree, tree->GetFirstNode()), Dump(fresh, fresh->GetFirstNode()));
}

// The auto-complete reads a folder once while it stays the same folder, unchanged, however
// often it is asked; a change to the folder, or another folder at its path, is read again.
TEST_F(FailingListing, AutoCompleteReadsAnUnchangedFolderOnce) {
  Make({"p/one/", "p/two.txt"});
  auto* complete = new TVirtualShellAutoComplete(Form());
  int added = 0;
  complete->OnAutoCompleteAddItem = [&](gui::TObject*, shell::TNamespace*, bool&, bool&) { ++added; };
  complete->SetContents({accCurrentDir, accFileSysDirs, accFileSysFiles});
  complete->SetCurrentDir(win::PosixPathToWide(Tree / "p"));
  for (int key = 0; key < 4; ++key) complete->Refresh();
  EXPECT_EQ(added, 2);
  EXPECT_EQ(complete->GetStrings()->Count(), 2);
  Make({"p/three.txt"});
  complete->Refresh();
  EXPECT_EQ(added, 5);
  fs::rename(Tree / "p", Tree / "old");
  Make({"p/x/"});
  complete->Refresh();
  EXPECT_EQ(added, 6);
  EXPECT_EQ(complete->GetStrings()->Count(), 1);
}

// Memory running out while a folder of 20,000 files is added (in a child process whose address
// space is lowered step by step): each expansion ends, with the folder whole or unlisted with
// its button and the reason, never with part of its children as its content.
TEST_F(FailingListing, ExpandingALargeFolderWithMemoryRunningOutEndsWholeOrUnlisted) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's reserved shadow memory leaves no address-space limit to lower";
#else
  constexpr int Files = 20000;
  ASSERT_TRUE(win::testing::MakeEmptyFiles(Tree / "m/many", Files));
  const std::string answer = win::testing::InChild([&]() -> std::string {
    gui::Application->OnException = [](gui::TObject*, gui::Exception&) {};
    TRefreshTree* tree = TreeAt("m", [](TRefreshTree* t) { t->SetFileObjects({shell::foFolders, shell::foNonFolders}); });
    vt::PVirtualNode many = At(tree, "many");
    if (!many) return "no node";
    std::string wrong;
    int failed = 0;
    for (size_t margin = 256 << 10; margin <= size_t(512) << 20; margin *= 2) {
      win::DWORD error = 0;
      {
        const win::testing::MemoryShortage shortage(margin);
        win::SetLastError(0);
        tree->SetNodeExpanded(many, true);
        error = win::GetLastError();
      }
      const uint32_t count = many->ChildCount;
      if (count == Files && error == win::ERROR_SUCCESS) break;
      ++failed;
      if (count != 0 || !many->Flags.Contains(vt::nfHasChildren) || error == win::ERROR_SUCCESS)
        wrong += " " + std::to_string(margin >> 10) + " KB: " + std::to_string(count) + " children, error " +
                 std::to_string(error) + ";";
      tree->SetNodeExpanded(many, false);
    }
    if (!failed) wrong += " memory never ran out;";
    tree->SetNodeExpanded(many, false);
    tree->SetNodeExpanded(many, true);
    if (many->ChildCount != Files) wrong += " after: " + std::to_string(many->ChildCount) + ";";
    return wrong;
  });
  EXPECT_EQ(answer, "");
#endif
}

}  // namespace
}  // namespace vet::testing
