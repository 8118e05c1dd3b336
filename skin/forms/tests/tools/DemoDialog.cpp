/*
 * Builds a native dialog full of system and common controls as a subject for skinning pictures.
 * The constructor registers the window classes, creates the frame and lays the controls out in
 * rows with Add, which keeps the running position in FNextLeft, FNextTop and FRowHeight. Children
 * records the handles in creation order, and FillItems walks that list once at the end to give the
 * controls their contents. Show is a separate step, so a caller can look at the hidden dialog
 * first.
 */
#include "skin/forms/tests/tools/DemoDialog.h"

#include <algorithm>
#include <string>

#include "platform/win/user/DialogManager.h"
#include "platform/win/user/StandardIcons.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace skin::probe {

namespace {

// Controls wrap at column 600 of the 640 wide client area, so the rows stay clear of the size
// grip, whose left edge is at 640 - 17 = 623.
constexpr int kClientWidth = 640, kClientHeight = 480, kFirstId = 100, kColumns = 600;

}  // namespace

TDemoDialog::TDemoDialog() {
  win::RegisterDialogClass();
  win::RegisterSystemControlClasses();
  win::RegisterCommonControlClasses();
  const win::DWORD style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME;
  const win::DWORD exStyle = win::WS_EX_DLGMODALFRAME;
  // The size asked for is the client area's, so the rectangle is first grown by the caption and
  // borders. Its left and top can become negative, which is why the window's width is right minus
  // left: edges at -3 and 643 would give 646.
  win::RECT frame{0, 0, kClientWidth, kClientHeight};
  win::AdjustWindowRectEx(&frame, style, win::FALSE, exStyle);
  Wnd = win::CreateWindowExA(exStyle, reinterpret_cast<const char*>(uintptr_t(win::WC_DIALOG_ATOM)), "Dialog", style,
                             40, 40, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr,
                             nullptr);
  // With no window there is no parent for the controls: Wnd stays null, Children stays empty, and
  // the destructor's IsWindow test skips the destroy.
  if (!Wnd) return;
  using namespace win;
  Add("Static", SS_LEFT, 100, 17, "Text static");
  Add("Static", SS_SIMPLE, 100, 17, "Simple static");
  // Icons loaded with a null instance are shared system icons, so nothing here has to destroy
  // them.
  SendMessageA(Add("Static", SS_ICON, 32, 32), STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_INFORMATION)), 0);
  SendMessageA(Add("Static", SS_ICON, 36, 36, "", WS_EX_STATICEDGE), STM_SETICON,
               reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_WARNING)), 0);
  Add("Static", SS_ETCHEDHORZ, 100, 2);
  Add("Button", BS_PUSHBUTTON | WS_TABSTOP, 75, 25, "Push");
  Add("Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 25, "Default");
  Add("Button", BS_AUTOCHECKBOX | WS_TABSTOP, 90, 17, "Check");
  Add("Button", BS_AUTO3STATE | WS_TABSTOP, 110, 17, "Three-state");
  Add("Button", BS_AUTORADIOBUTTON | WS_TABSTOP, 90, 17, "Radio");
  Add("Button", BS_GROUPBOX, 140, 70, "Group");
  Add("Edit", WS_BORDER | WS_TABSTOP, 100, 21, "Edit");
  Add("ListBox", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 100, 70);
  Add("ComboBox", CBS_DROPDOWN, 100, 21);
  Add("ComboBox", CBS_DROPDOWNLIST, 100, 21);
  Add("ComboBox", CBS_SIMPLE, 100, 80);
  Add("SysTabControl32", WS_CLIPSIBLINGS, 180, 80);
  Add("SysListView32", LVS_REPORT | WS_BORDER, 220, 100);
  Add("msctls_updown32", 0, 16, 22);
  Add("msctls_trackbar32", TBS_AUTOTICKS, 160, 32);
  Add("SysLink", 0, 200, 17, "A <a href=\"help\">link</a> to the help");
  Add("ToolbarWindow32", TBSTYLE_FLAT | TBSTYLE_LIST, 200, 26);
  Add("SysTreeView32", WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 160, 100);
  // The size grip sits in the bottom right corner.
  Children.push_back(CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, kClientWidth - 17,
                                     kClientHeight - 17, 17, 17, Wnd,
                                     reinterpret_cast<HMENU>(intptr_t(kFirstId + int(Children.size()))), nullptr,
                                     nullptr));
  // Comes last, because it finds the controls to fill by walking Children.
  FillItems();
}

TDemoDialog::~TDemoDialog() {
  // The test covers a dialog that was never created as well as one destroyed earlier. The child
  // windows go with their parent.
  if (win::IsWindow(Wnd)) win::DestroyWindow(Wnd);
}

void TDemoDialog::Show() {
  win::ShowWindow(Wnd, win::SW_SHOW);
}

// Starts a new row when the control would pass column 600, moving down by the tallest control of
// the finished row plus a gap of 8. The first row ends with the "Default" button, from 499 to 574.
// The check box, 90 wide, would run from 582 to 672, so it goes to left 8, top 8 + 36 + 8 = 52,
// where 36 is the height of the second icon.
win::HWND TDemoDialog::Add(const char* Class, win::DWORD Style, int Width, int Height, const char* Text,
                          win::DWORD ExStyle) {
  if (FNextLeft + Width > kColumns) {
    FNextLeft = 8;
    FNextTop += FRowHeight + 8;
    FRowHeight = 0;
  }
  // The id is taken from the list's size before the push below, so a child's id less 100 is its
  // index in Children.
  const win::HWND child = win::CreateWindowExA(ExStyle, Class, Text, win::WS_CHILD | win::WS_VISIBLE | Style,
                                               FNextLeft, FNextTop, Width, Height, Wnd,
                                               reinterpret_cast<win::HMENU>(intptr_t(kFirstId + int(Children.size()))),
                                               nullptr, nullptr);
  Children.push_back(child);
  FNextLeft += Width + 8;
  FRowHeight = std::max(FRowHeight, Height);
  return child;
}

void TDemoDialog::FillItems() {
  using namespace win;
  char cls[32] = {};
  for (HWND child : Children) {
    GetClassNameA(child, cls, int(sizeof cls));
    const std::string name = cls;
    if (name == "ListBox") {
      for (const char* s : {"beach.jpg", "cat.png", "dune.bmp", "fern.gif", "gull.tif", "hill.pcx"})
        SendMessageA(child, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    } else if (name == "ComboBox") {
      for (const char* s : {"< 5 %", "< 10 %", "< 20 %", "< 50 %"})
        SendMessageA(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      // Indexes count from 0, so this selects "< 10 %".
      SendMessageA(child, CB_SETCURSEL, 1, 0);
    } else if (name == "SysTabControl32") {
      // More tabs than the control is wide: its scroll buttons show.
      int i = 0;
      for (const char* s : {"General", "Search", "Results", "Advanced", "Folders", "Help"}) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(s);
        SendMessageA(child, TCM_INSERTITEMA, i++, reinterpret_cast<LPARAM>(&item));
      }
    } else if (name == "SysListView32") {
      for (const char16_t* title : {u"File", u"Difference"}) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char16_t*>(title);
        column.cx = 100;
        // Index 9 is past the last column, so each title is appended and "File" stays in front of
        // "Difference".
        SendMessageW(child, LVM_INSERTCOLUMNW, 9, reinterpret_cast<LPARAM>(&column));
      }
      for (const char* file : {"beach.jpg", "cat.png", "dune.bmp"}) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // Also past the end, which appends the files in the order listed.
        item.iItem = 99;
        item.pszText = const_cast<char*>(file);
        SendMessageA(child, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
    } else if (name == "msctls_updown32") {
      // The range is set before the position, so that 20 is taken within 0 to 50.
      SendMessageA(child, UDM_SETRANGE32, 0, 50);
      SendMessageA(child, UDM_SETPOS32, 0, 20);
    } else if (name == "msctls_trackbar32") {
      SendMessageA(child, TBM_SETTICFREQ, 10, 0);
      SendMessageA(child, TBM_SETPOS, TRUE, 30);
    } else if (name == "ToolbarWindow32") {
      // A tool bar has to be told the size of the button structure before it is given buttons.
      SendMessageA(child, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
      TBBUTTON buttons[2]{};
      const char* texts[] = {"Open", "Find"};
      for (int i = 0; i < 2; ++i) {
        buttons[i].iBitmap = -1;  // text only
        buttons[i].idCommand = i + 1;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
        buttons[i].iString = reinterpret_cast<intptr_t>(texts[i]);
      }
      SendMessageA(child, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(buttons));
    } else if (name == "SysTreeView32") {
      HTREEITEM root = TVI_ROOT;
      for (const char16_t* s : {u"Desktop", u"Pictures", u"Holidays"}) {
        TVINSERTSTRUCTW insert{};
        insert.hParent = root;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char16_t*>(s);
        HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(child, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        // An item can open only once it has a child, so the parent is expanded after the insert:
        // "Desktop" when "Pictures" is in, "Pictures" when "Holidays" is in.
        if (root != TVI_ROOT) SendMessageW(child, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
        // The new item is the parent of the next one, which gives a chain three deep and not three
        // siblings.
        root = item;
      }
    }
  }
}

}  // namespace skin::probe
