// Items of a control while its parent changes them from inside the control's notifications.
// The list view inside LVN_DELETEITEM: the parent deletes the announced item again, an item
// before it, inserts one before it or deletes every item; every item is announced at most
// once, and exactly the items announced are gone. The header inside HDN_BEGINDRAG and
// HDN_ENDDRAG: the parent deletes or inserts columns or reorders them; the order stays a
// permutation of the columns (the sanitizer build reports any column read past the end).
// The list view inside LVN_ITEMCHANGING and the tab control inside TCN_SELCHANGING: the parent
// deletes the item asked for, one before it, or inserts one before it; the change lands on
// the item asked for, wherever it went, or on none.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win::test::items_inside {
namespace {

// Makes a control's parent change the control's items while the control is still in the middle of
// a notification about them, then checks what is left. Each parameterised test builds a control
// under a new parent, installs a handler that acts on the first matching WM_NOTIFY, and starts the
// operation with messages or a simulated click or drag. Items carry an id in lParam, because
// indexes shift as soon as the parent acts. The handler captures locals by reference, so it is
// cleared before the results are checked and the windows destroyed.
enum class Outer { DeleteMiddle, DeleteAll };
// What the parent does inside the first LVN_DELETEITEM. The order matches the names in NameOf,
// which indexes its table by the enum's value.
enum class Act { DeleteSame, DeleteFirst, InsertFirst, DeleteAllInside };

struct Case {
  Outer outer;
  Act act;
};

// Builds the test name from both enums, for example DeleteMiddle with InsertFirst gives
// DeleteMiddleInsertsFirst. Names must be unique within the suite, so a new enumerator needs its
// own entry here.
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  static const char* const outers[] = {"DeleteMiddle", "DeleteAll"};
  static const char* const acts[] = {"DeletesItAgain", "DeletesTheFirst", "InsertsFirst", "DeletesAll"};
  return std::string(outers[int(info.param.outer)]) + acts[int(info.param.act)];
}

class ListViewDelete : public ::testing::TestWithParam<Case> {
protected:
  Recording recording;
};

// The id goes into lParam and stays with the item when its index changes. The text shows just the
// last digit of the id. SendMessageW returns after the insert, so the local string outlives its
// use.
LRESULT InsertAt(HWND list, int index, LPARAM id) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  std::u16string text = u"item " + std::u16string(1, char16_t(u'0' + id % 10));
  item.pszText = reinterpret_cast<WCHAR*>(text.data());
  item.lParam = id;
  return SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
}

// The ids of the items whose state has all of Bits (of every item without bits).
std::set<LPARAM> Ids(HWND list, UINT Bits = 0) {
  // Comparing the masked state with Bits itself demands all the bits, not just one of them, and is
  // true for each item when Bits is 0.
  std::set<LPARAM> ids;
  const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, LPARAM(&item)));
    if ((SendMessageW(list, LVM_GETITEMSTATE, WPARAM(i), Bits) & Bits) == Bits) ids.insert(item.lParam);
  }
  return ids;
}

// A report-view list filling most of a new top-level parent.
HWND MakeList(HWND& Parent) {
  // The class must be registered before the control can be created. Parent is handed back so the
  // caller can match notifications against it and destroy it, which takes the list along.
  RegisterCommonControlClasses();
  Parent = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
  return CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 280, 180, Parent, nullptr,
                         nullptr, nullptr);
}

TEST_P(ListViewDelete, EachItemAnnouncedOnceAndOnlyTheAnnouncedGo) {
  const Case c = GetParam();
  HWND parent = nullptr;
  const HWND list = MakeList(parent);
  ASSERT_TRUE(list);
  std::set<LPARAM> inserted;
  LPARAM nextId = 1;
  // The comma operator finishes the insert into the set before nextId++ runs, so the set and the
  // list get the same id. Ids 1 to 5 end up at indexes 0 to 4.
  for (int i = 0; i < 5; ++i) inserted.insert(nextId), InsertAt(list, i, nextId++);
  std::map<LPARAM, int> announced;
  bool acted = false;
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (hwnd != parent || message != WM_NOTIFY) return std::nullopt;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
    if (nm->hdr.code != LVN_DELETEITEM) return std::nullopt;
    // Counting comes before the check of acted, so deletions started by the parent itself are
    // counted too. Setting acted before acting matters because the nested delete calls this
    // handler again and would otherwise act without end.
    ++announced[nm->lParam];
    if (std::exchange(acted, true)) return 0;
    switch (c.act) {
      case Act::DeleteSame: SendMessageW(list, LVM_DELETEITEM, WPARAM(nm->iItem), 0); break;
      case Act::DeleteFirst: SendMessageW(list, LVM_DELETEITEM, 0, 0); break;
      // The new item joins the inserted set first, so the final comparison expects it to survive
      // unless the control announces its deletion.
      case Act::InsertFirst:
        inserted.insert(nextId);
        InsertAt(list, 0, nextId++);
        break;
      case Act::DeleteAllInside: SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); break;
    }
    return 0;
  };
  const UINT outer = c.outer == Outer::DeleteMiddle ? LVM_DELETEITEM : LVM_DELETEALLITEMS;
  // Index 2 is the item with id 3; LVM_DELETEALLITEMS takes no index and ignores it. Success is
  // expected even when the parent has already removed the item from inside.
  EXPECT_TRUE(SendMessageW(list, outer, 2, 0));
  CurrentHandler() = nullptr;

  EXPECT_TRUE(acted);
  // What should remain is what was inserted minus what was announced. Deleting the middle item
  // while the parent deletes the first announces ids 3 and 1, so 2, 4 and 5 must be left.
  std::set<LPARAM> expected = inserted;
  for (const auto& [id, times] : announced) {
    EXPECT_EQ(times, 1) << "item " << id << " announced again";
    expected.erase(id);
  }
  EXPECT_EQ(Ids(list), expected);
  if (c.outer == Outer::DeleteMiddle) {
    EXPECT_TRUE(announced.count(3)) << "the item asked for was not deleted";
  }
  DestroyWindow(parent);
}

// Pairs both outer deletions with the four reactions, eight cases in all.
std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (Outer o : {Outer::DeleteMiddle, Outer::DeleteAll})
    for (Act a : {Act::DeleteSame, Act::DeleteFirst, Act::InsertFirst, Act::DeleteAllInside}) out.push_back({o, a});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Inside, ListViewDelete, ::testing::ValuesIn(AllCases()), NameOf);

// What the parent does inside the drag notification; the order matches the names in HeaderName.
enum class HeaderAct { DeleteDragged, DeleteFirst, DeleteAll, InsertFirst, Reverse };

// code is the notification the parent reacts to: HDN_BEGINDRAG, before the column moves, or
// HDN_ENDDRAG, when it is dropped.
struct HeaderCase {
  UINT code;
  HeaderAct act;
};

std::string HeaderName(const ::testing::TestParamInfo<HeaderCase>& info) {
  static const char* const acts[] = {"DeletesDragged", "DeletesFirst", "DeletesAll", "InsertsFirst", "Reverses"};
  return std::string(info.param.code == HDN_BEGINDRAG ? "BeginDrag" : "EndDrag") + acts[int(info.param.act)];
}

class HeaderDrag : public ::testing::TestWithParam<HeaderCase> {
protected:
  Recording recording;
};

// The width of 60 fixes the geometry the drag depends on: column i starts out covering x from 60 *
// i up to 60 * i + 60.
void InsertColumn(HWND header, int at, LPARAM id) {
  char16_t text[] = u"Column";
  HDITEMW item{};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
  item.cxy = 60;
  item.pszText = text;
  item.lParam = id;
  SendMessageW(header, HDM_INSERTITEMW, WPARAM(at), LPARAM(&item));
}

TEST_P(HeaderDrag, OrderStaysAPermutationOfTheColumns) {
  RegisterCommonControlClasses();
  const HeaderCase c = GetParam();
  const HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 400, 100});
  const HWND header = CreateWindowExW(0, u"SysHeader32", u"", WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP, 0, 0,
                                      400, 24, parent, nullptr, nullptr, nullptr);
  ASSERT_TRUE(header);
  for (int i = 0; i < 4; ++i) InsertColumn(header, i, 100 + i);
  bool acted = false;
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (hwnd != parent || message != WM_NOTIFY) return std::nullopt;
    const auto* nm = reinterpret_cast<const NMHEADERW*>(lParam);
    // The exchange runs only for the notification under test, so the other drag notification does
    // not use up the single action.
    if (nm->hdr.code != c.code || std::exchange(acted, true)) return std::nullopt;
    switch (c.act) {
      case HeaderAct::DeleteDragged: SendMessageW(header, HDM_DELETEITEM, WPARAM(nm->iItem), 0); break;
      case HeaderAct::DeleteFirst: SendMessageW(header, HDM_DELETEITEM, 0, 0); break;
      case HeaderAct::DeleteAll:
        // Deletes the first column until the control reports failure, which means that none is
        // left.
        while (SendMessageW(header, HDM_DELETEITEM, 0, 0)) {
        }
        break;
      case HeaderAct::InsertFirst: InsertColumn(header, 0, 99); break;
      case HeaderAct::Reverse: {
        // Lists item indexes in display order. The items keep their indexes and ids, while the
        // dragged column changes place under the running drag.
        const int reversed[] = {3, 2, 1, 0};
        SendMessageW(header, HDM_SETORDERARRAY, 4, LPARAM(reversed));
        break;
      }
    }
    // Answering 0 lets the control go on with the drag, or with placing the dropped column, using
    // the items as the parent has left them.
    return 0;
  };
  // The second column dragged onto the last.
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 12));
  // The press at x = 90 hits column 1 (60 to 120), and the move to 160 is far enough to start a
  // drag. The release at 230 lies in the right half of column 3 (180 to 240), so the drop goes
  // behind it.
  SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(160, 12));
  SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(230, 12));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(230, 12));
  CurrentHandler() = nullptr;
  EXPECT_TRUE(acted);

  const int count = int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  // The spare entry gives data() real storage even when the parent deleted all columns and count
  // is 0. It is dropped again before the order is checked.
  std::vector<int> order(size_t(count) + 1, -1);
  ASSERT_TRUE(SendMessageW(header, HDM_GETORDERARRAY, WPARAM(count), LPARAM(order.data())));
  order.pop_back();
  std::vector<int> sorted = order;
  // A permutation of the columns sorts to 0, 1, 2 and so on, so a lost or doubled index shows up
  // as a mismatch at some position.
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < count; ++i) EXPECT_EQ(sorted[size_t(i)], i) << "the order lost or doubled a column";
  for (int i = 0; i < count; ++i) {
    RECT r{};
    EXPECT_TRUE(SendMessageW(header, HDM_GETITEMRECT, WPARAM(i), LPARAM(&r)));
    EXPECT_LE(r.left, r.right);
  }
  // The dragged column is at the fourth place, where it was dropped, unless the parent
  // deleted a column (which ends the drag).
  if (c.act == HeaderAct::InsertFirst || c.act == HeaderAct::Reverse) {
    ASSERT_GE(count, 4);
    HDITEMW dropped{};
    dropped.mask = HDI_LPARAM;
    // order maps a place to an item index, so order[3] is the item now in fourth place. Its id is
    // compared because an insert at the front moves the dragged column from index 1 to 2 while it
    // stays 101.
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, WPARAM(order[3]), LPARAM(&dropped)));
    EXPECT_EQ(dropped.lParam, 101) << "another column moved";
  }
  UpdateWindow(parent);
  DestroyWindow(parent);
}

std::vector<HeaderCase> AllHeaderCases() {
  std::vector<HeaderCase> out;
  for (UINT code : {HDN_BEGINDRAG, HDN_ENDDRAG})
    for (HeaderAct a : {HeaderAct::DeleteDragged, HeaderAct::DeleteFirst, HeaderAct::DeleteAll, HeaderAct::InsertFirst,
                        HeaderAct::Reverse})
      out.push_back({code, a});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Inside, HeaderDrag, ::testing::ValuesIn(AllHeaderCases()), HeaderName);

// What the parent does, relative to the item whose change was asked for. The list view and tab
// tests share it, and ShiftName relies on this order.
enum class Shift { DeletesIt, DeletesBefore, InsertsBefore };

std::string ShiftName(const ::testing::TestParamInfo<Shift>& info) {
  static const char* const names[] = {"DeletesIt", "DeletesBefore", "InsertsBefore"};
  return names[int(info.param)];
}

class ListViewChanging : public ::testing::TestWithParam<Shift> {
protected:
  Recording recording;
};

// R is in the control's client coordinates, as the item rectangle messages return it. Both
// messages are sent, not posted, so the notifications they cause have reached the parent when this
// returns.
void ClickMiddle(HWND Control, const RECT& R) {
  const LPARAM at = MAKELPARAM((R.left + R.right) / 2, (R.top + R.bottom) / 2);
  SendMessageW(Control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(Control, WM_LBUTTONUP, 0, at);
}

// A click on the third row (id 3), answered by the parent as the case says.
TEST_P(ListViewChanging, TheChangeLandsOnTheItemAskedForOrNone) {
  const Shift shift = GetParam();
  HWND parent = nullptr;
  const HWND list = MakeList(parent);
  ASSERT_TRUE(list);
  // The whole row takes the click: the list has no columns.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < 5; ++i) InsertAt(list, i, i + 1);
  // The rectangle is taken before the handler is installed and before the parent shifts rows, so
  // the click aims at id 3 at index 2.
  RECT row{};
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 2, LPARAM(&row)));
  bool acted = false;
  std::vector<std::pair<LPARAM, int>> changed;  // id and index LVN_ITEMCHANGED named
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (hwnd != parent || message != WM_NOTIFY) return std::nullopt;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Records just the changes that leave an item selected, so notices of lost selection or of
    // focus alone do not disturb the comparison.
    if (nm->hdr.code == LVN_ITEMCHANGED && (nm->uNewState & LVIS_SELECTED)) changed.emplace_back(nm->lParam, nm->iItem);
    // Reacts to the first request concerning id 3 and leaves requests about other items alone.
    if (nm->hdr.code != LVN_ITEMCHANGING || nm->lParam != 3 || std::exchange(acted, true)) return std::nullopt;
    switch (shift) {
      case Shift::DeletesIt: SendMessageW(list, LVM_DELETEITEM, WPARAM(nm->iItem), 0); break;
      case Shift::DeletesBefore: SendMessageW(list, LVM_DELETEITEM, 0, 0); break;
      case Shift::InsertsBefore: InsertAt(list, 0, 9); break;
    }
    // A result of 0 permits the change; a nonzero one would refuse it and hide whether the control
    // still finds the right item.
    return 0;
  };
  ClickMiddle(list, row);
  CurrentHandler() = nullptr;

  EXPECT_TRUE(acted);
  if (shift == Shift::DeletesIt) {
    EXPECT_EQ(Ids(list, LVIS_SELECTED), std::set<LPARAM>{}) << "another item took the selection";
    EXPECT_TRUE(changed.empty());
  } else {
    EXPECT_EQ(Ids(list, LVIS_SELECTED | LVIS_FOCUSED), std::set<LPARAM>{3});
    // Id 3 was at index 2. Deleting the first row brings it to 1 and inserting one in front takes
    // it to 3, and LVN_ITEMCHANGED must name that new index, once.
    const int index = shift == Shift::DeletesBefore ? 1 : 3;
    EXPECT_EQ(changed, (std::vector<std::pair<LPARAM, int>>{{3, index}}));
  }
  DestroyWindow(parent);
}

INSTANTIATE_TEST_SUITE_P(Inside, ListViewChanging,
                         ::testing::Values(Shift::DeletesIt, Shift::DeletesBefore, Shift::InsertsBefore), ShiftName);

class TabChanging : public ::testing::TestWithParam<Shift> {
protected:
  Recording recording;
};

void InsertTab(HWND tabs, int at, LPARAM id) {
  char text[] = "Tab";
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = text;
  item.lParam = id;
  SendMessageW(tabs, TCM_INSERTITEMA, WPARAM(at), LPARAM(&item));
}

// Answers the id rather than the index, so the result can be compared after tabs have shifted. It
// is -1 when no tab is selected or the item cannot be read.
LPARAM SelectedTab(HWND tabs) {
  const LRESULT sel = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  return sel >= 0 && SendMessageW(tabs, TCM_GETITEMA, WPARAM(sel), LPARAM(&item)) ? item.lParam : -1;
}

// A click on the fourth tab (id 4) while the first is selected, answered as the case says.
TEST_P(TabChanging, TheSelectionLandsOnTheTabAskedForOrStays) {
  RegisterCommonControlClasses();
  const Shift shift = GetParam();
  const HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 400, 200});
  const HWND tabs = CreateWindowExW(0, u"SysTabControl32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 380, 180, parent, nullptr,
                                    nullptr, nullptr);
  ASSERT_TRUE(tabs);
  for (int i = 0; i < 5; ++i) InsertTab(tabs, i, i + 1);
  RECT tab{};
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 3, LPARAM(&tab)));
  bool acted = false;
  int changes = 0;
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (hwnd != parent || message != WM_NOTIFY) return std::nullopt;
    const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (nm->code == TCN_SELCHANGE) ++changes;
    if (nm->code != TCN_SELCHANGING || std::exchange(acted, true)) return std::nullopt;
    switch (shift) {
      case Shift::DeletesIt: SendMessageW(tabs, TCM_DELETEITEM, 3, 0); break;
      // Tab 1 is used here, not tab 0, because tab 0 holds the current selection. Both shifts fall
      // between it and the clicked tab: id 4 moves from index 3 to 2 on the delete, or to 4 on the
      // insert.
      case Shift::DeletesBefore: SendMessageW(tabs, TCM_DELETEITEM, 1, 0); break;
      case Shift::InsertsBefore: InsertTab(tabs, 1, 9); break;
    }
    return 0;
  };
  ClickMiddle(tabs, tab);
  CurrentHandler() = nullptr;

  EXPECT_TRUE(acted);
  // When the clicked tab is gone, the selection stays on id 1 and no TCN_SELCHANGE may follow.
  // Otherwise id 4 is selected at its new index and the change is reported exactly once.
  EXPECT_EQ(SelectedTab(tabs), shift == Shift::DeletesIt ? 1 : 4);
  EXPECT_EQ(changes, shift == Shift::DeletesIt ? 0 : 1);
  UpdateWindow(parent);
  DestroyWindow(parent);
}

INSTANTIATE_TEST_SUITE_P(Inside, TabChanging,
                         ::testing::Values(Shift::DeletesIt, Shift::DeletesBefore, Shift::InsertsBefore), ShiftName);

}  // namespace
}  // namespace win::test::items_inside
