// Controls destroyed inside a message they send (see DestroyedInside.h): every control
// class, created and used as a dialog does.
#include <string>

#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TabControl.h"
#include "platform/win/user/controls/ToolBar.h"
#include "platform/win/user/controls/UpDown.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/CheckBoxWnd.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/EditWnd.h"
#include "skin/adapters/ListViewWnd.h"
#include "skin/adapters/SpinWnd.h"
#include "skin/adapters/StaticWnd.h"
#include "skin/adapters/StatusBarWnd.h"
#include "skin/adapters/TabControlWnd.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/TrackWnd.h"
#include "skin/adapters/TreeViewWnd.h"
#include "skin/adapters/tests/DestroyedInside.h"

namespace skin::testing::destroyed {
namespace {

using namespace win;

void AddComboItems(HWND Wnd) {
  // The temporary string lasts until SendMessageA returns, and by then the combo box has stored
  // its own copy.
  for (int i = 0; i < 6; ++i) SendMessageA(Wnd, CB_ADDSTRING, 0, LPARAM(("choice " + std::to_string(i)).c_str()));
}
// Serves the single-line and the multi-line edit alike. The breaks are CR LF pairs because the
// edit control does not start a new line at a lone line feed.
void SetEditText(HWND Wnd) { SetWindowTextA(Wnd, "first line\r\nsecond line\r\nthird line\r\nfourth\r\nfifth"); }
// wParam is the lower limit and lParam the upper one, so the position runs from 0 to 10.
void SetSpinRange(HWND Wnd) { SendMessageW(Wnd, UDM_SETRANGE32, 0, 10); }
// Cuts the bar at 60 and 120, with -1 taking the last part to the right border. Part 1, between 60
// and 120, gets a text that the bar draws itself, unlike the owner-drawn parts of the filled
// cases.
void SetStatusParts(HWND Wnd) {
  const int parts[] = {60, 120, -1};
  SendMessageW(Wnd, SB_SETPARTS, 3, LPARAM(parts));
  SendMessageA(Wnd, SB_SETTEXTA, 1, LPARAM("part"));
}
// Builds 24 items, twelve at the top level with one child each. The texts are held by the tree, so
// painting does not need to ask the parent for them as the callback tree does.
void AddTreeItems(HWND Wnd) {
  for (int i = 0; i < 12; ++i) {
    std::u16string text = u"node";
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = text.data();
    // The insert returns the new item's handle, which becomes the parent for the second insert.
    // The structure is made afresh on the next pass, and that puts the following item back at the
    // root.
    const LRESULT parent = SendMessageW(Wnd, TVM_INSERTITEMW, 0, LPARAM(&insert));
    insert.hParent = reinterpret_cast<HTREEITEM>(parent);
    SendMessageW(Wnd, TVM_INSERTITEMW, 0, LPARAM(&insert));
  }
}
// Two anchors with plain text between them give the control more than one link to move between.
void SetLinkText(HWND Wnd) { SetWindowTextA(Wnd, "<a>go</a> and <a>come</a>"); }
// For controls that are used just as they are created; the two tool bars of this table therefore
// stay without buttons.
void NoFill(HWND) {}

// Every row names an adapter, so each control runs both plain and skinned, and none names a
// special use, so all follow the common script. The list box shares the edit's adapter. The status
// bar and the tool bars have empty rectangles because they place themselves along the parent's
// edge.
const TControlCase kControls[] = {
    {"ComboDropDown", u"ComboBox", CBS_DROPDOWN, {20, 20, 170, 44}, AddComboItems, Make<TacComboBoxWnd>,
     "COMBOBOX"},
    {"ComboDropDownList", u"ComboBox", CBS_DROPDOWNLIST, {20, 20, 170, 44}, AddComboItems,
     Make<TacComboBoxWnd>, "COMBOBOX"},
    {"Tab", u"SysTabControl32", 0, {20, 20, 180, 120}, AddTabs, Make<TacTabControlWnd>, "PAGECONTROL"},
    {"Edit", u"Edit", WS_BORDER | ES_AUTOHSCROLL, {20, 20, 170, 44}, SetEditText, Make<TacEditWnd>, "EDIT"},
    {"MultiLineEdit", u"Edit", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, {20, 20, 170, 80}, SetEditText,
     Make<TacEditWnd>, "EDIT"},
    {"ListBox", u"ListBox", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {20, 20, 170, 120}, AddListItems, Make<TacEditWnd>,
     "EDIT"},
    {"UpDown", u"msctls_updown32", 0, {20, 20, 40, 60}, SetSpinRange, Make<TacSpinWnd>, "SPEEDBUTTON_SMALL"},
    {"ListView", u"SysListView32", WS_BORDER | LVS_REPORT, {20, 20, 220, 140}, AddRows, Make<TacListViewWnd>, "EDIT"},
    {"Static", u"Static", SS_NOTIFY, {20, 20, 170, 44}, NoFill, Make<TacStaticWnd>, "CHECKBOX"},
    {"PushButton", u"Button", BS_PUSHBUTTON, {20, 20, 120, 46}, NoFill, Make<TacBtnWnd>, "BUTTON"},
    {"CheckBox", u"Button", BS_AUTOCHECKBOX, {20, 20, 120, 40}, NoFill, Make<TacCheckBoxWnd>, "CHECKBOX"},
    {"TrackBar", u"msctls_trackbar32", 0, {20, 20, 200, 50}, NoFill, Make<TacTrackWnd>, "TRACKBAR"},
    {"StatusBar", u"msctls_statusbar32", 0, {0, 0, 0, 0}, SetStatusParts, Make<TacStatusBarWnd>, ""},
    {"ToolBar", u"ToolbarWindow32", 0, {0, 0, 0, 0}, NoFill, Make<TacToolBarWnd>, "CHECKBOX"},
    {"FlatToolBar", u"ToolbarWindow32", TBSTYLE_FLAT, {0, 0, 0, 0}, NoFill, Make<TacToolBarWnd>, "CHECKBOX"},
    {"TreeView", u"SysTreeView32", WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, {20, 20, 200, 140},
     AddTreeItems, Make<TacTreeViewWnd>, "EDIT"},
    {"Link", u"SysLink", 0, {20, 20, 200, 44}, SetLinkText, Make<TacLinkWnd>, "CHECKBOX"},
};

// A fixture class of its own keeps this table's parameters apart from those of the filled
// controls, while the whole run comes from the base.
class DestroyedInside : public TDestroyedInside {};

TEST_P(DestroyedInside, AtEachMessageItSendsTheControlTouchesNothingOfItselfAfterwards) { RunEveryN(); }

// One table row becomes several tests, one for each killer that applies, plain and skinned; NameOf
// tells them apart in the results.
INSTANTIATE_TEST_SUITE_P(Controls, DestroyedInside, ::testing::ValuesIn(AllCases(kControls)), NameOf);

}  // namespace
}  // namespace skin::testing::destroyed
