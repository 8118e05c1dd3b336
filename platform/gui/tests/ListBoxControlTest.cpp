// The system list box driven as a user drives it, and its answers to bad indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/tests/ControlHost.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"

namespace {

using namespace win;
using quorvex_test::Record;

// Drives real list box windows the way a program and a user would: messages go straight to the
// control, while `session` plays the mouse, the keyboard and the clock. A test makes its list with
// Make or Filled, acts on it, then compares the control's answers and the notifications the parent
// gathered in Record().commands. That record keeps growing, so a test clears it before the step
// whose notifications it wants to see alone. Time stands under the test's control too:
// AdvanceTime(1000) between two clicks keeps them from counting as a double click. ItemText and
// SelectedItems turn the control's two-step answers, size first and contents second, into values
// to compare.
LRESULT Add(HWND list, const char* text) { return SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

// Asks for the length first, so a refused index comes back as "<err>" and no text is fetched. The
// buffer has one byte more for the terminating zero, which is then cut off: "pear" answers 4, is
// read into 5 bytes and ends as 4.
std::string ItemText(HWND list, int index) {
  const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, WPARAM(index), 0);
  if (n < 0) return "<err>";
  std::string text(size_t(n) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(n));
  return text;
}

// A single-selection list answers LB_GETSELCOUNT with LB_ERR, which is -1. Raising that to 0 keeps
// the cast to size_t from asking for an enormous vector, so such a list yields no items.
std::vector<int> SelectedItems(HWND list) {
  std::vector<int> items(size_t(std::max<LRESULT>(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 0)));
  SendMessageW(list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
  return items;
}

class ListBoxControl : public quorvex_test::ControlHost {
protected:
  // Items read "item 00", "item 01" and so on, with the number equal to the index. They all begin
  // with "item", which the type-ahead test relies on. Pumping at the end lets the first painting
  // finish before a test acts.
  HWND Filled(DWORD style, int count = 30, RECT r = {10, 10, 160, 110}) {
    HWND list = Make(u"ListBox", WS_BORDER | style, r);
    for (int i = 0; i < count; ++i) Add(list, ("item " + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str());
    session.PumpUntilIdle();
    return list;
  }
  // The screen point in the middle of an item.
  POINT ItemPoint(HWND list, int index) {
    // The rectangle is in client coordinates and follows scrolling, so the item has to be in view
    // for the point to land on the list.
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return At(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

// The list sorts without regard to case, giving Apple, banana, pear. The two insertions then make
// it Apple, zz, banana, pear, end, and the indexes further down count on that order.
TEST_F(ListBoxControl, SortedInsertsAndItemData) {
  HWND list = Make(u"ListBox", LBS_SORT | WS_BORDER, {10, 10, 160, 110});
  for (const char* s : {"pear", "Apple", "banana"}) Add(list, s);
  EXPECT_EQ(ItemText(list, 0), "Apple");
  EXPECT_EQ(ItemText(list, 2), "pear");
  EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz")), 1);  // inserting ignores the order
  // Index -1 appends, so the new item gets index 4 in a list that held four.
  EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("end")), 4);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 2, 1234), TRUE);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 1234);
  // Starting from -1 searches from the top. LB_FINDSTRING matches a beginning in either case, so
  // "BAN" finds "banana", while the exact search wants the whole text and refuses "ban".
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("BAN")), 2);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("ban")), LB_ERR);
  // The search starts after the given item and wraps around.
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 3, reinterpret_cast<LPARAM>("a")), 0);
  EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("pe")), 3);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  // The answer is the number of items left, 5 - 1 = 4. Everything after the deleted item moves up
  // one place, the selected one included.
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);  // the selection stays on "pear"
  EXPECT_EQ(SendMessageW(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

// Each row of the table is one message that a list of three items must refuse. Indexes 0 to 2 are
// good, and LB_INSERTSTRING also takes 3 as "at the end", so its first bad index is 4. WPARAM(1)
// << 40 has only zeros in its low 32 bits: cut down to an int it would pass for item 0. The rows
// also cover messages meant for the other kind of list, an item height of 0 and a null buffer.
TEST_F(ListBoxControl, BadIndexesAnswerLbErr) {
  HWND single = Filled(LBS_NOTIFY, 3);
  HWND multi = Filled(LBS_MULTIPLESEL, 3, {200, 10, 350, 110});
  char buffer[64];
  RECT r;
  const struct {
    HWND list;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {single, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)},
      {single, LB_GETTEXT, WPARAM(-1), reinterpret_cast<LPARAM>(buffer)},
      {single, LB_GETTEXTLEN, 99, 0},
      {single, LB_DELETESTRING, WPARAM(-5), 0},
      {single, LB_INSERTSTRING, 4, reinterpret_cast<LPARAM>(u"x")},
      {single, LB_SETCURSEL, 3, 0},
      {single, LB_GETSEL, 7, 0},
      {single, LB_GETITEMDATA, WPARAM(1) << 40, 0},
      {single, LB_SETITEMDATA, 3, 0},
      {single, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)},
      {single, LB_SETTOPINDEX, 3, 0},
      {single, LB_SETCARETINDEX, WPARAM(-2), 0},
      {single, LB_SETSEL, TRUE, 0},  // not a multiple-selection list
      {single, LB_GETSELCOUNT, 0, 0},
      {single, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"none")},
      {single, LB_SETITEMHEIGHT, 0, 0},
      {multi, LB_SETCURSEL, 0, 0},
      {multi, LB_SETSEL, TRUE, 3},
      {multi, LB_GETSELITEMS, 3, 0},
  };
  for (const auto& c : cases) {
    // Names the failing row by its message and wParam, both in hexadecimal.
    SCOPED_TRACE(testing::Message() << std::hex << c.message << " " << c.wParam);
    EXPECT_EQ(SendMessageW(c.list, c.message, c.wParam, c.lParam), LB_ERR);
  }
  // The refused calls must leave no trace either: no item was added or deleted, and the parent
  // heard nothing.
  EXPECT_EQ(SendMessageW(single, LB_GETCOUNT, 0, 0), 3);
  EXPECT_TRUE(Record().commands.empty());
}

TEST_F(ListBoxControl, ClicksKeysAndTypeAheadNotifyOnlyForTheUser) {
  HWND list = Filled(LBS_NOTIFY);
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  EXPECT_TRUE(Record().commands.empty());  // the program's change is not announced
  // The first click also brings the focus, so LBN_SETFOCUS comes before LBN_SELCHANGE.
  session.Click(ItemPoint(list, 1));
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Record().commands, (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
  // Double click.
  Record().commands.clear();
  // No time has passed since the click on the same point, so this one completes a double click.
  // The selection stays at 1, and only LBN_DBLCLK is sent.
  session.Click(ItemPoint(list, 1));
  EXPECT_EQ(Record().commands, (std::vector<WORD>{LBN_DBLCLK}));
  struct Case {
    UINT key;
    int sel;
  };
  // The keys act one after another on the same list, starting from item 1, which the clicks
  // selected. A case's result is therefore the next one's starting point, and the order of the
  // cases matters.
  for (const Case& c : {Case{VK_DOWN, 2}, Case{VK_UP, 1}, Case{VK_END, 29}, Case{VK_HOME, 0}, Case{VK_END, 29}}) {
    session.Key(c.key);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), c.sel);
  }
  // Page Down moves by what is visible less one, and the list scrolls to show the item.
  session.Key(VK_HOME);
  session.Key(VK_NEXT);
  const LRESULT afterPage = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // The bounds are loose because the number of visible items depends on the height of the font.
  EXPECT_GT(afterPage, 2);
  EXPECT_LT(afterPage, 10);
  session.Key(VK_END);
  EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 20);
  session.Type(u"i");  // type-ahead wraps to the first "item"
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  // Clicking the selected item again changes nothing, so it says nothing.
  session.AdvanceTime(1000);
  Record().commands.clear();
  // The list already has the focus, so there is no LBN_SETFOCUS here, and the time moved on above
  // rules out LBN_DBLCLK.
  session.Click(ItemPoint(list, 0));
  EXPECT_TRUE(Record().commands.empty());
}

// Each click turns over one item and leaves the others alone: 1, then 3, then 1 again leaves just
// 3. The caret stays on the item last clicked, so Down moves it from 1 to 2 without selecting, and
// Space then turns over item 2.
TEST_F(ListBoxControl, MultipleSelectionTogglesWithClicksAndSpace) {
  HWND list = Filled(LBS_MULTIPLESEL | LBS_NOTIFY, 5);
  session.Click(ItemPoint(list, 1));
  session.AdvanceTime(1000);
  session.Click(ItemPoint(list, 3));
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{1, 3}));
  session.AdvanceTime(1000);
  session.Click(ItemPoint(list, 1));
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{3}));
  session.Key(VK_DOWN);  // moves the focus only
  EXPECT_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), 2);
  session.Key(VK_SPACE);
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{2, 3}));
  // An index of -1 means every item, hence the count of 5.
  EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, -1), LB_OKAY);
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 5);
}

// A plain click selects one item and sets the anchor. Shift selects from the anchor to the clicked
// item, 1 to 3, and Ctrl turns over a single item, adding 5 to those.
TEST_F(ListBoxControl, ExtendedSelectionWithShiftCtrlAndDrag) {
  HWND list = Filled(LBS_EXTENDEDSEL | LBS_NOTIFY, 8);
  session.Click(ItemPoint(list, 1));
  session.KeyDown(VK_SHIFT);
  session.Click(ItemPoint(list, 3));
  session.KeyUp(VK_SHIFT);
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{1, 2, 3}));
  session.AdvanceTime(1000);
  session.KeyDown(VK_CONTROL);
  session.Click(ItemPoint(list, 5));
  session.KeyUp(VK_CONTROL);
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{1, 2, 3, 5}));
  // A plain click starts over; Shift+Down extends from it.
  session.AdvanceTime(1000);
  session.Click(ItemPoint(list, 4));
  // The anchor is now 4, so two presses of Down with Shift held reach 6 and select 4 to 6.
  With(VK_SHIFT, {VK_DOWN, VK_DOWN});
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{4, 5, 6}));
  // Dragging selects the range passed over.
  session.AdvanceTime(1000);
  session.MoveMouse(ItemPoint(list, 0));
  // Press and Release act where the mouse was last moved, so the moves must come before them.
  session.Press();
  session.MoveMouse(ItemPoint(list, 2));
  session.Release();
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{0, 1, 2}));
}

TEST_F(ListBoxControl, WheelScrollsAndItemFromPointFollows) {
  HWND list = Filled(LBS_NOINTEGRALHEIGHT);
  SetFocus(list);  // the wheel turns the focused window
  session.Wheel(-WHEEL_DELTA);
  // One notch towards the user scrolls three lines, so item 3 is now at the top.
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 3);
  // The low word is the item nearest to the point and the high word tells whether the point lies
  // outside the client area. One pixel below the top edge is the first visible item, and 2000
  // pixels down is outside.
  const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 1));
  EXPECT_EQ(LOWORD(hit), 3);
  EXPECT_EQ(HIWORD(hit), 0);
  EXPECT_EQ(HIWORD(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 2000))), 1);
  session.Wheel(100 * WHEEL_DELTA);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 29, 0), LB_OKAY);  // as far as a full page allows
  RECT client;
  GetClientRect(list, &client);
  const LRESULT h = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  // The top index stops where the last page is full. The client area is 98 pixels high, so items
  // of 14 pixels, for example, would show 7 at a time and the last top index would be 30 - 7 = 23.
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 30 - client.bottom / h);
}

// WS_VSCROLL in the creation style only allows a scroll bar. The style bit then comes and goes
// with the need for one: off with 3 items, on with 30, off again once the list is emptied.
TEST_F(ListBoxControl, ScrollBarShowsWhenNeededAndScrollsTheList) {
  HWND list = Filled(WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 3);
  EXPECT_FALSE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL);  // three items fit
  for (int i = 3; i < 30; ++i) Add(list, "more");
  EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
  RECT client;
  GetClientRect(list, &client);
  const LRESULT h = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  // The range runs over item indexes, so its end is the last index, 29, and the page is the number
  // of whole items in view.
  EXPECT_EQ(si.nMax, 29);
  EXPECT_EQ(LRESULT(si.nPage), client.bottom / h);
  RECT wr;
  GetWindowRect(list, &wr);
  // Window coordinates are needed here because the bar lies outside the client area.
  QueuedClick({wr.right - 5, wr.bottom - 5});  // the lower arrow
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
  SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 30 - client.bottom / h);
  SetFocus(list);
  session.Wheel(WHEEL_DELTA);
  GetScrollInfo(list, SB_VERT, &si);
  // Scrolling with the wheel has to move the bar's position along with the list.
  EXPECT_EQ(si.nPos, SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL);
}

// The window asks for 107 pixels, 105 inside the border. Without LBS_NOINTEGRALHEIGHT the list
// shrinks until its client height is a multiple of the item height, and with that style it keeps
// all 105.
TEST_F(ListBoxControl, IntegralHeightShowsWholeItems) {
  HWND list = Filled(0, 3, {10, 10, 160, 117});
  RECT client;
  GetClientRect(list, &client);
  EXPECT_EQ(client.bottom % SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 0);
  HWND free = Filled(LBS_NOINTEGRALHEIGHT, 3, {200, 10, 350, 117});
  GetClientRect(free, &client);
  EXPECT_EQ(client.bottom, 107 - 2);  // the border takes one pixel each side
}

TEST_F(ListBoxControl, OwnerDrawnItemsAreMeasuredAndDrawnByTheParent) {
  std::vector<UINT> drawn;
  // Set before the list is made, because a fixed-height list asks its parent for the item height
  // while it is being created. The same hook then gets the requests to draw.
  Record().ownerDraw = [&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    if (message == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 24;
    } else {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      EXPECT_EQ(dis->CtlType, ODT_LISTBOX);
      drawn.push_back(dis->itemID);
      if (dis->itemState & ODS_SELECTED) {
        // Item 1 is the one selected below, and its data is 200.
        EXPECT_EQ(dis->itemData, 200u);
      }
    }
    return TRUE;
  };
  HWND list = Make(u"ListBox", LBS_OWNERDRAWFIXED | WS_BORDER | LBS_NOINTEGRALHEIGHT, {10, 10, 160, 110});
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 24);
  // Without LBS_HASSTRINGS the "string" is the item's data.
  for (LPARAM data : {100, 200, 300}) SendMessageW(list, LB_ADDSTRING, 0, data);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 200);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, WPARAM(-1), 300), 2);
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  // Drops whatever was drawn while the list was being filled, so that only the full repaint is
  // counted. Three items of 24 pixels take 72 of the 98, so each is in view and drawn once, from
  // the top.
  drawn.clear();
  InvalidateRect(list, nullptr, TRUE);
  session.PumpUntilIdle();
  EXPECT_EQ(drawn, (std::vector<UINT>{0, 1, 2}));
  // The hook holds a reference to the local `drawn`, so it must be gone before the test returns
  // while the window may still ask for drawing.
  Record().ownerDraw = nullptr;
}

TEST_F(ListBoxControl, WantKeyboardInputLetsTheParentDecide) {
  HWND list = Filled(LBS_WANTKEYBOARDINPUT, 5);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SetFocus(list);
  // The host answers DefWindowProc's 0 for WM_VKEYTOITEM: "go to item 0".
  session.Key(VK_DOWN);
  // Left to itself the list would have gone to item 1.
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
}

// Each of the first three items sorts before those already there, so each lands at 0. The 5000
// numbers go between the empty item and the letters, which leaves the huge one last, at 5002. Byte
// FF never occurs in UTF-8, and C3 here lacks the byte that must follow it.
TEST_F(ListBoxControl, HostileItemsNeitherCrashNorHang) {
  HWND list = Make(u"ListBox", LBS_SORT | LBS_EXTENDEDSEL | WS_BORDER, {10, 10, 160, 110});
  const std::string huge(100000, 'z');
  EXPECT_EQ(Add(list, huge.c_str()), 0);
  EXPECT_EQ(Add(list, "bad \xFF\xC3 utf-8"), 0);
  EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, 0), 0);  // no string: an empty item
  for (int i = 0; i < 5000; ++i) Add(list, std::to_string(i).c_str());
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 5003);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 5002, 0), LRESULT(huge.size()));
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, WPARAM(-1), 0), LB_ERR);
  SetFocus(list);
  session.Key(VK_END);
  // End puts the anchor on the last item, and Shift+Home extends from there to the first, so all
  // 5003 are selected.
  With(VK_SHIFT, {VK_HOME});
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 5003);
  session.Type(u"9");
  EXPECT_EQ(ItemText(list, int(SendMessageW(list, LB_GETCARETINDEX, 0, 0))).front(), '9');
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
  // Lets the list paint with these items before the test ends.
  session.PumpUntilIdle();
}

TEST_F(ListBoxControl, ComboDropDownIsAListBoxThatFollowsTheMouse) {
  RegisterCommonControlClasses();
  HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST, {200, 10, 320, 31});
  for (const char* s : {"one", "two", "three"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // The open list holds the mouse capture, which is how the test gets its window.
  HWND drop = GetCapture();
  ASSERT_NE(drop, nullptr);
  char name[32];
  GetClassNameA(drop, name, sizeof name);
  EXPECT_STREQ(name, "ComboLBox");
  EXPECT_EQ(SendMessageW(drop, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(drop, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(drop, LB_GETITEMHEIGHT, 0, 0), SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(ItemText(drop, 2), "three");
  // Hovering moves the list's selection, not the box's; the release picks.
  Record().commands.clear();
  session.MoveMouse(ItemPoint(drop, 2));
  EXPECT_EQ(SendMessageW(drop, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  session.Press();
  session.Release();
  // Releasing over an item destroys the list window, so `drop` must not be used after this.
  EXPECT_FALSE(IsWindow(drop));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Record().commands, (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(ListBoxControl, SelectedItemIsPaintedHighlighted) {
  HWND list = Filled(0, 5);
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  session.PumpUntilIdle();
  RECT r{};
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // Near the right edge and just under the top of the row, away from the short text, so the pixel
  // shows the background. Item 3 is checked in the same spot to show that the highlight stays
  // within its row.
  EXPECT_EQ(session.PixelAt(list, r.right - 3, r.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(session.PixelAt(list, r.right - 3, r.top + 1), GetSysColor(COLOR_WINDOW));
}

}  // namespace
