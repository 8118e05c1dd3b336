// The adapters a hooked dialog's child windows get: one dialog holding a child of every class
// and style the factory knows, each looked at for the adapter class and section it got.
#include <typeindex>
#include <utility>
#include <vector>
#include <typeinfo>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TabControl.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/CheckBoxWnd.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/EdgeWnd.h"
#include "skin/adapters/EditWnd.h"
#include "skin/adapters/GroupBoxWnd.h"
#include "skin/adapters/ListViewWnd.h"
#include "skin/adapters/PanelWnd.h"
#include "skin/adapters/SizerWnd.h"
#include "skin/adapters/SpinWnd.h"
#include "skin/adapters/StaticWnd.h"
#include "skin/adapters/TabControlWnd.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/TrackWnd.h"
#include "skin/adapters/TransPanelWnd.h"
#include "skin/adapters/TreeViewWnd.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/tests/DialogHookFixture.h"

namespace skin::testing {
namespace {

using namespace win;

// Plain windows of the classes the factory knows by name only, and one that is skinned already.
LRESULT SkinnedProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // This answer marks a window as skinned already. The "OwnSkin" row of the table uses this
  // procedure and expects no adapter, so without the 1 that row would look like any other class.
  if (Msg == SM_ALPHACMD && SkinCmdOf(WParam) == SMC_ISSKINNED) return 1;
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// Registers with a zeroed class structure, so there is no module instance, background brush or
// cursor, and the default procedure handles everything unless another is passed. The result is not
// looked at: a name that is already registered keeps its first procedure.
void RegisterPlainClass(const char* Name, WNDPROC Proc = DefWindowProcA) {
  WNDCLASSA cls{};
  cls.lpfnWndProc = Proc;
  cls.lpszClassName = Name;
  RegisterClassA(&cls);
}

// Keeps the window classes registered for the length of one test. The constructor adds them before
// the test body creates any child, and the destructor takes them out again, because a class
// registration outlives the fixture object and would reach the next test.
class DialogChildren : public DialogHookTest {
protected:
  DialogChildren() {
    for (const char* name : {"TPanel", "TSilentPaintPanel", "SHBrowseForFolder", "Link Window", "Unknown"})
      RegisterPlainClass(name);
    // Apart from the other names because it needs its own procedure. The destructor's list has to
    // name it as well.
    RegisterPlainClass("OwnSkin", SkinnedProc);
  }
  ~DialogChildren() override {
    for (const char* name : {"TPanel", "TSilentPaintPanel", "SHBrowseForFolder", "Link Window", "Unknown", "OwnSkin"})
      UnregisterClassA(name, nullptr);
  }
  // Takes the dynamic type of the adapter through the reference, so a derived adapter is told from
  // its base. A window without an adapter gives typeid(void), the same value the table uses for
  // "no adapter", so both outcomes go through one comparison.
  static std::type_index TypeOf(HWND Wnd) {
    TacMainWnd* adapter = GetWndAdapter(Wnd);
    return adapter ? std::type_index(typeid(*adapter)) : std::type_index(typeid(void));
  }
};

struct TNone {};

// Creates one child per table row, shows the dialog, runs a pass over the children and compares
// each with its row. The table and the vector of windows share their index, so rows can be added
// or moved without touching the loops.
TEST_F(DialogChildren, EachChildGetsTheAdapterAndSectionOfItsClassAndStyle) {
  const HWND dialog = Dialog(kDialogStyle, 0, true, nullptr, {50, 40, 850, 640});
  ASSERT_TRUE(Skinned(dialog));
  TacProvider* provider = FindProviderByHandle(dialog);
  ASSERT_NE(provider, nullptr);
  // The styles matter as much as the class name: a "Static" with SS_ICON expects TacIconWnd in
  // "CHECKBOX", but with WS_EX_STATICEDGE added it expects TacEdgeWnd in "EDIT". A row with
  // typeid(void) and an empty section expects the window to be left without an adapter.
  const struct {
    const char* name;
    const char* cls;
    DWORD style, exStyle;
    std::type_index adapter;
    const char* section;
  } cases[] = {
      {"text static", "Static", SS_LEFT, 0, typeid(TacStaticWnd), "CHECKBOX"},
      {"simple static keeps its text", "Static", SS_SIMPLE, 0, typeid(TacStaticWnd), "CHECKBOX"},
      {"icon", "Static", SS_ICON, 0, typeid(TacIconWnd), "CHECKBOX"},
      {"icon with edge", "Static", SS_ICON, WS_EX_STATICEDGE, typeid(TacEdgeWnd), "EDIT"},
      {"bitmap", "Static", SS_BITMAP, 0, typeid(TacIconWnd), "CHECKBOX"},
      {"owner-drawn static", "Static", 0xD /* owner-drawn */, 0, typeid(void), ""},
      {"grey rectangle", "Static", 5 /* grey rectangle */, 0, typeid(void), ""},
      {"white rectangle", "Static", 6 /* white rectangle */, 0, typeid(void), ""},
      {"etched line", "Static", SS_ETCHEDHORZ, 0, typeid(TacStaticWnd), "CHECKBOX"},
      {"nested dialog", "#32770", WS_VISIBLE, 0, typeid(TacTransPanelWnd), "CHECKBOX"},
      // Asked for "PANEL", a dialog panel without a control of the program paints as a group box.
      {"panel", "TPanel", 0, 0, typeid(TacDlgPanelWnd), "GROUPBOX"},
      {"silent panel", "TSilentPaintPanel", 0, 0, typeid(TacDlgPanelWnd), "GROUPBOX"},
      {"edit", "Edit", 0, 0, typeid(TacEditWnd), "EDIT"},
      {"EDIT in capitals", "EDIT", 0, 0, typeid(TacEditWnd), "EDIT"},
      {"push button", "Button", BS_PUSHBUTTON, 0, typeid(TacBtnWnd), "BUTTON"},
      {"default button", "Button", BS_DEFPUSHBUTTON, 0, typeid(TacBtnWnd), "BUTTON"},
      {"user button", "Button", BS_USERBUTTON, 0, typeid(TacBtnWnd), "BUTTON"},
      {"check box", "Button", BS_CHECKBOX, 0, typeid(TacCheckBoxWnd), "CHECKBOX"},
      {"auto check box", "Button", BS_AUTOCHECKBOX, 0, typeid(TacCheckBoxWnd), "CHECKBOX"},
      {"three-state", "Button", BS_3STATE, 0, typeid(TacCheckBoxWnd), "CHECKBOX"},
      {"auto three-state", "Button", BS_AUTO3STATE, 0, typeid(TacCheckBoxWnd), "CHECKBOX"},
      {"radio", "Button", BS_RADIOBUTTON, 0, typeid(TacCheckBoxWnd), "CHECKBOX"},
      {"auto radio", "Button", BS_AUTORADIOBUTTON, 0, typeid(TacCheckBoxWnd), "CHECKBOX"},
      {"owner-drawn button", "Button", BS_OWNERDRAW, 0, typeid(TacCheckBoxWnd), "CHECKBOX"},
      {"group box", "Button", BS_GROUPBOX, 0, typeid(TacGroupBoxWnd), "GROUPBOX"},
      {"drop-down combo", "ComboBox", CBS_DROPDOWN, 0, typeid(TacComboBoxWnd), "COMBOBOX"},
      {"drop-down list", "ComboBox", CBS_DROPDOWNLIST, 0, typeid(TacComboBoxWnd), "COMBOBOX"},
      {"simple combo", "ComboBox", CBS_SIMPLE, 0, typeid(TacComboBoxWnd), "COMBOBOX"},
      {"combo's list", "ComboLBox", 0, 0, typeid(TacEditWnd), "COMBOBOX"},
      {"size grip", "ScrollBar", SBS_SIZEGRIP, 0, typeid(TacSizerWnd), "CHECKBOX"},
      {"scroll bar", "ScrollBar", SBS_HORZ, 0, typeid(void), ""},
      {"tab control", "SysTabControl32", 0, 0, typeid(TacTabControlWnd), "PAGECONTROL"},
      {"owner-drawn tabs", "SysTabControl32", TCS_OWNERDRAWFIXED, 0, typeid(void), ""},
      {"list view", "SysListView32", 0, 0, typeid(TacListViewWnd), "EDIT"},
      {"up-down", "msctls_updown32", 0, 0, typeid(TacSpinWnd), "SPEEDBUTTON_SMALL"},
      {"track bar", "msctls_trackbar32", 0, 0, typeid(TacTrackWnd), "TRACKBAR"},
      {"list box", "ListBox", 0, 0, typeid(TacEditWnd), "EDIT"},
      {"link", "SysLink", 0, 0, typeid(TacLinkWnd), "CHECKBOX"},
      {"old link", "Link Window", 0, 0, typeid(TacLinkWnd), "CHECKBOX"},
      {"tool bar", "ToolbarWindow32", 0, 0, typeid(TacToolBarWnd), "CHECKBOX"},
      {"wrapping tool bar", "ToolbarWindow32", TBSTYLE_WRAPABLE, 0, typeid(TacToolBarWnd), "BAR"},
      {"tree view", "SysTreeView32", 0, 0, typeid(TacTreeViewWnd), "EDIT"},
      {"folder browser", "SHBrowseForFolder", 0, 0, typeid(TacTransPanelWnd), "CHECKBOX"},
      {"unknown class", "Unknown", 0, 0, typeid(void), ""},
      {"skinned already", "OwnSkin", 0, 0, typeid(void), ""},
  };
  std::vector<HWND> children;
  int x = 0, y = 0;
  for (const auto& c : cases) {
    // WS_VISIBLE is added for every row, since a hidden child may be passed over, as the hidden
    // edit in the next test is. The 90 by 40 rectangle is what the width check further down relies
    // on.
    children.push_back(Child(dialog, c.cls, WS_VISIBLE | c.style, {x, y, x + 90, y + 40}, 100, c.exStyle, "Item"));
    // Stops the test at the first window that could not be created, so the later loops never meet
    // a null handle or a vector shorter than the table.
    ASSERT_TRUE(children.back()) << c.name;
    x += 100;
    // Eight children fit in a row: x runs from 0 to 700, then returns to 0 one row lower. The
    // cells are 100 by 50 around windows of 90 by 40, so no child overlaps another.
    if (x > 700) x = 0, y += 50;
  }
  win::ShowWindow(dialog, SW_SHOW);
  session.PumpUntilIdle();
  EXPECT_TRUE(provider->SkinChildren(dialog));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(TypeOf(children[i]).name(), c.adapter.name()) << c.name;
    EXPECT_EQ(SectionOf(children[i]), c.section) << c.name;
    // Rows that expect no adapter skip these checks; the type comparison above has already covered
    // them.
    if (TacMainWnd* adapter = GetWndAdapter(children[i])) {
      EXPECT_TRUE(adapter->InDialog) << c.name;
      // Geometry is read for every row (the panels' at their first paint: the dialog gave its
      // children their adapters while it showed).
      EXPECT_EQ(adapter->WindowWidth, 90) << c.name;
    }
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].adapter == typeid(TacSpinWnd)) {
      EXPECT_EQ(static_cast<TacSpinWnd*>(GetWndAdapter(children[i]))->LeftOffset, 2);
    }
  }
  // A second pass finds everything adapted already and makes nothing new.
  const size_t made = provider->Adapters.size();
  EXPECT_TRUE(provider->SkinChildren(dialog));
  EXPECT_EQ(provider->Adapters.size(), made);
  EXPECT_FALSE(CreatingDialogChildren);
}

// Runs the same pass twice over one edit, first hidden and then visible, to show that being passed
// over once does not keep a window from being adapted later.
TEST_F(DialogChildren, AHiddenEditIsAdaptedByTheNextPassOnceVisible) {
  const HWND dialog = Dialog(kDialogStyle);
  TacProvider* provider = FindProviderByHandle(dialog);
  ASSERT_NE(provider, nullptr);
  ASSERT_TRUE(provider->DialogWnd);
  // Set by hand so that the check below means something: if it is false after the pass, showing
  // the dialog or the pass itself has cleared it, although the edit got no adapter.
  provider->DialogWnd->FSkipPaint = true;
  const HWND edit = Child(dialog, "Edit", 0, {10, 10, 200, 34});
  win::ShowWindow(dialog, SW_SHOW);
  session.PumpUntilIdle();
  EXPECT_TRUE(provider->SkinChildren(dialog));
  EXPECT_EQ(GetWndAdapter(edit), nullptr);
  // The dialog's painting is left to its procedure all the same: it holds an edit.
  EXPECT_FALSE(provider->DialogWnd->FSkipPaint);
  win::ShowWindow(edit, SW_SHOW);
  EXPECT_TRUE(provider->SkinChildren(dialog));
  EXPECT_EQ(TypeOf(edit), std::type_index(typeid(TacEditWnd)));
  EXPECT_EQ(SectionOf(edit), "EDIT");
}

// The check box is a child of the group box, not of the dialog, so one call on the dialog has to
// go down a level to reach it.
TEST_F(DialogChildren, ChildrenOfChildrenAreAdaptedAndANullWindowFails) {
  const HWND dialog = Dialog(kDialogStyle);
  TacProvider* provider = FindProviderByHandle(dialog);
  ASSERT_NE(provider, nullptr);
  const HWND group = Child(dialog, "Button", WS_VISIBLE | BS_GROUPBOX, {10, 10, 300, 200});
  const HWND inner = Child(group, "Button", WS_VISIBLE | BS_AUTOCHECKBOX, {10, 20, 200, 44});
  EXPECT_TRUE(provider->SkinChildren(dialog));
  EXPECT_EQ(SectionOf(group), "GROUPBOX");
  EXPECT_EQ(SectionOf(inner), "CHECKBOX");
  EXPECT_FALSE(provider->SkinChildWindow(nullptr));
}

// Windows that print themselves in the colour kept in their user data and note the printing
// commands they are told.
std::vector<std::pair<HWND, LPARAM>>& PrintingTold() {
  // Lives until the program ends and is shared by every window of the class, so a test has to
  // clear it before the calls it wants to observe. The entries stay in order of arrival.
  static std::vector<std::pair<HWND, LPARAM>> told;
  return told;
}
LRESULT PrintingProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // LParam is kept as it came: the DC when printing starts and 0 when it ends. The message then
  // goes on to the default procedure.
  if (Msg == SM_ALPHACMD && SkinCmdOf(WParam) == SMC_PRINTING) PrintingTold().emplace_back(Wnd, LParam);
  // Fills from the window's own (0, 0) and knows nothing of its place in the parent, so the colour
  // lands correctly only if the caller has moved the DC's origin first.
  if (Msg == WM_PRINT) {
    RECT r{};
    GetClientRect(Wnd, &r);
    const HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongPtrA(Wnd, GWLP_USERDATA)));
    FillRect(reinterpret_cast<HDC>(WParam), &r, brush);
    DeleteObject(brush);
    return 0;
  }
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// Prints nested children into a white bitmap, then checks pixels on both sides of their edges and
// the order of the printing commands.
TEST_F(DialogChildren, ChildWindowsArePrintedAtTheirPlacesInsideTheirParents) {
  RegisterPlainClass("Printing", PrintingProc);
  // A pop-up without a frame, so its client area starts at its window corner. It is never shown,
  // so the children count as visible by their own style alone. Its user data stays 0, so printing
  // the window itself would turn the white point (5, 5) black.
  const HWND top = CreateWindowExA(0, "Printing", "", WS_POPUP, 300, 200, 200, 120, nullptr, nullptr, nullptr, nullptr);
  const auto child = [](HWND Parent, DWORD Style, RECT R, COLORREF Color) {
    const HWND wnd = CreateWindowExA(0, "Printing", "", WS_CHILD | Style, R.left, R.top, R.right - R.left,
                                     R.bottom - R.top, Parent, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(wnd, GWLP_USERDATA, LONG_PTR(Color));
    return wnd;
  };
  const HWND outer = child(top, WS_VISIBLE, {10, 10, 110, 70}, 0x0000FF);
  // Placed relative to outer: 10 + 20 and 10 + 15 put its corner at (30, 25) of the top window,
  // and it ends at (60, 45).
  const HWND inner = child(outer, WS_VISIBLE, {20, 15, 50, 35}, 0xFF0000);
  child(top, 0, {120, 10, 180, 70}, 0x00FF00);  // hidden: not printed
  const auto image = graphics::MakeBitmap32(200, 120);
  const HDC dc = image->Canvas()->Handle();
  const RECT all{0, 0, 200, 120};
  const HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dc, &all, white);
  DeleteObject(white);
  // Drops whatever was noted before, so only the commands of the call below are compared.
  PrintingTold().clear();
  TacProvider::PrintChildWindows(top, dc);
  // The points (31, 26) and (59, 44) lie just inside inner and (61, 46) just past it, back on
  // outer. The point (150, 40) is where the hidden child would be, and (112, 72) is just outside
  // outer's corner at (110, 70).
  const struct {
    int x, y;
    COLORREF color;
  } points[] = {{12, 12, 0x0000FF}, {108, 68, 0x0000FF}, {31, 26, 0xFF0000}, {59, 44, 0xFF0000},
                {61, 46, 0x0000FF}, {150, 40, 0xFFFFFF}, {5, 5, 0xFFFFFF},   {112, 72, 0xFFFFFF}};
  for (const auto& p : points) EXPECT_EQ(GetPixel(dc, p.x, p.y) & 0xFFFFFF, p.color) << p.x << "," << p.y;
  // Each visible child is told it is being printed into the DC, and that the printing ended.
  const std::vector<std::pair<HWND, LPARAM>> told = {
      {outer, LPARAM(dc)}, {outer, 0}, {inner, LPARAM(dc)}, {inner, 0}};
  // The order counts too: outer is finished before inner starts. A parent printed after its child
  // would paint over it.
  EXPECT_EQ(PrintingTold(), told);
  // Destroying the top window takes its children along. It has to come before the class is
  // unregistered, which fails while a window of the class exists.
  DestroyWindow(top);
  UnregisterClassA("Printing", nullptr);
}

}  // namespace
}  // namespace skin::testing
