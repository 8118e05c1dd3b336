// Controls destroyed inside a message they send (see DestroyedInside.h), filled as a real
// program fills them: tool bar buttons of every kind, a header dragged, owner-drawn items,
// and a tree whose items leave their text and children to the parent.
#include <string>

#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TabControl.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/CheckBoxWnd.h"
#include "skin/adapters/EditWnd.h"
#include "skin/adapters/GroupBoxWnd.h"
#include "skin/adapters/ListViewWnd.h"
#include "skin/adapters/StatusBarWnd.h"
#include "skin/adapters/TabControlWnd.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/TreeViewWnd.h"
#include "skin/adapters/tests/DestroyedInside.h"

namespace skin::testing::destroyed {
namespace {

using namespace win;

// Gives the bar five buttons that between them cover the plain, drop-down, check and check-group
// kinds, under the commands 100 to 104. The structure size goes first, because the bar reads the
// button array by that size.
void AddButtons(HWND Wnd) {
  SendMessageW(Wnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(Wnd, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  static const char* const kTexts[] = {"Plain", "Drop", "Check", "One", "Two"};
  // Runs parallel to kTexts. The two check-group buttons stand side by side and so form one group:
  // pressing One releases Two.
  const BYTE styles[] = {BTNS_BUTTON, BTNS_DROPDOWN, BTNS_CHECK, BTNS_CHECKGROUP, BTNS_CHECKGROUP};
  TBBUTTON buttons[5] = {};
  for (int i = 0; i < 5; ++i) {
    buttons[i].iBitmap = -1;
    buttons[i].idCommand = 100 + i;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = styles[i];
    // iString takes either an index into the bar's own strings or, as here, a pointer to the text.
    buttons[i].iString = intptr_t(kTexts[i]);
  }
  SendMessageW(Wnd, TB_ADDBUTTONS, 5, LPARAM(buttons));
  // Sent after the buttons are in, since the bar works out its height from them; its table row
  // gives it an empty rectangle.
  SendMessageW(Wnd, TB_AUTOSIZE, 0, 0);
}

// Three columns of 60 make 180 in a header 200 wide, so a strip of 20 stays free behind the last
// one.
void AddHeaderItems(HWND Wnd) {
  for (int i = 0; i < 3; ++i) {
    // The text lives for one pass, which is enough because the header copies it while it handles
    // the insert. For i = 2 it reads "Column C".
    std::u16string text = u"Column " + std::u16string(1, char16_t(u'A' + i));
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.cxy = 60;
    item.pszText = text.data();
    SendMessageW(Wnd, HDM_INSERTITEMW, WPARAM(i), LPARAM(&item));
  }
}

// The numbers are right edges, not widths: the parts end at 60, at 120 and, for -1, at the
// window's right border.
void SetOwnerDrawnParts(HWND Wnd) {
  const int parts[] = {60, 120, -1};
  SendMessageW(Wnd, SB_SETPARTS, 3, LPARAM(parts));
  // The part's index and the owner-draw flag share wParam. With that flag lParam is not a text but
  // a value handed to the parent when it is asked to draw, here 1 to 3.
  for (WPARAM i = 0; i < 3; ++i) SendMessageW(Wnd, SB_SETTEXTA, i | SBT_OWNERDRAW, LPARAM(i + 1));
}

// Top-level items whose text and children come from the parent, each with two children.
void AddCallbackItems(HWND Wnd) {
  for (int i = 0; i < 6; ++i) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    insert.item.cChildren = I_CHILDRENCALLBACK;
    insert.item.lParam = i;
    // The returned handle makes the next two inserts children of this item. They reuse the
    // structure, so their text and child count are asked of the parent too.
    const auto parent = reinterpret_cast<HTREEITEM>(SendMessageW(Wnd, TVM_INSERTITEMW, 0, LPARAM(&insert)));
    insert.hParent = parent;
    for (int j = 0; j < 2; ++j) {
      // Keeps the values apart: top-level items have 0 to 5, children 10 and 11 under the first up
      // to 20 and 21 under the last.
      insert.item.lParam = 10 + 2 * i + j;
      SendMessageW(Wnd, TVM_INSERTITEMW, 0, LPARAM(&insert));
    }
  }
}

// Three pages: each paint of a skinned tab control sends a message a page, and the table
// replays the whole script for every one of them.
void AddThreePages(HWND Wnd) { AddPages(Wnd, 3); }

void NoFill(HWND) {}

// The header row has no adapter, so AllCases makes plain runs alone for it. Rows that name no use
// get the common script, and the two bars have empty rectangles because they place themselves
// along the parent's edge.
const TControlCase kFilled[] = {
    {"ToolBarButtons", u"ToolbarWindow32", TBSTYLE_FLAT, {0, 0, 0, 0}, AddButtons, Make<TacToolBarWnd>, "CHECKBOX",
     TUse::Buttons},
    {"HeaderDragged", u"SysHeader32", HDS_BUTTONS | HDS_DRAGDROP, {20, 20, 220, 44}, AddHeaderItems, nullptr, "",
     TUse::HeaderDrag},
    {"ListViewHeaderDragged", u"SysListView32", WS_BORDER | LVS_REPORT, {20, 20, 220, 140}, AddRows,
     Make<TacListViewWnd>, "EDIT", TUse::ListViewHeaderDrag},
    {"OwnerDrawnTab", u"SysTabControl32", TCS_OWNERDRAWFIXED, {20, 20, 180, 120}, AddThreePages, Make<TacTabControlWnd>,
     "PAGECONTROL"},
    {"OwnerDrawnStatusBar", u"msctls_statusbar32", 0, {0, 0, 0, 0}, SetOwnerDrawnParts, Make<TacStatusBarWnd>, ""},
    {"OwnerDrawnListBox", u"ListBox", WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
     {20, 20, 170, 120}, AddListItems, Make<TacEditWnd>, "EDIT"},
    {"OwnerDrawnButton", u"Button", BS_OWNERDRAW, {20, 20, 120, 46}, NoFill, Make<TacBtnWnd>, "BUTTON"},
    {"Radio", u"Button", BS_AUTORADIOBUTTON, {20, 20, 120, 40}, NoFill, Make<TacCheckBoxWnd>, "CHECKBOX"},
    {"GroupBox", u"Button", BS_GROUPBOX, {20, 20, 160, 90}, NoFill, Make<TacGroupBoxWnd>, "GROUPBOX"},
    {"CallbackTree", u"SysTreeView32", WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
     {20, 20, 200, 140}, AddCallbackItems, Make<TacTreeViewWnd>, "EDIT", TUse::TreeEdits},
};

class DestroyedInsideFilled : public TDestroyedInside {};

TEST_P(DestroyedInsideFilled, AtEachMessageItSendsTheControlTouchesNothingOfItselfAfterwards) { RunEveryN(); }

// AllCases takes the row count from the array's type, so a row added to kFilled is run under the
// killers with no other change.
INSTANTIATE_TEST_SUITE_P(Controls, DestroyedInsideFilled, ::testing::ValuesIn(AllCases(kFilled)), NameOf);

}  // namespace
}  // namespace skin::testing::destroyed
