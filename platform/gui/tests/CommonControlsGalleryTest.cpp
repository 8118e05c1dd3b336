// One dialog holding every bar-type common control (and the list view with a dragged
// column and an image button), saved as common_controls.png in the working directory (the
// build directory under ctest) to look at, with a check that each control drew itself.
#include <set>
#include <string>

#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/ScrollBars.h"

namespace gui::testing {
namespace {

// A 16 x 16 image list of coloured squares, one per colour.
HIMAGELIST Squares(std::initializer_list<COLORREF> colours) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, int(colours.size()), 1);
  HDC screen = GetDC(nullptr);
  for (COLORREF c : colours) {
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH ground = CreateSolidBrush(0xFF00FF), square = CreateSolidBrush(c);
    const RECT all{0, 0, 16, 16}, inner{2, 2, 14, 14};
    FillRect(dc, &all, ground);
    FillRect(dc, &inner, square);
    // The bitmap has to leave the DC before the image list reads it, since GDI ties a selected
    // bitmap to its DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Magenta pixels become transparent, which leaves a 12 x 12 square inside a clear 2-pixel
    // border. The list copies the pixels, so the bitmap can be deleted straight away.
    ImageList_AddMasked(list, bitmap, 0xFF00FF);
    DeleteObject(bitmap);
    DeleteObject(ground);
    DeleteObject(square);
  }
  ReleaseDC(nullptr, screen);
  return list;
}

TBBUTTON Tool(int image, int command, BYTE style, const char* text = nullptr, BYTE state = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = state;
  b.fsStyle = style;
  // The field carries either a pointer to the text or -1 for a button without any. The text is not
  // copied here, so it must still exist when the button is added.
  b.iString = text ? reinterpret_cast<intptr_t>(text) : -1;
  return b;
}

TEST_F(CommonControls, GalleryDialogHoldsEveryClass) {
  RegisterDialogClass();
  HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, "Common controls",
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, 60, 60, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  // A COLORREF holds blue in its high byte and red in its low byte, so these are red, green, blue,
  // yellow and purple. Image indices below count from 0 in this order.
  HIMAGELIST images = Squares({0x0000C0, 0x00A000, 0xC00000, 0x00C0C0, 0x800080});
  std::vector<HWND> controls;
  auto put = [&](const char16_t* cls, DWORD style, RECT r, const char16_t* text = u"") {
    // The id is worked out before the new handle is stored, so the first control gets 10, the
    // second 11 and so on. Keeping each handle here also puts the control into the repaint and the
    // colour check at the end.
    controls.push_back(Make(cls, style, r, int(controls.size()) + 10, text, dialog));
    return controls.back();
  };

  HWND bar = put(u"ToolbarWindow32", TBSTYLE_FLAT | TBSTYLE_LIST, {0, 0, 632, 26});
  SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  // The buttons cover the different looks: plain, checked, separator, split drop-down, whole
  // drop-down without text, and one with state 0, which lacks TBSTATE_ENABLED and so is disabled.
  const TBBUTTON tools[] = {Tool(0, 1, BTNS_BUTTON, "Open"), Tool(1, 2, BTNS_CHECK, "Preview", TBSTATE_ENABLED | TBSTATE_CHECKED),
                            Tool(0, 0, BTNS_SEP), Tool(2, 3, BTNS_DROPDOWN, "Level"), Tool(3, 4, BTNS_WHOLEDROPDOWN),
                            Tool(0, 0, BTNS_SEP), Tool(4, 5, BTNS_BUTTON, "Break", 0)};
  SendMessageW(bar, TB_ADDBUTTONS, std::size(tools), reinterpret_cast<LPARAM>(tools));

  HWND tabs = put(u"SysTabControl32", WS_CLIPSIBLINGS, {10, 34, 330, 200});
  SendMessageW(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  int i = 0;
  for (const char* name : {"General", "Search", "Results", "Advanced"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>(name);
    item.iImage = i;
    // The image index was taken from i before this increment, so tab and image numbers match:
    // "General" is tab 0 with image 0.
    SendMessageA(tabs, TCM_INSERTITEMA, i++, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
  put(u"SysLink", 0, {24, 70, 320, 100},
      u"Find images like a reference. See the <a href=\"https://example.org/help\">help</a> or <a id=\"about\">about</a>.");
  HWND edit = put(u"Edit", WS_BORDER, {24, 110, 124, 132}, u"");
  // The rectangle is only a starting size: with UDS_ALIGNRIGHT the control places itself at the
  // right edge of its buddy once it has one.
  HWND spin = put(u"msctls_updown32", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, {0, 0, 16, 22});
  SendMessageW(spin, UDM_SETRANGE32, 0, 50);
  // The buddy comes before the position, so that UDS_SETBUDDYINT has an edit control to write the
  // 20 into.
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageW(spin, UDM_SETPOS32, 0, 20);
  HWND track = put(u"msctls_trackbar32", TBS_AUTOTICKS, {24, 140, 320, 180});
  // A trackbar starts with the range 0 to 100, so a frequency of 10 gives a tick at every tenth
  // position.
  SendMessageW(track, TBM_SETTICFREQ, 10, 0);
  SendMessageW(track, TBM_SETPOS, TRUE, 30);

  // TCS_VERTICAL is meant to be used together with TCS_MULTILINE.
  HWND side = put(u"SysTabControl32", WS_CLIPSIBLINGS | TCS_VERTICAL | TCS_MULTILINE, {340, 34, 620, 200});
  i = 0;
  for (const char* name : {"Folder", "Level", "Help"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(name);
    SendMessageA(side, TCM_INSERTITEMA, i++, reinterpret_cast<LPARAM>(&item));
  }
  HWND vertical = put(u"msctls_trackbar32", TBS_VERT | TBS_BOTH | TBS_AUTOTICKS, {380, 44, 420, 190});
  SendMessageW(vertical, TBM_SETTICFREQ, 20, 0);
  SendMessageW(vertical, TBM_SETPOS, TRUE, 60);
  HWND buttons = put(u"SysTabControl32", TCS_BUTTONS, {430, 44, 610, 70});
  for (const char* name : {"< 5 %", "< 20 %", "< 50 %"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(name);
    // Index 9 is beyond the count at each insert, so each tab is added at the end and the order of
    // the names is kept.
    SendMessageA(buttons, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
  }
  HWND image = put(u"Button", BS_PUSHBUTTON, {430, 80, 530, 106}, u"Find");
  // This makes a new icon that belongs to the test. BM_SETIMAGE does not hand it over to the
  // button, hence the DestroyIcon at the end.
  HICON icon = ImageList_GetIcon(images, 1, ILD_NORMAL);
  SendMessageW(image, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  // Without TCS_MULTILINE the tabs stay in one row; those that do not fit in the 180 pixels are
  // reached by scrolling.
  HWND scrolled = put(u"SysTabControl32", 0, {430, 116, 610, 190});
  i = 0;
  for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(name);
    SendMessageA(scrolled, TCM_INSERTITEMA, i++, reinterpret_cast<LPARAM>(&item));
  }

  HWND list = put(u"SysListView32", LVS_REPORT | WS_BORDER, {10, 210, 400, 400});
  for (const char16_t* title : {u"File", u"Folder", u"Difference"}) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char16_t*>(title);
    column.cx = 120;
    SendMessageW(list, LVM_INSERTCOLUMNW, 9, reinterpret_cast<LPARAM>(&column));
  }
  for (const char* file : {"beach.jpg", "cat.png", "dune.bmp"}) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // An index past the end appends, so the files are listed in the order given here.
    item.iItem = 99;
    item.pszText = const_cast<char*>(file);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  // Each entry is the column shown at that place from the left, so the header reads Folder, File,
  // Difference. The item text still belongs to column 0 and moves with it to the second place.
  const int order[] = {1, 0, 2};
  SendMessageW(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
  SendMessageW(list, LVM_SETTEXTCOLOR, 0, 0x800000);

  RECT client;
  GetClientRect(dialog, &client);
  HWND status = put(u"msctls_statusbar32", SBARS_SIZEGRIP, {0, 0, 10, 10});
  // These are right edges and not widths: the parts end at 200 and 400, and -1 stretches the last
  // one to the end of the bar.
  const int parts[] = {200, 400, -1};
  SendMessageW(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  SendMessageA(status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Find Complete"));
  SendMessageA(status, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("\t3 files"));
  // The part number and the drawing type share one parameter. In the text, one leading tab centres
  // what follows and two align it to the right.
  SendMessageA(status, SB_SETTEXTA, 2 | SBT_POPOUT, reinterpret_cast<LPARAM>("\t\tDif. < 20 %"));
  // A 17 x 17 box near the lower right corner, placed from the client size so that it does not
  // depend on the thickness of the frame.
  put(u"ScrollBar", SBS_SIZEGRIP, {client.right - 40, client.bottom - 60, client.right - 23, client.bottom - 43});

  // The tab controls are the pages the other controls lie on: drawn first, the others over them.
  session.PumpUntilIdle();
  // The first pump has painted everything in whatever order it came. Repainting all but the two
  // page controls puts the others on top; including the pages could cover them again.
  for (HWND control : controls)
    if (control != tabs && control != side) InvalidateRect(control, nullptr, TRUE);
  session.PumpUntilIdle();
  SaveShot(dialog, "common_controls.png");
  // Every control drew itself: more than one colour in its rectangle.
  for (HWND control : controls) {
    char cls[32] = {};
    GetClassNameA(control, cls, int(sizeof cls));
    Surface own = session.Capture(control);
    // A set keeps each colour once, and the mask drops the alpha byte so that a difference in
    // alpha alone does not count. A control that painted nothing but a flat background ends with
    // one colour and fails.
    std::set<uint32_t> colours;
    for (int y = 0; y < own.height; ++y)
      for (int x = 0; x < own.width; ++x) colours.insert(own.Row(y)[x] & 0xFFFFFF);
    EXPECT_GT(colours.size(), 1u) << cls;
  }
  // The window goes first because its controls still refer to the icon and the image list.
  DestroyWindow(dialog);
  DestroyIcon(icon);
  ImageList_Destroy(images);
}

}  // namespace
}  // namespace gui::testing
