// The explorer tree's context menus as a user meets them: right clicks and Shift+F10 injected
// on a tree of fixture files, the shell's menu tracked on the headless display and chosen by
// clicking its items, the selection before and after, the tree's menu events, the shortcut
// item taken out, and the menu messages passed to the shell's menu.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/display/Headless.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/shell/ContextMenu.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/WindowPos.h"
#include "shell/ShellClipboardFormats.h"

namespace vet::testing {
namespace {
using namespace win;
using vt::PVirtualNode;

// A shell menu of the verbs it is given ("-" a separator) that counts what it is asked.
class TScriptedMenu final : public ComObject<IContextMenu3> {
public:
  // A verb's index in this list is also its command offset: QueryContextMenu, InvokeCommand and
  // GetCommandString all rely on that one numbering.
  explicit TScriptedMenu(std::vector<std::u16string> Verbs) : FVerbs(std::move(Verbs)) {}
  std::vector<std::u16string> Invoked;
  std::map<UINT, int> Messages;  // menu messages handed to it, by number

  // Separators use up an index too, though they get id 0. With First = 1, {open, -, delete} puts
  // open at id 1 and delete at id 3, so delete's offset is 2 and FVerbs[2] names it again.
  HRESULT QueryContextMenu(HMENU Menu, UINT Index, UINT First, UINT, UINT) override {
    for (size_t i = 0; i < FVerbs.size(); ++i) {
      if (FVerbs[i] == u"-")
        InsertMenuW(Menu, Index + UINT(i), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
      else
        InsertMenuW(Menu, Index + UINT(i), MF_BYPOSITION | MF_STRING, First + UINT(i), FVerbs[i].c_str());
    }
    return S_OK;
  }
  // Expects lpVerb to carry a command offset rather than a pointer to a verb string. An offset
  // past the end makes at() throw.
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* Info) override {
    Invoked.push_back(FVerbs.at(size_t(reinterpret_cast<uintptr_t>(Info->lpVerb))));
    return S_OK;
  }
  // Answers only for the Unicode verb. Size counts characters including the terminating zero, so
  // "open" needs at least 5; a smaller buffer is refused, not filled with a cut-off verb.
  HRESULT GetCommandString(UINT_PTR Command, UINT Type, UINT*, char* Name, UINT Size) override {
    if (Type != GCS_VERBW || Command >= FVerbs.size() || FVerbs[Command].size() + 1 > Size) return E_INVALIDARG;
    auto* wide = reinterpret_cast<char16_t*>(Name);
    std::copy(FVerbs[Command].begin(), FVerbs[Command].end(), wide);
    wide[FVerbs[Command].size()] = 0;
    return S_OK;
  }
  HRESULT HandleMenuMsg(UINT Msg, WPARAM, LPARAM) override { return ++Messages[Msg], S_OK; }
  // Result is optional, so it is written only when given; the count goes up either way, in the
  // same map HandleMenuMsg uses.
  HRESULT HandleMenuMsg2(UINT Msg, WPARAM, LPARAM, LRESULT* Result) override {
    if (Result) *Result = 0;
    return ++Messages[Msg], S_OK;
  }

private:
  std::vector<std::u16string> FVerbs;
};

// A folder whose items' menus are scripted.
class TScriptedMenuFolder final : public shell::testing::ForwardingFolder<IShellFolder> {
public:
  // The verbs are kept here and copied into each new menu, so every request gets a fresh menu with
  // empty counts.
  TScriptedMenuFolder(ComPtr<IShellFolder> Inner, std::vector<std::u16string> Verbs)
      : ForwardingFolder(std::move(Inner)), FVerbs(std::move(Verbs)) {}
  // Holding a reference here lets a test read the menu's counts after the tree has let go of it.
  ComPtr<TScriptedMenu> Menu;  // the last one handed out
  HRESULT GetUIObjectOf(HWND Owner, UINT Count, PCUITEMID_CHILD_ARRAY Items, REFIID riid, UINT* Reserved,
                        void** Object) override {
    // Only menus are faked. Requests for other interfaces, such as a data object, still go to the
    // wrapped folder.
    if (riid != IContextMenu::iid) return ForwardingFolder::GetUIObjectOf(Owner, Count, Items, riid, Reserved, Object);
    Menu = new TScriptedMenu(FVerbs);
    *Object = static_cast<IContextMenu*>(Menu.Get());
    // The caller receives a reference of its own through Object, apart from the one Menu keeps.
    Menu->AddRef();
    return S_OK;
  }

private:
  std::vector<std::u16string> FVerbs;
};

std::u16string Plain(std::u16string Caption) {
  std::erase(Caption, u'&');
  return Caption;
}

// The menu's lines as read: captions without '&', "-" for separators.
std::vector<std::u16string> Lines(HMENU Menu) {
  // Items are read by position, since separators have no id of their own to ask by.
  std::vector<std::u16string> lines;
  for (int i = 0; i < GetMenuItemCount(Menu); ++i) {
    MENUITEMINFOW info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(Menu, UINT(i), TRUE, &info);
    // Room for 127 characters and the terminator; a longer caption would be compared in its cut
    // form.
    WCHAR text[128] = {};
    GetMenuStringW(Menu, UINT(i), text, 128, MF_BYPOSITION);
    lines.push_back((info.fType & MFT_SEPARATOR) ? u"-" : Plain(text));
  }
  return lines;
}

// Shows folder "m" in a multi-select tree and logs its menu events as text in `heard`. A test sets
// the selection with Select, arms an answer with Choose, then clicks; what the handlers and the
// answer recorded is checked afterwards. Choose has to come before the click, because the menu is
// answered while the click is still being handled.
class ContextMenuTest : public ExplorerFoldersTest {
protected:
  ContextMenuTest() {
    env.Set("XDG_DATA_HOME", Tree / "data");  // the trash lies in the tree
    OleInitialize(nullptr);
    // Starts from an empty clipboard, so that ClipboardNames finds only what the test itself put
    // there.
    OleSetClipboard(nullptr);
    Make({"m/a.txt", "m/b.txt", "m/c.txt", "n/x.txt"});
    tree = TreeAt("m", [](TTestExplorerTree* Tree) {
      Tree->SetFileObjects({shell::foFolders, shell::foNonFolders});
      Tree->TreeOptions()->SetSelectionOptions(Tree->TreeOptions()->SelectionOptions() +
                                               vt::TVTSelectionOptions{vt::toMultiSelect});
    });
    // Node() looks for the files among the children of the first node, so that node must be
    // expanded and the messages handled before a test begins.
    tree->SetNodeExpanded(tree->GetFirstNode(), true);
    session.PumpUntilIdle();
    tree->OnContextMenuShow = [this](TCustomVirtualExplorerTree*, shell::TNamespace* Namespace, HMENU Menu,
                                     bool& Allow) {
      // Logs Allow as the tree passed it in, before the handler overwrites it below; " refused"
      // would mean it arrived false.
      heard.push_back("show " + Name(Namespace) + (Allow ? "" : " refused"));
      // The menu is read inside the event, which also works when `allow` then keeps it from being
      // displayed.
      shownLines = Lines(Menu);
      readyWhileShown = tree->ReadyForShellNotify();
      Allow = allow;
    };
    tree->OnContextMenuCmd = [this](TCustomVirtualExplorerTree*, shell::TNamespace* Namespace,
                                    const std::u16string& Verb, int, bool& Handled) {
      // Handled is logged but left as it came, so by default the tree goes on with the command
      // itself.
      heard.push_back("cmd " + Name(Namespace) + " " + Utf16ToUtf8(Verb) + (Handled ? " handled" : ""));
    };
    tree->OnContextMenuAfterCmd = [this](TCustomVirtualExplorerTree*, shell::TNamespace* Namespace,
                                         const std::u16string& Verb, int, bool Successful) {
      // A dismissed menu has an empty verb, which leaves two spaces in the log: "after c.txt
      // failed".
      heard.push_back("after " + Name(Namespace) + " " + Utf16ToUtf8(Verb) + (Successful ? " ok" : " failed"));
    };
  }
  ~ContextMenuTest() override {
    // The responder set by Choose captures this fixture, so it must be gone before the fixture is.
    // The clipboard is emptied while OLE is still initialized, and OleUninitialize balances the
    // constructor's OleInitialize.
    SetDialogResponder(nullptr);
    OleSetClipboard(nullptr);
    OleUninitialize();
  }

  static std::string Name(shell::TNamespace* Namespace) {
    return Namespace ? Utf16ToUtf8(Namespace->DisplayNameInFolder()) : "nil";
  }
  PVirtualNode Node(const std::string& Text) { return Child(tree, tree->GetFirstNode(), Text); }
  // Sorted by name, so the expected lists do not depend on the order in which the tree walks its
  // selection.
  std::vector<std::string> Selection() {
    std::vector<std::string> names;
    for (PVirtualNode node = tree->GetFirstSelectedNode(); node; node = tree->GetNextSelectedNode(node))
      names.push_back(Utf16ToUtf8(tree->GetCellText(node, vt::NoColumn)));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Focused() {
    return tree->FocusedNode() ? Utf16ToUtf8(tree->GetCellText(tree->FocusedNode(), vt::NoColumn)) : "nil";
  }
  // Focus is given apart from Names because the tree tracks the focused node separately from the
  // selected ones; the keyboard test depends on the two differing.
  void Select(std::initializer_list<const char*> Names, const char* Focus) {
    tree->ClearSelection();
    for (const char* name : Names) tree->SetNodeSelected(Node(name), true);
    tree->SetFocusedNode(Node(Focus));
  }
  // The middle of a node's text, on the screen.
  POINT OnText(PVirtualNode Node) {
    // The last argument limits the rectangle to the text; the keyboard test passes false where it
    // needs the node's row.
    const gui::TRect r = tree->GetNodeDisplayRect(Node, vt::NoColumn, true);
    return tree->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Answers the next menu by clicking the item with this caption (none: the menu is dismissed);
  // remembers where the menu opened and, with Shot, saves its picture.
  void Choose(std::u16string Caption, std::string Shot = "") {
    // Only the count is reset. menuLines and menuAt keep the values of the last menu shown, so
    // check menusShown before trusting them.
    menusShown = 0;
    // Caption and Shot are captured by value because the responder runs after Choose has returned.
    // It stays set until replaced, so a second, unexpected menu would be counted as well.
    SetDialogResponder([this, Caption, Shot](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
      // A dialog that is not a menu is cancelled and not counted.
      if (info.Kind != "Menu") return IDCANCEL;
      ++menusShown;
      RECT frame{};
      GetWindowRect(window, &frame);
      menuAt = {frame.left, frame.top};
      // MN_GETHMENU asks the popup's window for the menu it displays, which gives the lines as
      // they are on screen.
      const auto shown = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
      menuLines = Lines(shown);
      if (!Shot.empty()) {
        Surface picture = session.Capture(window, false);
        // Sets the alpha byte of every pixel to 255, so the saved picture is fully opaque.
        for (int y = 0; y < picture.height; ++y)
          for (int x = 0; x < picture.width; ++x) picture.Row(y)[x] |= 0xFF000000u;
        EXPECT_TRUE(display::SavePng(picture, Shot));
      }
      // The first line with the caption wins. An empty Caption matches no captioned item, so the
      // loop runs out and the menu is dismissed.
      for (int i = 0; i < int(menuLines.size()); ++i)
        if (menuLines[size_t(i)] == Caption) {
          RECT r{};
          // An item without a rectangle cannot be clicked; the menu is then dismissed by the
          // return below.
          if (!GetMenuItemRect(nullptr, shown, UINT(i), &r)) break;
          session.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
          // No value means no answer from here: the menu stays open and the injected click makes
          // the choice, as it would for a user.
          return std::nullopt;
        }
      return 0;
    });
  }
  // Clicks far apart in time, so that two on one spot are no double click.
  void RightClick(PVirtualNode Node) { RightClickAt(OnText(Node)); }
  void RightClickAt(POINT Screen) {
    // Must come before the click: the time has to pass between the previous click and this one.
    session.AdvanceTime(2000);
    session.Click(Screen, 1);
  }
  // Only adds options. Tests that compare both settings therefore run the pass without the option
  // first, as it stays on for the rest of the test.
  void SetMisc(TVETMiscOptions Add) {
    tree->TreeOptions()->SetVETMiscOptions(tree->TreeOptions()->VETMiscOptions() + Add);
  }
  // Scripted menus for the items of the tree's folder.
  ComPtr<TScriptedMenuFolder> ScriptMenus(std::vector<std::u16string> Verbs) {
    // Puts a scripted folder around the one the tree's root node uses. The outermost wrapper
    // answers menu requests without asking the inner one, so calling this again within a test
    // simply replaces the script.
    shell::TNamespace* folder = tree->NodeNamespace(tree->GetFirstNode());
    ComPtr<TScriptedMenuFolder> fake(new TScriptedMenuFolder(folder->ShellFolderIntf(), std::move(Verbs)));
    shell::TNamespaceAccess::SetShellFolder(folder, fake.Get());
    // Returned so that the test can reach the menu last handed out, through its Menu field.
    return fake;
  }
  // The items on the clipboard, by name.
  std::vector<std::string> ClipboardNames() {
    ComPtr<IDataObject> data;
    std::vector<std::string> names;
    shell::TCommonShellIDList ids;
    // An empty clipboard and one without a shell item list both give an empty result, not a test
    // failure.
    if (FAILED(OleGetClipboard(data.GetAddressOf())) || !ids.LoadFromDataObject(data.Get())) return names;
    for (int i = 0; i < ids.ChildCount(); ++i)
      if (shell::PItemIDList pidl = ids.AbsolutePIDL(i)) {
        shell::TNamespace item(pidl, nullptr);
        names.push_back(Name(&item));
      }
    std::sort(names.begin(), names.end());
    return names;
  }

  TTestExplorerTree* tree = nullptr;
  std::vector<std::string> heard;
  // shownLines comes from the OnContextMenuShow handler, menuLines from the popup's window; only
  // the first is filled when the menu is refused.
  std::vector<std::u16string> shownLines, menuLines;
  // `allow` is the answer given to the tree. readyWhileShown starts true, so finding it false
  // proves that the handler ran and saw the tree not ready.
  bool allow = true, readyWhileShown = true;
  int menusShown = 0;
  POINT menuAt{};
};

TEST_F(ContextMenuTest, ARightClickOnAnUnselectedNodeOpensItsMenuAndGivesTheSelectionBack) {
  for (bool rightButtonSelect : {false, true}) {
    SCOPED_TRACE(rightButtonSelect ? "toRightButtonSelect" : "plain");
    if (rightButtonSelect) SetMisc({toRightButtonSelect});
    Select({"a.txt"}, "a.txt");
    heard.clear();
    std::vector<std::string> selectedWhileShown;
    // Replaces the fixture's handler, so shownLines and readyWhileShown are not updated in this
    // test.
    tree->OnContextMenuShow = [&](TCustomVirtualExplorerTree*, shell::TNamespace* ns, HMENU, bool&) {
      heard.push_back("show " + Name(ns));
      selectedWhileShown = Selection();
      // The focused node is appended after the selected ones: {"c.txt", "c.txt"} means c.txt was
      // the only selection and also had the focus.
      selectedWhileShown.push_back(Focused());
    };
    Choose(u"", rightButtonSelect ? "" : "explorer_context_menu.png");
    RightClick(Node("c.txt"));
    EXPECT_EQ(menusShown, 1);
    EXPECT_EQ(selectedWhileShown, (std::vector<std::string>{"c.txt", "c.txt"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"show c.txt", "after c.txt  failed"}));
    // The menu opened where the button came up.
    const POINT clicked = OnText(Node("c.txt"));
    EXPECT_EQ(menuAt.x, clicked.x);
    EXPECT_EQ(menuAt.y, clicked.y);
    // With toRightButtonSelect the right click is a real selection and c.txt keeps it; otherwise
    // c.txt was selected for the menu only and a.txt comes back.
    const char* kept = rightButtonSelect ? "c.txt" : "a.txt";
    EXPECT_EQ(Selection(), std::vector<std::string>{kept});
    EXPECT_EQ(Focused(), kept);
    // Once the menu has closed, the manager must hold neither the temporary selection nor the node
    // it was opened for.
    EXPECT_FALSE(tree->ContextMenuManager()->TemporarySelection());
    EXPECT_EQ(tree->ContextMenuManager()->MenuNode(), nullptr);
  }
}

TEST_F(ContextMenuTest, ARightClickInAMultipleSelectionOffersTheMenuOfEverySelectedItem) {
  // The click lands on a node that is already selected, so the selection is kept whole. The events
  // name only the clicked b.txt, and the clipboard shows that the command covered both files.
  Select({"a.txt", "b.txt"}, "b.txt");
  Choose(u"Copy");
  RightClick(Node("b.txt"));
  EXPECT_EQ(menusShown, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"show b.txt", "cmd b.txt copy", "after b.txt copy ok"}));
  EXPECT_EQ(ClipboardNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Selection(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Focused(), "b.txt");
  // A menu of several items offers no renaming.
  EXPECT_EQ(std::find(menuLines.begin(), menuLines.end(), u"Rename"), menuLines.end());
}

TEST_F(ContextMenuTest, BesideTheTextOnlyAFullRowTreeOpensTheNodesMenu) {
  for (bool fullRow : {false, true}) {
    SCOPED_TRACE(fullRow ? "toFullRowContextMenuActivate" : "plain");
    if (fullRow)
      tree->TreeOptions()->SetVETShellOptions(tree->TreeOptions()->VETShellOptions() +
                                              TVETShellOptions{toFullRowContextMenuActivate});
    Select({"a.txt"}, "a.txt");
    heard.clear();
    Choose(u"");
    const gui::TRect row = tree->GetNodeDisplayRect(Node("c.txt"), vt::NoColumn, true);
    // 20 pixels to the right of the text and level with its middle, so still in c.txt's row but
    // off its caption.
    RightClickAt(tree->ClientToScreen({row.right + 20, (row.top + row.bottom) / 2}));
    EXPECT_EQ(menusShown, fullRow ? 1 : 0);
    // The two events are "show" and "after"; a dismissed menu has no "cmd" between them.
    EXPECT_EQ(heard.size(), fullRow ? 2u : 0u);
    EXPECT_EQ(Selection(), std::vector<std::string>{"a.txt"});
  }
}

TEST_F(ContextMenuTest, NoShellMenuWithoutContextMenusOrWhenReadOnly) {
  struct Case {
    const char* name;
    bool contextMenus, readOnly;
  } cases[] = {{"toContextMenus off", false, false}, {"toVETReadOnly", true, true}};
  gui::TPopupMenu popup(Form());
  auto* item = new gui::TMenuItem(&popup);
  item->SetCaption("Mine");
  popup.Items()->Add(item);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both options are set explicitly in each pass, because the second case needs toContextMenus
    // back after the first has taken it out.
    TVETShellOptions shellOptions = tree->TreeOptions()->VETShellOptions();
    if (c.contextMenus)
      shellOptions.Include(toContextMenus);
    else
      shellOptions.Exclude(toContextMenus);
    tree->TreeOptions()->SetVETShellOptions(shellOptions);
    TVETMiscOptions misc = tree->TreeOptions()->VETMiscOptions();
    if (c.readOnly)
      misc.Include(toVETReadOnly);
    else
      misc.Exclude(toVETReadOnly);
    tree->TreeOptions()->SetVETMiscOptions(misc);
    tree->SetPopupMenu(&popup);
    Select({"a.txt"}, "a.txt");
    heard.clear();
    Choose(u"");
    RightClick(Node("b.txt"));
    // The tree's menu events belong to the shell's menu; the application's popup raises none of
    // them.
    EXPECT_TRUE(heard.empty());
    // Read-only: nothing at all; without shell menus the application's menu still shows.
    EXPECT_EQ(menusShown, c.readOnly ? 0 : 1);
    if (!c.readOnly) {
      EXPECT_EQ(menuLines, std::vector<std::u16string>{u"Mine"});
    }
    // The popup is a local of this test while the tree belongs to the fixture, so it is detached
    // before it goes out of scope.
    tree->SetPopupMenu(nullptr);
  }
}

TEST_F(ContextMenuTest, AKeyboardMenuOpensOverTheFirstSelectedNodesImage) {
  gui::TPopupMenu popup(Form());
  auto* item = new gui::TMenuItem(&popup);
  item->SetCaption("Mine");
  popup.Items()->Add(item);
  for (bool shellMenus : {true, false}) {
    SCOPED_TRACE(shellMenus ? "the shell's menu" : "the application's menu");
    TVETShellOptions shellOptions = tree->TreeOptions()->VETShellOptions();
    if (shellMenus)
      shellOptions.Include(toContextMenus);
    else
      shellOptions.Exclude(toContextMenus);
    tree->TreeOptions()->SetVETShellOptions(shellOptions);
    tree->SetPopupMenu(shellMenus ? nullptr : &popup);
    // The focus is put on c.txt on purpose: a menu opening at b.txt then shows that the first
    // selected node decides the place, not the focused one.
    Select({"b.txt", "c.txt"}, "c.txt");
    tree->SetFocus();
    session.PumpUntilIdle();
    heard.clear();
    Choose(u"");
    if (shellMenus) {  // Shift+F10
      session.KeyDown(VK_SHIFT);
      session.Key(VK_F10);
      session.KeyUp(VK_SHIFT);
    } else {
      session.Key(VK_APPS);
    }
    // Stops here if no menu came, since menuAt would otherwise be left from an earlier pass.
    ASSERT_EQ(menusShown, 1);
    if (shellMenus) {
      EXPECT_EQ(heard, (std::vector<std::string>{"show b.txt", "after b.txt  failed"}));
    } else {
      EXPECT_EQ(menuLines, std::vector<std::u16string>{u"Mine"});
    }
    // The menu's corner is the middle of b.txt's image.
    const gui::TPoint at = tree->ScreenToClient(menuAt);
    vt::TNodeHitInfo hit;
    tree->GetHitTestInfoAt(at.x, at.y, true, hit);
    EXPECT_EQ(hit.HitNode, Node("b.txt"));
    EXPECT_TRUE(hit.HitPositions.Contains(vt::hpOnImage));
    const gui::TRect row = tree->GetNodeDisplayRect(Node("b.txt"), vt::NoColumn, false);
    EXPECT_EQ(at.y, (row.top + row.bottom) / 2);
    // ... halfway between the image's edges.
    const auto onImage = [&](int x) {
      tree->GetHitTestInfoAt(x, at.y, true, hit);
      return hit.HitPositions.Contains(vt::hpOnImage);
    };
    // Walks outwards from the menu's corner one pixel at a time until the hit test leaves the
    // image, which finds its edges without knowing its size.
    int left = at.x, right = at.x;
    while (onImage(left - 1)) --left;
    while (onImage(right + 1)) ++right;
    EXPECT_GT(right - left, 8);
    // One pixel of slack covers the rounding of the halves: for edges 20 and 35 the middle is
    // 27.5, and 27 or 28 both pass.
    EXPECT_LE(std::abs(at.x - (left + right) / 2), 1) << left << ".." << right;
    EXPECT_EQ(Selection(), (std::vector<std::string>{"b.txt", "c.txt"}));
  }
  tree->SetPopupMenu(nullptr);
}

TEST_F(ContextMenuTest, RenameFromTheShellMenuEditsTheNodeInTheTree) {
  // Without toEditable the tree's nodes cannot be edited, and Rename would have no editor to open.
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toEditable});
  Select({"a.txt"}, "a.txt");
  Choose(u"Rename");
  RightClick(Node("c.txt"));
  // "failed" is expected here: the tree opens its own editor in place of the shell's rename, so
  // the command is not reported as carried out.
  EXPECT_EQ(heard, (std::vector<std::string>{"show c.txt", "cmd c.txt rename", "after c.txt rename failed"}));
  // The tree's own editor is open on the clicked node, which keeps the selection.
  EXPECT_TRUE(tree->IsEditingNode());
  EXPECT_EQ(tree->FocusedNode(), Node("c.txt"));
  EXPECT_EQ(Selection(), std::vector<std::string>{"c.txt"});
  // Cancelling leaves the file under its old name, which the next line checks on disk.
  tree->CancelEditNode();
  EXPECT_TRUE(std::filesystem::exists(Tree / "m/c.txt"));

  // The application may take the command itself: the tree then edits nothing.
  tree->OnContextMenuCmd = [](TCustomVirtualExplorerTree*, shell::TNamespace*, const std::u16string&, int,
                              bool& Handled) { Handled = true; };
  Select({"a.txt"}, "a.txt");
  Choose(u"Rename");
  RightClick(Node("b.txt"));
  EXPECT_FALSE(tree->IsEditingNode());
  // With no edit under way there is no reason to stay on b.txt, so the earlier selection returns
  // as after any other temporary one.
  EXPECT_EQ(Selection(), std::vector<std::string>{"a.txt"});
}

TEST_F(ContextMenuTest, TheShortcutItemGoesWithTheSeparatorItWouldLeaveDoubled) {
  // Taking out link also takes a separator when two would meet or one would end the menu: "open -
  // link - properties" becomes "open - properties", and "open - link" becomes "open". In "link -
  // open" the separator stays, although it now leads the menu.
  struct Case {
    std::vector<std::u16string> menu, shown;
  } cases[] = {
      {{u"open", u"-", u"link", u"-", u"properties"}, {u"open", u"-", u"properties"}},
      {{u"open", u"-", u"link", u"delete"}, {u"open", u"-", u"delete"}},
      {{u"open", u"-", u"link"}, {u"open"}},
      {{u"open", u"link", u"-", u"delete"}, {u"open", u"-", u"delete"}},
      {{u"link", u"-", u"open"}, {u"-", u"open"}},
      {{u"open", u"link", u"copy", u"link"}, {u"open", u"copy", u"link"}},  // the first only
      {{u"open", u"-", u"delete"}, {u"open", u"-", u"delete"}},
  };
  allow = false;  // the menu is read, not shown
  for (bool remove : {false, true}) {
    if (remove) SetMisc({toRemoveContextMenuShortCut});
    for (const Case& c : cases) {
      SCOPED_TRACE(Utf16ToUtf8(c.menu[0] + u"…" + c.menu.back()) + (remove ? " removed" : " kept"));
      ComPtr<TScriptedMenuFolder> folder = ScriptMenus(c.menu);
      Select({"a.txt"}, "a.txt");
      // No menu is expected; this resets the count and would catch one that opened all the same.
      Choose(u"");
      RightClick(Node("a.txt"));
      EXPECT_EQ(menusShown, 0);
      // The lines were read in OnContextMenuShow, so this also requires the item to be gone before
      // the application sees the menu.
      EXPECT_EQ(shownLines, remove ? c.shown : c.menu);
    }
  }
}

TEST_F(ContextMenuTest, MenuMessagesReachTheShellMenuAndChangeListsWaitMeanwhile) {
  ComPtr<TScriptedMenuFolder> folder = ScriptMenus({u"open", u"-", u"delete"});
  std::vector<std::string> changes;
  tree->OnContextMenuItemChange = [&](TCustomVirtualExplorerTree*, shell::TNamespace* ns, int id, HMENU sub,
                                      bool mouse) {
    changes.push_back(Name(ns) + " " + std::to_string(id) + (sub ? " sub" : "") + (mouse ? " mouse" : ""));
  };
  Select({"a.txt"}, "a.txt");
  // Called only to reset menusShown; its responder is replaced at once by the one below.
  Choose(u"");
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
    ++menusShown;
    for (UINT msg : {WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM, WM_MENUCHAR}) SendMessageW(tree->Handle(), msg, 0, 0);
    // The low word is the item's id and the high word its flags. lParam carries no menu handle,
    // hence "b.txt 3 mouse" without " sub".
    SendMessageW(tree->Handle(), WM_MENUSELECT, MAKEWPARAM(3, MF_MOUSESELECT), 0);
    return 0;
  });
  RightClick(Node("b.txt"));
  // Must hold before the script's menu is examined, as the messages are sent only from inside the
  // responder.
  ASSERT_EQ(menusShown, 1);
  EXPECT_FALSE(readyWhileShown);
  EXPECT_TRUE(tree->ReadyForShellNotify());
  ASSERT_TRUE(folder->Menu);
  // At least one rather than exactly one, because showing the menu may send some of these messages
  // by itself.
  for (UINT msg : {WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM, WM_MENUCHAR})
    EXPECT_GE(folder->Menu->Messages[msg], 1) << msg;
  EXPECT_EQ(changes, std::vector<std::string>{"b.txt 3 mouse"});
  // Without a menu open the messages go nowhere.
  changes.clear();
  SendMessageW(tree->Handle(), WM_MENUSELECT, MAKEWPARAM(3, MF_MOUSESELECT), 0);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace vet::testing

namespace vet::testing {
namespace {

TEST_F(ContextMenuTest, CutAndCopyFromTheShellMenuMarkTheItems) {
  // Gives the tree's pending state followed by every marked node in tree order, so a mark left on
  // the wrong node shows up in the comparison.
  const auto marked = [this] {
    std::string out = tree->TreeStates().Contains(vt::tsCutPending)    ? "cut"
                      : tree->TreeStates().Contains(vt::tsCopyPending) ? "copy"
                                                                       : "none";
    for (PVirtualNode node = tree->GetFirstNode(); node; node = tree->GetNextNode(node))
      if (node->Flags.Contains(vt::nfCutCopyMarked)) out += " " + Utf16ToUtf8(tree->GetCellText(node, vt::NoColumn));
    return out;
  };
  // The steps build on each other: Copy must clear the mark that Cut left on a.txt, and the
  // dismissed menu on c.txt must leave b.txt marked and on the clipboard.
  struct Step {
    const char* node;
    std::u16string item;
    std::string marks;
  } steps[] = {{"a.txt", u"Cut", "cut a.txt"}, {"b.txt", u"Copy", "copy b.txt"}, {"c.txt", u"", "copy b.txt"}};
  Select({"c.txt"}, "c.txt");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.node);
    Choose(step.item);
    RightClick(Node(step.node));
    EXPECT_EQ(marked(), step.marks);
    // A step without an item changes nothing, so the clipboard still holds b.txt from the step
    // before.
    EXPECT_EQ(ClipboardNames(), std::vector<std::string>{step.item.empty() ? "b.txt" : step.node});
  }
}

TEST_F(ContextMenuTest, ALinkedTreeDoesNotFollowTheNodeSelectedOnlyForTheMenu) {
  TTestExplorerTree* follower = TreeAt("m", [](TTestExplorerTree* Tree) {
    Tree->SetFileObjects({shell::foFolders, shell::foNonFolders});
  });
  follower->SetBounds(315, 10, 100, 200);  // beside the tree, out of the way of its clicks
  // From here on the follower selects what the tree selects, once the pending messages have been
  // handled.
  follower->SetVirtualExplorerTree(tree);
  const auto followed = [follower] {
    PVirtualNode node = follower->GetFirstSelectedNode();
    return node ? Utf16ToUtf8(follower->GetCellText(node, vt::NoColumn)) : std::string("nil");
  };
  for (bool rightButtonSelect : {false, true}) {
    SCOPED_TRACE(rightButtonSelect ? "toRightButtonSelect" : "plain");
    if (rightButtonSelect) SetMisc({toRightButtonSelect});
    Select({"a.txt"}, "a.txt");
    session.PumpUntilIdle();
    // Makes sure the link works at all; otherwise a follower that never moves would pass the check
    // made while the menu is open.
    ASSERT_EQ(followed(), "a.txt");
    std::string whileShown;
    tree->OnContextMenuShow = [&](TCustomVirtualExplorerTree*, shell::TNamespace*, HMENU, bool&) {
      whileShown = followed();
    };
    Choose(u"");
    RightClick(Node("c.txt"));
    session.PumpUntilIdle();
    // Holds in both passes: even when the right click is a real selection, the follower does not
    // move until the menu has closed.
    EXPECT_EQ(whileShown, "a.txt");
    // After the menu the follower moves only if the tree's selection really changed, to c.txt with
    // toRightButtonSelect.
    EXPECT_EQ(followed(), rightButtonSelect ? "c.txt" : "a.txt");
  }
}

}  // namespace
}  // namespace vet::testing
