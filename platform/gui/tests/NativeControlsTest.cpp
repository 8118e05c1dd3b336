// The system's list-type and common controls driven as a user drives them: injected mouse
// and keyboard input on the headless display, notifications recorded at the parent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace {

using namespace win;

// What the parent heard: "cmd:<code>" for WM_COMMAND, "ntf:<code>" for WM_NOTIFY (plus the
// item for list view notifications).
std::vector<std::string>& Heard() {
  // One log serves the whole process, since a function-local static outlives each fixture. The
  // fixture constructors empty it, and a test that compares the whole log clears it again after
  // any step it does not want to see.
  static std::vector<std::string> heard;
  return heard;
}

// Logs first and then lets DefWindowProcW answer, so every notification gets the default reply.
// For WM_COMMAND the high word of wParam is the notification code; the control id in the low word
// is dropped, so entries from two children look alike.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) Heard().push_back("cmd:" + std::to_string(HIWORD(wParam)));
  if (message == WM_NOTIFY) {
    // A WM_NOTIFY structure starts with an NMHDR, so the code can be read before the full type is
    // known. Codes are negative numbers held in an unsigned field; the int cast gives "-101" where
    // the raw value would print as 4294967195.
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    std::string entry = "ntf:" + std::to_string(int(hdr->code));
    if (hdr->code == LVN_ITEMCHANGED || hdr->code == NM_CLICK || hdr->code == LVN_COLUMNCLICK ||
        hdr->code == LVN_DELETEITEM) {
      // The wider cast is made just for codes whose structure has the NMLISTVIEW fields at these
      // places. A column click names its column in iSubItem, so a click on the first column is
      // logged as "ntf:-108@0".
      const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
      entry += "@" + std::to_string(hdr->code == LVN_COLUMNCLICK ? nm->iSubItem : nm->iItem);
    }
    Heard().push_back(entry);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives a test a headless display, a visible host window that logs its children's notifications,
// and an empty log. Derived fixtures can call Make in their own constructors because this
// constructor has finished by then.
class NativeControls : public ::testing::Test {
protected:
  NativeControls() {
    RegisterCommonControlClasses();
    // The static runs RegisterClassW once per process and keeps its answer. A second registration
    // of the same class name would fail and return 0, and the fixture is constructed anew for
    // every test.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ParentProc;
      wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      wc.lpszClassName = u"QControlsHost";
      return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    host = CreateWindowExW(0, u"QControlsHost", u"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 500, 400, nullptr,
                           nullptr, nullptr, nullptr);
    session.PumpUntilIdle();
    Heard().clear();
  }

  // The rectangle holds edges in the host's client coordinates, while CreateWindowExW wants a
  // size: {10, 10, 210, 27} becomes a child 200 wide and 17 high at (10, 10). For a child window
  // the menu argument carries the control id. Pumping lets the child finish its first painting
  // before the test touches it.
  HWND Make(const char16_t* cls, DWORD style, RECT r, int id = 7) {
    HWND hwnd = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, host, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    session.PumpUntilIdle();
    return hwnd;
  }

  // A point in a child's client area, in screen coordinates.
  static POINT At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }

  // Constructed before the constructor body runs, so the display exists when the first window is
  // created.
  display::HeadlessSession session;
  HWND host = nullptr;
};

// Progress bar ---------------------------------------------------------------------------

TEST_F(NativeControls, ProgressBarStepsAndWrapsPastTheMaximum) {
  HWND bar = Make(u"msctls_progress32", 0, {10, 10, 210, 27});
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
  // The low end of the range travels in wParam and the high end in lParam, so this is 0 to 100.
  SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  SendMessageW(bar, PBM_SETSTEP, 10, 0);
  // Ten steps of 10 land exactly on 100, which is still in range. The eleventh would make 110, and
  // the bar goes on from 10 instead of stopping at the maximum.
  for (int i = 0; i < 10; ++i) SendMessageW(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(SendMessageW(bar, PBM_STEPIT, 0, 0), 100);  // answers the old position
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 10);
  // PBM_SETPOS also answers the position it replaces, here the 10 left by the wrap. Unlike a step,
  // a set position past the maximum does not wrap: 500 becomes 100.
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 500, 0), 10);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100) << "positions are clamped to the range";
  SendMessageW(bar, PBM_SETPOS, 50, 0);
  session.PumpUntilIdle();
  // The left half is filled with the highlight colour, the right half is not.
  EXPECT_EQ(session.PixelAt(bar, 6, 8), GetSysColor(COLOR_HIGHLIGHT));
  // At 50 of 100 the fill of the 200 pixel bar ends near x = 100, so x = 6 and x = 180 stay clear
  // of the edge and of the border.
  EXPECT_NE(session.PixelAt(bar, 180, 8), GetSysColor(COLOR_HIGHLIGHT));
}

// Combo box ------------------------------------------------------------------------------

class ComboBoxTest : public NativeControls {
protected:
  ComboBoxTest() {
    // The box is 120 wide and 21 high with control id 7. Its four items and the selection of item
    // 0 are the starting state that the index checks in the tests count from.
    combo = Make(u"ComboBox", CBS_DROPDOWNLIST, {20, 20, 140, 41});
    for (const char* s : {"Dif.< 5 %", "Dif. <10 %", "Dif. <20 %", "Dif. <30%"})
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    session.PumpUntilIdle();
    Heard().clear();
  }
  std::string Text(int index) {
    // The length excludes the terminating null, so the buffer is one longer and is trimmed
    // afterwards: "Dif. <10 %" has 10 characters, is read into 11 and cut back to 10. A bad index
    // answers a negative length, which must be caught before it is turned into a size.
    const LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (n < 0) return "<err>";
    std::string s(size_t(n) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(n));
    return s;
  }
  HWND combo = nullptr;
};

TEST_F(ComboBoxTest, DropDownAndPickWithTheMouse) {
  // A drop-down list has no edit field, so a click on its text opens it as the arrow would. The
  // focus arrives before the list opens, hence 3 before 7.
  session.Click(At(combo, 60, 10));
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"cmd:3", "cmd:7"}));  // CBN_SETFOCUS, CBN_DROPDOWN
  // The list opens under the box; its third row is item 2.
  RECT box;
  GetWindowRect(combo, &box);
  // Index 0 asks for the height of a list row. The click below skips a one pixel border and two
  // rows and goes half a row further: with rows of 16 that is 1 + 32 + 8 = 41 pixels under the
  // box.
  const int row = int(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  session.Click({box.left + 20, box.bottom + 1 + 2 * row + row / 2});
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  // CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"cmd:3", "cmd:7", "cmd:9", "cmd:8", "cmd:1"}));
}

TEST_F(ComboBoxTest, ClickOutsideTheOpenListCancels) {
  session.Click(At(combo, 60, 10));
  // The point is far from the box and from the list under it. Code 10 is CBN_SELENDCANCEL; it
  // takes the place of CBN_SELENDOK, and no CBN_SELCHANGE follows because item 0 stays selected.
  session.Click(At(host, 400, 300));
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"cmd:3", "cmd:7", "cmd:10", "cmd:8"}));
}

TEST_F(ComboBoxTest, KeyboardStepsOpensAndPicks) {
  SetFocus(combo);
  session.PumpUntilIdle();
  // Taking the focus is itself notified, so the log is emptied to leave just what the keys cause.
  Heard().clear();
  // With the list closed, an arrow key changes the selection at once and sends CBN_SELCHANGE
  // alone, without the open and close codes.
  session.Key(VK_DOWN);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Heard(), std::vector<std::string>{"cmd:1"});
  session.Key(VK_UP);
  session.Key(VK_UP);  // already at the top: nothing changes
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  Heard().clear();
  session.Key(VK_F4);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
  // While the list is open the arrows move without a CBN_SELCHANGE for each step. From item 0 two
  // steps reach item 2, and Enter then commits it with a single "cmd:1" at the end.
  session.Key(VK_DOWN);
  session.Key(VK_DOWN);
  session.Key(VK_RETURN);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"cmd:7", "cmd:9", "cmd:8", "cmd:1"}));
}

TEST_F(ComboBoxTest, ItemMessagesAndOutOfRangeIndexes) {
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(Text(1), "Dif. <10 %");
  // Inserting before the selected item moves it from index 0 to 1, and deleting the new item moves
  // it back. CB_DELETESTRING answers the count that remains, 5 - 1 = 4.
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "the selection stays on its item";
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  struct Case {
    UINT message;
    WPARAM index;
  };
  // With four items the valid indexes are 0 to 3. Inserting at 4 would still append, so the insert
  // case uses 9. The CB_SETCURSEL case also changes state, which the check after the loop relies
  // on.
  for (const Case& c : {Case{CB_GETLBTEXTLEN, 4}, Case{CB_GETLBTEXTLEN, WPARAM(-1)}, Case{CB_DELETESTRING, 99},
                        Case{CB_SETCURSEL, 4}, Case{CB_INSERTSTRING, 9}})
    EXPECT_EQ(SendMessageA(combo, c.message, c.index, reinterpret_cast<LPARAM>("x")), CB_ERR) << c.message;
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1) << "a bad CB_SETCURSEL clears the selection";
  // A refused CB_GETLBTEXT must not write to the caller's buffer, not even a terminating null.
  char buffer[8] = "keep";
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
  EXPECT_STREQ(buffer, "keep");
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
  session.Key(VK_DOWN);  // keys on an empty box do nothing
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(ComboBoxTest, SortedBoxInsertsInOrder) {
  HWND sorted = Make(u"ComboBox", CBS_DROPDOWNLIST | CBS_SORT, {20, 60, 140, 81}, 8);
  for (const char* s : {"pear", "Apple", "fig"}) SendMessageA(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // CB_ADDSTRING answers where the item landed. The box holds Apple, fig, pear by now, so banana
  // goes to index 1.
  EXPECT_EQ(SendMessageA(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("banana")), 1);
}

// List view ------------------------------------------------------------------------------

class ListViewTest : public NativeControls {
protected:
  // Makes a sorted report list of 300 by 140 pixels with one column. The zero in wParam of the
  // extended style message means that no mask is applied, so lParam sets the full extended style.
  ListViewTest() {
    list = Make(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SORTASCENDING, {10, 10, 310, 150});
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 250;
    column.pszText = const_cast<char16_t*>(u"Directories:");
    EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
    session.PumpUntilIdle();
    Heard().clear();
  }
  // Asks for the end of the list, but LVS_SORTASCENDING lets the caption decide, so the returned
  // index can be smaller than the count. Image -1 means that the item has none.
  int Add(const std::u16string& text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.iImage = -1;
    item.pszText = const_cast<char16_t*>(text.c_str());
    return int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  }
  std::u16string Text(int index) {
    char16_t buffer[64] = u"";
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    return buffer;
  }
  // The search starts after the given index, so -1 covers the whole list. The answer is -1 too
  // when no row is selected.
  int Selected() { return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }
  POINT Row(int row) {
    // LVM_GETITEMRECT reads the wanted part of the item from r.left before it fills the rectangle.
    // Zero is LVIR_BOUNDS, the whole row, so the rectangle must be cleared first.
    RECT r{};
    SendMessageW(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    return At(list, 100, (r.top + r.bottom) / 2);
  }
  HWND list = nullptr;
};

TEST_F(ListViewTest, KeepsItemsSortedByCaption) {
  // The expected order ignores case. By character code 'Z' (90) would come before 'o' (111), and
  // "/C" before both "/a" and "/b".
  for (const char16_t* s : {u"/b/two.png", u"/a/one.png", u"/C/three.png", u"/a/Zero.png"}) Add(s);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(Text(0), u"/a/one.png");
  EXPECT_EQ(Text(1), u"/a/Zero.png");
  EXPECT_EQ(Text(2), u"/b/two.png");
  EXPECT_EQ(Text(3), u"/C/three.png");
}

TEST_F(ListViewTest, SmallImagesDrawBeforeTheCaption) {
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A 32-bit DIB pixel is laid out as 0x00RRGGBB, so this is red, while the COLORREF compared
  // below has red in its lowest byte. 16 x 16 gives the 256 pixels filled here.
  for (int i = 0; i < 256; ++i) static_cast<uint32_t*>(bits)[i] = 0x00FF0000;
  ASSERT_EQ(ImageList_Add(images, picture, nullptr), 0);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  Add(u"a");
  Add(u"b");
  // The cleared iItem addresses item 0, and the mask limits the change to the image. Item 1 keeps
  // the -1 given by Add and serves as the counterexample.
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iImage = 0;
  SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  session.PumpUntilIdle();
  RECT rows[2]{};
  for (int row : {0, 1}) SendMessageW(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rows[row]));
  EXPECT_GE(rows[0].bottom - rows[0].top, 17);  // rows make room for the image
  const COLORREF red = RGB(255, 0, 0);
  EXPECT_EQ(session.PixelAt(list, 10, (rows[0].top + rows[0].bottom) / 2), red);
  EXPECT_NE(session.PixelAt(list, 10, (rows[1].top + rows[1].bottom) / 2), red);
  // The list lets go of the images before they are destroyed, so neither a later repaint nor the
  // end of the window uses a dead handle.
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  ImageList_Destroy(images);
  DeleteObject(picture);
}

TEST_F(ListViewTest, ClickSelectsTheRowThenReportsTheClick) {
  Add(u"a");
  Add(u"b");
  Add(u"c");
  session.PumpUntilIdle();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"ntf:-102", "ntf:-102", "ntf:-102"}));  // LVN_INSERTITEM
  Heard().clear();
  session.Click(Row(1));
  EXPECT_EQ(Selected(), 1);
  // One changing (-100) and changed (-101) pair covers both selection and focus for the row. The
  // click (-2) comes last, so a parent that handles it already finds the new selection.
  const std::vector<std::string> first{"ntf:-100", "ntf:-101@1", "ntf:-2@1"};
  EXPECT_EQ(Heard(), first);
  Heard().clear();
  session.Click(Row(2));
  EXPECT_EQ(Selected(), 2);
  // The old row loses selection and focus before the new one gains them.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"ntf:-100", "ntf:-101@1", "ntf:-100", "ntf:-101@2", "ntf:-2@2"}));
  Heard().clear();
  // The list is 140 high, and its header and three rows end above y = 130. Such a click clears the
  // selection and is still reported, with item -1. Only the last entry is checked, as the
  // deselection is logged before it.
  session.Click(At(list, 100, 130));  // the empty area below the rows
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(Heard().back(), "ntf:-2@-1");
}

TEST_F(ListViewTest, KeyboardMovesTheSelection) {
  for (const char16_t* s : {u"a", u"b", u"c"}) Add(s);
  session.Click(Row(0));
  // The first two presses go from row 0 to row 2. The third finds no further row and must leave
  // the selection there instead of wrapping.
  session.Key(VK_DOWN);
  session.Key(VK_DOWN);
  session.Key(VK_DOWN);
  EXPECT_EQ(Selected(), 2);
  session.Key(VK_HOME);
  EXPECT_EQ(Selected(), 0);
}

TEST_F(ListViewTest, ScrollsWhenItemsOverflow) {
  for (int i = 0; i < 30; ++i) Add(u"item " + std::u16string(1, char16_t(u'A' + i)));
  session.PumpUntilIdle();
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
  // The number of rows that fit completely. Unless it is below 30 there is no scroll bar, and the
  // clicks below would hit nothing, so the test stops here in that case.
  const int page = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_LT(page, 30);
  RECT client;
  GetClientRect(list, &client);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  // The bar takes up the right edge of the client rectangle, so half a bar width in from the right
  // and from the bottom is the middle of the arrow.
  session.Click(At(list, client.right - bar / 2, client.bottom - bar / 2));  // the down arrow
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 1);
  session.MoveMouse(At(list, 100, 60));
  // -120 is one wheel notch towards the user, which scrolls three rows: 1 + 3 = 4.
  session.Wheel(-120);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 4);
  SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
  // The last position still shows a full page. With a page of 7 the top index would be 30 - 7 =
  // 23, and the click on the track goes back one page to 16.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 30 - page);
  session.Click(At(list, client.right - bar / 2, client.bottom / 2 + 10));  // the track above the thumb
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 30 - 2 * page);
  // This is the row now at the top. Clicking it gives the list the focus that the End key needs,
  // and End then selects item 29 and scrolls down again.
  session.Click(Row(30 - 2 * page));
  session.Key(VK_END);  // keyboard selection brings the item into view
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 30 - page);
}

// Adding, removing or changing an item repaints only the row it uncovers or changes (the
// rows below move as they are), and the scroll bar whose thumb follows the count; and
// leaves what painting the whole list leaves.
TEST_F(ListViewTest, ChangesRepaintOnlyTheRowsTheyMove) {
  auto top = [&](int index) {
    RECT r{};
    SendMessageW(list, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return int(r.top);
  };
  auto setText = [&](int index, const char16_t* text) {
    LVITEMW item{};
    item.pszText = const_cast<char16_t*>(text);
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
  };
  auto focus = [&](int index) {
    LVITEMW item{};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item));
  };
  RECT client;
  GetClientRect(list, &client);
  const int page = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  // The click makes "d", item 1, both selected and focused. The cases below follow this focused
  // item as rows are put in front of it or removed.
  for (const char16_t* s : {u"b", u"d", u"f"}) Add(s);
  session.Click(Row(1));
  // The change runs first and the expected rectangle is worked out afterwards, so indexes inside
  // the second function mean positions after the change. Where movesFocus is set, the focused row
  // is joined to that rectangle.
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<RECT()> repainted;
    bool movesFocus = false;
  };
  const int rowHeight = top(1) - top(0);
  // The focus frame's dots keep to the window's checkerboard: the focused row, moved by an
  // odd row height, is drawn again.
  auto focusedRow = [&] {
    // Moving the frame by an even height keeps its dots on the same squares of the pattern, so the
    // answer is then an empty rectangle, which callers take as no extra row.
    const int index = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    return rowHeight % 2 ? RECT{0, top(index), client.right, top(index) + rowHeight} : RECT{};
  };
  // As a sorted list places an item added blank, given its image and then captioned.
  // Between may be a message to the list of the application's range, as a class library
  // reflects the insert's notification back to it.
  auto addBlankThenDelete = [&](UINT between) {
    // An empty caption sorts before all others, so the item lands at index 0. The image message,
    // with its cleared iItem, and the deletion both rely on that.
    Add(u"");
    if (between) SendMessageW(list, between, 0, 0);
    LVITEMW image{};
    image.mask = LVIF_IMAGE;
    image.iImage = -1;
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
    SendMessageW(list, LVM_DELETEITEM, 0, 0);
  };
  // No row moves then; only the row the item held for a moment is drawn again, with (at an
  // odd row height) the row the focused item held meanwhile.
  auto blankRowAndFocus = [&] {
    // After the deletion the focused row is back in place, but it was one row lower for a moment,
    // so the area reaches one row height below it. With an even height just row 0 remains.
    const RECT frame = focusedRow();
    return RECT{0, top(0), client.right, frame.bottom > frame.top ? frame.bottom + rowHeight : top(1)};
  };
  // The cases build on each other and cannot be reordered. The captions go b d f, b c d f, b c d f
  // g, a c d f g, then without c and with it again. The loop from 5 to page leaves page + 1 items,
  // one more than fits, which brings the bar.
  const Case cases[] = {
      {"insert between", [&] { Add(u"c"); }, [&] { return RECT{0, top(1), client.right, top(2)}; }, true},
      {"insert last", [&] { Add(u"g"); }, [&] { return RECT{0, top(4), client.right, top(4) + rowHeight}; }},
      {"set text", [&] { setText(0, u"a"); }, [&] { return RECT{0, top(0), client.right, top(1)}; }},
      {"focus moves to the next", [&] { focus(3); }, [&] { return RECT{0, top(2), client.right, top(4)}; }},
      {"delete", [&] { SendMessageW(list, LVM_DELETEITEM, 1, 0); },  // and the row the last item leaves
       [&] { return RECT{0, top(3) + rowHeight, client.right, top(3) + 2 * rowHeight}; }, true},
      {"insert again", [&] { Add(u"c"); }, [&] { return RECT{0, top(1), client.right, top(2)}; }, true},
      {"insert at the top and delete it again", [&] { addBlankThenDelete(0); }, blankRowAndFocus},
      {"the same with a reflected notification between", [&] { addBlankThenDelete(WM_APP + 0x3C4E); },
       blankRowAndFocus},
      {"the same with a registered message between", [&] { addBlankThenDelete(0xC123); }, blankRowAndFocus},
      {"scroll bar appears", [&] { for (int i = 5; i <= page; ++i) Add(u"h" + std::u16string(i, u'h')); },
       [&] { return client; }},
      // The rows from the new one down, and the bar beside all rows.
      {"insert beside the bar", [&] { Add(u"e"); }, [&] { return RECT{0, top(0), client.right, client.bottom}; }},
  };
  // The first pump empties the update region, so what is read after the change comes from that
  // change alone. It must be read before the next pump, because painting validates it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session.PumpUntilIdle();
    c.change();
    RECT update{};
    GetUpdateRect(list, &update, FALSE);
    RECT expected = c.repainted();
    if (const RECT frame = c.movesFocus ? focusedRow() : RECT{}; frame.bottom > frame.top)
      expected = {0, std::min(expected.top, frame.top), client.right, std::max(expected.bottom, frame.bottom)};
    EXPECT_EQ(update, expected);
    session.PumpUntilIdle();
    // The first picture comes from moved rows plus the partial repaint, the second from painting
    // everything. A difference would mean that a row was moved wrongly or a stale part was left
    // out of the update region.
    const std::vector<uint32_t> shown = session.Capture(list).pixels;
    InvalidateRect(list, nullptr, FALSE);
    session.PumpUntilIdle();
    EXPECT_EQ(shown, session.Capture(list).pixels);
  }
}

TEST_F(ListViewTest, HeaderClickIsAColumnClick) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  // The header is a child window of the list with its own coordinates, and x = 40 lies inside the
  // 250 pixel column. The list passes the click on to the host as one LVN_COLUMNCLICK for column
  // 0.
  session.Click(At(header, 40, 5));
  EXPECT_EQ(Heard(), std::vector<std::string>{"ntf:-108@0"});
}

TEST_F(ListViewTest, ItemMessagesAndOutOfRangeIndexes) {
  Add(u"a");
  LVITEMW state{};
  state.state = state.stateMask = LVIS_SELECTED;
  EXPECT_EQ(SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state)), TRUE);
  EXPECT_EQ(Selected(), 0);
  // LVM_SETITEMSTATE takes its index from wParam, while the get, set and insert messages below
  // take it from iItem. One item exists, so both 5 and 3 are out of range.
  EXPECT_EQ(SendMessageW(list, LVM_SETITEMSTATE, 5, reinterpret_cast<LPARAM>(&state)), FALSE);
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 3;
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)), FALSE);
  EXPECT_EQ(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)), FALSE);
  item.iItem = -1;
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), -1);
  EXPECT_EQ(SendMessageW(list, LVM_DELETEITEM, 9, 0), FALSE);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 7, LVNI_SELECTED), -1);
  EXPECT_EQ(SendMessageW(list, LVM_DELETEITEM, 0, 0), TRUE);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  Add(u"x");
  Add(u"y");
  EXPECT_EQ(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0), TRUE);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

// Emptying the list reports every item, last first, and leaves no row painted.
TEST_F(ListViewTest, DeletingAllReportsEachItemAndPaintsTheListEmpty) {
  for (const char16_t* s : {u"a", u"b", u"c"}) Add(s);
  LVITEMW state{};
  state.state = state.stateMask = LVIS_SELECTED;
  // Selected by message, so the list does not have the focus. LVS_SHOWSELALWAYS keeps the row
  // marked anyway, which the pixel check needs.
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  session.PumpUntilIdle();
  RECT r{};
  SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // Noted while the row exists, because after the deletion there is no item to ask for its
  // rectangle. At x = 100 the point is to the right of the one-letter caption.
  const POINT client{100, (r.top + r.bottom) / 2};
  EXPECT_NE(session.PixelAt(list, client.x, client.y), GetSysColor(COLOR_WINDOW));  // selected
  Heard().clear();
  EXPECT_EQ(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0), TRUE);
  // The notice for the whole list comes first. The host's default reply of 0 does not decline the
  // notices per item, so those follow, from index 2 down to 0.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"ntf:" + std::to_string(int(LVN_DELETEALLITEMS)),
                                               "ntf:" + std::to_string(int(LVN_DELETEITEM)) + "@2",
                                               "ntf:" + std::to_string(int(LVN_DELETEITEM)) + "@1",
                                               "ntf:" + std::to_string(int(LVN_DELETEITEM)) + "@0"}));
  session.PumpUntilIdle();
  EXPECT_EQ(session.PixelAt(list, client.x, client.y), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Add(u"d"), 0);  // the list takes items again
}

}  // namespace
