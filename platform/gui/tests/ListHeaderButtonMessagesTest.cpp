// What the list view, its header and the button answer beyond their first messages: list
// colours and view, columns dragged to another place, header hit tests and order arrays,
// button images.
#include <string>

#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/win/kernel/Unicode.h"

namespace gui::testing {
namespace {

// Sends messages and mouse gestures to header, list view and button windows, then checks their
// answers, the notifications the parent heard and the pixels painted. The two fixtures build a
// small control with known widths, pump it until it is idle and call Forget, so Heard() starts out
// empty for the test. Columns have two numbers: the index, by which messages name them, and the
// place where they are shown. An order array lists the indexes by place, so {1, 2, 0} shows
// "Size", "Type", "Name". Reordering changes the places and leaves the indexes alone, while
// deleting a column renumbers those after it.
class ListHeaderTest : public CommonControls {
protected:
  // Index 99 is past the end, so each column is appended. The three fill x from 0 to 300 of a
  // header 400 wide, which leaves an empty stretch on the right for the hit tests.
  HWND MakeHeader(DWORD style) {
    HWND header = Make(u"SysHeader32", style, {10, 10, 410, 30});
    for (const char16_t* title : {u"Name", u"Size", u"Type"}) {
      HDITEMW item{};
      item.mask = HDI_TEXT | HDI_WIDTH;
      item.pszText = const_cast<char16_t*>(title);
      item.cxy = 100;
      SendMessageW(header, HDM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
    }
    session.PumpUntilIdle();
    Forget();
    return header;
  }
  // The -1 values make a place the header did not fill show up in the comparison.
  static std::vector<int> Order(HWND header) {
    std::vector<int> order(3, -1);
    EXPECT_TRUE(SendMessageW(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order.data())));
    return order;
  }
  // The stop halfway gives the header a move with the button down before it reaches the target: 50
  // to 250 goes by way of 150. All points are 10 pixels down, the middle of the header.
  void DragColumn(HWND header, int fromX, int toX) {
    session.MoveMouse(At(header, fromX, 10));
    session.Press();
    session.MoveMouse(At(header, (fromX + toX) / 2, 10));
    session.MoveMouse(At(header, toX, 10));
    session.Release();
  }
};

// The divider between the first two columns is at x = 100 and can be grabbed from a few pixels on
// either side. Both 99 and 102 therefore name column 0, the one whose width it sets. At 350 the
// point is inside the window but past the last column, and the last three kinds lie outside the
// window.
TEST_F(ListHeaderTest, HitTestsNameTheColumnAndItsDivider) {
  HWND header = MakeHeader(0);
  struct Case {
    POINT pt;
    int item;
    UINT flags;
  };
  const Case cases[] = {
      {{50, 10}, 0, HHT_ONHEADER}, {{150, 10}, 1, HHT_ONHEADER}, {{99, 10}, 0, HHT_ONDIVIDER},
      {{102, 10}, 0, HHT_ONDIVIDER}, {{350, 10}, -1, HHT_NOWHERE}, {{50, -3}, -1, HHT_ABOVE},
      {{-1, 10}, -1, HHT_TOLEFT},  {{450, 10}, -1, HHT_TORIGHT},
  };
  for (const Case& c : cases) {
    HDHITTESTINFO info{c.pt, 0, 0};
    EXPECT_EQ(SendMessageW(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(info.iItem, c.item);
    EXPECT_EQ(info.flags, c.flags) << c.pt.x << "," << c.pt.y;
  }
  EXPECT_EQ(SendMessageW(header, HDM_HITTEST, 0, 0), -1);
}

TEST_F(ListHeaderTest, DraggingAColumnReordersItAfterAskingTheParent) {
  HWND header = MakeHeader(HDS_DRAGDROP);
  // The number after HDN_ENDDRAG is the new place: "Name", index 0, goes to place 2 and the other
  // two move left. Its rectangle then starts at 200, and "Size", index 1, stands at place 0.
  DragColumn(header, 50, 250);  // "Name" dropped on "Type"
  EXPECT_EQ(Order(header), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify HDN_BEGINDRAG", "notify HDN_ENDDRAG 2"}));
  EXPECT_EQ(SendMessageW(header, HDM_ORDERTOINDEX, 2, 0), 0);
  RECT r{};
  SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, (RECT{200, 0, 300, 20}));
  HDITEMW item{};
  item.mask = HDI_ORDER;
  SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iOrder, 0);
  // The parent may refuse the drop, or the drag itself.
  HostAnswer() = [](UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // TRUE in answer to HDN_ENDDRAG tells the header to leave the order alone. An empty optional
    // leaves the message to the host's usual answer.
    if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == HDN_ENDDRAG) return TRUE;
    return std::nullopt;
  };
  // The first column is now "Size", so a drop that was accepted would have given {2, 0, 1}.
  DragColumn(header, 50, 250);
  EXPECT_EQ(Order(header), (std::vector<int>{1, 2, 0}));
  // Without HDS_DRAGDROP the same gesture is no drag, and no click either (released elsewhere).
  DestroyWindow(header);
  HWND plain = MakeHeader(0);
  DragColumn(plain, 50, 250);
  EXPECT_EQ(Order(plain), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Heard(), std::vector<std::string>{});
  // Pressing and releasing on the same column is still a click, even in a header that does not
  // allow dragging.
  ClickAt(plain, {150, 10});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify HDN_ITEMCLICK"}));
}

TEST_F(ListHeaderTest, OrderArraysAndEightBitItems) {
  HWND header = MakeHeader(0);
  const int order[] = {2, 0, 1};
  EXPECT_TRUE(SendMessageW(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  EXPECT_EQ(Order(header), (std::vector<int>{2, 0, 1}));
  // An order must name each of the three columns once. A repeated index, one out of range and a
  // count other than 3 are refused, and the order set before stays.
  const int twice[] = {0, 0, 1}, outside[] = {0, 1, 7};
  EXPECT_FALSE(SendMessageW(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(twice)));
  EXPECT_FALSE(SendMessageW(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(outside)));
  EXPECT_FALSE(SendMessageW(header, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
  std::vector<int> out(2);
  EXPECT_FALSE(SendMessageW(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(out.data())));
  EXPECT_FALSE(SendMessageW(header, HDM_GETORDERARRAY, 3, 0));
  // Place 0 holds column 2. Places outside 0 to 2 answer -1.
  EXPECT_EQ(SendMessageW(header, HDM_ORDERTOINDEX, 0, 0), 2);
  EXPECT_EQ(SendMessageW(header, HDM_ORDERTOINDEX, 3, 0), -1);
  EXPECT_EQ(SendMessageW(header, HDM_ORDERTOINDEX, WPARAM(-1), 0), -1);
  char text[129];
  HDITEMA item{};
  item.mask = 0x36;  // text, format, bitmap, image
  item.pszText = text;
  item.cchTextMax = int(sizeof text);
  // The 8-bit message gives back as char text a title that was set as UTF-16.
  EXPECT_TRUE(SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Size");
  EXPECT_EQ(item.iImage, -1);
  EXPECT_FALSE(SendMessageA(header, HDM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)));
  EXPECT_FALSE(SendMessageA(header, HDM_GETITEMA, 0, 0));
  // Deleting a column keeps the others' places.
  EXPECT_TRUE(SendMessageW(header, HDM_DELETEITEM, 0, 0));
  std::vector<int> left(2);
  EXPECT_TRUE(SendMessageW(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(left.data())));
  EXPECT_EQ(left, (std::vector<int>{1, 0}));
}

class ListViewMessagesTest : public CommonControls {
protected:
  // Two columns of 120 pixels leave the right part of the list empty. The row goes in through the
  // 8-bit message, so the tests also cover the conversion when they read it back as UTF-16.
  HWND MakeList() {
    HWND list = Make(u"SysListView32", LVS_REPORT, {10, 10, 310, 210});
    for (const char16_t* title : {u"Name", u"Size"}) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<char16_t*>(title);
      column.cx = 120;
      SendMessageW(list, LVM_INSERTCOLUMNW, 5, reinterpret_cast<LPARAM>(&column));
    }
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = 0;
    item.pszText = const_cast<char*>("beach.jpg");
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    session.PumpUntilIdle();
    Forget();
    return list;
  }
};

TEST_F(ListViewMessagesTest, ColoursViewAndEightBitInsertion) {
  HWND list = MakeList();
  EXPECT_EQ(COLORREF(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(COLORREF(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0)), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(SendMessageW(list, LVM_GETVIEW, 0, 0), LV_VIEW_DETAILS);
  EXPECT_FALSE(SendMessageW(list, LVM_ARRANGE, 0, 0));
  // A null item is refused with -1, and the list keeps its one row.
  EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, 0), -1);
  char16_t text[16] = {};
  LVITEMW get{};
  get.pszText = text;
  get.cchTextMax = 16;
  SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&get));
  EXPECT_EQ(std::u16string(text), u"beach.jpg");
  // A COLORREF holds blue in the high byte, then green, then red: 0x800000 is half-strength blue,
  // and 0x00FFFF is full green and red.
  const COLORREF navy = 0x800000, yellow = 0x00FFFF, teal = 0x808000;
  EXPECT_TRUE(SendMessageW(list, LVM_SETBKCOLOR, 0, navy));
  EXPECT_TRUE(SendMessageW(list, LVM_SETTEXTCOLOR, 0, yellow));
  EXPECT_TRUE(SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, teal));
  EXPECT_EQ(COLORREF(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)), navy);
  EXPECT_EQ(COLORREF(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0)), yellow);
  EXPECT_EQ(COLORREF(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0)), teal);
  session.PumpUntilIdle();
  Surface shot = session.Capture(list);
  RECT row{};
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // The list has a single row, so 30 pixels below it there is only background.
  EXPECT_EQ(ColorAt(shot, 200, row.bottom + 30), navy) << "the empty area";
  int textPixels = 0, textBack = 0;
  // Counts exact colours over the first 100 pixels of the row, where the caption is. The
  // thresholds stay low because the shape of the letters, and any blended edges, depend on the
  // font.
  for (int y = row.top; y < row.bottom; ++y)
    for (int x = 0; x < 100; ++x) {
      textPixels += ColorAt(shot, x, y) == yellow;
      textBack += ColorAt(shot, x, y) == teal;
    }
  EXPECT_GT(textPixels, 10);
  EXPECT_GT(textBack, 10);
}

TEST_F(ListViewMessagesTest, RowsFollowTheHeadersColumnOrder) {
  HWND list = MakeList();
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  // "Size" now takes x from 0 to 120 and "Name" from 120 to 240. The clicks at 60 and 180 are in
  // the middle of each.
  const int order[] = {1, 0};
  SendMessageW(header, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(order));
  RECT row{};
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // The caption's column now stands second: a click there selects the row, the first place not.
  ClickAt(list, {60, (row.top + row.bottom) / 2});
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), -1);
  ClickAt(list, {180, (row.top + row.bottom) / 2});
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 0);
}

// Rows are as high as the font and the small images need, and follow both when they change.
TEST_F(ListViewMessagesTest, RowsFollowTheFontAndTheSmallImages) {
  HWND list = MakeList();
  // Asks the list anew at each call, so every change below is measured as it stands.
  const auto rowHeight = [list] {
    RECT row{};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    return int(row.bottom - row.top);
  };
  const int plain = rowHeight();
  // A negative height sets the size of the characters themselves, 40 pixels, so the row has to
  // grow well past the default.
  HFONT big = CreateFontW(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Sans");
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_GT(rowHeight(), plain + 20);
  // A null font puts the list back on its default one, and the row height must return exactly.
  SendMessageW(list, WM_SETFONT, 0, TRUE);
  EXPECT_EQ(rowHeight(), plain);
  HIMAGELIST images = ImageList_Create(48, 48, ILC_COLOR24, 1, 1);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  // The image's 48 pixels and one more.
  EXPECT_EQ(rowHeight(), 49);
  // Also takes the images off the list, so the test can destroy them itself further down.
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  EXPECT_EQ(rowHeight(), plain);
  // The window goes first, so nothing can still draw with the images or the font when they are
  // deleted.
  DestroyWindow(list);
  ImageList_Destroy(images);
  DeleteObject(big);
}

TEST_F(CommonControls, ButtonImagesReplaceOrLeadTheText) {
  HDC screen = GetDC(nullptr);
  HBITMAP red = CreateCompatibleBitmap(screen, 16, 16);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, red);
  HBRUSH brush = CreateSolidBrush(0x0000FF);
  const RECT all{0, 0, 16, 16};
  FillRect(memory, &all, brush);
  // A bitmap can be selected into only one device context at a time, so it is taken out of this
  // one before the buttons use it.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(brush);
  ReleaseDC(nullptr, screen);

  HWND only = Make(u"Button", BS_PUSHBUTTON | BS_BITMAP, {10, 10, 90, 40}, 1, u"Find");
  HWND both = Make(u"Button", BS_PUSHBUTTON, {100, 10, 200, 40}, 2, u"Find");
  // The answer is the image set before, and there was none.
  EXPECT_EQ(SendMessageW(only, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red)), 0);
  EXPECT_EQ(SendMessageW(both, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red)), 0);
  EXPECT_EQ(SendMessageW(only, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(red));
  EXPECT_EQ(SendMessageW(only, BM_GETIMAGE, IMAGE_ICON, 0), 0);
  // The refused call leaves the bitmap in place, as the pixel checked below shows.
  EXPECT_EQ(SendMessageW(only, BM_SETIMAGE, 7, reinterpret_cast<LPARAM>(red)), 0) << "no such image type";
  session.PumpUntilIdle();
  // The button is 80 by 30, so a 16-pixel image in the middle covers x from 32 to 48. In the other
  // button the image stands near the left edge, which puts x = 10 on it and x = 50 past it.
  EXPECT_EQ(session.PixelAt(only, 40, 15), 0x0000FFu) << "centred";
  EXPECT_EQ(session.PixelAt(both, 10, 15), 0x0000FFu) << "left of the text";
  EXPECT_NE(session.PixelAt(both, 50, 15), 0x0000FFu);
  // A null handle takes the image away, so the red must be gone after the next painting.
  SendMessageW(only, BM_SETIMAGE, IMAGE_BITMAP, 0);
  session.PumpUntilIdle();
  EXPECT_NE(session.PixelAt(only, 40, 15), 0x0000FFu);
  DeleteObject(red);
}

}  // namespace
}  // namespace gui::testing
