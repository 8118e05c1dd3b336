// Renaming a folder in place and pasting folders (copied or cut) while the file system refuses
// the change: descriptors run out, a name too long, a read-only folder, a full or failing disk.
// The user is told the system's own reason, nothing that failed is shown or left as done, and
// a move never loses a source it could not place.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "explorer/tests/RefreshKit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/tests/TempTree.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "shell/PIDLManager.h"

namespace vet::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using win::detail::ListingStep;

enum class Road { Rename, Copy, Move };

class FailingChange : public RefreshTest {
protected:
  FailingChange() {
    win::OleSetClipboard(nullptr);
    win::SetDialogResponder([this](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      said.push_back(Info.Caption + ": " + Info.Text);
      return Info.Choices.front().Result;
    });
  }
  ~FailingChange() override {
    win::detail::ClearListingFaults();
    win::OleSetClipboard(nullptr);
  }

  // r/x holds s1 (a file) and s2 (a file and a folder with a file); r/dest is empty; r/b is
  // the folder renamed. Folders only are shown.
  TRefreshTree* MakeTree() {
    fs::remove_all(Tree / "r");
    Make({"r/x/s1/f.txt", "r/x/s2/h.txt", "r/x/s2/sub/g.txt", "r/dest/", "r/b/"});
    TRefreshTree* tree = TreeAt("r", [](TRefreshTree* t) {
      t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toEditable});
      t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() +
                                            vt::TVTSelectionOptions{vt::toMultiSelect});
    });
    Open(tree, "x");
    return tree;
  }
  static void Select(TCustomVirtualExplorerTree* T, std::initializer_list<const char*> Paths) {
    T->ClearSelection();
    for (const char* path : Paths) T->SetNodeSelected(At(T, path), true);
    T->SetFocusedNode(At(T, *Paths.begin()));
  }
  // What the user does on the road, the new name typed being Name.
  void Take(TRefreshTree* T, Road R, const std::u16string& Name) {
    if (R == Road::Rename) {
      Select(T, {"b"});
      ASSERT_TRUE(T->EditNode(At(T, "b"), vt::NoColumn));
      session.Type(Name);
      session.Key(win::VK_RETURN);
      session.PumpUntilIdle();
      EXPECT_TRUE(T->IsEditingNode()) << "the editor opened again on the refused name";
      session.Key(win::VK_ESCAPE);
      session.PumpUntilIdle();
      return;
    }
    Select(T, {"x/s1", "x/s2"});
    if (R == Road::Copy)
      T->CopyToClipboard();
    else
      T->CutToClipboard();
    Select(T, {"dest"});
    EXPECT_FALSE(T->PasteFromClipboard()) << "a paste that failed part way is no success";
    session.PumpUntilIdle();
  }
  // The entries below a folder of the temporary tree, as paths relative to it.
  Names OnDisk(const std::string& Folder) {
    Names out;
    for (const auto& entry : fs::recursive_directory_iterator(Tree / Folder))
      out.push_back(fs::relative(entry.path(), Tree / Folder).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string Said(int Errno) {
    return win::WidePathToPosix(win::FileErrorText(win::FileErrorOf(Errno)));
  }
  // What became of an entry since it was listed, and the errno that tells it.
  struct Since {
    const char* What;
    std::function<void()> Change;
    int Errno;
  };
  // The entry at Path went, or was replaced by a file.
  static std::vector<Since> GoneOrAFile(const std::string& Path) {
    return {{"gone", [=] { fs::remove(Path); }, ENOENT},
            {"a file now", [=] { fs::remove(Path), std::ofstream(Path) << "now a file"; }, ENOTDIR}};
  }

  // The keys pressed together on the tree, as the user does.
  void Press(TCustomVirtualExplorerTree* T, win::UINT Modifier, win::UINT Vk) {
    T->SetFocus();
    session.PumpUntilIdle();
    if (Modifier) session.KeyDown(Modifier);
    session.Key(Vk);
    if (Modifier) session.KeyUp(Modifier);
    session.PumpUntilIdle();
  }

  std::vector<std::string> said;
};

// Each road with each failure: renaming b, and pasting s1 and s2 into dest where s2 fails
// (its copy part way, its move at once). The box names the item and the errno's own reason;
// the node keeps its name, the folder its entries; the paste leaves s1 done and s2 where it
// was, whole, and the tree shows what is on disk.
TEST_F(FailingChange, RenameAndPasteTellTheReasonAndLeaveNothingHalfDone) {
  const std::string r = Tree / "r";
  const bool root = geteuid() == 0;
  const std::u16string tooLong(fs::path::string_type::size_type(300), u'n');
  struct Case {
    Road Way;
    int Errno;
    std::function<void()> Arm;  // null: the failure set on the entry that fails
    std::u16string Name = u"z";
  };
  std::vector<Case> cases;
  for (const int error : {EMFILE, ENAMETOOLONG, EACCES, EPERM, ENOSPC, EIO})
    for (const Road road : {Road::Rename, Road::Copy, Road::Move}) cases.push_back({road, error, nullptr});
  // For real: a name past the system's limit, and (where permissions hold) folders that may
  // not be changed or read.
  cases.push_back({Road::Rename, ENAMETOOLONG, [] {}, tooLong});
  if (!root) {
    cases.push_back({Road::Rename, EACCES, [&] { chmod(r.c_str(), 0555); }});
    cases.push_back({Road::Copy, EACCES, [&] { chmod((r + "/x/s2/sub").c_str(), 0); }});
    cases.push_back({Road::Move, EACCES, [&] { chmod((r + "/x/s2").c_str(), 0555); }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Way)) + " " + std::to_string(c.Errno) + (c.Arm ? " for real" : ""));
    TRefreshTree* tree = MakeTree();
    const Names source = OnDisk("r/x");
    const std::string failing = c.Way == Road::Rename ? r + "/b"
                                : c.Way == Road::Copy ? r + "/dest/s2/sub"  // after dest/s2 and h.txt
                                                       : r + "/x/s2";
    said.clear();
    if (c.Arm)
      c.Arm();
    else
      win::detail::SetListingFault(failing, ListingStep::Change, c.Errno);
    Take(tree, c.Way, c.Name);
    win::detail::ClearListingFaults();
    for (const char* path : {"", "/x/s2/sub", "/x/s2"}) chmod((r + path).c_str(), 0755);

    const std::string reason = Said(c.Errno);
    switch (c.Way) {
      case Road::Rename:
        EXPECT_EQ(said, Names{"Error Renaming File or Folder: Cannot rename b: " + reason});
        EXPECT_EQ(win::Utf16ToUtf8(tree->GetCellText(At(tree, "b"), vt::NoColumn)), "b");
        EXPECT_EQ(OnDisk("r"), (Names{"b", "dest", "x", "x/s1", "x/s1/f.txt", "x/s2", "x/s2/h.txt", "x/s2/sub",
                                      "x/s2/sub/g.txt"}));
        break;
      case Road::Copy:
      case Road::Move: {
        const bool move = c.Way == Road::Move;
        EXPECT_EQ(said, Names{std::string(move ? "Error Moving File or Folder: Cannot move"
                                               : "Error Copying File or Folder: Cannot copy") +
                              " s2: " + reason});
        EXPECT_EQ(OnDisk("r/dest"), (Names{"s1", "s1/f.txt"}));
        EXPECT_EQ(OnDisk("r/x"), move ? (Names{"s2", "s2/h.txt", "s2/sub", "s2/sub/g.txt"}) : source);
        // As the user sees the two folders once they are refreshed.
        for (const char* folder : {"x", "dest"}) tree->RefreshNode(At(tree, folder), true);
        EXPECT_EQ(ChildrenAt(tree, "dest"), Names{"s1"});
        EXPECT_EQ(ChildrenAt(tree, "x"), move ? Names{"s2+"} : (Names{"s1", "s2+"}));
        break;
      }
    }
    DeleteTrees();
  }
}

// A move to another file system copies, then removes the source: a copy that fails part way
// leaves the source whole where it was and nothing of it in the target.
TEST_F(FailingChange, AMoveAcrossFileSystemsNeverRemovesASourceItCouldNotCopy) {
  std::string far = "/dev/shm/quorvex-XXXXXX";
  if (!fs::is_directory("/dev/shm") || !mkdtemp(far.data())) GTEST_SKIP() << "no second file system";
  const struct Gone {
    std::string Path;
    ~Gone() {
      std::error_code error;
      fs::remove_all(Path, error);
    }
  } gone{far};
  const std::string r = Tree / "r";
  TRefreshTree* tree = MakeTree();
  fs::create_directory_symlink(far, r + "/far");
  tree->RefreshNode(At(tree, ""), true);
  ASSERT_NE(At(tree, "far"), nullptr);
  // Acted on where the link leads.
  win::detail::SetListingFault(far + "/s2/sub", ListingStep::Change, ENOSPC);
  Select(tree, {"x/s1", "x/s2"});
  tree->CutToClipboard();
  Select(tree, {"far"});
  EXPECT_FALSE(tree->PasteFromClipboard());
  EXPECT_EQ(said, Names{"Error Moving File or Folder: Cannot move s2: " + Said(ENOSPC)});
  EXPECT_EQ(OnDisk("r/far"), (Names{"s1", "s1/f.txt"}));
  EXPECT_EQ(OnDisk("r/x"), (Names{"s2", "s2/h.txt", "s2/sub", "s2/sub/g.txt"}));
}

// Renaming a folder that went or cannot be looked at since it was listed: the box tells that reason, never that renaming is denied, and nothing changes.
TEST_F(FailingChange, RenamingAnItemChangedSinceItWasListedTellsWhatBecameOfIt) {
  const std::string r = Tree / "r";
  const std::vector<Since> cases = {
      GoneOrAFile(r + "/b").front(),
      {"not to be looked at", [&] { win::detail::SetListingFault(r, ListingStep::Look, EIO); }, EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TRefreshTree* tree = MakeTree();
    c.Change();
    said.clear();
    Take(tree, Road::Rename, u"z");
    win::detail::ClearListingFaults();
    EXPECT_EQ(said, Names{"Error Renaming File or Folder: Cannot rename b: " + Said(c.Errno)});
    EXPECT_FALSE(fs::exists(r + "/z"));
    DeleteTrees();
  }
}

// "New Folder" in a folder that went or was replaced by a file since it was shown, or that may
// not be written: the box and the caller hear the reason, and nothing is made.
TEST_F(FailingChange, ANewFolderThatCannotBeMadeSaysWhy) {
  const std::string r = Tree / "r", dest = r + "/dest";
  std::vector<Since> cases = GoneOrAFile(dest);
  cases.push_back({"read-only", [&] { chmod(dest.c_str(), 0555); }, EACCES});
  for (const auto& c : cases) {
    if (c.Errno == EACCES && geteuid() == 0) continue;
    SCOPED_TRACE(c.What);
    TRefreshTree* tree = MakeTree();
    const shell::PItemIDList pidl = shell::ParsePathToPIDL(win::PosixPathToWide(dest), nullptr, false);
    c.Change();
    said.clear();
    std::u16string name;
    EXPECT_FALSE(tree->CreateNewFolder(pidl, u"", name));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::FileErrorOf(c.Errno)));
    chmod(dest.c_str(), 0755);
    EXPECT_EQ(said, Names{"Error Creating Folder: Cannot create the folder New Folder: " + Said(c.Errno)});
    EXPECT_FALSE(fs::exists(dest + "/New Folder"));
    shell::GlobalPIDLManager->FreePIDL(pidl);
    DeleteTrees();
  }
}

// A paste into a folder that went or was replaced by a file since it was listed: the caller
// hears that it is gone, not that a parameter was wrong, and the clipboard keeps its items.
TEST_F(FailingChange, APasteIntoAFolderGoneOrReplacedTellsItIsGone) {
  const std::string r = Tree / "r", dest = r + "/dest";
  for (const Since& c : GoneOrAFile(dest)) {
    SCOPED_TRACE(c.What);
    TRefreshTree* tree = MakeTree();
    Select(tree, {"x/s1"});
    tree->CopyToClipboard();
    // Changed once the folder is chosen: a change watch would take its node away before.
    Select(tree, {"dest"});
    c.Change();
    win::SetLastError(0);
    EXPECT_FALSE(tree->PasteFromClipboard());
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::FileErrorOf(c.Errno)));
    EXPECT_EQ(OnDisk("r/x"), (Names{"s1", "s1/f.txt", "s2", "s2/h.txt", "s2/sub", "s2/sub/g.txt"}));
    win::ComPtr<win::IDataObject> data;
    win::OleGetClipboard(data.GetAddressOf());
    EXPECT_EQ(win::PathsOf(data.Get()), Names{r + "/x/s1"});
    DeleteTrees();
  }
}

// A cut whose paste fails part way: what moved is no longer on the clipboard, what stayed is,
// still as a cut and still marked so in the tree; pasting again once the failure is gone
// moves the rest, and nothing twice.
TEST_F(FailingChange, ACutPastedPartWayLeavesWhatStayedOnTheClipboard) {
  const std::string r = Tree / "r";
  const auto clipboard = [] {
    win::ComPtr<win::IDataObject> data;
    win::OleGetClipboard(data.GetAddressOf());
    const std::optional<Names> paths = win::PathsOf(data.Get());
    if (!paths) return std::string("(empty)");
    std::string text;
    for (const std::string& path : *paths) text += path + " ";
    const auto mark = win::ReadGlobalFormat(data.Get(), win::PreferredDropEffectFormat());
    win::DWORD effect = 0;
    if (mark && mark->size() >= 4) std::memcpy(&effect, mark->data(), 4);
    return text + (effect == win::DROPEFFECT_MOVE ? "cut" : "not cut");
  };
  const auto cutMarked = [](TCustomVirtualExplorerTree* T, vt::PVirtualNode Node) {
    return Node && Node->Flags.Contains(vt::nfCutCopyMarked) && T->TreeStates().Contains(vt::tsCutPending);
  };
  for (const int error : {EIO, ENOSPC, EMFILE}) {
    SCOPED_TRACE(error);
    TRefreshTree* tree = MakeTree();
    win::detail::SetListingFault(r + "/x/s2", ListingStep::Change, error);
    Select(tree, {"x/s1", "x/s2"});
    tree->CutToClipboard();
    Select(tree, {"dest"});
    said.clear();
    EXPECT_FALSE(tree->PasteFromClipboard());
    session.PumpUntilIdle();
    win::detail::ClearListingFaults();
    EXPECT_EQ(said, Names{"Error Moving File or Folder: Cannot move s2: " + Said(error)});
    EXPECT_EQ(clipboard(), r + "/x/s2 cut");
    for (const char* folder : {"x", "dest"}) tree->RefreshNode(At(tree, folder), true);
    EXPECT_EQ(ChildrenAt(tree, "x"), Names{"s2+"});
    EXPECT_TRUE(cutMarked(tree, At(tree, "x/s2")));
    EXPECT_FALSE(cutMarked(tree, At(tree, "dest/s1")));

    said.clear();
    Select(tree, {"dest"});
    EXPECT_TRUE(tree->PasteFromClipboard());
    session.PumpUntilIdle();
    EXPECT_EQ(said, Names{});
    EXPECT_EQ(clipboard(), "(empty)");
    EXPECT_EQ(OnDisk("r/x"), Names{});
    EXPECT_EQ(OnDisk("r/dest"), (Names{"s1", "s1/f.txt", "s2", "s2/h.txt", "s2/sub", "s2/sub/g.txt"}));
    DeleteTrees();
  }
}

// Ctrl+C on a folder, then Ctrl+V onto a link node inside it that leads back to it: refused as
// a folder going into itself, with the reason, and nothing written anywhere.
TEST_F(FailingChange, APasteOntoALinkBackIntoTheSourceIsRefused) {
  const std::string r = Tree / "r";
  TRefreshTree* tree = MakeTree();
  fs::create_directory_symlink(r + "/x", r + "/x/s2/back");
  fs::create_directory_symlink(r + "/x/s2", r + "/dest/into");
  for (const char* folder : {"x/s2", "dest"}) {
    Open(tree, folder);
    tree->RefreshNode(At(tree, folder), true);
  }
  const auto before = win::testing::Snapshot(r);
  for (const char* onto : {"x/s2/back", "dest/into"}) {
    SCOPED_TRACE(onto);
    ASSERT_NE(At(tree, onto), nullptr);
    said.clear();
    Select(tree, {"x"});
    Press(tree, win::VK_CONTROL, 'C');
    Select(tree, {onto});
    Press(tree, win::VK_CONTROL, 'V');
    EXPECT_EQ(said, Names{"Error Copying File or Folder: Cannot copy x: " +
                          win::WidePathToPosix(win::FileErrorText(win::DE_DESTSUBTREE))});
    EXPECT_EQ(win::testing::Snapshot(r), before);
  }
}

// Escape after Ctrl+X cancels the cut: the mark goes, and Ctrl+V then moves nothing.
TEST_F(FailingChange, EscapeAfterACutCancelsIt) {
  const std::string r = Tree / "r";
  TRefreshTree* tree = MakeTree();
  const auto before = win::testing::Snapshot(r);
  Select(tree, {"x/s1"});
  Press(tree, win::VK_CONTROL, 'X');
  ASSERT_TRUE(At(tree, "x/s1")->Flags.Contains(vt::nfCutCopyMarked));
  Press(tree, 0, win::VK_ESCAPE);
  EXPECT_FALSE(At(tree, "x/s1")->Flags.Contains(vt::nfCutCopyMarked));
  Select(tree, {"dest"});
  Press(tree, win::VK_CONTROL, 'V');
  EXPECT_EQ(win::testing::Snapshot(r), before);
  EXPECT_EQ(said, Names{});
  // A copy is still pasted after Escape: only a cut is taken back.
  Select(tree, {"x/s1"});
  Press(tree, win::VK_CONTROL, 'C');
  Press(tree, 0, win::VK_ESCAPE);
  Select(tree, {"dest"});
  Press(tree, win::VK_CONTROL, 'V');
  EXPECT_EQ(OnDisk("r/dest"), (Names{"s1", "s1/f.txt"}));
  EXPECT_EQ(OnDisk("r/x"), (Names{"s1", "s1/f.txt", "s2", "s2/h.txt", "s2/sub", "s2/sub/g.txt"}));
}

}  // namespace
}  // namespace vet::testing
