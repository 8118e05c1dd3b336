// File operations on a scratch tree: deleting into a trash inside it, copying and moving
// without overwriting, renaming through the folders, opening through ShellExecuteEx, and the
// change notices each one sends.
#include "platform/win/shell/FileOperations.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <fstream>
#include <sstream>

#include "platform/win/com/DragDrop.h"
#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FolderDropTarget.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/tests/ShellActionSupport.h"
#include "platform/win/tests/ShellChangeRecorder.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"

namespace win {
namespace {

namespace fs = std::filesystem;
using testing::ShellChange;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file, so the checks here compare with text that is not empty.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses lstat so that a link counts as an entry even when its target is missing; stat would follow
// it and report a dangling link as absent. Any lstat error reads as "not there".
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A double-NUL list of paths.
std::u16string List(const std::vector<std::string>& paths) {
  // {"a", "b"} becomes a, NUL, b, NUL, NUL. An empty vector gives one NUL, which with the string's
  // own terminator reads as a list with no first path. The NULs are added as characters because a
  // literal would end at its first one.
  std::u16string list;
  for (const std::string& path : paths) list += PosixPathToWide(path) + u'\0';
  return list + u'\0';
}

// Fixture for the tests below: a scratch tree whose trash lies inside it, a work folder, and a
// recorder for the change notices that each operation sends.
class FileOperationsTest : public testing::ShellTree {
protected:
  // XDG_DATA_HOME decides where the trash goes, so it is set before a test can delete anything;
  // entries then land in data/Trash under the scratch tree and not in the user's own trash.
  FileOperationsTest() {
    env.Set("XDG_DATA_HOME", tree / "data");
    work = tree.Folder("home/work");
    // Changes() hands over the notices gathered so far and starts afresh, so this call leaves the
    // record empty for the test's first operation.
    recorder.Changes();
    // Error boxes are taken as read (OK); tests that ask questions install their own.
    SetDialogResponder([](HWND, const DialogInfo& info) -> std::optional<intptr_t> { return info.Choices.front().Result; });
  }
  // The responder is set through a free function and would outlive the fixture; some tests install
  // lambdas that refer to their own locals, so it must not stay behind for the next test.
  ~FileOperationsTest() override { SetDialogResponder(nullptr); }

  // Runs one SHFileOperationW call and returns its result. The two wide strings are named locals
  // because the structure holds bare pointers into them, which must stay valid until the call
  // returns.
  int Run(UINT func, const std::vector<std::string>& from, const std::vector<std::string>& to, FILEOP_FLAGS flags,
          BOOL* aborted = nullptr) {
    const std::u16string source = List(from), target = List(to);
    SHFILEOPSTRUCTW op;
    op.wFunc = func;
    op.pFrom = source.c_str();
    // No targets means a null pTo, as a delete has none, and not a pointer to an empty list.
    op.pTo = to.empty() ? nullptr : target.c_str();
    op.fFlags = flags;
    // A value that is neither TRUE nor FALSE, so a test expecting FALSE passes when the operation
    // really wrote the field and fails when it left it alone.
    op.fAnyOperationsAborted = 7;
    const int result = SHFileOperationW(&op);
    if (aborted) *aborted = op.fAnyOperationsAborted;
    return result;
  }
  // FOF_ALLOWUNDO is what turns the delete into a move to the trash; without it the same call
  // deletes for good. FOF_NOCONFIRMATION keeps the question away.
  int Trash(const std::vector<std::string>& paths, BOOL* aborted = nullptr) {
    return Run(FO_DELETE, paths, {}, FOF_ALLOWUNDO | FOF_NOCONFIRMATION, aborted);
  }

  // Absolute path of home/work in the scratch tree; the file operation refuses relative paths, so
  // the tests build their arguments from it.
  std::string work;
  testing::ShellChangeRecorder recorder;
};

// One call trashes a file and a folder with contents. The entry goes under files/ with its own
// name, and a record with ".trashinfo" added goes under info/.
TEST_F(FileOperationsTest, DeletingToTheTrashKeepsTheEntryAndARecordOfWhereItWas) {
  const std::string first = tree.File("home/work/a b%.txt", "one");
  tree.Folder("home/work/sub/inner");
  const std::string folder = work + "/sub";
  BOOL aborted = 7;
  ASSERT_EQ(Trash({first, folder}, &aborted), 0);
  EXPECT_FALSE(aborted);
  EXPECT_FALSE(Exists(first));
  EXPECT_FALSE(Exists(folder));
  const std::string trash = tree / "data/Trash";
  EXPECT_EQ(Contents(trash + "/files/a b%.txt"), "one");
  EXPECT_TRUE(fs::is_directory(trash + "/files/sub/inner"));
  // The record's own file name is left as it is, but the path inside it is percent-encoded: "a
  // b%.txt" becomes "a%20b%25.txt". The date is checked just as far as the century, since the rest
  // depends on the clock.
  const std::string record = Contents(trash + "/info/a b%.txt.trashinfo");
  EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=" + tree.Path() + "/home/work/a%20b%25.txt\nDeletionDate=20"))
      << record;
  // One notice for each item named in the call, in the call's order. The folder's inner entry
  // sends none of its own.
  EXPECT_EQ((recorder.Changes()), (std::vector<ShellChange>{{SHCNE_DELETE, first, ""}, {SHCNE_RMDIR, folder, ""}}));

  // A second entry of the same name takes a free one in the trash.
  tree.File("home/work/a b%.txt", "two");
  // The number goes before the extension, "a b% (2).txt", and the record takes the numbered name
  // too. Its Path line still holds the original name, which is where a restore would have to put
  // the entry.
  ASSERT_EQ(Trash({first}), 0);
  EXPECT_EQ(Contents(trash + "/files/a b% (2).txt"), "two");
  EXPECT_NE(Contents(trash + "/info/a b% (2).txt.trashinfo").find("Path=" + tree.Path() + "/home/work/a%20b%25.txt"),
            std::string::npos);
}

TEST_F(FileOperationsTest, WhatCannotBeDeletedIsReportedAndKept) {
  const std::string kept = tree.File("home/work/kept.txt", "k");
  const std::string done = tree.File("home/work/done.txt", "d");
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    FILEOP_FLAGS flags;
    int result;
  };
  // Protected folders are refused with access denied whether the delete is for good or to the
  // trash, and also when written with a trailing slash. A relative path and an empty list are bad
  // parameters, even though a kept.txt does exist in work.
  const Case cases[] = {
      {"the home folder", {tree / "home"}, FOF_NOCONFIRMATION, int(ERROR_ACCESS_DENIED)},
      {"a folder holding home", {tree.Path()}, FOF_NOCONFIRMATION | FOF_ALLOWUNDO, int(ERROR_ACCESS_DENIED)},
      {"the desktop folder", {tree / "desk/"}, FOF_NOCONFIRMATION, int(ERROR_ACCESS_DENIED)},
      {"the root", {"/"}, FOF_NOCONFIRMATION, int(ERROR_ACCESS_DENIED)},
      {"a relative path", {"kept.txt"}, FOF_NOCONFIRMATION, int(ERROR_INVALID_PARAMETER)},
      {"nothing", {}, FOF_NOCONFIRMATION, int(ERROR_INVALID_PARAMETER)},
  };
  for (const Case& c : cases) {
    BOOL aborted = FALSE;
    EXPECT_EQ(Run(FO_DELETE, c.paths, {}, c.flags, &aborted), c.result) << c.what;
    EXPECT_TRUE(aborted) << c.what;
  }
  EXPECT_TRUE(Exists(kept));
  EXPECT_TRUE(fs::is_directory(tree / "desk"));

  // No trash can take it (the trash folder is a file): it is refused, never deleted instead;
  // the item that could not be done does not stop the others, and none is lost.
  std::ofstream(tree / "data") << "not a folder";
  BOOL aborted = FALSE;
  EXPECT_NE(Trash({kept, tree / "home/work/missing"}, &aborted), 0);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(Contents(kept), "k");
  // With the blocking file gone, the trash folder can be made inside data again.
  fs::remove(tree / "data");
  // The missing path comes first on purpose: its error is the one returned, yet done.txt after it
  // still reaches the trash.
  EXPECT_EQ(Trash({tree / "home/work/missing", done}, &aborted), int(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(Exists(done));
  EXPECT_EQ(Contents(tree / "data/Trash/files/done.txt"), "d");
}

// A name of 255 bytes is one the trash's record cannot take (".trashinfo" makes it too
// long): the failure is shown as the system shows it, unless the caller asked for no error
// box, and answered with its error; the folder stays.
TEST_F(FileOperationsTest, AFailureIsShownAndAnswered) {
  const std::string name(255, 'n');
  const std::string folder = tree.Folder("home/work/" + name);
  // The same folder serves both rounds, since the refused delete must leave it in place.
  for (const FILEOP_FLAGS quiet : {FILEOP_FLAGS(0), FOF_NOERRORUI}) {
    // Reading ShownDialogs() does not empty it, as the repeated reads at the end of this test
    // show; installing a responder does, so each round counts its own boxes.
    SetDialogResponder([](HWND, const DialogInfo&) -> std::optional<intptr_t> { return IDOK; });
    BOOL aborted = FALSE;
    EXPECT_EQ(Run(FO_DELETE, {folder}, {}, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | quiet, &aborted),
              int(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(fs::is_directory(folder));
    const std::vector<DialogInfo> shown = ShownDialogs();
    if (quiet) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, "MessageBox");
    EXPECT_EQ(shown[0].Caption, "Error Deleting File or Folder");
    EXPECT_EQ(shown[0].Text, "Cannot delete " + name + ": The filename or extension is too long.");
    // The style also carries the button bits, so the mask picks out the icon before comparing.
    EXPECT_EQ(shown[0].Style & MB_ICONMASK, MB_ICONERROR);
  }
  // A copy that fails names its source and the reason.
  SetDialogResponder([](HWND, const DialogInfo&) -> std::optional<intptr_t> { return IDOK; });
  EXPECT_EQ(Run(FO_COPY, {work + "/missing.txt"}, {work}, 0), int(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(ShownDialogs().size(), 1u);
  EXPECT_EQ(ShownDialogs()[0].Caption, "Error Copying File or Folder");
  EXPECT_EQ(ShownDialogs()[0].Text, "Cannot copy missing.txt: The system cannot find the file specified.");
}

// Pastes, drops, renames, links and new folders that fail are shown as a failed delete is, unless the
// caller asked for no UI (a menu command with no UI, a rename with no owner window), and
// answered with their error; nothing is made or lost.
TEST_F(FileOperationsTest, FailedPastesDropsRenamesAndLinksAreShownAndAnswered) {
  // The long name exists in both work and dest. A paste or drop into dest then needs a numbered
  // name, and adding " (2)" to 255 characters gives 259, over the limit of 255, so no free name
  // can be found.
  const std::string longName(255, 'n');
  tree.File("home/work/a.txt", "a");
  tree.File("home/work/" + longName, "long");
  const std::string dest = tree.Folder("home/dest");
  tree.File("home/dest/" + longName, "taken");
  const std::string locked = tree.Folder("home/locked");
  tree.File("home/locked/l.txt", "l");
  const std::string home = tree / "home";
  const HWND owner = test::MakeWindow(WS_OVERLAPPEDWINDOW, {0, 0, 200, 100});

  // Runs one menu verb. Quiet is asked for through CMIC_MASK_FLAG_NO_UI; the owner window is
  // passed either way, so the flag alone makes the difference.
  const auto command = [&](ComPtr<IContextMenu> menu, const char* verb, bool quiet) {
    CMINVOKECOMMANDINFO info;
    info.lpVerb = verb;
    info.hwnd = owner;
    info.fMask = quiet ? CMIC_MASK_FLAG_NO_UI : 0;
    return menu->InvokeCommand(&info);
  };
  // The menu of a file of the work folder; one made for the menu only is gone again at once.
  const auto menuOf = [&](const std::string& name, bool gone) {
    // A menu can be made just for an entry that exists, so the file is written, the menu made, and
    // the file removed. The verb then runs on a path that leads nowhere.
    if (gone) std::ofstream(work + "/" + name) << "g";
    ComPtr<IContextMenu> menu = testing::MenuOf(work, {name}, owner);
    if (gone) fs::remove(work + "/" + name);
    return menu;
  };
  // `verb` ("copy" or "cut") on a file of the work folder, then "paste" on the folder `into`.
  const auto paste = [&](const char* verb, const std::string& name, const std::string& into, bool gone = false) {
    // The returned function captures by value because it runs long after this helper has returned,
    // when references to its parameters would dangle.
    return [=](bool quiet) {
      // Each run fills the clipboard afresh, since a case is run both loud and quiet. This step is
      // quiet always, so a box that appears can come from the paste alone.
      command(menuOf(name, gone), verb, true);
      return command(testing::MenuOf(home, {into}, owner), "paste", quiet);
    };
  };
  // Rename has no flag for quiet: a null owner window is what asks for no box.
  const auto rename = [&](const std::string& folder, const std::string& name, const std::u16string& to) {
    return [=](bool quiet) {
      testing::Pidl item;
      EXPECT_EQ(testing::Parse(testing::BindPath(folder).Get(), PosixPathToWide(name), item), S_OK);
      return testing::BindPath(folder)->SetNameOf(quiet ? nullptr : owner, item.get(), to.c_str(), SHGDN_INFOLDER,
                                                  nullptr);
    };
  };
  const auto link = [&](const std::string& name) {
    return [=](bool quiet) { return command(menuOf(name, false), "link", quiet); };
  };
  // An empty selection gives the menu of the folder itself, which is where "newfolder" is found.
  const auto newFolder = [&](const std::string& folder) {
    return [=](bool quiet) { return command(testing::MenuOf(folder, {}, owner), "newfolder", quiet); };
  };
  // A move dropped with Shift held; a drop target has no quiet way.
  const auto drop = [&](const std::string& name) {
    // The data object comes from the dragged file and the drop target from the dest folder, as a
    // real drag would pair them. The quiet argument is ignored, and the case is marked as not
    // quietable.
    return [=, this](bool) {
      ComPtr<IShellFolder> folder = testing::BindPath(work);
      testing::Pidl item, target;
      EXPECT_EQ(testing::Parse(folder.Get(), PosixPathToWide(name), item), S_OK);
      EXPECT_EQ(testing::Parse(testing::BindPath(home).Get(), u"dest", target), S_OK);
      ComPtr<IDataObject> data;
      ComPtr<IDropTarget> into;
      LPCITEMIDLIST items[] = {item.get()}, targets[] = {target.get()};
      folder->GetUIObjectOf(owner, 1, items, IID_IDataObject, nullptr, reinterpret_cast<void**>(data.GetAddressOf()));
      testing::BindPath(home)->GetUIObjectOf(owner, 1, targets, IID_IDropTarget, nullptr,
                                             reinterpret_cast<void**>(into.GetAddressOf()));
      DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
      into->DragEnter(data.Get(), MK_SHIFT, {}, &effect);
      // The effect is both input and output: DragEnter writes back what it chose, so the allowed
      // effects are set again before Drop. MK_SHIFT is what turns the offer of copy or move into a
      // move.
      effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
      return into->Drop(data.Get(), MK_SHIFT, {}, &effect);
    };
  };
  struct Case {
    const char* what;
    // Performs the failing action and returns its answer, to be compared with HRESULT_FROM_WIN32
    // of the error below.
    std::function<HRESULT(bool quiet)> run;
    DWORD error;
    const char* caption;
    std::string text;
    bool unprivileged = false;  // a read-only folder stops only those who are not root
    bool quietable = true;
  };
  const std::string tooLong = "The filename or extension is too long.";
  // The optional last two values are unprivileged and quietable. The dropped move sets both to
  // false: it can run as any user, but has no quiet round.
  const Case cases[] = {
      {"a copy pasted into a read-only folder", paste("copy", "a.txt", "locked"), ERROR_ACCESS_DENIED,
       "Error Copying File or Folder", "Cannot copy a.txt: Access is denied.", true},
      {"a copy pasted after its file went", paste("copy", "gone.txt", "dest", true), ERROR_FILE_NOT_FOUND,
       "Error Copying File or Folder", "Cannot copy gone.txt: The system cannot find the file specified."},
      {"a cut pasted where no free name is short enough", paste("cut", longName, "dest"), ERROR_FILENAME_EXCED_RANGE,
       "Error Moving File or Folder", "Cannot move " + longName + ": " + tooLong},
      {"a move dropped where no free name is short enough", drop(longName), ERROR_FILENAME_EXCED_RANGE,
       "Error Moving File or Folder", "Cannot move " + longName + ": " + tooLong, false, false},
      {"a rename in a read-only folder", rename(locked, "l.txt", u"m.txt"), ERROR_ACCESS_DENIED,
       "Error Renaming File or Folder", "Cannot rename l.txt: Access is denied.", true},
      {"a rename to a name too long", rename(work, "a.txt", std::u16string(256, u'x')), ERROR_FILENAME_EXCED_RANGE,
       "Error Renaming File or Folder", "Cannot rename a.txt: " + tooLong},
      {"a link whose name would be too long", link(longName), ERROR_FILENAME_EXCED_RANGE,
       "Error Creating Shortcut", "Cannot create a shortcut to " + longName + ": " + tooLong},
      {"a new folder in a read-only folder", newFolder(locked), ERROR_ACCESS_DENIED, "Error Creating Folder",
       "Cannot create the folder New Folder: Access is denied.", true},
  };
  // What went otherwise than expected; empty when all went as expected.
  const auto check = [&](const Case& c, bool quiet) {
    // Problems are returned as text and not raised with EXPECT, because the unprivileged cases run
    // this inside AsUnprivileged, whose callback answers just yes or no.
    SetDialogResponder([](HWND, const DialogInfo&) -> std::optional<intptr_t> { return IDOK; });
    const HRESULT result = c.run(quiet);
    std::string wrong;
    if (result != HRESULT_FROM_WIN32(c.error)) wrong += "answered " + std::to_string(result) + "; ";
    const std::vector<DialogInfo> shown = ShownDialogs();
    // A quiet run must show nothing at all; a loud one exactly one box with the right caption,
    // text and error icon. The size is tested first, so shown[0] is not read from an empty list.
    if (quiet ? !shown.empty()
              : shown.size() != 1 || shown[0].Caption != c.caption || shown[0].Text != c.text ||
                    (shown[0].Style & MB_ICONMASK) != MB_ICONERROR)
      wrong += "shown: " + (shown.empty() ? std::string("nothing") : shown[0].Caption + " / " + shown[0].Text);
    return wrong;
  };
  // Opens the other folders to group and others, so the unprivileged user can reach and write
  // them. What stops a case in the locked folder is then that folder's mode and nothing on the way
  // to it.
  for (const std::string& open : {tree.Path(), home, work, dest})
    fs::permissions(open, fs::perms::others_read | fs::perms::others_exec | fs::perms::others_write |
                              fs::perms::group_read | fs::perms::group_exec | fs::perms::group_write,
                    fs::perm_options::add);
  // Making, renaming or removing an entry needs write permission on the folder that holds it, so
  // this mode blocks the paste, the rename and the new folder alike.
  fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  for (const Case& c : cases)
    for (const bool quiet : {false, true}) {
      if (quiet && !c.quietable) continue;
      SCOPED_TRACE(std::string(c.what) + (quiet ? " (quiet)" : ""));
      if (c.unprivileged)
        EXPECT_TRUE(testing::AsUnprivileged([&] { return check(c, quiet).empty(); }));
      else
        EXPECT_EQ(check(c, quiet), "");
    }
  // Removing l.txt needs write permission on its folder, so without this an ordinary user could
  // not clear away the scratch tree.
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
  // Nothing was made, nothing lost.
  const auto names = [](const std::string& folder) {
    // Directory iteration has no fixed order; a set makes the comparison independent of it.
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename());
    return out;
  };
  EXPECT_EQ(names(work), (std::set<std::string>{"a.txt", longName}));
  EXPECT_EQ(names(dest), (std::set<std::string>{longName}));
  EXPECT_EQ(names(locked), (std::set<std::string>{"l.txt"}));
  EXPECT_EQ(Contents(dest + "/" + longName), "taken");
}

// FO_DELETE with no flags deletes for good and must ask. The No round comes first, because the
// file has to survive it to be there for Yes.
TEST_F(FileOperationsTest, DeletingAsksFirstUnlessToldNotTo) {
  const std::string file = tree.File("home/work/ask.txt", "x");
  for (const int answer : {IDNO, IDYES}) {
    SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      EXPECT_EQ(info.Kind, "MessageBox");
      EXPECT_EQ(info.Text, "Delete \"ask.txt\" for good?");
      // The box must default to No, so that pressing Enter without reading deletes nothing.
      EXPECT_EQ(info.Default, IDNO);
      return answer;
    });
    BOOL aborted = FALSE;
    const int result = Run(FO_DELETE, {file}, {}, 0, &aborted);
    // A refusal is not success: it answers 1223, sets the aborted flag and keeps the file.
    EXPECT_EQ(result, answer == IDYES ? 0 : 1223);
    EXPECT_EQ(aborted, answer != IDYES);
    EXPECT_EQ(Exists(file), answer != IDYES);
    // Just the question was shown: answering No does not bring up an error box after it.
    EXPECT_EQ(ShownDialogs().size(), 1u);
  }
}

// A taken name sends the newcomer to a numbered one, and the entry already there keeps its
// contents. The steps build on each other, so their order decides the numbers that are expected.
TEST_F(FileOperationsTest, CopiesAndMovesNeverOverwrite) {
  const std::string from = tree.Folder("home/from");
  tree.File("home/from/a.txt", "new");
  tree.File("home/work/a.txt", "old");
  tree.Folder("home/from/dir/deep");
  tree.File("home/from/dir/deep/f", "f");
  tree.Link("home/from/dir/link", "/nowhere/at/all");
  // This link leads to home/from, which holds dir itself, so a copy that followed links would go
  // round in circles.
  tree.Link("home/from/dir/up", "..");

  ASSERT_EQ(Run(FO_COPY, {from + "/a.txt"}, {work}, 0), 0);
  // a.txt and "a (2).txt" are taken by now, so this copy becomes "a (3).txt", while dir keeps its
  // name because nothing in work has it.
  ASSERT_EQ(Run(FO_COPY, {from + "/a.txt", from + "/dir"}, {work}, 0), 0);
  EXPECT_EQ(Contents(work + "/a.txt"), "old");
  EXPECT_EQ(Contents(work + "/a (2).txt"), "new");
  EXPECT_EQ(Contents(work + "/a (3).txt"), "new");
  // Links inside a copied folder are copied as links, never followed.
  EXPECT_EQ(fs::read_symlink(work + "/dir/link"), "/nowhere/at/all");
  EXPECT_EQ(fs::read_symlink(work + "/dir/up"), "..");
  EXPECT_EQ(Contents(work + "/dir/deep/f"), "f");
  // A copied folder sends one notice for itself and none for what it holds.
  EXPECT_EQ((recorder.Changes()), (std::vector<ShellChange>{{SHCNE_CREATE, work + "/a (2).txt", ""},
                                                             {SHCNE_CREATE, work + "/a (3).txt", ""},
                                                             {SHCNE_MKDIR, work + "/dir", ""}}));

  // A move onto a taken name takes a free one; a given new name is honoured the same way.
  ASSERT_EQ(Run(FO_MOVE, {from + "/a.txt"}, {work}, 0), 0);
  // Names 1 to 3 are in use, so the move lands on "a (4).txt"; moves and copies share the same
  // numbering.
  EXPECT_EQ(Contents(work + "/a (4).txt"), "new");
  EXPECT_FALSE(Exists(from + "/a.txt"));
  ASSERT_EQ(Run(FO_MOVE, {from + "/dir"}, {work + "/dir"}, 0), 0);  // an existing folder: into it
  EXPECT_EQ(Contents(work + "/dir/dir/deep/f"), "f");
  // work/b.txt does not exist yet, so the target is read as a new name. The second identical call
  // finds it taken and makes "b (2).txt".
  ASSERT_EQ(Run(FO_COPY, {work + "/a.txt"}, {work + "/b.txt"}, 0), 0);
  ASSERT_EQ(Run(FO_COPY, {work + "/a.txt"}, {work + "/b.txt"}, 0), 0);
  EXPECT_EQ(Contents(work + "/b (2).txt"), "old");
  EXPECT_EQ((recorder.Changes()).front(), (ShellChange{SHCNE_RENAMEITEM, from + "/a.txt", work + "/a (4).txt"}));

  // A folder never goes into itself; the home folder never moves.
  BOOL aborted = FALSE;
  EXPECT_NE(Run(FO_COPY, {work + "/dir"}, {work + "/dir/deep"}, 0, &aborted), 0);
  EXPECT_TRUE(aborted);
  EXPECT_NE(Run(FO_MOVE, {tree / "home"}, {work}, 0), 0);
  EXPECT_TRUE(fs::is_directory(tree / "home/work"));
  // Several sources need a folder to go into, or one target each.
  EXPECT_EQ(Run(FO_COPY, {work + "/a.txt", work + "/b.txt"}, {work + "/nofolder"}, 0), int(ERROR_PATH_NOT_FOUND));
  // With FOF_MULTIDESTFILES the lists are paired by position: a.txt goes to c.txt and b.txt to
  // d.txt. Since b.txt was itself copied from work's a.txt, d.txt ends up holding "old".
  EXPECT_EQ(Run(FO_COPY, {work + "/a.txt", work + "/b.txt"}, {work + "/c.txt", work + "/d.txt"}, FOF_MULTIDESTFILES),
            0);
  EXPECT_EQ(Contents(work + "/d.txt"), "old");
  // FO_RENAME is refused as a bad parameter even with one existing source and one free target.
  EXPECT_EQ(Run(FO_RENAME, {work + "/a.txt"}, {work + "/e.txt"}, 0), int(ERROR_INVALID_PARAMETER));
}

TEST_F(FileOperationsTest, MovesAcrossFileSystemsCopyThenRemove) {
  struct stat here, there;
  // Different st_dev values prove that the two folders are on separate file systems; on a single
  // one a plain rename would do and the copying road would go untested.
  if (stat(tree.Path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev ||
      access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second writable file system at hand";
  std::string other = "/dev/shm/quorvex-move-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so the string holds the real path
  // afterwards.
  ASSERT_TRUE(mkdtemp(other.data()));
  tree.File("home/work/f.txt", "moved");
  tree.Folder("home/work/d/e");
  tree.Link("home/work/d/l", "e");
  EXPECT_EQ(Run(FO_MOVE, {work + "/f.txt", work + "/d"}, {other}, 0), 0);
  EXPECT_EQ(Contents(other + "/f.txt"), "moved");
  // The link keeps its relative text "e"; it is moved as a link and not as a copy of the folder it
  // names.
  EXPECT_EQ(fs::read_symlink(other + "/d/l"), "e");
  EXPECT_TRUE(fs::is_directory(other + "/d/e"));
  EXPECT_FALSE(Exists(work + "/f.txt"));
  EXPECT_FALSE(Exists(work + "/d"));
  // This folder lies outside the scratch tree, so the test has to remove it itself.
  fs::remove_all(other);
}

// Memory running out part way through a copy or move of a folder ends the operation with its
// error, as any other failure does, on each road one takes (the file operation, a drop or
// paste into a folder): nothing escapes to the caller as an exception.
TEST_F(FileOperationsTest, MemoryRunningOutEndsTheOperationWithItsError) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's reserved shadow memory leaves no address-space limit to lower";
#else
  // Thousands of entries give the copy many allocations, so that memory can run out in the middle
  // and not just at the start.
  ASSERT_TRUE(testing::MakeEmptyFiles(work + "/many", 2000));
  // Each road gives the call to make, its arguments made before memory runs short.
  const struct Road {
    const char* name;
    std::function<std::function<int()>(UINT func, const std::string& to)> prepare;
  } roads[] = {
      {"operation",
       [&](UINT func, const std::string& to) -> std::function<int()> {
         // The lists are moved into the closure, so the pointers handed to the operation stay
         // valid, and building them costs nothing once memory is short.
         return [func, source = List({work + "/many"}), target = List({to})] {
           SHFILEOPSTRUCTW op{};
           op.wFunc = func;
           op.pFrom = source.c_str();
           op.pTo = target.c_str();
           op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI;
           return SHFileOperationW(&op);
         };
       }},
      {"drop",
       [&](UINT func, const std::string& to) -> std::function<int()> {
         // Mutable because TransferInto takes the undone list as something it may write to, and a
         // closure's copies are const otherwise.
         return [func, to, paths = std::vector<std::string>{work + "/many"}, undone = std::vector<std::string>()]() mutable {
           const HRESULT hr =
               TransferInto(to, paths, func == FO_COPY ? DROPEFFECT_COPY : DROPEFFECT_MOVE, nullptr, true, undone);
           // Brings both roads to the same kind of answer: the low 16 bits of a Win32 HRESULT are
           // the error code, so 0x80070008 gives 8, ERROR_NOT_ENOUGH_MEMORY.
           return SUCCEEDED(hr) ? 0 : int(hr & 0xFFFF);
         };
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // The shortage is confined to a child process, so the test runner keeps its memory. The child
    // reports in text, and an empty answer means that all went well.
    const std::string answer = testing::InChild([&]() -> std::string {
      std::string wrong;
      int failed = 0, made = 0;
      // Tries margins of 0, 16 KB, 32 KB and so on, doubling up to 64 MB, so that the failure
      // strikes at different points of the operation.
      for (size_t margin = 0; margin <= size_t(64) << 20; margin = margin ? margin * 2 : 16 << 10) {
        for (const UINT func : {UINT(FO_COPY), UINT(FO_MOVE)}) {
          // A fresh target for each attempt, so leftovers or taken names from an earlier one
          // cannot affect the result.
          const std::string to = work + "/to" + std::to_string(made++);
          fs::create_directory(to);
          const std::function<int()> run = road.prepare(func, to);
          int result = 0;
          try {
            // Lives in this block alone, so the shortage is over before the result is examined and
            // the report text is put together.
            const testing::MemoryShortage shortage(margin);
            result = run();
          } catch (const std::bad_alloc&) {
            return wrong + " " + std::to_string(margin >> 10) + " KB: threw;";
          }
          // What a move took away is put back for the next margin or road.
          if (!Exists(work + "/many")) fs::rename(to + "/many", work + "/many");
          // The expected failure is counted, and the sweep goes on with the next function or a
          // larger margin.
          if (result == int(ERROR_NOT_ENOUGH_MEMORY)) {
            ++failed;
          } else if (result != 0) {
            wrong += " " + std::to_string(margin >> 10) + " KB: error " + std::to_string(result) + ";";
          } else if (func == FO_MOVE) {
            // The first margin at which a move succeeds ends the sweep. If no attempt failed
            // before that, the shortage never took hold and the test would have proved nothing, so
            // that is reported as an error.
            return wrong + (failed ? "" : " memory never ran out;");
          }
        }
      }
      // Reached when no move succeeded even with the largest margin.
      return wrong + " never done;";
    });
    EXPECT_EQ(answer, "");
  }
#endif
}

TEST_F(FileOperationsTest, FoldersRenameTheirItemsButNeverOntoAnotherOne) {
  tree.File("home/work/a.txt", "a");
  tree.File("home/work/b.txt", "b");
  tree.Folder("home/work/f");
  ComPtr<IShellFolder> folder = testing::BindPath(work);
  struct Case {
    const char* from;
    std::u16string to;
    HRESULT result;
    LONG event;
  };
  // The cases run in order on the same files: a.txt must survive four refusals to be renamed in
  // the fifth. A name that is taken, holds a slash, is ".." or is empty is refused.
  const Case cases[] = {
      {"a.txt", u"b.txt", HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), 0},
      {"a.txt", u"sub/c.txt", HRESULT_FROM_WIN32(123), 0},
      {"a.txt", u"..", HRESULT_FROM_WIN32(123), 0},
      {"a.txt", u"", HRESULT_FROM_WIN32(123), 0},
      {"a.txt", u"c.txt", S_OK, SHCNE_RENAMEITEM},
      {"f", u"g", S_OK, SHCNE_RENAMEFOLDER},
  };
  for (const Case& c : cases) {
    testing::Pidl item;
    ASSERT_EQ(testing::Parse(folder.Get(), PosixPathToWide(c.from), item), S_OK) << c.from;
    testing::Pidl renamed;
    EXPECT_EQ(folder->SetNameOf(nullptr, item.get(), c.to.c_str(), SHGDN_INFOLDER, &renamed.p), c.result) << c.from;
    // Taking the notices in each round also clears them, so a round sees just its own. A refused
    // rename must send none and leave the returned item null.
    const std::vector<ShellChange> changes = recorder.Changes();
    if (c.result != S_OK) {
      EXPECT_EQ(renamed.p, nullptr);
      EXPECT_TRUE(changes.empty());
      continue;
    }
    const std::string to = WidePathToPosix(c.to);
    // The item handed back must already carry the new name, since the old one no longer names
    // anything.
    EXPECT_EQ(testing::NameOf(folder.Get(), renamed.get(), SHGDN_INFOLDER | SHGDN_FORPARSING), c.to);
    EXPECT_EQ(changes, (std::vector<ShellChange>{{c.event, work + "/" + c.from, work + "/" + to}}));
  }
  EXPECT_EQ(Contents(work + "/b.txt"), "b");
  EXPECT_EQ(Contents(work + "/c.txt"), "a");
  // Home and the root keep their names.
  testing::Pidl home;
  ASSERT_EQ(testing::Parse(testing::Desktop().Get(), PosixPathToWide(tree / "home"), home), S_OK);
  ComPtr<IShellFolder> desktop = testing::Desktop();
  // SetNameOf works on a direct child of its folder, while the parsed list may run several levels
  // deep, so just its first item is given to the desktop.
  testing::Pidl first(ILCloneFirst(home.get()));
  EXPECT_EQ(desktop->SetNameOf(nullptr, first.get(), u"x", 0, nullptr), E_ACCESSDENIED);
  // Nor do the home and desktop folders, asked through the folder that holds them.
  ComPtr<IShellFolder> top = testing::BindPath(tree.Path());
  for (const char16_t* kept : {u"home", u"desk"}) {
    testing::Pidl item;
    ASSERT_EQ(testing::Parse(top.Get(), kept, item), S_OK);
    EXPECT_EQ(top->SetNameOf(nullptr, item.get(), u"elsewhere", 0, nullptr), E_ACCESSDENIED);
  }
  EXPECT_TRUE(fs::is_directory(tree / "home") && fs::is_directory(tree / "desk"));
}

TEST_F(FileOperationsTest, ShellExecuteExOpensWhatAnItemListNames) {
  // Turned off for this test and on again at its end; what would be opened is read from the log.
  // The log is shared, so it is cleared before its entries are counted.
  SetShellLaunching(false);
  ClearShellExecuteLog();
  const std::string file = tree.File("home/work/doc.txt", "x");
  testing::Pidl list = testing::ParsePath(file);
  SHELLEXECUTEINFOW info;
  info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOCLOSEPROCESS;
  info.lpIDList = list.p;
  info.lpParameters = u"--flag";
  info.lpDirectory = u"/tmp";
  info.nShow = 1;
  // A value that is not null, so the check for nullptr below shows that the call wrote the field,
  // although SEE_MASK_NOCLOSEPROCESS asked for a process handle.
  info.hProcess = reinterpret_cast<HANDLE>(1);
  EXPECT_TRUE(ShellExecuteExW(&info));
  EXPECT_EQ(info.hProcess, nullptr);
  // By the Win32 convention a value above 32 means success, and smaller ones are error codes.
  EXPECT_GT(reinterpret_cast<intptr_t>(info.hInstApp), 32);
  std::vector<ShellExecuteCall> log = ShellExecuteLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].File, file);
  EXPECT_EQ(log[0].Parameters, "--flag");
  EXPECT_EQ(log[0].Directory, "/tmp");

  SHELLEXECUTEINFOA plain;
  // A relative file is paired with lpDirectory, and work has no such file. The same code must come
  // back in both hInstApp and the last error.
  plain.lpFile = "missing.txt";
  plain.lpDirectory = work.c_str();
  EXPECT_FALSE(ShellExecuteExA(&plain));
  EXPECT_EQ(reinterpret_cast<intptr_t>(plain.hInstApp), SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), DWORD(SE_ERR_FNF));
  // A structure size that does not match is refused as a bad parameter.
  plain.cbSize = 12;
  EXPECT_FALSE(ShellExecuteExA(&plain));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The length is given because the bytes include NULs, at which a plain literal would be cut
  // short.
  const std::string foreign = std::string("\x05\0\x77\x01\x02\0\0", 7);
  info.lpIDList = const_cast<char*>(foreign.data());
  EXPECT_FALSE(ShellExecuteExW(&info));
  // Four calls were made in this test, and two of them are in the log.
  EXPECT_EQ(ShellExecuteLog().size(), 2u);
  SetShellLaunching(true);
}

}  // namespace
}  // namespace win
