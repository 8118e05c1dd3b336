// Context menus of shell items and folder backgrounds as a user meets them: menus tracked on
// a form on the headless display and chosen with injected clicks; the caller's callbacks,
// custom items and merged items; the menu of items of several folders; class keys.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "shell/CommonDataObject.h"
#include "shell/CommonResources.h"
#include "shell/ShellClipboardFormats.h"
#include "shell/ShellContextMenu.h"
#include "shell/WideStrings.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
namespace fs = std::filesystem;

// Passes a folder's menu through, counting the commands it is asked to run and the menu
// messages it is handed.
class CountingMenu : public ComObject<IContextMenu3> {
public:
  explicit CountingMenu(ComPtr<IContextMenu> inner) : FInner(std::move(inner)) {}
  // Both counts start at zero for each menu, because the folder below wraps every item menu it
  // hands out in a new object.
  int Invoked = 0, MenuMessages = 0;
  // The id range goes through unchanged, so the command offsets given to InvokeCommand and
  // GetCommandString later mean the same to the inner menu.
  HRESULT QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) override {
    return FInner->QueryContextMenu(menu, index, first, last, flags);
  }
  // Counted before forwarding, so a command that the inner menu refuses is counted as well.
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) override {
    ++Invoked;
    return FInner->InvokeCommand(info);
  }
  HRESULT GetCommandString(UINT_PTR command, UINT type, UINT* reserved, char* name, UINT size) override {
    return FInner->GetCommandString(command, type, reserved, name, size);
  }
  // Menu messages end here and are not passed on: the inner menu is held as a plain IContextMenu,
  // which has no method to take them.
  HRESULT HandleMenuMsg(UINT, WPARAM, LPARAM) override {
    ++MenuMessages;
    return S_OK;
  }
  HRESULT HandleMenuMsg2(UINT, WPARAM, LPARAM, LRESULT*) override {
    ++MenuMessages;
    return S_OK;
  }

private:
  ComPtr<IContextMenu> FInner;
};

// A folder whose item menus are counted.
class CountingMenuFolder : public testing::ForwardingFolder<IShellFolder> {
public:
  using ForwardingFolder::ForwardingFolder;
  // The wrapper of the latest item menu, null until one is asked for. Holding a reference here
  // lets a test read the counts after the menu has closed and the caller has released its own.
  ComPtr<CountingMenu> Menu;
  // Lets the real folder make the object first, then swaps an item menu for a counting wrapper
  // around it.
  HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid, UINT* reserved,
                        void** object) override {
    const HRESULT hr = ForwardingFolder::GetUIObjectOf(owner, count, items, riid, reserved, object);
    // Failures and other interfaces, such as a data object, go back to the caller as the folder
    // gave them.
    if (FAILED(hr) || riid != IContextMenu::iid) return hr;
    ComPtr<IContextMenu> inner;
    // Attach takes over the reference the folder returned without adding one, so it is released
    // when inner goes out of scope. The wrapper keeps a reference of its own.
    inner.Attach(static_cast<IContextMenu*>(*object));
    Menu = new CountingMenu(inner);
    *object = static_cast<IContextMenu*>(Menu.Get());
    // The caller gets its own reference, as COM asks of a returned pointer. Without it the
    // caller's Release would use up the one that Menu holds.
    Menu->AddRef();
    return hr;
  }
};

// A menu item as a user reads it: its caption without the accelerator mark.
std::u16string Plain(std::u16string caption) {
  // Every mark goes, so "&Copy" and "Cop&y" both read "Copy".
  std::erase(caption, u'&');
  return caption;
}

// Returns the caption with its accelerator mark. The buffer starts as zeros, so an item without
// text gives an empty string; a caption of more than 127 characters is cut.
std::u16string CaptionAt(HMENU menu, int position) {
  WCHAR text[128] = {};
  GetMenuStringW(menu, UINT(position), text, 128, MF_BYPOSITION);
  return text;
}

// Searches this one level, not its submenus, and returns the first match or -1. With exact set the
// accelerator marks must match too, which tells apart two items that read the same to a user.
int PositionOf(HMENU menu, const std::u16string& caption, bool exact = false) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (exact ? CaptionAt(menu, i) == caption : Plain(CaptionAt(menu, i)) == caption) return i;
  return -1;
}

// Gives each test a small tree of files, a visible form to own the menus and an empty clipboard.
// Choose has to be called before the menu is shown, since tracking blocks until the responder or a
// click ends it.
class ContextMenuTest : public testing::ShellUserTest {
protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    env.Set("XDG_DATA_HOME", Tree / "data");  // the trash lies in the tree
    const gui::TModule forms[] = {gui::FormsModule};
    gui::InitializeModules(forms);
    // A new application object for each test, so that nothing set on the previous one carries
    // over.
    delete gui::Application;
    gui::Application = new gui::TApplication();
    // OLE has to be initialized on this thread before the clipboard calls that follow. Emptying
    // the clipboard keeps a copy made by an earlier test out of the checks.
    OleInitialize(nullptr);
    OleSetClipboard(nullptr);
    fs::create_directories(Tree / "d/sub");
    fs::create_directories(Tree / "e");
    Tree.Write("d/f.txt", "text");
    Tree.Write("d/g.txt", "more");
    Tree.Write("e/h.txt", "other");
    form = new gui::TForm(nullptr);
    // The form covers 50 to 450 across and 50 to 350 down, so the point 150, 150 used by the tests
    // lies on it.
    form->SetBounds(50, 50, 400, 300);
    form->Show();
    // The messages from showing the form are handled now, so they do not mix with those of the
    // first menu.
    session.PumpUntilIdle();
  }
  // Undoes SetUp in reverse. The responder goes first because it captures this fixture, and the
  // clipboard is emptied while OLE is still initialized.
  void TearDown() override {
    SetDialogResponder(nullptr);
    delete form;
    OleSetClipboard(nullptr);
    OleUninitialize();
    ShellUserTest::TearDown();
  }

  // The name is relative to the test tree, and the caller owns the item.
  std::unique_ptr<TNamespace> At(const std::string& name) { return std::unique_ptr<TNamespace>(Item(Tree / name)); }
  // From here on, item menus of everything in the same parent folder are counted. The returned
  // folder has no Menu until the first one is requested.
  ComPtr<CountingMenuFolder> CountMenusOf(TNamespace* ns) {
    ComPtr<CountingMenuFolder> folder(new CountingMenuFolder(ns->ParentShellFolderIntf()));
    // Set on the parent, because an item's menu is asked of the folder that contains it.
    TNamespaceAccess::SetShellFolder(ns->ParentNamespace(), folder.Get());
    return folder;
  }

  // Answers the next menus by clicking along `path` (captions without '&'; a submenu's caption
  // opens it), other boxes with "Yes". A caption the menu lacks cancels it. Look, when set,
  // sees each menu level as it opens.
  void Choose(std::vector<std::u16string> path, std::function<void(HMENU)> look = nullptr) {
    // Reset here, so the count covers what is shown from this call up to the next one.
    menusShown = 0;
    // The responder may be copied for each box: the path left is shared.
    auto left = std::make_shared<std::vector<std::u16string>>(std::move(path));
    // Runs once for each box that opens. It either returns a result, which ends the box, or clicks
    // and returns nothing, which leaves the box to the click.
    SetDialogResponder([this, left, look](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
      std::vector<std::u16string>& path = *left;
      if (info.Kind != "Menu") return IDYES;
      // Submenus count too: a path of "New" and "Folder" comes to two.
      ++menusShown;
      // A menu window answers this message with the handle of the menu it displays.
      const auto shown = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
      // Called before any click, so it sees the level untouched. An exception thrown here leaves
      // through the menu's tracking, which one test relies on.
      if (look) look(shown);
      if (!shot.empty()) {
        // The top byte of each pixel is its alpha. It is set to 255 so that the saved picture is
        // opaque.
        Surface picture = session.Capture(window, false);
        for (int y = 0; y < picture.height; ++y)
          for (int x = 0; x < picture.width; ++x) picture.Row(y)[x] |= 0xFF000000u;
        // The exchange empties the name, so one menu is saved and a submenu opened next does not
        // overwrite the picture.
        EXPECT_TRUE(display::SavePng(picture, std::exchange(shot, "")));
      }
      // An exhausted path gives -1 just as an unknown caption does; both lead to the zero below,
      // which dismisses the menu.
      const int position = path.empty() ? -1 : PositionOf(shown, path.front());
      RECT r{};
      if (position < 0 || !GetMenuItemRect(nullptr, shown, UINT(position), &r)) return 0;
      // Removed before the click, because the click may open a submenu, and this responder then
      // has to look for the next caption.
      path.erase(path.begin());
      // The middle of the item's rectangle, which GetMenuItemRect gives in screen coordinates.
      session.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      return std::nullopt;
    });
  }

  // The items of the clipboard's item list, as absolute lists.
  std::vector<std::string> ClipboardItems() {
    // An empty result stands both for an empty clipboard and for one without an item list.
    ComPtr<IDataObject> data;
    std::vector<std::string> items;
    TCommonShellIDList ids;
    if (FAILED(OleGetClipboard(data.GetAddressOf())) || !ids.LoadFromDataObject(data.Get())) return items;
    for (int i = 0; i < ids.ChildCount(); ++i) {
      PItemIDList pidl = ids.AbsolutePIDL(i);
      // The size is passed explicitly because an item list is binary and may contain zero bytes.
      // As strings, two lists can be compared byte by byte.
      items.emplace_back(reinterpret_cast<const char*>(pidl), size_t(GlobalPIDLManager->PIDLSize(pidl)));
      // AbsolutePIDL hands over a list that has to be freed here, once its bytes are copied.
      GlobalPIDLManager->FreePIDL(pidl);
    }
    return items;
  }
  // For items of several folders, where the tests compare which items arrived and not their order.
  static std::vector<std::string> Sorted(std::vector<std::string> lists) {
    std::sort(lists.begin(), lists.end());
    return lists;
  }
  // Copies the bytes and leaves the list with its owner, unlike ClipboardItems, which frees what
  // it reads.
  static std::string Bytes(PItemIDList pidl) {
    return std::string(reinterpret_cast<const char*>(pidl), size_t(GlobalPIDLManager->PIDLSize(pidl)));
  }

  // As a member it exists before SetUp creates the form and outlasts TearDown, which deletes it.
  display::HeadlessSession session;
  gui::TForm* form = nullptr;
  int menusShown = 0;
  std::string shot;  // where the next menu's picture goes, when set
};

// What the callbacks heard.
struct Heard {
  std::vector<std::string> log;
  // Writes lines such as "after copy id ok". The id is reduced to zero or not, since its number
  // depends on the menu; an empty verb leaves two spaces, as in "after  0 failed".
  void After(TNamespace*, const std::u16string& verb, int id, bool ok) {
    log.push_back("after " + WideToAnsi(verb) + (id ? " id" : " 0") + (ok ? " ok" : " failed"));
  }
};

// Checks the two ways to end without a command: the show callback forbids the menu, or the user
// dismisses it. The after callback is told in both cases, with no verb, id 0 and failure.
TEST_F(ContextMenuTest, VetoAndCancelReportNoCommand) {
  auto f = At("d/f.txt");
  Heard heard;
  const TContextMenuAfterCmdCallback after = gui::Bind(&heard, &Heard::After);
  const POINT at{150, 150};
  // Were the menu shown despite the veto, this would copy the file, and both the count and the
  // clipboard check would notice.
  Choose({u"Copy"});
  EXPECT_FALSE(f->ShowContextMenu(form, &at, nullptr,
                                  [](TNamespace*, HMENU, bool& allow) { allow = false; }, after, nullptr, u""));
  EXPECT_EQ(menusShown, 0);
  Choose({});  // shown, then dismissed
  EXPECT_FALSE(f->ShowContextMenu(form, &at, nullptr, nullptr, after, nullptr, u""));
  EXPECT_EQ(menusShown, 1);
  EXPECT_EQ(heard.log, (std::vector<std::string>{"after  0 failed", "after  0 failed"}));
  EXPECT_TRUE(ClipboardItems().empty());
  // An owner window is a precondition; without one the call raises instead of returning false.
  EXPECT_THROW(f->ShowContextMenu(nullptr, &at, nullptr, nullptr, nullptr, nullptr, u""), gui::EAssertionFailed);
}

// Follows a chosen command through the callback: marked as handled it stops there, otherwise the
// shell's menu runs it.
TEST_F(ContextMenuTest, CallbackHandlesRenameItselfAndOtherCommandsRunInTheShell) {
  auto f = At("d/f.txt"), g = At("d/g.txt");
  ComPtr<CountingMenuFolder> folder = CountMenusOf(f.get());
  Heard heard;
  std::vector<std::u16string> verbs;
  const TContextMenuCmdCallback command = [&](TNamespace*, const std::u16string& verb, int, bool& handled) {
    verbs.push_back(verb);
    // True for rename alone, so the copy further down goes on to the shell.
    handled = verb == u"rename";
  };
  const POINT at{150, 150};
  shot = "shell-item-menu.png";
  Choose({u"Rename"});
  // False although the caller dealt with the rename: the result says whether the shell ran a
  // command. The after callback hears "failed" for the same reason.
  EXPECT_FALSE(f->ShowContextMenu(form, &at, command, nullptr, gui::Bind(&heard, &Heard::After), nullptr, u""));
  EXPECT_EQ(verbs, (std::vector<std::u16string>{u"rename"}));
  EXPECT_EQ(folder->Menu->Invoked, 0);  // the caller renamed; the shell was not asked
  EXPECT_GT(folder->Menu->MenuMessages, 0);  // the owner's menu messages reached the menu

  Choose({u"Copy"});
  // Both files lie in the same folder, so one shell menu serves them and the counting folder still
  // applies.
  EXPECT_TRUE(f->ShowContextMenuMulti(form, {f.get(), g.get()}, command, nullptr, gui::Bind(&heard, &Heard::After),
                                      &at, nullptr, u"", nullptr, true, true, true));
  EXPECT_EQ(verbs.back(), u"copy");
  // Menu now points to the wrapper made for this second request, so the count is 1 for the copy
  // alone.
  EXPECT_EQ(folder->Menu->Invoked, 1);
  // Compared without sorting: items of one folder reach the clipboard in the order they were
  // passed.
  EXPECT_EQ(ClipboardItems(), (std::vector<std::string>{Bytes(f->AbsolutePIDL()), Bytes(g->AbsolutePIDL())}));
  EXPECT_EQ(heard.log, (std::vector<std::string>{"after rename id failed", "after copy id ok"}));

  // Without a command callback the shell offers no rename.
  Choose({u"Rename"});
  // The caption is not found, so the menu is cancelled. The count of 1 shows that the menu did
  // open and merely lacked the item.
  EXPECT_FALSE(f->ShowContextMenu(form, &at, nullptr, nullptr, nullptr, nullptr, u""));
  EXPECT_EQ(menusShown, 1);
}

// Reads verb names inside the show callback, while the menu is current, then asks for the same id
// again after the call has ended.
TEST_F(ContextMenuTest, VerbNamesAreKnownOnlyWhileTheMenuIsUp) {
  auto f = At("d/f.txt");
  std::vector<std::u16string> named;
  int linkID = 0;
  const TContextMenuShowCallback show = [&](TNamespace* ns, HMENU menu, bool& allow) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      const int id = int(GetMenuItemID(menu, i));
      // Submenus give -1 and separators normally 0; neither is a command with a verb.
      if (id <= 0) continue;
      named.push_back(ns->VerbName(id));
      if (named.back() == u"link") linkID = id;
    }
    EXPECT_FALSE(ns->VerbHelpText(linkID).empty());
    // The veto ends the call here, so the test needs no responder.
    allow = false;
  };
  const POINT at{150, 150};
  EXPECT_FALSE(f->ShowContextMenu(form, &at, nullptr, show, nullptr, nullptr, u""));
  EXPECT_NE(std::find(named.begin(), named.end(), u"delete"), named.end());
  ASSERT_NE(linkID, 0);
  // The id that had a name and a help text a moment ago has neither now, and asking is harmless:
  // the answer is an empty string.
  EXPECT_EQ(f->VerbName(linkID), u"");
  EXPECT_EQ(f->VerbHelpText(linkID), u"");
  EXPECT_EQ(f->VerbName(0), u"");
}

// A custom popup appears as the submenu "Mine". Choosing from it fires the item's own OnClick and
// bypasses both the command callback and the shell.
TEST_F(ContextMenuTest, ACustomItemIsClickedAndTheShellRunsNothing) {
  auto f = At("d/f.txt");
  ComPtr<CountingMenuFolder> folder = CountMenusOf(f.get());
  gui::TPopupMenu custom(form);
  std::vector<std::string> clicked;
  for (const char* caption : {"Alpha", "-", "Beta"}) {
    auto* item = new gui::TMenuItem(&custom);
    item->SetCaption(caption);
    // The caption is captured as a pointer, which stays valid because it points to a string
    // literal.
    item->OnClick = [&clicked, caption](gui::TObject*) { clicked.push_back(caption); };
    custom.Items()->Add(item);
  }
  bool commanded = false;
  Heard heard;
  const POINT at{150, 150};
  Choose({u"Mine", u"Beta"});
  EXPECT_FALSE(f->ShowContextMenu(
      form, &at, [&](TNamespace*, const std::u16string&, int, bool&) { commanded = true; }, nullptr,
      gui::Bind(&heard, &Heard::After), &custom, u"Mine"));
  EXPECT_EQ(clicked, (std::vector<std::string>{"Beta"}));
  EXPECT_FALSE(commanded);
  EXPECT_EQ(folder->Menu->Invoked, 0);
  ASSERT_EQ(heard.log.size(), 1u);
  // The last nine characters are compared: the item did have an id, but no shell command ran. The
  // verb reported for it is left open.
  EXPECT_EQ(heard.log[0].substr(heard.log[0].size() - 9), "id failed");
}

// Builds a menu by hand whose highest id, 4, is inside a submenu, then checks the ids, types and
// states that MergeCustomMenu gives to the items it adds.
TEST_F(ContextMenuTest, CustomIdsAvoidEveryIdOfTheMenuAtAnyDepth) {
  auto f = At("d/f.txt");
  HMENU menu = CreatePopupMenu();
  HMENU send = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, u"Open");
  AppendMenuW(menu, MF_STRING, 2, u"Print");
  AppendMenuW(send, MF_STRING, 3, u"Mail");
  AppendMenuW(send, MF_STRING, 4, u"Archive");
  // A popup entry carries the submenu's handle, and from then on the submenu belongs to menu.
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<uintptr_t>(send), u"Send To");
  gui::TPopupMenu custom(form);
  // What is set on each item, followed by the type and state expected in the merged menu. The
  // disabled item comes out greyed, and the caption "-" becomes a separator.
  struct Item {
    const char* caption;
    bool checked, enabled, radio;
    gui::TMenuBreak brk;
    UINT type, state;
  } items[] = {
      {"Checked", true, true, false, gui::mbNone, MFT_STRING, MFS_CHECKED},
      {"Off", false, false, false, gui::mbNone, MFT_STRING, MFS_GRAYED},
      {"-", false, true, false, gui::mbNone, MFT_SEPARATOR, 0},
      {"Radio", false, true, true, gui::mbBarBreak, MFT_RADIOCHECK | MFT_MENUBARBREAK, 0},
  };
  for (const Item& it : items) {
    auto* item = new gui::TMenuItem(&custom);
    item->SetCaption(it.caption);
    item->SetChecked(it.checked);
    item->SetEnabled(it.enabled);
    item->SetRadioItem(it.radio);
    item->SetBreak(it.brk);
    custom.Items()->Add(item);
  }
  TMenuItemIDArray ids;
  HMENU sub = nullptr;
  f->MergeCustomMenu(menu, "Mine", ids, sub, &custom);
  ASSERT_NE(sub, nullptr);
  // The four items take the four ids above 4, counting down from 8 for the first. The separator
  // uses one as well.
  EXPECT_EQ(ids, (TMenuItemIDArray{8, 7, 6, 5}));  // 1 to 4 are the menu's, the submenu's included
  EXPECT_EQ(Plain(CaptionAt(menu, GetMenuItemCount(menu) - 1)), u"Mine");
  for (int i = 0; i < int(std::size(items)); ++i) {
    MENUITEMINFOW info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    ASSERT_TRUE(GetMenuItemInfoW(sub, UINT(i), TRUE, &info));
    EXPECT_EQ(info.fType, items[i].type) << items[i].caption;
    // The other state bits, such as the highlight, are masked off.
    EXPECT_EQ(info.fState & (MFS_CHECKED | MFS_GRAYED), items[i].state) << items[i].caption;
    EXPECT_EQ(info.wID, ids[size_t(i)]) << items[i].caption;
    // Each entry carries a pointer to its item, so custom has to outlive the merged menu.
    EXPECT_EQ(reinterpret_cast<gui::TMenuItem*>(info.dwItemData), custom.Items()->Items(i));
  }
  // Destroys the attached submenus too, so send needs no call of its own.
  DestroyMenu(menu);
}

// Showing a menu replaces the form's window procedure for a while. An exception must not leave the
// replacement in place, whether it comes from the command callback or during tracking.
TEST_F(ContextMenuTest, TheOwnersWindowProcedureComesBackWhenACallbackRaises) {
  auto f = At("d/f.txt");
  // Taken before the first menu; each later comparison is against this value.
  const gui::TWndMethod original = form->WindowProc;
  const POINT at{150, 150};
  Choose({u"Copy"});
  EXPECT_THROW(f->ShowContextMenu(
                   form, &at, [](TNamespace*, const std::u16string&, int, bool&) { throw gui::Exception("stop"); },
                   nullptr, nullptr, nullptr, u""),
               gui::Exception);
  EXPECT_TRUE(form->WindowProc == original);
  EXPECT_EQ(f->VerbName(1), u"");  // no menu is current any more
  // Raised while the menu is up.
  Choose({}, [](HMENU) { throw gui::Exception("while tracking"); });
  EXPECT_THROW(f->ShowContextMenu(form, &at, nullptr, nullptr, nullptr, nullptr, u""), gui::Exception);
  EXPECT_TRUE(form->WindowProc == original);
  EXPECT_EQ(f->VerbName(1), u"");
  // After both exceptions an ordinary copy still has to work, which shows that no half-finished
  // state remained.
  Choose({u"Copy"});
  EXPECT_TRUE(f->ShowContextMenu(form, &at, nullptr, nullptr, nullptr, nullptr, u""));
  EXPECT_TRUE(form->WindowProc == original);
}

// Two files with different parents go through the multi-parent menu, reached first through an
// item, then by a verb without a visible menu, and last through the component itself.
TEST_F(ContextMenuTest, ItemsOfTwoFoldersShareOneMenuAndOneDataObject) {
  auto f = At("d/f.txt"), h = At("e/h.txt");
  const POINT at{150, 150};
  // Through the item: the menu of several folders, which answers false whatever runs.
  Choose({u"Copy"});
  EXPECT_FALSE(f->ShowContextMenuMulti(form, {f.get(), h.get()}, nullptr, nullptr, nullptr, &at, nullptr, u"",
                                       nullptr, true, true, true));
  EXPECT_EQ(menusShown, 1);
  const std::vector<std::string> both = Sorted({Bytes(f->AbsolutePIDL()), Bytes(h->AbsolutePIDL())});
  EXPECT_EQ(Sorted(ClipboardItems()), both);
  // Emptied so that the next check cannot pass on what the first copy left behind.
  OleSetClipboard(nullptr);
  // A verb on them runs unseen through the same menu.
  EXPECT_FALSE(f->CopyItems(form, {f.get(), h.get()}));
  EXPECT_EQ(Sorted(ClipboardItems()), both);

  // The component hands its events the one object.
  TCommonShellMultiParentContextMenu menu(nullptr);
  std::vector<std::string> offered;
  menu.OnShellMenuCopy = [&](gui::TObject*, IShellFolder*, IDataObject* data, DFMICS*, bool&) {
    TCommonShellIDList ids;
    // A failed ASSERT leaves just this handler. The offered list then stays empty and the
    // comparison at the end fails as well.
    ASSERT_TRUE(ids.LoadFromDataObject(data));
    // The child lists are compared with absolute ones: with two parents there is no common folder,
    // so each child carries its whole path.
    for (int i = 0; i < ids.ChildCount(); ++i) offered.push_back(Bytes(ids.ChildPIDL(i)));
  };
  Choose({u"Copy"});
  // The component answers true for a command that ran, unlike the call through the item above.
  EXPECT_TRUE(menu.ShowItemsMenu(form, nullptr, &at, {f.get(), h.get()}));
  EXPECT_EQ(Sorted(offered), both);
}

TEST_F(ContextMenuTest, ShortcutItemOffAndDeleteThroughTheMenu) {
  auto f = At("d/f.txt"), h = At("e/h.txt");
  const POINT at{150, 150};
  for (bool shortcuts : {true, false}) {
    TCommonShellMultiParentContextMenu menu(nullptr);
    menu.ShortCutMenuItem = shortcuts;
    UINT linkState = 0;
    // The menu is dismissed after the look, so no link is created in either round.
    Choose({}, [&](HMENU shown) { linkState = GetMenuState(shown, UINT(PositionOf(shown, u"Create Link")), MF_BYPOSITION); });
    menu.ShowItemsMenu(form, nullptr, &at, {f.get(), h.get()});
    // With the option off the item is expected greyed, with it on enabled.
    EXPECT_EQ(bool(linkState & MF_GRAYED), !shortcuts);
  }
  TCommonShellMultiParentContextMenu menu(nullptr);
  int deletes = 0;
  menu.OnShellMenuDelete = [&](gui::TObject*, IShellFolder*, IDataObject*, DFMICS*, bool& handled) {
    ++deletes;
    // The flag arrives as true, and this handler leaves it so; the component therefore goes on to
    // delete the files.
    EXPECT_TRUE(handled);  // the shell deletes unless told otherwise
  };
  // Any further box the deletion brings up is answered with Yes by the same responder.
  Choose({u"Delete"});
  EXPECT_TRUE(menu.ShowItemsMenu(form, nullptr, &at, {f.get(), h.get()}));
  EXPECT_EQ(deletes, 1);
  EXPECT_FALSE(fs::exists(Tree / "d/f.txt"));
  EXPECT_FALSE(fs::exists(Tree / "e/h.txt"));
  // The files were moved, not erased: they lie in the trash under the data directory that SetUp
  // chose.
  EXPECT_TRUE(fs::exists(Tree / "data/Trash/files/f.txt"));
  EXPECT_TRUE(fs::exists(Tree / "data/Trash/files/h.txt"));
}

// Shows the background menu of a folder four times: with an empty clipboard, after a copy, to
// create a folder and to paste. OnNewItem has to report each item that appears, once.
TEST_F(ContextMenuTest, BackgroundPasteFollowsTheClipboardAndNewFolderIsReportedOnce) {
  auto d = At("d"), f = At("d/f.txt");
  TCommonShellBackgroundContextMenu menu(nullptr);
  std::vector<std::string> created;
  menu.OnNewItem = [&](gui::TObject*, TNamespace* ns) { created.push_back(WideToAnsi(ns->DisplayNameInFolder())); };
  const POINT at{150, 150};
  std::vector<std::u16string> top;
  UINT pasteState = 0, shortcutState = 0;
  const auto look = [&](HMENU shown) {
    // Exact captions are used to find the library's own Paste rather than another item that merely
    // reads the same.
    if (PositionOf(shown, STR_PASTE, true) < 0) return;  // a submenu
    top.clear();
    for (int i = 0; i < 4; ++i) top.push_back(CaptionAt(shown, i));
    pasteState = GetMenuState(shown, UINT(PositionOf(shown, STR_PASTE, true)), MF_BYPOSITION);
    shortcutState = GetMenuState(shown, UINT(PositionOf(shown, STR_PASTESHORTCUT, true)), MF_BYPOSITION);
  };
  Choose({}, look);
  EXPECT_FALSE(menu.ShowBackgroundMenu(form, d.get(), &at));
  // The library's two items stand in front, between two entries without a caption, with the
  // shortcut one before Paste.
  EXPECT_EQ(top, (std::vector<std::u16string>{u"", STR_PASTESHORTCUT, STR_PASTE, u""}));
  EXPECT_TRUE(pasteState & MF_GRAYED);
  EXPECT_TRUE(shortcutState & MF_GRAYED);
  EXPECT_TRUE(created.empty());  // nothing new, nothing reported

  // For items of a single folder the result is true, unlike the copy from two folders in the
  // earlier test. The clipboard keeps this file for the paste at the end.
  ASSERT_TRUE(f->CopyItems(form, {f.get()}));
  shot = "shell-background-menu.png";
  Choose({}, look);
  menu.ShowBackgroundMenu(form, d.get(), &at);
  EXPECT_FALSE(pasteState & MF_GRAYED);
  EXPECT_FALSE(shortcutState & MF_GRAYED);

  Choose({u"New", u"Folder"});
  EXPECT_TRUE(menu.ShowBackgroundMenu(form, d.get(), &at));
  EXPECT_TRUE(fs::is_directory(Tree / "d/New Folder"));
  EXPECT_EQ(created, (std::vector<std::string>{"New Folder"}));

  // The library's own Paste (the first item of that caption) pastes into the folder shown.
  auto e = At("e");
  Choose({u"Paste"});
  EXPECT_TRUE(menu.ShowBackgroundMenu(form, e.get(), &at));
  EXPECT_TRUE(fs::exists(Tree / "e/f.txt"));
  EXPECT_EQ(created, (std::vector<std::string>{"New Folder", "f.txt"}));  // a pasted item is new too
}

TEST_F(ContextMenuTest, MergedItemsKeepTheirOrderAndStopAtTheLastId) {
  TCommonShellMultiParentContextMenu component(nullptr);
  gui::TPopupMenu popup(form);
  std::vector<std::string> clicked;
  // The popup owns the new item, while parent decides its level. The item is returned so that it
  // can become the parent of others.
  const auto add = [&](gui::TMenuItem* parent, const char* caption) {
    auto* item = new gui::TMenuItem(&popup);
    item->SetCaption(caption);
    item->OnClick = [&clicked, caption](gui::TObject*) { clicked.push_back(caption); };
    parent->Add(item);
    return item;
  };
  add(popup.Items(), "One");
  gui::TMenuItem* more = add(popup.Items(), "More");
  add(more, "Two");
  add(more, "Three");
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, u"Shell");
  // The ids start at 10 and the result is the next free one. "One", "Two" and "Three" take 10 to
  // 12, while "More" only opens a submenu and takes none, hence 13.
  EXPECT_EQ(component.MergeMenuItems(&popup, menu, 10, 100, 0), 13u);
  // Position 0 places the merged items in front of the existing "Shell".
  EXPECT_EQ(Plain(CaptionAt(menu, 0)), u"One");
  EXPECT_EQ(Plain(CaptionAt(menu, 1)), u"More");
  HMENU sub = GetSubMenu(menu, 1);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(Plain(CaptionAt(sub, 0)), u"Two");
  EXPECT_EQ(Plain(CaptionAt(sub, 1)), u"Three");
  EXPECT_EQ(component.MenuItemMap().Count(), 3);
  for (int i = 0; i < component.MenuItemMap().Count(); ++i) {
    const auto& record = component.MenuItemMap().Records(i);
    EXPECT_GE(record.CommandOffset, 10);
    EXPECT_LE(record.CommandOffset, 12);
  }
  DestroyMenu(menu);

  // Two ids left: the third command is not merged.
  component.MenuItemMap().Clear();
  menu = CreatePopupMenu();
  // The last id is inclusive: 10 and 11 are used and 12 is returned.
  EXPECT_EQ(component.MergeMenuItems(&popup, menu, 10, 11, 0), 12u);
  EXPECT_EQ(component.MenuItemMap().Count(), 2);
  for (int i = 0; i < component.MenuItemMap().Count(); ++i) EXPECT_LE(component.MenuItemMap().Records(i).CommandOffset, 11);
  DestroyMenu(menu);
}

TEST_F(ContextMenuTest, MergedItemsRunFromTheShellMenu) {
  auto f = At("d/f.txt"), h = At("e/h.txt");
  TCommonShellMultiParentContextMenu component(nullptr);
  gui::TPopupMenu popup(form);
  int clicks = 0;
  auto* item = new gui::TMenuItem(&popup);
  item->SetCaption("Tag");
  item->OnClick = [&](gui::TObject*) { ++clicks; };
  popup.Items()->Add(item);
  component.OnMenuMerge = [&](gui::TObject*, HMENU menu, UINT index, UINT& first, UINT last, TShellContextMenuFlags) {
    // First is passed by reference and moved past the ids just used, so whatever is added
    // afterwards does not reuse them.
    first = component.MergeMenuItems(&popup, menu, first, last, index);
  };
  gui::TMenuItem* invoked = nullptr;
  // Hears which item was chosen and leaves the flag alone, so the item's OnClick still runs.
  component.OnInvokeCommand = [&](gui::TObject*, gui::TMenuItem* menuItem, CMINVOKECOMMANDINFO*, bool&) {
    invoked = menuItem;
  };
  const POINT at{150, 150};
  Choose({u"Tag"});
  EXPECT_TRUE(component.ShowItemsMenu(form, nullptr, &at, {f.get(), h.get()}));
  EXPECT_EQ(invoked, item);
  EXPECT_EQ(clicks, 1);
}

// Converts each flag alone, then all of them together, to catch both a wrong pairing and one flag
// hiding another.
TEST(ContextMenuFlags, EachQueryFlagHasItsOwnMenuFlagAndOthersNone) {
  const struct {
    UINT flag;
    TShellContextMenuFlag value;
  } cases[] = {{CMF_CANRENAME, cmfCanRename},   {CMF_DEFAULTONLY, cmfDefaultOnly}, {CMF_EXPLORE, cmfExplore},
               {CMF_INCLUDESTATIC, cmfIncludeStatic}, {CMF_NODEFAULT, cmfNoDefault}, {CMF_NOVERBS, cmfNoVerbs},
               {CMF_VERBSONLY, cmfVerbsOnly}};
  TShellContextMenuFlags all;
  UINT every = 0;
  for (const auto& c : cases) {
    EXPECT_TRUE(CMFlagsToShellContextMenuFlags(c.flag) == TShellContextMenuFlags{c.value}) << c.flag;
    all.Include(c.value);
    every |= c.flag;
  }
  EXPECT_TRUE(CMFlagsToShellContextMenuFlags(every) == all);
  // CMF_NORMAL is zero, and the extended-verbs flag has no counterpart in the set, so the result
  // is empty.
  EXPECT_TRUE(CMFlagsToShellContextMenuFlags(CMF_NORMAL | CMF_EXTENDEDVERBS) == TShellContextMenuFlags{});
}

// Empties the registry before and after each test, so that a class seeded by one test cannot
// change the keys another one finds.
class ClassKeysTest : public ContextMenuTest {
protected:
  void SetUp() override {
    ContextMenuTest::SetUp();
    ClearRegistry();
  }
  void TearDown() override {
    ClearRegistry();
    ContextMenuTest::TearDown();
  }
  // Makes the key with a default value naming it.
  static void Seed(const char* path, const std::u16string& value) {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, AnsiToWide(path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              0);
    // The size is in bytes and includes the closing zero: "txtfile" takes (7 + 1) * 2 = 16.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * 2));
    RegCloseKey(key);
  }
  // The default values of the keys, closing them.
  static std::vector<std::u16string> Read(const std::vector<HKEY>& keys) {
    std::vector<std::u16string> values;
    for (HKEY key : keys) {
      WCHAR text[64] = {};
      // The call overwrites the size with the length it read, so it is set again for each key.
      LONG size = sizeof text;
      RegQueryValueW(key, nullptr, text, &size);
      values.push_back(text);
      RegCloseKey(key);
    }
    return values;
  }
};

TEST_F(ClassKeysTest, ClassesAreFollowedToTheirCurrentVersionAndUnknownNamesShareOneKey) {
  EXPECT_TRUE(OpenClassKeys({".txt", "*"}).empty());  // an empty registry has none, not even "Unknown"
  Seed(".txt", u"txtfile");
  Seed("txtfile", u"Text Document");
  Seed("txtfile\\CurVer", u"txtfile.2");
  Seed("txtfile.2", u"Text Document 2");
  Seed(".png", u"pngfile");
  Seed("pngfile", u"Picture");
  Seed(".bare", u"");
  Seed("*", u"any");
  Seed("Unknown", u"unknown class");
  // Six names give five keys. ".txt" leads to txtfile and through CurVer to txtfile.2; ".png"
  // stops at pngfile; ".bare" and "*" name no existing class and use their own keys; ".abc" and
  // ".xyz" have no key and share "Unknown".
  EXPECT_EQ(Read(OpenClassKeys({".txt", ".png", ".bare", "*", ".abc", ".xyz"})),
            (std::vector<std::u16string>{u"Text Document 2", u"Picture", u"", u"any", u"unknown class"}));
  Seed(".old", u"gone");  // names a class that is not there: its own key serves
  EXPECT_EQ(Read(OpenClassKeys({".old"})), (std::vector<std::u16string>{u"gone"}));
  Seed(".cur", u"curfile");
  // Creating the subkey also creates curfile itself, so the class exists and just its version
  // leads nowhere.
  Seed("curfile\\CurVer", u"missing");  // a current version that is not there gives nothing
  EXPECT_TRUE(OpenClassKeys({".cur"}).empty());
}

TEST_F(ClassKeysTest, AMenuOfAFileAsksForItsExtensionAndTheFileClasses) {
  auto f = At("d/f.txt"), sub = At("d/sub");
  TCommonShellMultiParentContextMenu menu(nullptr);
  std::vector<std::string> keys;
  // Copied while the menu is being shown, since the test reads the keys after the call returns.
  menu.OnShow = [&](gui::TObject*) { keys = menu.ClassKeys(); };
  const POINT at{150, 150};
  Choose({});
  menu.ShowMultiMenu(form, {f.get()}, 1, "");
  EXPECT_EQ(keys, (std::vector<std::string>{"*", ".txt", "AllFilesystemObjects"}));
  Choose({});
  // With a folder passed as well, the keys are those of the folder sub, not those of the file in
  // the list.
  menu.ShowItemsMenu(form, sub.get(), &at, {f.get()});
  EXPECT_EQ(keys, (std::vector<std::string>{"Directory", "Folder"}));
}

}  // namespace
}  // namespace shell
