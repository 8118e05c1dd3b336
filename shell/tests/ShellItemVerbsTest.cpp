// What shell items do through their folders' menus and drop targets: verbs as menu commands
// or as texts, copying and pasting, deleting to the trash, opening, renaming, and drops.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/display/Headless.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
namespace fs = std::filesystem;

// Passes a folder's menu through, keeping what each InvokeCommand was asked.
class RecordingMenu : public ComObject<IContextMenu> {
public:
  explicit RecordingMenu(ComPtr<IContextMenu> inner) : FInner(std::move(inner)) {}
  std::vector<std::string> Verbs;  // a text, or "#<offset>"
  HRESULT QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) override {
    return FInner->QueryContextMenu(menu, index, first, last, flags);
  }
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) override {
    Verbs.push_back(IS_INTRESOURCE(info->lpVerb) ? "#" + std::to_string(uintptr_t(info->lpVerb))
                                                 : std::string(info->lpVerb));
    return FInner->InvokeCommand(info);
  }
  HRESULT GetCommandString(UINT_PTR command, UINT type, UINT* reserved, char* name, UINT size) override {
    return FInner->GetCommandString(command, type, reserved, name, size);
  }

private:
  ComPtr<IContextMenu> FInner;
};

// A folder whose item menus are recorded and whose items' attributes can be narrowed.
class MenuFolder : public testing::ForwardingFolder<IShellFolder> {
public:
  using ForwardingFolder::ForwardingFolder;
  ComPtr<RecordingMenu> Menu;
  SFGAOF Allowed = ~SFGAOF(0);
  HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid, UINT* reserved,
                        void** object) override {
    const HRESULT hr = ForwardingFolder::GetUIObjectOf(owner, count, items, riid, reserved, object);
    if (FAILED(hr) || riid != IContextMenu::iid) return hr;
    ComPtr<IContextMenu> inner;
    inner.Attach(static_cast<IContextMenu*>(*object));
    Menu = new RecordingMenu(inner);
    *object = Menu.Get();
    Menu->AddRef();
    return hr;
  }
  HRESULT GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) override {
    const HRESULT hr = ForwardingFolder::GetAttributesOf(count, items, attributes);
    *attributes &= Allowed;
    return hr;
  }
};

class ShellItemVerbsTest : public testing::ShellUserTest {
protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    env.Set("XDG_DATA_HOME", Tree / "data");  // the trash lies in the tree
    OleInitialize(nullptr);
    fs::create_directories(Tree / "d/sub");
    fs::create_directories(Tree / "dest");
    Tree.Write("d/f.txt", "text");
    Tree.Write("d/g.txt", "more");
    fs::create_symlink("sub", Tree / "d/folderlink");
    SetShellLaunching(false);
    ClearShellExecuteLog();
  }
  void TearDown() override {
    OleSetClipboard(nullptr);
    OleUninitialize();
    SetShellLaunching(true);
    ClearShellExecuteLog();
    ShellUserTest::TearDown();
  }
  std::string Read(const std::string& name) {
    std::ifstream in(Tree / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::unique_ptr<TNamespace> At(const std::string& name) { return std::unique_ptr<TNamespace>(Item(Tree / name)); }
  ComPtr<MenuFolder> MenusOf(TNamespace* ns) {
    ComPtr<MenuFolder> folder(new MenuFolder(ns->ParentShellFolderIntf()));
    TNamespaceAccess::SetShellFolder(ns->ParentNamespace(), folder.Get());
    return folder;
  }
};

TEST_F(ShellItemVerbsTest, VerbsAreCommandsOrTextsCutToTheMenusLength) {
  auto f = At("d/f.txt");
  ComPtr<MenuFolder> folder = MenusOf(f.get());
  // "open" is the default item: it goes as its command number.
  EXPECT_TRUE(f->InvokeVerb(nullptr, u"VIRTUAL_DEFAULT", 1, {}));
  ASSERT_EQ(folder->Menu->Verbs.size(), 1u);
  EXPECT_EQ(folder->Menu->Verbs[0].substr(0, 1), "#");
  EXPECT_EQ(ShellExecuteLog().size(), 1u);
  // A verb no item carries reaches the menu as its text, and the menu refuses it.
  EXPECT_FALSE(f->InvokeVerb(nullptr, u"explore", 1, {}));
  EXPECT_EQ(folder->Menu->Verbs.back(), "explore");
  const std::u16string longVerb(200, u'v');
  EXPECT_FALSE(f->InvokeVerb(nullptr, longVerb, 1, {}));
  EXPECT_EQ(folder->Menu->Verbs.back(), std::string(127, 'v'));
  // The cut text never reaches past its buffer; an empty verb sends none.
  const char* ansi = nullptr;
  const char16_t* wide = nullptr;
  char ansiBuffer[128];
  char16_t wideBuffer[128];
  VerbToMenuCommand(nullptr, nullptr, longVerb, ansi, wide, ansiBuffer, wideBuffer);
  EXPECT_EQ(std::u16string(wide), std::u16string(127, u'v'));
  ansi = nullptr;
  VerbToMenuCommand(nullptr, nullptr, u"", ansi, wide, ansiBuffer, wideBuffer);
  EXPECT_EQ(ansi, nullptr);
}

TEST_F(ShellItemVerbsTest, CopyPutsDataOnTheClipboardAndPasteCopiesIt) {
  auto f = At("d/f.txt"), g = At("d/g.txt"), dest = At("dest"), other = At("dest");
  EXPECT_FALSE(f->CopyItems(nullptr, {}));  // nothing to copy
  ASSERT_TRUE(f->CopyItems(nullptr, {f.get(), g.get()}));
  EXPECT_TRUE(ClipboardHasPasteableData());
  EXPECT_FALSE(dest->PasteItems(nullptr, {}, false));
  ASSERT_TRUE(dest->PasteItems(nullptr, {dest.get()}, false));
  EXPECT_EQ(Read("dest/f.txt"), "text");
  EXPECT_EQ(Read("dest/g.txt"), "more");
  EXPECT_TRUE(fs::exists(Tree / "d/f.txt"));  // copied, not moved
  // Items of two folders go to the menu of several parents, which needs an owner window.
  auto copied = At("dest/f.txt");
  EXPECT_FALSE(f->CopyItems(nullptr, {f.get(), copied.get()}));
  EXPECT_FALSE(f->AllSiblingsOf({f.get(), copied.get()}));
  EXPECT_TRUE(f->AllSiblingsOf({}));
  EXPECT_TRUE(f->DataObjectForItems({f.get(), g.get()}));
  EXPECT_TRUE(f->DataObjectForItems({f.get(), copied.get()}));  // the library's own, from the desktop
  EXPECT_TRUE(f->DataObjectForPIDLs({}));
}

TEST_F(ShellItemVerbsTest, DeleteTrashesTheItems) {
  display::HeadlessSession session;
  SetDialogResponder([](HWND, const DialogInfo&) -> std::optional<intptr_t> { return IDYES; });
  auto f = At("d/f.txt"), g = At("d/g.txt");
  ASSERT_TRUE(f->DeleteItems(nullptr, {f.get(), g.get()}, 1));
  SetDialogResponder(nullptr);
  EXPECT_FALSE(fs::exists(Tree / "d/f.txt"));
  EXPECT_FALSE(fs::exists(Tree / "d/g.txt"));
  EXPECT_TRUE(fs::exists(Tree / "data/Trash/files/f.txt"));
  EXPECT_TRUE(fs::exists(Tree / "data/Trash/files/g.txt"));
}

// The trash cannot take a folder of a 255-byte name: the user sees why, and the caller gets
// false with the error.
TEST_F(ShellItemVerbsTest, ADeleteThatFailsIsShownAndAnsweredFalse) {
  display::HeadlessSession session;
  const std::string name(255, 'n');
  fs::create_directory(Tree / ("d/" + name));
  std::vector<std::string> texts;
  SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
    texts.push_back(info.Text);
    return info.Choices.front().Result;  // Yes to the question, OK to the failure
  });
  auto item = At("d/" + name);
  SetLastError(0);
  EXPECT_FALSE(item->DeleteItems(nullptr, {item.get()}, 1));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  SetDialogResponder(nullptr);
  ASSERT_EQ(texts.size(), 2u);  // the question, then the failure
  EXPECT_EQ(texts[1], "Cannot delete " + name + ": The filename or extension is too long.");
  EXPECT_TRUE(fs::is_directory(Tree / ("d/" + name)));
}

// Deleting a folder for good whose listing fails (a failing disk, a lost mount, a folder that
// may not be read): the caller and the user get the failure's own reason, not "not empty",
// and every entry of the folder stays.
TEST_F(ShellItemVerbsTest, ADeleteWhoseListingFailsSaysWhyAndKeepsTheFolder) {
  display::HeadlessSession session;
  const struct {
    int Errno;
    DWORD Code;
    const char* Said;
  } cases[] = {
      {EIO, ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error."},
      {EACCES, ERROR_ACCESS_DENIED, "Access is denied."},
      {ESTALE, ERROR_DEV_NOT_EXIST, "The specified network resource or device is no longer available."},
  };
  fs::create_directories(Tree / "d/full/inner");
  std::ofstream(Tree / "d/full/a.txt") << "a";
  std::ofstream(Tree / "d/full/inner/b.txt") << "b";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Errno);
    detail::SetListingFault(Tree / "d/full", detail::ListingStep::Read, c.Errno);
    std::vector<std::string> texts;
    SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      texts.push_back(info.Text);
      return info.Choices.front().Result;
    });
    auto item = At("d/full");
    SetLastError(0);
    EXPECT_FALSE(item->DeleteItems(nullptr, {item.get()}, 2));
    EXPECT_EQ(GetLastError(), c.Code);
    SetDialogResponder(nullptr);
    detail::ClearListingFaults();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], std::string("Cannot delete full: ") + c.Said);
    EXPECT_TRUE(fs::exists(Tree / "d/full/a.txt"));
    EXPECT_TRUE(fs::exists(Tree / "d/full/inner/b.txt"));
  }
}

// A copied file that went before the paste: the user sees why, and the caller gets false
// with the error.
TEST_F(ShellItemVerbsTest, APasteThatFailsIsShownAndAnsweredFalse) {
  display::HeadlessSession session;
  Tree.Write("d/gone.txt", "g");
  auto gone = At("d/gone.txt"), dest = At("dest");
  ASSERT_TRUE(gone->CopyItems(nullptr, {gone.get()}));
  fs::remove(Tree / "d/gone.txt");
  std::vector<std::string> texts;
  SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
    texts.push_back(info.Text);
    return info.Choices.front().Result;
  });
  SetLastError(0);
  EXPECT_FALSE(dest->PasteItems(nullptr, {dest.get()}, false));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  SetDialogResponder(nullptr);
  EXPECT_EQ(texts, std::vector<std::string>{"Cannot copy gone.txt: The system cannot find the file specified."});
  EXPECT_FALSE(fs::exists(Tree / "dest/gone.txt"));
}

TEST_F(ShellItemVerbsTest, ExecutingGoesToTheLauncher) {
  auto f = At("d/f.txt");
  ASSERT_TRUE(f->ExecuteItem(Wide(Tree / "dest"), u"--arg", false, false, false));
  auto log = ShellExecuteLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].File, Tree / "d/f.txt");
  EXPECT_EQ(log[0].Directory, Tree / "dest");
  EXPECT_EQ(log[0].Parameters, "--arg");
  // A working folder that does not exist: the item's own folder.
  ASSERT_TRUE(f->ExecuteItem(Wide(Tree / "nowhere"), u"", false, false, false));
  EXPECT_EQ(ShellExecuteLog().back().Directory, Tree / "d");
  // Folders only when asked; a link to a folder not even then, unless links are allowed.
  auto sub = At("d/sub"), link = At("d/folderlink");
  EXPECT_FALSE(sub->ExecuteItem(u"", u"", false, false, false));
  EXPECT_TRUE(sub->ExecuteItem(u"", u"", false, false, true));
  EXPECT_FALSE(link->ExecuteItem(u"", u"", false, false, true));
  EXPECT_EQ(ShellExecuteLog().size(), 3u);
  EXPECT_TRUE(link->ExecuteItem(u"", u"", false, true, true));
  EXPECT_EQ(ShellExecuteLog().size(), 4u);

  // In a thread, on copies: the item may go at once.
  ClearShellExecuteLog();
  ASSERT_TRUE(f->ExecuteItem(Wide(Tree / "dest"), u"x", true, false, false));
  f.reset();
  while (ShellExecuteLog().empty()) std::this_thread::yield();
  log = ShellExecuteLog();
  EXPECT_EQ(log[0].File, Tree / "d/f.txt");
  EXPECT_EQ(log[0].Directory, Tree / "dest");
  EXPECT_EQ(log[0].Parameters, "x");

  // No thread to run it (threads ran out): nothing started, and the answer says so.
  ClearShellExecuteLog();
  {
    const win::testing::ThreadsRunOut noThreads;
    SetLastError(0);
    EXPECT_FALSE(At("d/f.txt")->ExecuteItem(u"", u"", true, false, false));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  }
  EXPECT_TRUE(ShellExecuteLog().empty());
}

TEST_F(ShellItemVerbsTest, RenamingTakesTheNewIdentity) {
  auto f = At("d/f.txt");
  PItemIDList before = GlobalPIDLManager->DuplicatePIDL(f->AbsolutePIDL());
  // The same name keeps the identity: no rename to report.
  EXPECT_FALSE(f->RenameItem(u"f.txt"));
  EXPECT_TRUE(ILIsEqualSafe(f->AbsolutePIDL(), before));
  ASSERT_TRUE(f->RenameItem(u"renamed.txt"));
  EXPECT_TRUE(fs::exists(Tree / "d/renamed.txt"));
  EXPECT_FALSE(ILIsEqualSafe(f->AbsolutePIDL(), before));
  f->InvalidateNamespace(false);
  EXPECT_EQ(Narrow(f->DisplayNameForParsing()), Tree / "d/renamed.txt");
  EXPECT_EQ(f->RelativePIDL(), GlobalPIDLManager->LastItemID(f->AbsolutePIDL()));
  GlobalPIDLManager->FreePIDL(before);
  // A name the folder refuses leaves everything as it was.
  EXPECT_FALSE(f->RenameItem(u"a/b"));
  EXPECT_TRUE(fs::exists(Tree / "d/renamed.txt"));
}

TEST_F(ShellItemVerbsTest, DropEffectsFollowTheKeysWithinWhatTheItemAllows) {
  auto f = At("d/f.txt");
  ComPtr<MenuFolder> folder = MenusOf(f.get());
  constexpr int None = 0, Ctrl = int(MK_CONTROL), Shift = int(MK_SHIFT);
  constexpr SFGAOF All = SFGAO_CANMOVE | SFGAO_CANCOPY | SFGAO_CANLINK;
  const struct {
    SFGAOF allowed;
    int keys;
    DWORD effect;
  } cases[] = {
      {All, None, DROPEFFECT_MOVE},
      {All, Ctrl, DROPEFFECT_COPY},
      {All, Ctrl | Shift, DROPEFFECT_LINK},
      {All, Shift, DROPEFFECT_MOVE},  // none asked: the first allowed
      {SFGAO_CANMOVE, Ctrl, DROPEFFECT_MOVE},
      {SFGAO_CANCOPY | SFGAO_CANLINK, None, DROPEFFECT_COPY},
      {SFGAO_CANLINK, Shift, DROPEFFECT_LINK},
      {0, Ctrl, DROPEFFECT_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    folder->Allowed = ~All | c.allowed;
    f->FlushCache();
    EXPECT_EQ(DWORD(f->DropEffect(c.keys)), c.effect);
  }
}

TEST_F(ShellItemVerbsTest, ForwardedDropMovesAFile) {
  auto f = At("d/f.txt"), dest = At("dest"), plain = At("d/g.txt");
  ComPtr<IDataObject> data = f->DataObjectForPIDLs({});
  ASSERT_TRUE(data);
  ASSERT_TRUE(dest->IsDropTarget());
  int effect = int(DROPEFFECT_MOVE | DROPEFFECT_COPY);
  EXPECT_EQ(dest->ForwardDragEnter(data.Get(), 0, POINT{1, 1}, effect), S_OK);
  EXPECT_EQ(effect, int(DROPEFFECT_MOVE));
  effect = int(DROPEFFECT_MOVE | DROPEFFECT_COPY);
  EXPECT_EQ(dest->ForwardDragOver(0, POINT{2, 2}, effect), S_OK);
  effect = int(DROPEFFECT_MOVE | DROPEFFECT_COPY);
  EXPECT_EQ(dest->ForwardDrop(data.Get(), 0, POINT{2, 2}, effect), S_OK);
  EXPECT_EQ(effect, int(DROPEFFECT_MOVE));
  EXPECT_TRUE(fs::exists(Tree / "dest/f.txt"));
  EXPECT_FALSE(fs::exists(Tree / "d/f.txt"));
  // A file takes no drops: no effect, and the call succeeds.
  EXPECT_FALSE(plain->IsDropTarget());
  effect = int(DROPEFFECT_COPY);
  EXPECT_EQ(plain->ForwardDrop(data.Get(), 0, POINT{}, effect), S_OK);
  EXPECT_EQ(effect, int(DROPEFFECT_NONE));
  EXPECT_EQ(plain->ForwardDragLeave(), S_OK);
}

}  // namespace
}  // namespace shell
