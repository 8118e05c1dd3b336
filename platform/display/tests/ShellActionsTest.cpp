// Shell context menus and drops as a user meets them: menus tracked in a real window on the
// headless display and chosen with injected clicks, boxes answered through the dialog
// responder, files dragged onto a folder's drop target with injected input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/display/Headless.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/tests/DragDropTestSupport.h"
#include "platform/win/tests/ShellActionSupport.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"

namespace win {
namespace {

namespace fs = std::filesystem;
using testing::Pidl;

// Fixture for driving shell commands through the same windows and input a user would. Choose fills
// and tracks a menu; while the tracking call blocks, the dialog responder it installed clicks the
// item, and the chosen id is then invoked. Boxes the command opens go through that same responder
// to `answer`, which a test sets beforehand. The drag tests install their own responder and inject
// the whole drag from inside DoDragDrop. The tests check files on disk, what was asked, and the
// clipboard or the drop effect.
class ShellActionsTest : public testing::ActionTree {
protected:
  // OLE comes first because the clipboard calls need it. Emptying the clipboard keeps an earlier
  // test's data from enabling or feeding a paste here.
  ShellActionsTest() {
    OleInitialize(nullptr);
    other = tree.Folder("home/other");
    OleSetClipboard(nullptr);
    session.PumpUntilIdle();
  }
  // The responder goes first, since it may hold references into this fixture. The clipboard is
  // emptied while OLE is still up, and the owner window is destroyed while `session`, a member, is
  // still alive.
  ~ShellActionsTest() override {
    SetDialogResponder(nullptr);
    OleSetClipboard(nullptr);
    DestroyWindow(owner);
    OleUninitialize();
  }

  ComPtr<IContextMenu> MenuOf(const std::string& path, const std::vector<std::string>& names) {
    return testing::MenuOf(path, names, owner);
  }

  // Fills a pop-up menu, tracks it at (150, 150) and clicks the item of `verb` once it is up
  // (opening the "New" submenu first for a verb inside it); then
  // invokes the chosen command as a shell-menu user does. Answers InvokeCommand's result.
  HRESULT Choose(IContextMenu* menu, const std::string& verb, UINT flags = CMF_EXPLORE) {
    HMENU popup = CreatePopupMenu();
    EXPECT_TRUE(SUCCEEDED(menu->QueryContextMenu(popup, 0, testing::kFirstCommand, 0x7FFF, flags)));
    // Runs inside TrackPopupMenuEx below, once for each menu level that opens. It stays installed
    // for InvokeCommand at the end, so the command's own boxes reach `answer`.
    SetDialogResponder([&](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
      if (info.Kind == "Menu") {  // each level as it opens: the verb's item, else the submenu's
        const auto shown = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
        // The exchange clears the name as it is used, so only the first level is pictured, before
        // any click changes it.
        if (!menuShot.empty()) Shot(window, std::exchange(menuShot, ""));
        int position = testing::PositionOf(menu, shown, verb);
        // A negative position means the verb is not in this level. The loop ends at the first item
        // with a submenu, as `position` is then no longer negative; a verb inside a later submenu
        // would not be found.
        for (int i = 0; position < 0 && i < GetMenuItemCount(shown); ++i)
          if (GetSubMenu(shown, i)) position = i;
        RECT r{};
        // With nothing to click, the menu is answered with 0, which the check on `chosen` turns
        // into a test failure.
        if (position < 0 || !GetMenuItemRect(nullptr, shown, UINT(position), &r)) return 0;
        // The middle of the item: a rectangle of (150, 172)-(250, 194) is clicked at (200, 183).
        // No answer is returned, so the menu keeps running and handles the click itself.
        session.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return std::nullopt;
      }
      return answer ? answer(window, info) : std::nullopt;
    });
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND to the
    // owner; 0 means nothing was chosen.
    const UINT chosen = UINT(TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, 150, 150, owner, nullptr));
    DestroyMenu(popup);
    EXPECT_NE(chosen, 0u) << verb;
    if (!chosen) return E_FAIL;
    // Maps the id back to its verb, which catches a click that landed on a neighbouring item.
    EXPECT_EQ(testing::VerbOf(menu, chosen), verb);
    CMINVOKECOMMANDINFOEX info;
    info.fMask = CMIC_MASK_UNICODE;
    info.hwnd = owner;
    // Commands are invoked by their offset from the first id given to QueryContextMenu:
    // kFirstCommand + 3 becomes 3. MAKEINTRESOURCE marks it as a number rather than a verb string,
    // and the wide field gets the same value because the mask selects it.
    info.lpVerb = MAKEINTRESOURCEA(WORD(chosen - testing::kFirstCommand));
    info.lpVerbW = MAKEINTRESOURCEW(WORD(chosen - testing::kFirstCommand));
    info.nShow = 1;
    return menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info));
  }

  // The window as shown, saved as an opaque PNG in the working directory (the build folder).
  void Shot(HWND window, const std::string& name) {
    Surface shot = session.Capture(window, false);
    // Sets each pixel's top byte, the alpha: 0x00C80000 becomes 0xFFC80000. Otherwise pixels drawn
    // without alpha would come out transparent in the PNG.
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
    EXPECT_TRUE(display::SavePng(shot, name));
  }

  // A window over (500, 100)-(700, 300) with the drop target of the work folder's "sub".
  HWND SubFolderDropPlace() {
    ComPtr<IShellFolder> folder = testing::BindPath(work);
    Pidl sub;
    EXPECT_EQ(testing::Parse(folder.Get(), u"sub", sub), S_OK);
    ComPtr<IDropTarget> target;
    EXPECT_EQ(folder->GetUIObjectOf(owner, 1, &sub.p, IID_IDropTarget, nullptr, reinterpret_cast<void**>(target.GetAddressOf())),
              S_OK);
    // Lies clear of the owner window, which ends at x = 450, so a drag begun over the owner has to
    // cross into it.
    HWND place = test::MakeWindow(WS_POPUP | WS_VISIBLE, {500, 100, 700, 300});
    // The registration keeps its own reference, so the target outlives this function. The caller
    // revokes it and then destroys the window.
    EXPECT_EQ(RegisterDragDrop(place, target.Get()), S_OK);
    return place;
  }
  // A data object of the work folder's "a.txt" (null when it cannot be made).
  ComPtr<IDataObject> FileData() {
    ComPtr<IShellFolder> folder = testing::BindPath(work);
    Pidl file;
    ComPtr<IDataObject> data;
    if (testing::Parse(folder.Get(), u"a.txt", file) == S_OK)
      folder->GetUIObjectOf(owner, 1, &file.p, IID_IDataObject, nullptr, reinterpret_cast<void**>(data.GetAddressOf()));
    return data;
  }

  static bool ClipboardHoldsItems() {
    // Either form of file data counts, the shell's id list or a plain file drop; other clipboard
    // contents do not.
    return IsClipboardFormatAvailable(IdListArrayFormat()) || IsClipboardFormatAvailable(CF_HDROP);
  }

  // Declared before `owner` because members are initialised in this order and the window needs the
  // display.
  display::HeadlessSession session;
  test::Recording recording;
  HWND owner = test::MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 50, 450, 350});
  std::string other;
  // Answers the boxes that open once the command runs.
  DialogResponder answer;
  // Where the next menu's picture goes, when set.
  std::string menuShot;
};

TEST_F(ShellActionsTest, CopyThenPasteInAnotherFolderCopies) {
  ASSERT_EQ(Choose(MenuOf(work, {"a.txt"}).Get(), "copy"), S_OK);
  EXPECT_TRUE(ClipboardHoldsItems());
  ASSERT_EQ(Choose(MenuOf(other, {}).Get(), "paste"), S_OK);
  EXPECT_TRUE(fs::exists(other + "/a.txt"));
  EXPECT_TRUE(fs::exists(work + "/a.txt"));
  EXPECT_TRUE(ClipboardHoldsItems());  // a copy may be pasted again
  ASSERT_EQ(Choose(MenuOf(other, {}).Get(), "paste"), S_OK);
  // The first paste took "a.txt", so the second becomes "a (2).txt" and the link after it "a
  // (3).txt".
  EXPECT_TRUE(fs::exists(other + "/a (2).txt"));
  ASSERT_EQ(Choose(MenuOf(other, {}).Get(), "pastelink"), S_OK);
  EXPECT_EQ(fs::read_symlink(other + "/a (3).txt"), work + "/a.txt");
}

TEST_F(ShellActionsTest, CutThenPasteMovesAndEmptiesTheClipboard) {
  ASSERT_EQ(Choose(MenuOf(work, {"a.txt"}).Get(), "cut"), S_OK);
  // Uses the menu of the item "sub", not of a folder's background: the paste goes into the
  // selected folder.
  ASSERT_EQ(Choose(MenuOf(work, {"sub"}).Get(), "paste"), S_OK);
  EXPECT_TRUE(fs::exists(work + "/sub/a.txt"));
  EXPECT_FALSE(fs::exists(work + "/a.txt"));
  EXPECT_FALSE(ClipboardHoldsItems());
}

TEST_F(ShellActionsTest, DeleteAsksAndMovesToTheTrash) {
  std::vector<std::string> asked;
  answer = [&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
    asked.push_back(info.Kind + ": " + info.Text);
    return IDYES;
  };
  menuShot = "shell-item-menu.png";
  ASSERT_EQ(Choose(MenuOf(work, {"a.txt"}).Get(), "delete"), S_OK);
  // Comparing the whole list also proves that just one box was shown.
  EXPECT_EQ(asked, (std::vector<std::string>{"MessageBox: Move \"a.txt\" to the trash?"}));
  EXPECT_FALSE(fs::exists(work + "/a.txt"));
  std::ifstream record(tree / "data/Trash/info/a.txt.trashinfo");
  std::string line;
  std::getline(record, line);
  // The second read replaces the header line with the one holding the original path.
  std::getline(record, line);
  EXPECT_EQ(line, "Path=" + work + "/a.txt");
}

TEST_F(ShellActionsTest, RenameAsksForTheNameInABox) {
  std::vector<std::string> asked;
  answer = [&](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
    asked.push_back(info.Kind + " " + info.Caption + ": " + info.Text);
    // Typed while the prompt is still open; the picture then shows the new name, and IDOK accepts
    // it only after that.
    session.Type(u"b.txt");  // the current name is selected: typing replaces it
    Shot(window, "shell-rename-prompt.png");
    return IDOK;
  };
  ASSERT_EQ(Choose(MenuOf(work, {"a.txt"}).Get(), "rename", CMF_CANRENAME), S_OK);
  EXPECT_EQ(asked, (std::vector<std::string>{"Prompt Rename: a.txt"}));
  EXPECT_TRUE(fs::exists(work + "/b.txt"));
  EXPECT_FALSE(fs::exists(work + "/a.txt"));
  // Cancelled, nothing changes.
  answer = [](HWND, const DialogInfo&) -> std::optional<intptr_t> { return IDCANCEL; };
  // Cancelling comes back from InvokeCommand as a failure code, so callers can tell it from a
  // finished rename.
  EXPECT_EQ(Choose(MenuOf(work, {"b.txt"}).Get(), "rename", CMF_CANRENAME), HRESULT(0x800704C7u));
  EXPECT_TRUE(fs::exists(work + "/b.txt"));
}

TEST_F(ShellActionsTest, NewFolderTakesTheNextFreeName) {
  ASSERT_EQ(Choose(MenuOf(other, {}).Get(), "newfolder"), S_OK);
  ASSERT_EQ(Choose(MenuOf(other, {}).Get(), "newfolder"), S_OK);
  // A plain file blocks the name as a folder would, so the third folder skips (3) and becomes "New
  // Folder (4)".
  std::ofstream(other + "/New Folder (3)") << "a file takes the name too";
  ASSERT_EQ(Choose(MenuOf(other, {}).Get(), "newfolder"), S_OK);
  for (const char* name : {"New Folder", "New Folder (2)", "New Folder (4)"})
    EXPECT_TRUE(fs::is_directory(other + "/" + name)) << name;
}

// What the default folder menu's callback heard, and how it answers commands.
struct CallbackLog {
  std::vector<std::string> heard;
  // S_FALSE leaves the command to the menu's default handling; S_OK says the callback has dealt
  // with it.
  HRESULT commandAnswer = S_FALSE;
};
// The callback is a plain function with no context argument, so it finds its log here. This must
// point to a live log for as long as a menu using the callback exists.
CallbackLog* gCallback = nullptr;

HRESULT LoggingCallback(IShellFolder*, HWND, IDataObject* data, UINT message, WPARAM wParam, LPARAM lParam) {
  std::string entry = std::to_string(message);
  // Built-in commands arrive as negative numbers; the signed cast logs -7 rather than a huge
  // unsigned value.
  if (message == DFM_INVOKECOMMANDEX) entry += " " + std::to_string(int(intptr_t(wParam)));
  if (message == DFM_MERGECONTEXTMENU) {  // adds one item of its own
    auto* info = reinterpret_cast<QCMINFO*>(lParam);
    // Advancing idCmdFirst reports the id as taken, so the menu can count it and not hand it out
    // again.
    InsertMenuW(info->hmenu, info->indexMenu, MF_BYPOSITION | MF_STRING, info->idCmdFirst++, u"Custom");
  }
  // The expected lists lack this suffix, so a command sent without its data object fails the
  // comparison.
  if (message == DFM_INVOKECOMMANDEX && !data) entry += " without data";
  gCallback->heard.push_back(entry);
  return message == DFM_INVOKECOMMANDEX ? gCallback->commandAnswer : E_NOTIMPL;
}

TEST_F(ShellActionsTest, TheDefaultFolderMenuTalksToItsCallback) {
  // Puts a file on the clipboard for the paste commands below.
  ASSERT_EQ(Choose(MenuOf(work, {"a.txt"}).Get(), "copy"), S_OK);
  ComPtr<IShellFolder> folder = testing::BindPath(work);
  Pidl sub;
  ASSERT_EQ(testing::Parse(folder.Get(), u"sub", sub), S_OK);
  Pidl folderList = testing::ParsePath(work);
  struct Case {
    HRESULT answer;
    bool pasted;
  };
  // The S_OK case must run first: it expects no "sub/a.txt", which the S_FALSE case then creates.
  for (const Case& c : {Case{S_OK, false}, Case{S_FALSE, true}}) {
    CallbackLog log;
    log.commandAnswer = c.answer;
    gCallback = &log;
    {
      // The inner block releases the menu before the log is compared, so messages sent up to its
      // end are included.
      ComPtr<IContextMenu> menu;
      ASSERT_EQ(CDefFolderMenu_Create2(folderList.get(), owner, 1, &sub.p, folder.Get(), LoggingCallback, 0, nullptr,
                                       menu.GetAddressOf()),
                S_OK);
      ASSERT_EQ(Choose(menu.Get(), "paste", CMF_NORMAL), S_OK);
    }
    EXPECT_EQ(log.heard, (std::vector<std::string>{"1", "10", "17", "3", "12 -7", "4"}));
    EXPECT_EQ(fs::exists(work + "/sub/a.txt"), c.pasted);
  }
  // A merged item's choice reaches the callback with its offset.
  CallbackLog log;
  gCallback = &log;
  ComPtr<IContextMenu> menu;
  ASSERT_EQ(CDefFolderMenu_Create2(folderList.get(), owner, 1, &sub.p, folder.Get(), LoggingCallback, 0, nullptr,
                                   menu.GetAddressOf()),
            S_OK);
  HMENU popup = CreatePopupMenu();
  const HRESULT count = menu->QueryContextMenu(popup, 0, testing::kFirstCommand, 0x7FFF, CMF_NORMAL);
  // The callback's item is expected last in the menu.
  const UINT custom = GetMenuItemID(popup, GetMenuItemCount(popup) - 1);
  EXPECT_EQ(UINT(HRESULT_CODE(count)), custom);  // the ids taken end with the callback's
  DestroyMenu(popup);
  CMINVOKECOMMANDINFO info;
  info.lpVerb = MAKEINTRESOURCEA(WORD(custom - testing::kFirstCommand));
  EXPECT_EQ(menu->InvokeCommand(&info), S_OK);
  // The callback hears the offset within its own ids, 0 for its first item, although InvokeCommand
  // was given one counted from kFirstCommand.
  EXPECT_EQ(log.heard.back(), "12 0");
  // Released while gCallback is still set, because a message sent during release would go through
  // that pointer.
  menu = nullptr;
  gCallback = nullptr;
}

TEST_F(ShellActionsTest, AFileDraggedOntoAFolderMovesOrWithCtrlCopies) {
  HWND place = SubFolderDropPlace();
  struct Case {
    bool ctrl;
    DWORD effect;
    bool sourceStays;
  };
  // The copy runs first since it leaves the source in place for the move, which uses it up.
  for (const Case& c : {Case{true, DROPEFFECT_COPY, true}, Case{false, DROPEFFECT_MOVE, false}}) {
    ComPtr<IDataObject> data = FileData();
    ASSERT_TRUE(data);
    session.MoveMouse({150, 150});
    session.Press(0);
    // Called once DoDragDrop is running, so the injected input feeds its loop. Ctrl goes down over
    // the target before the last move and comes up only after the button's release, so the drop
    // still sees it held.
    SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      if (info.Kind != "DragDrop") return std::nullopt;
      session.MoveMouse({560, 160});
      if (c.ctrl) session.KeyDown(VK_CONTROL);
      session.MoveMouse({580, 180});
      session.Release(0);
      if (c.ctrl) session.KeyUp(VK_CONTROL);
      return std::nullopt;
    });
    test::DragLog log;
    DWORD effect = DROPEFFECT_NONE;
    EXPECT_EQ(DoDragDrop(data.Get(), Make<test::TreeLikeSource>(&log).Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect),
              DRAGDROP_S_DROP);
    EXPECT_EQ(effect, c.effect);
    EXPECT_TRUE(fs::exists(work + "/sub/a.txt"));
    EXPECT_EQ(fs::exists(work + "/a.txt"), c.sourceStays);
    // Clears the target so the next round's check cannot pass on an old file.
    fs::remove(work + "/sub/a.txt");
  }
  RevokeDragDrop(place);
  DestroyWindow(place);
}

// With the right button the drop ends in the shell's drop menu of what the source allows;
// the choice is carried out, Cancel does nothing.
TEST_F(ShellActionsTest, ARightButtonDropAsksWithTheDropMenu) {
  HWND place = SubFolderDropPlace();
  struct Case {
    const char* choice;
    DWORD effect;
    bool copied, sourceStays;
  };
  const Case cases[] = {{"Cancel", DROPEFFECT_NONE, false, true},
                        {"&Copy Here", DROPEFFECT_COPY, true, true},
                        {"&Move Here", DROPEFFECT_MOVE, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    ComPtr<IDataObject> data = FileData();
    ASSERT_TRUE(data);
    session.MoveMouse({150, 150});
    session.Press(1);
    std::vector<std::string> menu;
    // Hears two kinds in turn: "DragDrop", where it moves and releases the button, then "Menu",
    // opened by that drop. Here the menu is answered directly with the result of the matching
    // caption, without a click.
    SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      if (info.Kind == "Menu") {
        std::optional<intptr_t> chosen = -1;
        for (const DialogChoice& choice : info.Choices) {
          menu.push_back(choice.Caption);
          if (choice.Caption == c.choice) chosen = choice.Result;
        }
        return chosen;
      }
      if (info.Kind != "DragDrop") return std::nullopt;
      session.MoveMouse({560, 160});
      session.MoveMouse({580, 180});
      session.Release(1);
      return std::nullopt;
    });
    test::DragLog log;
    DWORD effect = DROPEFFECT_NONE;
    // Even with Cancel the drag itself ends as a drop; only the effect, DROPEFFECT_NONE, shows
    // that nothing was done.
    EXPECT_EQ(DoDragDrop(data.Get(), Make<test::TreeLikeSource>(&log).Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect),
              DRAGDROP_S_DROP);
    // The responder refers to this round's locals, so it is removed before they go out of scope.
    SetDialogResponder(nullptr);
    // Only what the source allows is offered: no shortcuts here.
    EXPECT_EQ(menu, (std::vector<std::string>{"&Copy Here", "&Move Here", "Cancel"}));
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(fs::exists(work + "/sub/a.txt"), c.copied);
    EXPECT_EQ(fs::exists(work + "/a.txt"), c.sourceStays);
    fs::remove(work + "/sub/a.txt");
    // Restores the source after a move, so each case starts with the same files whatever the
    // order.
    if (!fs::exists(work + "/a.txt")) std::ofstream(work + "/a.txt") << "a";
  }
  RevokeDragDrop(place);
  DestroyWindow(place);
}

}  // namespace
}  // namespace win
