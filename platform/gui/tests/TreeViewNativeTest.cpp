// The system tree view ("SysTreeView32") driven as a user drives it: injected mouse and
// keyboard input on the headless display, notifications recorded at the parent in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace {

using namespace win;

// What the parent window has recorded and how it replies. Tests read heard for the order of
// notifications and set answer to refuse a change or to supply data.
struct Parent {
  std::vector<std::string> heard;
  // Answers a notification (return value of WM_NOTIFY) before it is recorded.
  std::function<LRESULT(NMHDR*)> answer;
};
// One shared instance, because the window procedure is a plain function with no way to the
// fixture. The fixture resets it before and after each test.
Parent& Host() {
  static Parent p;
  return p;
}

// Names the notifications worth recording. An empty result means "do not record", which keeps
// codes such as TVN_GETDISPINFO out of the lists.
std::string Name(UINT code) {
  static const std::pair<UINT, const char*> names[] = {
      {TVN_SELCHANGING, "selchanging"}, {TVN_SELCHANGED, "selchanged"}, {TVN_ITEMEXPANDING, "expanding"},
      {TVN_ITEMEXPANDED, "expanded"},   {TVN_DELETEITEM, "delete"},     {NM_CLICK, "click"},
      {NM_DBLCLK, "dblclk"},            {NM_RETURN, "return"},          {NM_SETFOCUS, "setfocus"},
      {NM_KILLFOCUS, "killfocus"},
  };
  for (auto [c, n] : names)
    if (c == code) return n;
  return "";
}

std::u16string TextOf(HWND tree, HTREEITEM item);

// Lets the test's answer run first and then writes one line for the notification, such as
// "selchanging alpha>beta 2". The item texts are fetched from the tree while it is still inside
// its own notification, so the tree has to stand being asked then.
LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY) return DefWindowProcW(hwnd, message, wParam, lParam);
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  const LRESULT result = Host().answer ? Host().answer(hdr) : 0;
  std::string entry = Name(hdr->code);
  // Codes without a name are not recorded, but their answer still goes back to the tree.
  if (entry.empty()) return result;
  // Only the TVN_ codes tested below carry this larger structure. The NM_ ones may be a bare
  // NMHDR, so nm is not read for them.
  const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(lParam);
  auto text = [&](HTREEITEM h) {
    const std::u16string t = h ? TextOf(hdr->hwndFrom, h) : u"-";
    // Cuts each UTF-16 unit to a char, which is enough for the plain ASCII labels used here.
    return std::string(t.begin(), t.end());
  };
  // Old item, new item and cause: 0 unknown, 1 mouse, 2 keyboard. A missing item is written "-".
  if (hdr->code == TVN_SELCHANGING || hdr->code == TVN_SELCHANGED)
    entry += " " + text(nm->itemOld.hItem) + ">" + text(nm->itemNew.hItem) + " " + std::to_string(nm->action);
  // The action is 1 for collapse and 2 for expand.
  if (hdr->code == TVN_ITEMEXPANDING || hdr->code == TVN_ITEMEXPANDED)
    entry += " " + text(nm->itemNew.hItem) + " " + std::to_string(nm->action);
  // Recorded by lParam and not by text, so tests that follow deletions give their items distinct
  // values.
  if (hdr->code == TVN_DELETEITEM) entry += " " + std::to_string(nm->itemOld.lParam);
  Host().heard.push_back(entry);
  return result;
}

// Gives "?" when the tree refuses the handle. The buffer holds 63 characters and the null. For an
// item with callback text this call makes the tree ask the parent, so Host().answer may run inside
// it.
std::u16string TextOf(HWND tree, HTREEITEM item) {
  char16_t buffer[64] = u"";
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = 64;
  return SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) ? buffer : u"?";
}

using Heard = std::vector<std::string>;

// Sets up a parent window with a tree in it for each test, and helpers that turn items into
// messages, rectangles and screen points. The session is a member, so it exists before the
// constructor body creates windows and outlasts the destructor body that destroys them.
class TreeViewTest : public ::testing::Test {
protected:
  TreeViewTest() {
    RegisterCommonControlClasses();
    // A class name can be registered once per process and the fixture is built for every test, so
    // the result is kept in a static.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = HostProc;
      wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      wc.lpszClassName = u"QTreeHost";
      return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    Host() = Parent{};
    host = CreateWindowExW(0, u"QTreeHost", u"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 400, nullptr,
                           nullptr, nullptr, nullptr);
    // The tree has no border, so its client area is the full 200 x 160; the scrolling test divides
    // that height into rows.
    tree = CreateWindowExW(0, u"SysTreeView32", u"",
                           WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                           10, 10, 200, 160, host, reinterpret_cast<HMENU>(intptr_t(5)), nullptr, nullptr);
    session.PumpUntilIdle();
  }
  // Destroying the host takes the child tree with it. The record is reset afterwards, since the
  // tree can still notify its parent while it goes down.
  ~TreeViewTest() override {
    DestroyWindow(host);
    Host() = Parent{};
  }

  // Inserts an item and returns its handle, or null if the tree refuses. A children value of -2
  // means "not given" and leaves TVIF_CHILDREN out of the mask; -1 would not do, as it is
  // I_CHILDRENCALLBACK. A value of 1 shows a button on an item that has no children yet.
  HTREEITEM Add(const std::u16string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST,
                LPARAM param = 0, int children = -2) {
    TVINSERTSTRUCTW is{};
    is.hParent = parent;
    is.hInsertAfter = after;
    is.item.mask = TVIF_TEXT | TVIF_PARAM | (children != -2 ? TVIF_CHILDREN : 0);
    // The structure is shared with messages that write text, so its pointer is not const;
    // inserting only reads it.
    is.item.pszText = const_cast<char16_t*>(text.c_str());
    is.item.lParam = param;
    is.item.cChildren = children;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&is)));
  }
  // The start item stays null for codes that need none, such as TVGN_ROOT, TVGN_CARET and
  // TVGN_FIRSTVISIBLE.
  HTREEITEM Next(UINT code, HTREEITEM from = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
  }
  std::u16string Caret() {
    HTREEITEM c = Next(TVGN_CARET);
    return c ? TextOf(tree, c) : u"-";
  }
  // The message takes its item handle in the first bytes of the rectangle that it then overwrites
  // with the answer. The result is in client coordinates. It fails the test for an item that has
  // no rectangle.
  RECT ItemRect(HTREEITEM item, bool textOnly = true) {
    RECT r{};
    std::memcpy(static_cast<void*>(&r), &item, sizeof item);
    EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // Mouse input is given in screen coordinates while the tree answers in its own.
  POINT At(int x, int y) {
    POINT p{x, y};
    ClientToScreen(tree, &p);
    return p;
  }
  POINT Label(HTREEITEM item) {
    const RECT r = ItemRect(item);
    return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The [+]/[-] box: the middle of the column left of the item's content.
  POINT Button(HTREEITEM item) {
    const RECT r = ItemRect(item);
    // The column is as wide as the indent and is read from the tree. With an indent of 19, for
    // example, the box's centre would be 9 + 1 = 10 pixels left of the label.
    const int indent = int(SendMessageW(tree, TVM_GETINDENT, 0, 0));
    return At(r.left - indent / 2 - 1, (r.top + r.bottom) / 2);
  }
  // Reads one pixel at client coordinates. The surface keeps red in bits 16 to 23 and a COLORREF
  // keeps it in the lowest byte, so 0xFF8000 in the surface becomes 0x0080FF here, ready to
  // compare with GetSysColor.
  COLORREF Pixel(int x, int y) {
    Surface shot = session.Capture(tree);
    const uint32_t p = shot.Row(y)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

  display::HeadlessSession session;
  HWND host = nullptr, tree = nullptr;
};

TEST_F(TreeViewTest, InsertPlacesItemsAndNavigationFindsThem) {
  HTREEITEM b = Add(u"b");
  HTREEITEM a = Add(u"a", TVI_ROOT, TVI_FIRST);
  HTREEITEM d = Add(u"d");
  // Sorted in without regard to case: the roots are a, b, d, and "C" goes between b and d. By
  // character code it would come before a.
  HTREEITEM c = Add(u"C", TVI_ROOT, TVI_SORT);
  HTREEITEM b1 = Add(u"b1", b);
  HTREEITEM b0 = Add(u"b0", b, TVI_FIRST);
  HTREEITEM b05 = Add(u"b05", b, b0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 7);
  struct Case {
    UINT code;
    HTREEITEM from, expected;
  };
  // Item b is still collapsed here, so the next visible item after it is c, although it has the
  // children b0, b05 and b1.
  const Case cases[] = {
      {TVGN_ROOT, nullptr, a},        {TVGN_NEXT, a, b},           {TVGN_NEXT, b, c},
      {TVGN_NEXT, c, d},              {TVGN_NEXT, d, nullptr},     {TVGN_PREVIOUS, b, a},
      {TVGN_CHILD, b, b0},            {TVGN_NEXT, b0, b05},        {TVGN_NEXT, b05, b1},
      {TVGN_PARENT, b1, b},           {TVGN_PARENT, b, nullptr},   {TVGN_CHILD, TVI_ROOT, a},
      {TVGN_NEXTVISIBLE, b, c},       {TVGN_LASTVISIBLE, nullptr, d}, {TVGN_FIRSTVISIBLE, nullptr, a},
      {TVGN_PREVIOUSVISIBLE, a, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.code) + " from " + (k.from ? std::string(1, char(TextOf(tree, k.from)[0])) : "-"));
    EXPECT_EQ(Next(k.code, k.from), k.expected);
  }
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, b), b0);
  EXPECT_EQ(Next(TVGN_PREVIOUSVISIBLE, c), b1);

  // The roots are already in order when case is ignored, so sorting has to leave them as they are.
  SendMessageW(tree, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(Next(TVGN_ROOT), a);
  EXPECT_EQ(Next(TVGN_NEXT, b), c);
}

TEST_F(TreeViewTest, BadHandlesAreRefused) {
  HTREEITEM a = Add(u"a", TVI_ROOT, TVI_LAST, 11);
  HTREEITEM gone = Add(u"gone");
  ASSERT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(gone)));
  const auto fake = reinterpret_cast<HTREEITEM>(intptr_t(0x1234));
  // One handle was valid until its item was deleted, the other never was. Each message has to
  // recognise both as not its own before it uses them.
  for (HTREEITEM bad : {gone, fake}) {
    EXPECT_FALSE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(bad)));
    EXPECT_EQ(Add(u"child", bad), nullptr);
    EXPECT_EQ(TextOf(tree, bad), u"?");
    EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(bad)));
    EXPECT_FALSE(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(bad)));
    EXPECT_EQ(Next(TVGN_NEXT, bad), nullptr);
    // Sent directly, because the ItemRect helper fails the test when the message is refused.
    RECT r{};
    std::memcpy(static_cast<void*>(&r), &bad, sizeof bad);
    EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  }
  EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMW, 0, 0));
  EXPECT_EQ(SendMessageW(tree, TVM_INSERTITEMW, 0, 0), 0);
  // The item that was there all along has kept its value, and none of the refused insertions
  // became its child.
  TVITEMW item{};
  item.mask = TVIF_PARAM | TVIF_CHILDREN;
  item.hItem = a;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 11);
  EXPECT_EQ(item.cChildren, 0);
}

TEST_F(TreeViewTest, ClickingTheButtonFillsLazilyAndToggles) {
  // Says that it has children without having one, so it shows a button and the parent can fill it
  // on demand.
  HTREEITEM folder = Add(u"folder", TVI_ROOT, TVI_LAST, 0, 1);
  Add(u"other");
  int fills = 0;
  Host().answer = [&](NMHDR* hdr) -> LRESULT {
    const auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
    // Fills on expansion only, and only while the item has no child. Without the second test each
    // reopening would add another "inner".
    if (hdr->code == TVN_ITEMEXPANDING && nm->action == TVE_EXPAND && !Next(TVGN_CHILD, nm->itemNew.hItem)) {
      ++fills;
      Add(u"inner", nm->itemNew.hItem);
    }
    return 0;
  };
  session.Click(Button(folder));
  EXPECT_EQ(Host().heard, (Heard{"setfocus", "expanding folder 2", "expanded folder 2"}));
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(TextOf(tree, Next(TVGN_NEXTVISIBLE, folder)), u"inner");
  EXPECT_EQ(Caret(), u"-");  // the button does not select

  Host().heard.clear();
  session.Click(Button(folder));
  session.Click(Button(folder));
  // Collapsing and expanding again notifies both times, but the child is kept and fills stays at
  // 1.
  EXPECT_EQ(Host().heard, (Heard{"expanding folder 1", "expanded folder 1", "expanding folder 2", "expanded folder 2"}));
  EXPECT_EQ(fills, 1);

  // Once expanded, the item's messages no longer notify; the user's actions still do.
  Host().heard.clear();
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(folder));
  // The next visible item is the next sibling, which means that the folder is collapsed.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, folder), Next(TVGN_NEXT, folder));
  EXPECT_TRUE(Host().heard.empty());

  // A refused expansion changes nothing.
  Host().answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ITEMEXPANDING; };
  // The folder is collapsed at this point, so the click tries to expand it, and the nonzero answer
  // to TVN_ITEMEXPANDING forbids that.
  session.Click(Button(folder));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, folder), Next(TVGN_NEXT, folder));

  // Expanding an item that stays empty takes its button away.
  Host().answer = nullptr;
  // Claims a child like the folder above, but now no answer is set to supply one.
  HTREEITEM empty = Add(u"empty", TVI_ROOT, TVI_LAST, 0, 1);
  session.Click(Button(empty));
  TVITEMW item{};
  item.mask = TVIF_CHILDREN;
  item.hItem = empty;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.cChildren, 0);
}

TEST_F(TreeViewTest, ClickAndKeysSelectWithNotificationsInOrder) {
  HTREEITEM a = Add(u"alpha");
  HTREEITEM b = Add(u"beta");
  Add(u"b-child", b);
  Add(u"gamma");
  session.Click(Label(a));
  // The first click gives the tree the focus, and the click is told before the selection moves.
  // The "-" stands for no earlier selection.
  EXPECT_EQ(Host().heard, (Heard{"setfocus", "click", "selchanging ->alpha 1", "selchanged ->alpha 1"}));
  Host().heard.clear();
  session.Key(VK_DOWN);
  EXPECT_EQ(Host().heard, (Heard{"selchanging alpha>beta 2", "selchanged alpha>beta 2"}));

  struct Step {
    UINT vk;
    const char16_t* caret;
  };
  // The caret alone does not show whether beta is open, so a later Down tells: after the second
  // Left it goes to gamma, after Multiply it goes to b-child, and after the last Subtract it goes
  // to gamma again. Subtract on b-child, which has no children, changes nothing.
  const Step steps[] = {
      {VK_RIGHT, u"beta"},     // expands
      {VK_RIGHT, u"b-child"},  // into the children
      {VK_LEFT, u"beta"},      // to the parent
      {VK_LEFT, u"beta"},      // collapses
      {VK_DOWN, u"gamma"},     {VK_HOME, u"alpha"}, {VK_END, u"gamma"},
      {VK_UP, u"beta"},        {VK_MULTIPLY, u"beta"}, {VK_DOWN, u"b-child"},
      {VK_SUBTRACT, u"b-child"}, {VK_BACK, u"beta"}, {VK_SUBTRACT, u"beta"}, {VK_DOWN, u"gamma"},
  };
  for (const Step& s : steps) {
    session.Key(s.vk);
    EXPECT_EQ(Caret(), s.caret) << s.vk;
  }
  // Type-ahead finds by prefix, case ignored; a pause starts over.
  session.Type(u"be");
  EXPECT_EQ(Caret(), u"beta");
  session.Type(u"t");
  EXPECT_EQ(Caret(), u"beta");  // "bet" still matches the caret
  // Without the pause the A would be added to "bet", and no item begins with "beta" followed by
  // nothing else but itself.
  session.AdvanceTime(2000);
  session.Type(u"A");
  EXPECT_EQ(Caret(), u"alpha");

  // A refused change keeps the selection; by message the action is unknown.
  Host().heard.clear();
  Host().answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_SELCHANGING; };
  session.Key(VK_DOWN);
  EXPECT_EQ(Caret(), u"alpha");
  Host().answer = nullptr;
  Host().heard.clear();
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(Host().heard, (Heard{"selchanging alpha>beta 0", "selchanged alpha>beta 0"}));
  Host().heard.clear();
  session.Key(VK_RETURN);
  EXPECT_EQ(Host().heard, (Heard{"return"}));
}

TEST_F(TreeViewTest, DoubleClickTogglesAndDeletionMovesTheSelection) {
  HTREEITEM a = Add(u"a", TVI_ROOT, TVI_LAST, 1);
  Add(u"a1", a, TVI_LAST, 2);
  Add(u"a2", a, TVI_LAST, 3);
  HTREEITEM b = Add(u"b", TVI_ROOT, TVI_LAST, 4);
  session.Click(Label(a));
  // No time passes between the two clicks at the same point, so the second one counts as a double
  // click.
  session.Click(Label(a));
  EXPECT_EQ(Host().heard.back(), "expanded a 2");
  EXPECT_EQ(std::count(Host().heard.begin(), Host().heard.end(), "dblclk"), 1);

  Host().heard.clear();
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a));
  // Children are reported before their parent. The selection then moves to the next item; the old
  // one is "-" because it no longer exists, and the action is 0 because no user caused it.
  EXPECT_EQ(Host().heard, (Heard{"delete 2", "delete 3", "delete 1", "selchanging ->b 0", "selchanged ->b 0"}));
  EXPECT_EQ(Next(TVGN_CARET), b);
  Host().heard.clear();
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  // Deleting TVI_ROOT empties the tree. Item b was selected, yet no selection change is told, as
  // there is nothing left to select.
  EXPECT_EQ(Host().heard, (Heard{"delete 4"}));
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeViewTest, CallbacksAskTheParent) {
  TVINSERTSTRUCTW is{};
  is.hParent = TVI_ROOT;
  is.hInsertAfter = TVI_LAST;
  is.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
  // The item stores neither text nor child count; the tree asks the parent for them through
  // TVN_GETDISPINFO when they are needed.
  is.item.pszText = LPSTR_TEXTCALLBACKW;
  is.item.cChildren = I_CHILDRENCALLBACK;
  is.item.lParam = 42;
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&is)));
  bool hasChildren = false;
  Host().answer = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != TVN_GETDISPINFO) return 0;
    auto* nm = reinterpret_cast<NMTVDISPINFOW*>(hdr);
    EXPECT_EQ(nm->item.lParam, 42);
    // The six letters fill places 0 to 5, and copy adds no null, so it is written at 6.
    if (nm->item.mask & TVIF_TEXT) std::u16string(u"called").copy(nm->item.pszText, 7), nm->item.pszText[6] = 0;
    if (nm->item.mask & TVIF_CHILDREN) nm->item.cChildren = hasChildren;
    return 0;
  };
  EXPECT_EQ(TextOf(tree, item), u"called");
  // The parent's answer decides: while it reports no children the expansion fails, and once it
  // reports some it succeeds, although no child was inserted.
  EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)));
  hasChildren = true;
  EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)));
}

TEST_F(TreeViewTest, LongTreesScrollByWheelBarAndKeys) {
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 100; ++i) items.push_back(Add(u"item " + std::u16string(1, char16_t(u'0' + i % 10))));
  session.PumpUntilIdle();
  const int page = int(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0));
  const int height = int(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(page, 3);
  ASSERT_LT(page, 100);
  // Only whole rows count: the client height of 160 divided by the row height, rounded down.
  EXPECT_EQ(page, 160 / height);
  auto top = [&] { return Next(TVGN_FIRSTVISIBLE); };
  SetFocus(tree);  // the wheel turns the focused window
  session.MoveMouse(At(50, 50));
  session.Wheel(-120);
  // One notch of the wheel, 120, scrolls three rows.
  EXPECT_EQ(top(), items[3]);
  SendMessageW(tree, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(top(), items[size_t(3 + page)]);
  SendMessageW(tree, WM_VSCROLL, SB_BOTTOM, 0);
  // The last page is full and does not run past the end: if 10 rows fitted, the top item would be
  // number 90.
  EXPECT_EQ(top(), items[size_t(100 - page)]);
  SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
  EXPECT_EQ(top(), items[10]);
  EXPECT_EQ(ItemRect(items[10], false).top, 0);
  EXPECT_EQ(ItemRect(items[9], false).top, -height);  // above the window, still answered

  // Selection by keyboard brings the item into view.
  session.Click(Label(items[10]));
  session.Key(VK_END);
  EXPECT_EQ(top(), items[size_t(100 - page)]);
  session.Key(VK_PRIOR);
  // Page Up moves the caret from item 99 to the top row of the page in view, which is page - 1
  // rows up: 99 - (page - 1) = 100 - page.
  EXPECT_EQ(Next(TVGN_CARET), items[size_t(100 - page)]);
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[0]));
  EXPECT_EQ(top(), items[0]);

  // Two full rows and two pixels down is inside the third row, and x = 30 is on its label.
  TVHITTESTINFO hit{{30, height * 2 + 2}, 0, nullptr};
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), items[2]);
  EXPECT_TRUE(hit.flags & TVHT_ONITEMLABEL);
  // The client area is 160 high, so y = 500 is below the window, and no other flag may be set.
  hit.pt = {30, 500};
  SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, TVHT_BELOW);
}

TEST_F(TreeViewTest, ScrollBarsComeAndGoWithTheContent) {
  // Read afresh at each call, because the tree sets and clears these bits itself as its content
  // changes.
  const auto style = [&] { return DWORD(GetWindowLongPtrW(tree, GWL_STYLE)); };
  Add(u"short");
  session.PumpUntilIdle();
  EXPECT_FALSE(style() & (WS_VSCROLL | WS_HSCROLL));
  std::vector<HTREEITEM> rows;
  for (int i = 0; i < 40; ++i) rows.push_back(Add(u"row"));
  HTREEITEM wide = Add(std::u16string(60, u'W'));
  session.PumpUntilIdle();
  ASSERT_TRUE(style() & WS_VSCROLL);
  ASSERT_TRUE(style() & WS_HSCROLL);
  SCROLLINFO v{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &v));
  // There are 1 + 40 + 1 = 42 rows, numbered from 0, so the last is 41.
  EXPECT_EQ(v.nMax, 41);
  EXPECT_EQ(int(v.nPage), int(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0)));

  SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0);
  // The item "short" was row 0, so one line down brings rows[0], which is row 1, to the top.
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), rows[0]);
  ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &v));
  EXPECT_EQ(v.nPos, 1);

  const int indent = int(SendMessageW(tree, TVM_GETINDENT, 0, 0));
  SendMessageW(tree, WM_VSCROLL, SB_BOTTOM, 0);
  // Measured before the sideways scroll; one step to the right moves the content left by one
  // indent.
  const int left = ItemRect(wide).left;
  SendMessageW(tree, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(ItemRect(wide).left, left - indent);
  SendMessageW(tree, WM_HSCROLL, SB_RIGHT, 0);
  SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(tree, SB_HORZ, &h));
  // The furthest position at which a full page still fits. With nMax 499 and a page of 200 it
  // would be 300, showing 300 to 499.
  EXPECT_EQ(h.nPos, h.nMax - int(h.nPage) + 1);
  RECT client;
  GetClientRect(tree, &client);
  EXPECT_EQ(ItemRect(wide).right, client.right);  // the end of the widest label in view

  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  session.PumpUntilIdle();
  EXPECT_FALSE(style() & (WS_VSCROLL | WS_HSCROLL));
}

TEST_F(TreeViewTest, PaintsButtonsLinesAndSelection) {
  HTREEITEM a = Add(u"alpha", TVI_ROOT, TVI_LAST, 0, 1);
  HTREEITEM b = Add(u"beta");
  session.PumpUntilIdle();
  const RECT ra = ItemRect(a);
  const int indent = int(SendMessageW(tree, TVM_GETINDENT, 0, 0));
  // The same centre as the Button helper finds, but left in client coordinates, as Pixel wants
  // them.
  const int cx = ra.left - indent / 2 - 1, cy = (ra.top + ra.bottom) / 2;
  EXPECT_EQ(Pixel(cx - 4, cy), GetSysColor(COLOR_GRAYTEXT));      // the box
  EXPECT_EQ(Pixel(cx, cy - 2), GetSysColor(COLOR_WINDOWTEXT));    // the plus
  EXPECT_EQ(Pixel(cx - 3, cy - 3), GetSysColor(COLOR_WINDOW));    // inside the box
  const RECT rb = ItemRect(b);
  // One pixel in from the label's corner shows its background and not its letters. The same point
  // is read again below for each state of the selection.
  EXPECT_EQ(Pixel(rb.left + 1, rb.top + 1), GetSysColor(COLOR_WINDOW));

  session.Click(Label(b));
  session.PumpUntilIdle();
  EXPECT_EQ(Pixel(rb.left + 1, rb.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  SetFocus(host);  // unfocused: shown in grey (TVS_SHOWSELALWAYS)
  session.PumpUntilIdle();
  EXPECT_EQ(Pixel(rb.left + 1, rb.top + 1), GetSysColor(COLOR_BTNFACE));
  EnableWindow(tree, FALSE);
  session.PumpUntilIdle();
  // The point lies well below the two rows, so it shows that a disabled tree greys its empty area
  // as well.
  EXPECT_EQ(Pixel(150, 150), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
