// File operations act on the entries they checked: a link where a folder is expected is the
// link, a folder swapped for a link after a look is not entered, the guards compare the real
// objects behind links, a delete for good stays on its file system, and a name taken inside
// a copied folder is the copy's failure, never a reason to copy again. Each case compares the
// whole scratch tree before and after: only the entries named may change.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/FolderDropTarget.h"
#include "platform/win/tests/ShellActionSupport.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/DialogResponder.h"

namespace win {
namespace {

namespace fs = std::filesystem;
using detail::ListingStep;
using Snap = std::map<std::string, std::string>;

class FileOperationGuards : public testing::ShellTree {
protected:
  FileOperationGuards() {
    env.Set("XDG_DATA_HOME", tree / "data");
    work = tree.Folder("home/work");
    SetDialogResponder([this](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      said.push_back(info.Text);
      return info.Choices.front().Result;
    });
  }
  ~FileOperationGuards() override {
    SetDialogResponder(nullptr);
    detail::ClearListingFaults();
  }

  int Run(UINT func, const std::string& from, const std::string& to = {}) {
    const std::u16string source = PosixPathToWide(from) + u'\0' + u'\0';
    const std::u16string target = PosixPathToWide(to) + u'\0' + u'\0';
    SHFILEOPSTRUCTW op;
    op.wFunc = func;
    op.pFrom = source.c_str();
    op.pTo = to.empty() ? nullptr : target.c_str();
    op.fFlags = FOF_NOCONFIRMATION;
    return SHFileOperationW(&op);
  }
  // The snapshot with the entries at or below `gone` (relative paths) taken out.
  static Snap Without(Snap snap, const std::vector<std::string>& gone) {
    std::erase_if(snap, [&](const auto& entry) {
      for (const std::string& path : gone)
        if (entry.first == "./" + path || entry.first.starts_with("./" + path + "/")) return true;
      return false;
    });
    return snap;
  }
  static std::string Box(const char* verb, const std::string& name, int error) {
    return std::string("Cannot ") + verb + " " + name + ": " + WidePathToPosix(FileErrorText(error));
  }
  // A second writable file system for moves across one; empty when there is none.
  std::string OtherFileSystem() {
    struct stat here, there;
    if (stat(tree.Path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev ||
        access("/dev/shm", W_OK) != 0)
      return {};
    std::string other = "/dev/shm/quorvex-guards-XXXXXX";
    if (!mkdtemp(other.data())) return {};
    others.push_back(other);
    return other;
  }
  void TearDown() override {
    for (const std::string& other : others) fs::remove_all(other);
  }

  std::string work;
  std::vector<std::string> said, others;
};

// ".../lnk/" names the link: deleting it for good removes the link, moving it moves the link
// (also to another file system, where it is copied as a link); its target stays whole.
TEST_F(FileOperationGuards, ALinkWrittenWithATrailingSlashIsTheLink) {
  tree.Folder("keep/sub");
  tree.File("keep/a.txt", "a");
  tree.File("keep/sub/b.txt", "b");
  const std::string keep = tree / "keep";
  const std::string other = OtherFileSystem();
  for (const std::string& to : {std::string(), work + "/dest", other}) {
    if (to.empty() && to == other) continue;  // no second file system
    SCOPED_TRACE(to.empty() ? "deleted" : "moved to " + to);
    fs::create_directories(work + "/dest");
    tree.Link("home/work/lnk", keep);
    const Snap before = testing::Snapshot(tree.Path());
    EXPECT_EQ(Run(to.empty() ? FO_DELETE : FO_MOVE, work + "/lnk/", to), 0);
    if (!to.empty()) {
      EXPECT_EQ(fs::read_symlink(to + "/lnk"), keep);
      fs::remove(to + "/lnk");
    }
    EXPECT_EQ(testing::Snapshot(tree.Path()), Without(before, {"home/work/lnk"}));
    EXPECT_EQ(said, std::vector<std::string>{});
  }
}

// A folder named through links ("h/.." where h leads into home, or home's real path where $HOME
// goes through a link) is refused by what it is: nothing is deleted or moved.
TEST_F(FileOperationGuards, HomeReachedThroughLinksIsNeverDeletedOrMoved) {
  tree.File("home/work/w.txt", "w");
  tree.Folder("out");
  tree.Link("out/h", work);
  tree.Link("homelink", tree / "home");
  const std::string other = OtherFileSystem();
  const struct Case {
    const char* What;
    std::string Path;
    std::string Home;
  } cases[] = {
      {"h/.. is home", tree / "out/h/..", tree / "home"},
      {"h/../.. holds home", tree / "out/h/../..", tree / "home"},
      {"$HOME through a link", tree / "home", tree / "homelink"},
  };
  for (const Case& c : cases) {
    env.Set("HOME", c.Home);
    for (const std::string& to : {std::string(), tree / "out", other}) {
      if (!to.empty() && to == other && other.empty()) continue;
      SCOPED_TRACE(std::string(c.What) + (to.empty() ? " deleted" : " moved to " + to));
      said.clear();
      const Snap before = testing::Snapshot(tree.Path());
      EXPECT_EQ(Run(to.empty() ? FO_DELETE : FO_MOVE, c.Path, to), int(ERROR_ACCESS_DENIED));
      EXPECT_EQ(testing::Snapshot(tree.Path()), before);
      EXPECT_EQ(said.size(), 1u);
    }
  }
}

// A folder that another program swaps for a link between the look at it and its opening is
// not entered: the delete or copy fails with the reason, and what the link leads to is whole.
TEST_F(FileOperationGuards, AFolderSwappedForALinkAfterTheLookIsNotEntered) {
  tree.Folder("keep");
  tree.File("keep/k.txt", "k");
  const std::string keep = tree / "keep", d = work + "/d";
  const std::string other = OtherFileSystem();
  for (const UINT func : {UINT(FO_DELETE), UINT(FO_COPY), UINT(FO_MOVE)}) {
    SCOPED_TRACE(func);
    if (func == FO_MOVE && other.empty()) continue;  // a move within one file system opens nothing
    fs::remove_all(d);
    fs::remove_all(work + "/moved");
    tree.Folder("home/work/d/sub");
    tree.File("home/work/d/f.txt", "f");
    tree.File("home/work/d/sub/x.txt", "x");
    const std::string dest = tree.Folder("dest");
    const Snap before = testing::Snapshot(tree.Path());
    bool swapped = false;
    detail::SetBeforeListingOpen([&](const std::string& folder) {
      if (folder != d + "/sub" || swapped) return;
      swapped = true;
      fs::rename(d + "/sub", work + "/moved");
      fs::create_directory_symlink(keep, d + "/sub");
    });
    said.clear();
    const std::string to = func == FO_DELETE ? "" : func == FO_COPY ? dest : other;
    const Snap beforeThere = testing::Snapshot(other.empty() ? dest : other);
    const int result = Run(func, d, to);
    detail::SetBeforeListingOpen(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_NE(result, 0);
    static const char* const verbs[] = {"", "move", "copy", "delete"};
    EXPECT_EQ(said, std::vector<std::string>{Box(verbs[func], "d", result)});
    EXPECT_EQ(testing::Snapshot(other.empty() ? dest : other), beforeThere);
    // Only the swap changed the tree: sub is the link now and its folder moved beside it.
    Snap expected = Without(before, {"home/work/d/sub"});
    for (const auto& [path, what] : before)
      if (path.starts_with("./home/work/d/sub")) expected["./home/work/moved" + path.substr(17)] = what;
    expected["./home/work/d/sub"] = testing::Snapshot(d).at("./sub");
    EXPECT_EQ(testing::Snapshot(tree.Path()), expected);
    fs::remove_all(dest);
  }
}

// Copying a folder into a link that leads back into it is refused as copying it into itself.
TEST_F(FileOperationGuards, AFolderNeverGoesIntoItselfThroughALink) {
  tree.Folder("home/work/d/sub");
  tree.File("home/work/d/sub/x.txt", "x");
  tree.Link("home/work/d/sub/back", work + "/d");
  tree.Link("home/work/into", work + "/d/sub");
  const Snap before = testing::Snapshot(tree.Path());
  for (const UINT func : {UINT(FO_COPY), UINT(FO_MOVE)})
    for (const std::string& to : {work + "/d/sub/back", work + "/into", work + "/into/back/sub"}) {
      SCOPED_TRACE(to);
      said.clear();
      EXPECT_EQ(Run(func, work + "/d", to), DE_DESTSUBTREE);
      EXPECT_EQ(said, std::vector<std::string>{Box(func == FO_COPY ? "copy" : "move", "d", DE_DESTSUBTREE)});
      EXPECT_EQ(testing::Snapshot(tree.Path()), before);
    }
}

// A folder holding a mounted file system, at any depth, is refused whole by a delete for good:
// nothing of it is deleted, on either side of the mount.
TEST_F(FileOperationGuards, ADeleteForGoodStaysOnItsFileSystem) {
  tree.Folder("home/work/d/deep/mnt");
  tree.File("home/work/d/a.txt", "a");
  tree.File("home/work/d/deep/mnt/m.txt", "m");
  tree.File("home/work/d/deep/z.txt", "z");
  const Snap before = testing::Snapshot(tree.Path());
  detail::SetListingFault(work + "/d/deep/mnt", ListingStep::Mount, 1);
  EXPECT_EQ(Run(FO_DELETE, work + "/d"), int(ERROR_BUSY));
  EXPECT_EQ(said, std::vector<std::string>{Box("delete", "d", ERROR_BUSY)});
  EXPECT_EQ(testing::Snapshot(tree.Path()), before);
  detail::ClearListingFaults();

  // A real mount, where the system lets a child process make one.
  const std::string answer = testing::InChild([&]() -> std::string {
    if (const std::string skip = testing::MountScratch(work + "/d/deep/mnt"); !skip.empty()) return skip;
    { std::ofstream(work + "/d/deep/mnt/on-the-mount") << "kept"; }
    const Snap mounted = testing::Snapshot(tree.Path());
    const int result = Run(FO_DELETE, work + "/d");
    if (result != int(ERROR_BUSY)) return "error " + std::to_string(result);
    return testing::Snapshot(tree.Path()) == mounted ? "" : "changed";
  });
  if (answer.starts_with("skip: ")) GTEST_SKIP() << answer.substr(6);
  EXPECT_EQ(answer, "");
}

// A name taken inside the copied folder (README and readme on a file system that folds case)
// is the copy's failure, told with the colliding name: the folder is copied once, never again
// under a numbered name, and nothing of the failed copy is left.
TEST_F(FileOperationGuards, ANameTakenInsideACopiedFolderIsTheCopysFailure) {
  tree.Folder("home/work/proj/src");
  tree.File("home/work/proj/README", "upper");
  tree.File("home/work/proj/readme", "lower");
  tree.File("home/work/proj/src/main.c", "int main;");
  const std::string proj = work + "/proj";
  const std::string other = OtherFileSystem();
  for (const auto& [func, to] : {std::pair{UINT(FO_COPY), tree.Folder("dest")}, std::pair{UINT(FO_MOVE), other}}) {
    if (to.empty()) continue;
    SCOPED_TRACE(to);
    int listings = 0;
    detail::SetBeforeListingOpen([&](const std::string& folder) { listings += folder == proj; });
    detail::SetListingFault(to + "/proj/readme", ListingStep::Change, EEXIST);
    const Snap before = testing::Snapshot(tree.Path()), beforeThere = testing::Snapshot(to);
    said.clear();
    EXPECT_EQ(Run(func, proj, to), int(ERROR_ALREADY_EXISTS));
    detail::SetBeforeListingOpen(nullptr);
    EXPECT_EQ(listings, 1) << "copied more than once";
    EXPECT_EQ(said, std::vector<std::string>{Box(func == FO_COPY ? "copy" : "move", "readme", int(ERROR_ALREADY_EXISTS))});
    EXPECT_EQ(testing::Snapshot(tree.Path()), before);
    EXPECT_EQ(testing::Snapshot(to), beforeThere);
  }
}

// A deep folder is walked with a bounded number of descriptors, whatever its depth: a tree
// deeper than the descriptors the process may hold is copied, moved and deleted whole.
TEST_F(FileOperationGuards, ADeepFolderIsWalkedWithBoundedDescriptors) {
  constexpr int kDepth = 300;
  std::string deep = "home/work/d";
  for (int i = 0; i < kDepth; ++i) deep += "/d";
  tree.Folder(deep);
  tree.File(deep + "/leaf.txt", "leaf");
  tree.File("home/work/d/top.txt", "top");
  const std::string d = work + "/d", other = OtherFileSystem();
  const Snap source = testing::Snapshot(d);
  struct rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  struct rlimit low = was;
  low.rlim_cur = 128;  // far fewer than the tree's levels
  const auto limited = [&](UINT func, const std::string& from, const std::string& to) {
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const int result = Run(func, from, to);
    setrlimit(RLIMIT_NOFILE, &was);
    return result;
  };
  const std::string dest = tree.Folder("dest");
  EXPECT_EQ(limited(FO_COPY, d, dest), 0);
  EXPECT_EQ(testing::Snapshot(dest + "/d"), source);
  if (!other.empty()) {
    EXPECT_EQ(limited(FO_MOVE, dest + "/d", other), 0);
    EXPECT_FALSE(fs::exists(dest + "/d"));
    EXPECT_EQ(testing::Snapshot(other + "/d"), source);
  }
  EXPECT_EQ(limited(FO_DELETE, d, ""), 0);
  EXPECT_FALSE(fs::exists(d));
  EXPECT_EQ(said, std::vector<std::string>{});
}

// With descriptors all but used up, a copy, move or delete of a folder fails with the reason
// and changes nothing: no half-made copy is left, no source half-emptied.
TEST_F(FileOperationGuards, DescriptorsRunningOutChangeNothing) {
  std::string deep = "home/work/d";
  for (int i = 0; i < 40; ++i) deep += "/d";
  tree.Folder(deep);
  tree.File(deep + "/leaf.txt", "leaf");
  tree.File("home/work/d/top.txt", "top");
  const std::string d = work + "/d", dest = tree.Folder("dest"), other = OtherFileSystem();
  int open = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) open += entry.is_symlink() ? 1 : 0;
  struct rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  struct rlimit low = was;
  low.rlim_cur = rlim_t(open + 6);  // a few levels' worth
  for (const auto& [func, to] : {std::pair{UINT(FO_COPY), dest}, std::pair{UINT(FO_MOVE), other},
                                 std::pair{UINT(FO_DELETE), std::string()}}) {
    if (func == FO_MOVE && other.empty()) continue;
    SCOPED_TRACE(func);
    const Snap before = testing::Snapshot(tree.Path()), beforeThere = testing::Snapshot(other.empty() ? dest : other);
    said.clear();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const int result = Run(func, d, to);
    setrlimit(RLIMIT_NOFILE, &was);
    EXPECT_EQ(result, int(ERROR_TOO_MANY_OPEN_FILES));
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(testing::Snapshot(tree.Path()), before);
    EXPECT_EQ(testing::Snapshot(other.empty() ? dest : other), beforeThere);
  }
}

// A link another program swaps into the target's path after the items were checked against
// the target, just before one is put there, leads nothing elsewhere: every item goes into the
// folder that was checked, wherever it stands now, and what the link leads to stays whole.
TEST_F(FileOperationGuards, ALinkSwappedIntoTheTargetPathLeadsNothingElsewhere) {
  tree.Folder("outside/dest");  // where the link leads has a "dest" of its own
  const std::string other = OtherFileSystem();
  const struct Case {
    const char* What;
    UINT Func;  // 0: a drop that makes links
    bool FromOther;
  } cases[] = {
      {"copy", FO_COPY, false},
      {"move", FO_MOVE, false},
      {"move from another file system", FO_MOVE, true},
      {"links made by a drop", 0, false},
  };
  for (const Case& c : cases) {
    if (c.FromOther && other.empty()) continue;
    SCOPED_TRACE(c.What);
    const std::string from = c.FromOther ? other : tree.Folder("src");
    fs::create_directories(from + "/a");
    { std::ofstream(from + "/a/x.txt") << "x"; }
    { std::ofstream(from + "/b.txt") << "b"; }
    const std::string target = fs::canonical(tree.Folder("in/dest")).string();
    const std::string in = fs::path(target).parent_path().string(), aside = in + "-aside";
    // The items alone, without the folder holding them.
    const auto items = [](const std::string& folder) {
      Snap snap = testing::Snapshot(folder);
      snap.erase(".");
      return snap;
    };
    const Snap source = items(from), there = testing::Snapshot(tree / "outside");
    bool swapped = false;
    detail::SetBeforeChange([&](const std::string& path) {
      if (swapped || !path.starts_with(target + "/")) return;
      swapped = true;
      fs::rename(in, aside);
      fs::create_directory_symlink(tree / "outside", in);
    });
    said.clear();
    int result;
    if (c.Func) {
      const std::u16string list = PosixPathToWide(from + "/a") + u'\0' + PosixPathToWide(from + "/b.txt") + u'\0' + u'\0';
      const std::u16string to = PosixPathToWide(target) + u'\0' + u'\0';
      SHFILEOPSTRUCTW op;
      op.wFunc = c.Func;
      op.pFrom = list.c_str();
      op.pTo = to.c_str();
      op.fFlags = FOF_NOCONFIRMATION;
      result = SHFileOperationW(&op);
    } else {
      std::vector<std::string> undone;
      result = int(TransferInto(target, {from + "/a", from + "/b.txt"}, DROPEFFECT_LINK, nullptr, false, undone));
    }
    detail::SetBeforeChange(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_EQ(testing::Snapshot(tree / "outside"), there);
    const std::string landed = aside + "/dest";
    if (c.Func) {
      EXPECT_EQ(items(landed), source);
      EXPECT_EQ(items(from), c.Func == FO_COPY ? source : Snap{});
    } else {
      EXPECT_EQ(fs::read_symlink(landed + "/a"), from + "/a");
      EXPECT_EQ(fs::read_symlink(landed + "/b.txt"), from + "/b.txt");
    }
    fs::remove(in);
    fs::remove_all(aside);
    fs::remove_all(from + "/a");
    fs::remove(from + "/b.txt");
  }
}

// The folder of an entry, swapped by another program for a link after the entry was checked
// and just before it is trashed, deleted or renamed, leads the act nowhere else: the entry
// checked is the one acted on, and home, which the link's folder holds by the same name, is
// whole.
TEST_F(FileOperationGuards, AFolderSwappedIntoTheEntrysPathLeadsTheActNowhereElse) {
  tree.File("home/mine.txt", "mine");
  const std::string home = tree / "home";
  enum Act { Trash, Delete, Rename };
  const struct Case {
    const char* What;
    Act How;
  } cases[] = {{"moved to the trash", Trash}, {"deleted for good", Delete}, {"renamed", Rename}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    tree.Folder("x/home");
    tree.File("x/home/theirs.txt", "theirs");
    const std::string x = fs::canonical(tree / "x").string(), aside = x + "-aside";
    const Snap before = testing::Snapshot(home);
    bool swapped = false;
    detail::SetBeforeChange([&](const std::string& path) {
      if (swapped || path != x + "/home") return;
      swapped = true;
      fs::rename(x, aside);
      fs::create_directory_symlink(tree.Path(), x);  // x/home names home now
    });
    said.clear();
    HRESULT result = S_OK;
    if (c.How == Rename) {
      testing::Pidl item;
      const ComPtr<IShellFolder> folder = testing::BindPath(x);
      ASSERT_EQ(testing::Parse(folder.Get(), u"home", item), S_OK);
      result = folder->SetNameOf(nullptr, item.get(), u"renamed", SHGDN_INFOLDER, nullptr);
    } else {
      const std::u16string from = PosixPathToWide(x + "/home") + u'\0' + u'\0';
      SHFILEOPSTRUCTW op;
      op.wFunc = FO_DELETE;
      op.pFrom = from.c_str();
      op.fFlags = FOF_NOCONFIRMATION | (c.How == Trash ? FOF_ALLOWUNDO : 0);
      result = HRESULT(SHFileOperationW(&op));
    }
    detail::SetBeforeChange(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_EQ(testing::Snapshot(home), before);
    EXPECT_FALSE(fs::exists(tree / "renamed"));
    EXPECT_FALSE(fs::exists(aside + "/home"));
    EXPECT_EQ(fs::exists(aside + "/renamed/theirs.txt"), c.How == Rename);
    fs::remove(x);
    fs::remove_all(aside);
    fs::remove_all(tree / "renamed");
  }
}

// A move to another file system removes only what it copied, as it was copied: what another
// program writes into the folder, or changes in it, between the copy and the removal stays in
// the source, and the move says the folder could not be removed whole. Two links to one file
// are removed one after the other: the first going is no change to the second.
TEST_F(FileOperationGuards, AMoveToAnotherFileSystemRemovesOnlyWhatItCopied) {
  const std::string other = OtherFileSystem();
  if (other.empty()) GTEST_SKIP() << "no second file system";
  const std::string d = work + "/d";
  const struct Case {
    const char* What;
    const char* Path;  // in d; null: nothing is written
    const char* Text;
  } cases[] = {
      {"a file written into the folder", "late.txt", "late"},
      {"a file written into a subfolder", "sub/late.txt", "late"},
      {"a copied file changed", "f.txt", "f and more"},
      {"nothing written", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    tree.Folder("home/work/d/sub");
    tree.File("home/work/d/f.txt", "f");
    tree.File("home/work/d/sub/s.txt", "s");
    fs::create_hard_link(d + "/f.txt", d + "/sub/f-again.txt");
    Snap source = testing::Snapshot(d);
    int changes = 0;
    detail::SetBeforeChange([&](const std::string& path) {
      // The first change of d is its move, which another file system refuses; the second
      // begins the removal of what was copied.
      if (path == d && ++changes == 2 && c.Path) std::ofstream(d + "/" + c.Path) << c.Text;
    });
    said.clear();
    const int result = Run(FO_MOVE, d, other);
    detail::SetBeforeChange(nullptr);
    EXPECT_EQ(changes, 2);
    if (c.Path) {
      EXPECT_EQ(result, int(ERROR_DIR_NOT_EMPTY));
      EXPECT_EQ(said, std::vector<std::string>{Box("move", "d", ERROR_DIR_NOT_EMPTY)});
      std::ifstream written(d + "/" + c.Path);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), c.Text);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(said, std::vector<std::string>{});
      EXPECT_FALSE(fs::exists(d));
    }
    EXPECT_EQ(testing::Snapshot(other + "/d"), source);
    fs::remove_all(d);
    fs::remove_all(other + "/d");
  }
}

// A name is bytes: a newline, bytes that are not UTF-8, control characters or a trailing space
// come through copy and paste, cut and paste, a rename and the trash byte for byte, and
// nothing else is made or lost.
TEST_F(FileOperationGuards, NamesOfAnyBytesComeThroughEveryRoad) {
  const HWND owner = test::MakeWindow(WS_OVERLAPPEDWINDOW, {0, 0, 200, 100});
  const auto command = [&](ComPtr<IContextMenu> menu, const char* verb) {
    CMINVOKECOMMANDINFO info;
    info.lpVerb = verb;
    info.hwnd = owner;
    return menu->InvokeCommand(&info);
  };
  const std::string names[] = {"new\nline", "not \xff\xfe UTF-8", "\xed\xa0\x80 encoded surrogate", "ctl\x01\x7f",
                               "trailing space ", "\xc3"};
  const std::string copied = tree.Folder("copied"), cut = tree.Folder("cut");
  for (const std::string& name : names) {
    SCOPED_TRACE(::testing::PrintToString(name));
    said.clear();
    tree.File("home/work/" + name, "bytes");
    const std::string file = testing::Snapshot(work).at("./" + name);
    EXPECT_EQ(command(testing::MenuOf(work, {name}, owner), "copy"), S_OK);
    EXPECT_EQ(command(testing::MenuOf(tree.Path(), {"copied"}, owner), "paste"), S_OK);
    EXPECT_EQ(command(testing::MenuOf(work, {name}, owner), "cut"), S_OK);
    EXPECT_EQ(command(testing::MenuOf(tree.Path(), {"cut"}, owner), "paste"), S_OK);
    testing::Pidl item;
    const ComPtr<IShellFolder> folder = testing::BindPath(copied);
    ASSERT_EQ(testing::Parse(folder.Get(), PosixPathToWide(name), item), S_OK);
    EXPECT_EQ(folder->SetNameOf(nullptr, item.get(), PosixPathToWide(name + "2").c_str(), SHGDN_INFOLDER, nullptr), S_OK);
    const std::u16string trashed = PosixPathToWide(cut + "/" + name) + u'\0' + u'\0';
    SHFILEOPSTRUCTW op;
    op.wFunc = FO_DELETE;
    op.pFrom = trashed.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
    EXPECT_EQ(SHFileOperationW(&op), 0);
    EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_EQ(testing::Snapshot(copied), (Snap{{".", testing::Snapshot(copied).at(".")}, {"./" + name + "2", file}}));
    EXPECT_EQ(testing::Snapshot(cut).size(), 1u);
    EXPECT_FALSE(fs::exists(work + "/" + name));
    std::ifstream kept(tree / "data/Trash/files/" + name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "bytes");
    fs::remove(copied + "/" + name + "2");
  }
  DestroyWindow(owner);
}

// A delete for good that could not remove everything removes nothing: a folder inside that
// the user may not change is found before anything is deleted, and the delete fails with the
// reason.
TEST_F(FileOperationGuards, ADeleteForGoodThatCannotFinishDeletesNothing) {
  tree.Folder("home/work/d/locked");
  tree.File("home/work/d/locked/l.txt", "l");
  for (int i = 0; i < 20; ++i) tree.File("home/work/d/f" + std::to_string(i), "f");  // some listed before locked
  const std::string d = work + "/d";
  const auto open = fs::perms::others_all | fs::perms::group_all;
  for (const std::string& folder : {tree.Path(), tree / "home", work, d}) fs::permissions(folder, open, fs::perm_options::add);
  fs::permissions(d + "/locked", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const Snap before = testing::Snapshot(tree.Path());
  int result = 0;
  EXPECT_TRUE(testing::AsUnprivileged([&] {
    result = Run(FO_DELETE, d);
    return result == int(ERROR_ACCESS_DENIED) && said == std::vector<std::string>{Box("delete", "d", ERROR_ACCESS_DENIED)};
  })) << result;
  EXPECT_EQ(testing::Snapshot(tree.Path()), before);
  fs::permissions(d + "/locked", fs::perms::owner_write, fs::perm_options::add);
}

// A trash on a full disk keeps the entry where it is and says why: the disk is full.
TEST_F(FileOperationGuards, ATrashOnAFullDiskSaysItIsFull) {
  const std::string full = tree.Folder("full");
  const std::string answer = testing::InChild([&]() -> std::string {
    if (const std::string skip = testing::MountScratch(full); !skip.empty()) return skip;
    setenv("XDG_DATA_HOME", (full + "/data").c_str(), 1);
    { std::ofstream(full + "/e.txt") << "kept"; }
    {
      std::ofstream filler(full + "/filler", std::ios::binary);
      const std::string block(1 << 16, 'x');
      while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
      }
    }
    const Snap before = testing::Snapshot(full + "/e.txt");
    const std::u16string from = PosixPathToWide(full + "/e.txt") + u'\0' + u'\0';
    SHFILEOPSTRUCTW op;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
    const int result = SHFileOperationW(&op);
    if (result != int(ERROR_DISK_FULL)) return "error " + std::to_string(result);
    if (said != std::vector<std::string>{Box("delete", "e.txt", ERROR_DISK_FULL)}) return "said " + said.at(0);
    return testing::Snapshot(full + "/e.txt") == before ? "" : "changed";
  });
  if (answer.starts_with("skip: ")) GTEST_SKIP() << answer.substr(6);
  EXPECT_EQ(answer, "");
}

// A folder never goes into itself through a folder the user may pass but not list: the copy
// or move is refused as going into itself, and nothing is made.
TEST_F(FileOperationGuards, AFolderNeverGoesIntoItselfThroughAFolderThatCannotBeListed) {
  tree.Folder("home/work/d/pass/t");
  tree.File("home/work/d/f.txt", "f");
  for (const std::string& folder : {tree.Path(), tree / "home", work, work + "/d", work + "/d/pass/t"})
    fs::permissions(folder, fs::perms::others_all | fs::perms::group_all, fs::perm_options::add);
  fs::permissions(work + "/d/pass", fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec,
                  fs::perm_options::replace);
  const Snap before = testing::Snapshot(tree.Path());
  for (const UINT func : {UINT(FO_COPY), UINT(FO_MOVE)}) {
    SCOPED_TRACE(func);
    int result = 0;
    EXPECT_TRUE(testing::AsUnprivileged([&] {
      result = Run(func, work + "/d", work + "/d/pass/t");
      return result == DE_DESTSUBTREE;
    })) << result;
    EXPECT_EQ(testing::Snapshot(tree.Path()), before);
  }
}

// A folder the user may write in and pass but not list (a drop box) takes a copy, a move and
// a link, and gives up an entry to a delete, as the system allows.
TEST_F(FileOperationGuards, AFolderThatCannotBeListedStillTakesAndGivesEntries) {
  const std::string drop = tree.Folder("home/work/drop");
  tree.File("home/work/f.txt", "f");
  tree.File("home/work/g.txt", "g");
  for (const std::string& folder : {tree.Path(), tree / "home", work})
    fs::permissions(folder, fs::perms::others_all | fs::perms::group_all, fs::perm_options::add);
  fs::permissions(drop, fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec,
                  fs::perm_options::replace);
  std::string wrong;
  EXPECT_TRUE(testing::AsUnprivileged([&] {
    const auto expect = [&](const char* what, HRESULT result) {
      if (result != S_OK) wrong += std::string(what) + " answered " + std::to_string(result) + "; ";
    };
    expect("copy", Run(FO_COPY, work + "/f.txt", drop));
    expect("move", Run(FO_MOVE, work + "/g.txt", drop));
    std::vector<std::string> undone;
    expect("link", TransferInto(drop, {work + "/f.txt"}, DROPEFFECT_LINK, nullptr, true, undone));
    expect("delete", Run(FO_DELETE, drop + "/g.txt"));
    if (!wrong.empty()) std::fprintf(stderr, "%s\n", wrong.c_str());  // the child's own words
    return wrong.empty();
  })) << wrong;
  fs::permissions(drop, fs::perms::owner_all, fs::perm_options::replace);
  EXPECT_EQ(testing::Snapshot(drop).size(), 3u);  // itself, f.txt and the link "f (2).txt"
  EXPECT_TRUE(fs::is_regular_file(drop + "/f.txt"));
  EXPECT_TRUE(fs::is_symlink(drop + "/f (2).txt"));
  EXPECT_FALSE(fs::exists(work + "/g.txt"));
}

// The question before a delete and the error after it name the entry the delete acts on,
// however its path is written: "d" for ".../d/", ".../d/." and ".../d/sub/..".
TEST_F(FileOperationGuards, TheDeleteQuestionAndItsErrorNameTheEntryHoweverItIsWritten) {
  tree.Folder("home/work/d/sub");
  const Snap before = testing::Snapshot(tree.Path());
  detail::SetListingFault(work + "/d", ListingStep::Mount, 1);  // refused, so the error names it too
  for (const std::string& written : {work + "/d/", work + "/d/.", work + "/d/sub/.."}) {
    SCOPED_TRACE(written);
    said.clear();
    const std::u16string from = PosixPathToWide(written) + u'\0' + u'\0';
    SHFILEOPSTRUCTW op;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    EXPECT_EQ(SHFileOperationW(&op), int(ERROR_BUSY));
    EXPECT_EQ(said, (std::vector<std::string>{"Delete \"d\" for good?", Box("delete", "d", ERROR_BUSY)}));
  }
  EXPECT_EQ(testing::Snapshot(tree.Path()), before);
}

}  // namespace
}  // namespace win
