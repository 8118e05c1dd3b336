// Context menus of folders and items without a screen: what each set of flags offers, the
// command strings, and invoking by offset or by verb text (bad ones included).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/tests/ShellActionSupport.h"
#include "platform/win/tests/ShellChangeRecorder.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"

namespace win {
namespace {

namespace fs = std::filesystem;
using testing::MenuLines;
using testing::Pidl;

// Builds context menus for entries of a temporary tree and checks them as text, with no window
// shown. MenuOf makes a menu for names under the work folder, or for the folder's background when
// there are none. Lines fills a popup from it and renders the verbs, while Invoke runs one command
// by verb text or offset. The clipboard, the launching switch and the execute log outlive a single
// test, so the constructor resets all three. With launching off, the tests read what "open" did
// from the log. The destructor clears the clipboard and turns launching back on for later tests.
class ShellMenuVerbsTest : public testing::ActionTree {
protected:
  ShellMenuVerbsTest() {
    OleSetClipboard(nullptr);
    SetShellLaunching(false);
    ClearShellExecuteLog();
  }
  ~ShellMenuVerbsTest() override {
    OleSetClipboard(nullptr);
    SetShellLaunching(true);
  }

  ComPtr<IContextMenu> MenuOf(const std::vector<std::string>& names) { return testing::MenuOf(work, names); }
  // Renders one query as text: "*" follows the default verb, "~" a grayed one, "-" stands for a
  // separator and ">[...]" holds a submenu. `last` is the highest id the menu may use.
  std::string Lines(IContextMenu* menu, UINT flags, UINT last = 0x7FFF) {
    HMENU popup = CreatePopupMenu();
    // A successful query carries a count in the code part of its HRESULT, so the result need not
    // equal S_OK.
    EXPECT_TRUE(SUCCEEDED(menu->QueryContextMenu(popup, 0, testing::kFirstCommand, last, flags)));
    std::string lines = MenuLines(menu, popup);
    DestroyMenu(popup);
    return lines;
  }
  // `verb` is either text or an offset packed by MAKEINTRESOURCEA. The remaining members, the size
  // among them, keep what the struct's own defaults give them.
  HRESULT Invoke(IContextMenu* menu, const char* verb, DWORD mask = CMIC_MASK_FLAG_NO_UI) {
    CMINVOKECOMMANDINFO info;
    info.lpVerb = verb;
    info.fMask = mask;
    return menu->InvokeCommand(&info);
  }

};

TEST_F(ShellMenuVerbsTest, TheFlagsChooseTheVerbs) {
  struct Case {
    std::vector<std::string> items;
    UINT flags;
    const char* lines;
  };
  // No items means the background menu. CMF_DEFAULTONLY reduces the menu to the starred verb, so a
  // background, which has no default, gives an empty string. Rename is listed but grayed for two
  // items, since it works on one.
  const Case cases[] = {
      {{"a.txt"}, CMF_NORMAL, "open* - cut copy - link delete - properties"},
      {{"a.txt"}, CMF_DEFAULTONLY, "open*"},
      {{"a.txt"}, CMF_CANRENAME | CMF_EXTENDEDVERBS, "open* - cut copy - link delete rename copyaspath - properties"},
      {{"a.txt"}, CMF_EXPLORE | CMF_NODEFAULT, "open - cut copy - link delete - properties"},
      {{"sub"}, CMF_EXPLORE, "explore* open - cut copy - link delete - properties"},
      {{"sub"}, CMF_DEFAULTONLY | CMF_EXPLORE, "explore*"},
      {{"a.txt", "sub"}, CMF_CANRENAME, "open* - cut copy - link delete rename~ - properties"},
      {{}, CMF_NORMAL, "New>[newfolder] - paste~ pastelink~ - properties"},
      {{}, CMF_DEFAULTONLY, ""},
  };
  for (const Case& c : cases) {
    ComPtr<IContextMenu> menu = MenuOf(c.items);
    // The flags are printed on failure because several rows share the same items.
    EXPECT_EQ(Lines(menu.Get(), c.flags), c.lines) << c.flags;
  }
  // Commands past the id range are left out.
  EXPECT_EQ(Lines(MenuOf({"a.txt"}).Get(), 0, testing::kFirstCommand + 3), "open* - cut copy");
  // With items on the clipboard a folder item offers paste, and a background enables it.
  Invoke(MenuOf({"a.txt"}).Get(), "copy");
  // This depends on the "copy" just invoked: the clipboard keeps those items until the fixture
  // clears it.
  EXPECT_EQ(Lines(MenuOf({"sub"}).Get(), 0), "open* - cut copy paste pastelink - link delete - properties");
  EXPECT_EQ(Lines(MenuOf({}).Get(), 0), "New>[newfolder] - paste pastelink - properties");
  // The default folder menu of a background leaves paste and properties to the caller's own items.
  ComPtr<IContextMenu> plain;
  // No items and no callback are passed, so the listed line is what the default menu gives by
  // itself.
  ASSERT_EQ(CDefFolderMenu_Create2(testing::ParsePath(work).get(), nullptr, 0, nullptr, testing::BindPath(work).Get(),
                                   nullptr, 0, nullptr, plain.GetAddressOf()),
            S_OK);
  EXPECT_EQ(Lines(plain.Get(), 0), "New>[newfolder]");
  // Grayed where the folder may not be written.
  for (const std::string& open : {tree.Path(), tree / "home"}) fs::permissions(open, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  // The work folder can now be read and searched but not written. Cut, link and delete would
  // change it and are grayed, while copy only reads. The folders above stay open to read and
  // search, so that another user can reach it.
  fs::permissions(work, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // A privileged user passes permission checks whatever the mode says, so the menu has to be built
  // and queried as an ordinary one.
  EXPECT_TRUE(testing::AsUnprivileged([&] {
    return Lines(MenuOf({"a.txt"}).Get(), 0) == "open* - cut~ copy - link~ delete~ - properties";
  }));
  // Removing entries needs write permission on their folder, so without this an ordinary owner
  // could not clear the tree away.
  fs::permissions(work, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ShellMenuVerbsTest, CommandStringsRespectTheBuffer) {
  ComPtr<IContextMenu> menu = MenuOf({"a.txt"});
  HMENU popup = CreatePopupMenu();
  // The code part is the highest offset used plus one, so 11 means offsets 0 to 10. The first id
  // is 1 here, yet later calls count offsets from 0.
  ASSERT_EQ(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL), MAKE_HRESULT(0, 0, 11));
  DestroyMenu(popup);
  char narrow[8];
  WCHAR wide[8];
  // "delete" needs six characters and a NUL, so a size of 7 just fits. With 6 the call fails and
  // leaves an empty string, not a cut-off verb.
  EXPECT_EQ(menu->GetCommandString(7, GCS_VERBA, nullptr, narrow, 7), S_OK);
  EXPECT_STREQ(narrow, "delete");
  EXPECT_EQ(menu->GetCommandString(7, GCS_VERBA, nullptr, narrow, 6), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_STREQ(narrow, "");
  // The size counts characters, not bytes: 7 wide characters take 14 of the 16 bytes in `wide`.
  EXPECT_EQ(menu->GetCommandString(7, GCS_VERBW, nullptr, reinterpret_cast<char*>(wide), 7), S_OK);
  EXPECT_EQ(std::u16string(wide), u"delete");
  char help[128];
  EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, help, sizeof help), S_OK);
  EXPECT_STREQ(help, "Opens the selected items.");
  // Validation only asks whether the offset exists, so it takes no buffer.
  EXPECT_EQ(menu->GetCommandString(0, GCS_VALIDATEA, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(menu->GetCommandString(500, GCS_VERBA, nullptr, narrow, sizeof narrow), E_INVALIDARG);
  EXPECT_EQ(menu->GetCommandString(0, 99, nullptr, narrow, sizeof narrow), E_INVALIDARG);
  ComPtr<IContextMenu3> third;
  ASSERT_EQ(menu.As(&third), S_OK);
  // Starts at a nonzero value so that the 0 checked below must have been written by the call.
  LRESULT result = 5;
  EXPECT_EQ(third->HandleMenuMsg2(WM_INITMENUPOPUP, 0, 0, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(third->HandleMenuMsg(WM_INITMENUPOPUP, 0, 0), S_OK);
}

TEST_F(ShellMenuVerbsTest, InvokingTakesOffsetsAndVerbsAndRefusesTheRest) {
  ComPtr<IContextMenu> menu = MenuOf({"a.txt"});
  // Far longer than the real verbs, in both widths, to show that overlong text is refused like an
  // unknown verb.
  const std::string longVerb(200, 'v');
  const std::u16string longWide(200, u'w');
  EXPECT_EQ(Invoke(menu.Get(), longVerb.c_str()), E_INVALIDARG);
  EXPECT_EQ(Invoke(menu.Get(), "explore"), E_INVALIDARG);  // a file has none
  EXPECT_EQ(Invoke(menu.Get(), "newfolder"), E_INVALIDARG);  // a background's
  EXPECT_EQ(Invoke(menu.Get(), MAKEINTRESOURCEA(300)), E_INVALIDARG);
  // With CMIC_MASK_UNICODE the wide verb decides: the narrow "open" is valid, yet the call fails
  // on the 200 wide characters.
  CMINVOKECOMMANDINFOEX wide;
  wide.fMask = CMIC_MASK_UNICODE;
  wide.lpVerb = "open";
  wide.lpVerbW = longWide.c_str();
  EXPECT_EQ(menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&wide)), E_INVALIDARG);
  CMINVOKECOMMANDINFO tiny;
  tiny.cbSize = 8;
  EXPECT_EQ(menu->InvokeCommand(&tiny), E_INVALIDARG);
  EXPECT_EQ(menu->InvokeCommand(nullptr), E_INVALIDARG);
  // Checked before the first valid call, so that a refused verb which still reached the opener
  // would show.
  EXPECT_TRUE(ShellExecuteLog().empty());

  // By text in either width, any case, and by offset: "open" hands the file to the opener.
  wide.lpVerbW = u"OPEN";
  wide.lpParametersW = u"-x";
  EXPECT_EQ(menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&wide)), S_OK);
  EXPECT_EQ(Invoke(menu.Get(), "Open"), S_OK);
  // Offset 0 is a null lpVerb, which must mean the first command and not a missing verb.
  EXPECT_EQ(Invoke(menu.Get(), MAKEINTRESOURCEA(0)), S_OK);
  const auto log = ShellExecuteLog();
  // Stops the test here if an entry is missing, since log[0] is read next.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].File, work + "/a.txt");
  EXPECT_EQ(log[0].Parameters, "-x");

  // "link" makes a link beside the item; "copyaspath" puts the path on the clipboard.
  testing::ShellChangeRecorder recorder;
  EXPECT_EQ(Invoke(menu.Get(), "link"), S_OK);
  EXPECT_EQ(fs::read_symlink(work + "/Link to a.txt"), work + "/a.txt");
  // "newfolder" belongs to the background, so it needs a menu made without items; the same verb
  // was refused for the file above.
  EXPECT_EQ(Invoke(MenuOf({}).Get(), "newfolder"), S_OK);
  EXPECT_EQ(recorder.Changes(), (std::vector<testing::ShellChange>{{SHCNE_CREATE, work + "/Link to a.txt", ""},
                                                                   {SHCNE_MKDIR, work + "/New Folder", ""}}));
  EXPECT_EQ(Invoke(menu.Get(), "copyaspath"), S_OK);
  // The clipboard must be open before its data can be fetched, hence the assertion.
  ASSERT_TRUE(OpenClipboard(nullptr));
  const auto* text = static_cast<const WCHAR*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_EQ(std::u16string(text ? text : u""), PosixPathToWide(work + "/a.txt"));
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
  // "properties" shows what the item is.
  std::string shown;
  // The responder answers the dialog in place of a user and writes to `shown` by reference, so it
  // is removed again before `shown` goes out of scope.
  SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
    shown = info.Caption + "|" + info.Text;
    return IDOK;
  });
  EXPECT_EQ(Invoke(menu.Get(), "properties"), S_OK);
  SetDialogResponder(nullptr);
  // The comparison stops after "20" because the rest of the modification time differs from run to
  // run.
  EXPECT_TRUE(shown.starts_with("Properties|Name: a.txt\nPath: " + work + "/a.txt\nType: File\nSize: 1 bytes\nModified: 20"))
      << shown;
  // "delete" with Shift held deletes for good; without the trash it never falls back.
  EXPECT_EQ(Invoke(menu.Get(), "delete", CMIC_MASK_FLAG_NO_UI | CMIC_MASK_SHIFT_DOWN), S_OK);
  EXPECT_FALSE(fs::exists(work + "/a.txt"));
  EXPECT_FALSE(fs::exists(tree / "data/Trash"));
}

// A callback that claims more ids than the menu offered.
HRESULT GreedyCallback(IShellFolder*, HWND, IDataObject*, UINT message, WPARAM, LPARAM lParam) {
  // On return idCmdFirst tells the menu where the free ids begin, so adding 5000 claims that many.
  if (message == DFM_MERGECONTEXTMENU) reinterpret_cast<QCMINFO*>(lParam)->idCmdFirst += 5000;
  return message == DFM_INVOKECOMMANDEX ? S_OK : E_NOTIMPL;
}

TEST_F(ShellMenuVerbsTest, TheDefaultFolderMenuKeepsMergedIdsInsideItsRange) {
  ComPtr<IShellFolder> folder = testing::BindPath(work);
  testing::Pidl item, list = testing::ParsePath(work);
  ASSERT_EQ(testing::Parse(folder.Get(), u"a.txt", item), S_OK);
  const uint32_t keys[] = {1, 2};
  ComPtr<IContextMenu> menu;
  // Items without their folder are refused, and so is a folder without its own list in the next
  // call.
  EXPECT_EQ(CDefFolderMenu_Create2(list.get(), nullptr, 1, &item.p, nullptr, GreedyCallback, 2, keys, menu.GetAddressOf()),
            E_INVALIDARG);
  EXPECT_EQ(CDefFolderMenu_Create2(nullptr, nullptr, 0, nullptr, folder.Get(), GreedyCallback, 0, nullptr,
                                   menu.GetAddressOf()),
            E_INVALIDARG);
  ASSERT_EQ(CDefFolderMenu_Create2(list.get(), nullptr, 1, &item.p, folder.Get(), GreedyCallback, 2, keys,
                                   menu.GetAddressOf()),
            S_OK);
  HMENU popup = CreatePopupMenu();
  // Ids 100 to 130 are 31 ids. The callback's claim of 5000 is cut to that range, so the code part
  // is 31 and the valid offsets are 0 to 30.
  EXPECT_EQ(menu->QueryContextMenu(popup, 0, 100, 130, CMF_NORMAL), MAKE_HRESULT(0, 0, 31));
  DestroyMenu(popup);
  CMINVOKECOMMANDINFO info;
  // Offset 40 lies inside the callback's claim but past the 31 ids offered, so it must not reach
  // the callback.
  info.lpVerb = MAKEINTRESOURCEA(40);
  EXPECT_EQ(menu->InvokeCommand(&info), E_INVALIDARG);
  info.lpVerb = MAKEINTRESOURCEA(20);  // inside what the callback took
  EXPECT_EQ(menu->InvokeCommand(&info), S_OK);
}

TEST(ShellActionExports, ProgramsFindTheDefaultFolderMenuByOrdinal) {
  HMODULE shell = GetModuleHandleA("shell32.dll");
  ASSERT_TRUE(shell);
  // Comparing addresses proves that the ordinal leads to this very function, not merely to some
  // export.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(701))),
            reinterpret_cast<void*>(&CDefFolderMenu_Create2));
  EXPECT_TRUE(GetProcAddress(shell, MAKEINTRESOURCEA(700)));
  for (const char* name : {"SHFileOperationW", "SHFileOperationA", "ShellExecuteExW", "ShellExecuteExA"})
    EXPECT_TRUE(GetProcAddress(shell, name)) << name;
}

}  // namespace
}  // namespace win
