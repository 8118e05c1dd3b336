// Controls destroyed inside a message they send: a parent that destroys a control in answer
// to the Nth message the control sends it, and a subclass that destroys it inside the Nth
// message the control sends itself, for N from 1 until the control sends no more during a
// scripted use (create, paint, focus, click, type, drop down, drag, resize). Every control
// class, with and without its skin adapter; the sanitizer build reports any freed state read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/ToolBar.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "platform/win/user/controls/TabControl.h"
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
#include "skin/adapters/tests/AdapterPixels.h"

namespace skin::testing {
namespace {

using namespace win;

enum class TKiller { Parent, Subclass };

// One run: the message at which the control goes, and what was seen.
struct TRun {
  TKiller Killer = TKiller::Parent;
  int Target = 0;
  int Count = 0;
  int Inside = 0;  // >0 while the control (or its making) is running
  bool Fired = false;
  HWND Control = nullptr;
  WNDPROC ControlProc = nullptr;
  WNDPROC HostProc = nullptr;
  const char16_t* Class = nullptr;
};
TRun* Current = nullptr;

bool Counts(TRun& R) { return !R.Fired && R.Inside > 0 && ++R.Count == R.Target; }

HWND ChildOfClass(HWND Parent, const char16_t* Class) {
  for (HWND w = GetWindow(Parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char16_t name[64] = {};
    GetClassNameW(w, name, 64);
    if (std::u16string_view(name) == Class) return w;
  }
  return nullptr;
}

LRESULT KillingHost(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TRun& r = *Current;
  if (r.Killer == TKiller::Parent && Counts(r)) {
    r.Fired = true;
    if (HWND control = r.Control ? r.Control : ChildOfClass(Wnd, r.Class)) DestroyWindow(control);
  }
  return CallWindowProcW(r.HostProc, Wnd, Msg, WParam, LParam);
}

LRESULT KillingSubclass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TRun& r = *Current;
  const WNDPROC next = r.ControlProc;
  if (r.Killer == TKiller::Subclass && Counts(r)) {
    r.Fired = true;
    DestroyWindow(Wnd);
    return 0;
  }
  ++r.Inside;
  const LRESULT result = CallWindowProcW(next, Wnd, Msg, WParam, LParam);
  --r.Inside;
  return result;
}

using TMaker = TacMainWnd* (*)(HWND Wnd, TsSkinManager* Manager, const char* Section);
template <class T>
TacMainWnd* Make(HWND Wnd, TsSkinManager* Manager, const char* Section) {
  return TacMainWnd::CreateAdapter<T>(Wnd, nullptr, Manager, Section);
}

struct TControlCase {
  const char* Name;
  const char16_t* Class;
  DWORD Style;
  RECT Bounds;  // in the host's client area
  void (*Fill)(HWND Wnd);
  TMaker Adapter;
  const char* Section;
};

void AddComboItems(HWND Wnd) {
  for (int i = 0; i < 6; ++i) SendMessageA(Wnd, CB_ADDSTRING, 0, LPARAM(("choice " + std::to_string(i)).c_str()));
}
void AddListItems(HWND Wnd) {
  for (int i = 0; i < 20; ++i) SendMessageA(Wnd, LB_ADDSTRING, 0, LPARAM(("line " + std::to_string(i)).c_str()));
}
void AddTabs(HWND Wnd) {
  for (int i = 0; i < 8; ++i) {
    std::string text = "Page " + std::to_string(i);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(Wnd, TCM_INSERTITEMA, WPARAM(i), LPARAM(&item));
  }
}
void SetEditText(HWND Wnd) { SetWindowTextA(Wnd, "first line\r\nsecond line\r\nthird line\r\nfourth\r\nfifth"); }
void SetSpinRange(HWND Wnd) { SendMessageW(Wnd, UDM_SETRANGE32, 0, 10); }
void AddRows(HWND Wnd) {
  for (int c = 0; c < 3; ++c) {
    std::u16string text = u"Column";
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 60;
    column.pszText = text.data();
    SendMessageW(Wnd, LVM_INSERTCOLUMNW, WPARAM(c), LPARAM(&column));
  }
  for (int i = 0; i < 12; ++i) {
    std::string text = "row " + std::to_string(i);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    SendMessageA(Wnd, LVM_INSERTITEMA, 0, LPARAM(&item));
  }
}
void SetStatusParts(HWND Wnd) {
  const int parts[] = {60, 120, -1};
  SendMessageW(Wnd, SB_SETPARTS, 3, LPARAM(parts));
  SendMessageA(Wnd, SB_SETTEXTA, 1, LPARAM("part"));
}
void AddTreeItems(HWND Wnd) {
  for (int i = 0; i < 12; ++i) {
    std::u16string text = u"node";
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = text.data();
    const LRESULT parent = SendMessageW(Wnd, TVM_INSERTITEMW, 0, LPARAM(&insert));
    insert.hParent = reinterpret_cast<HTREEITEM>(parent);
    SendMessageW(Wnd, TVM_INSERTITEMW, 0, LPARAM(&insert));
  }
}
void SetLinkText(HWND Wnd) { SetWindowTextA(Wnd, "<a>go</a> and <a>come</a>"); }
void NoFill(HWND) {}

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

struct TParam {
  const TControlCase* Control;
  bool Skinned;
  TKiller Killer;
};

std::string NameOf(const ::testing::TestParamInfo<TParam>& Info) {
  return std::string(Info.param.Control->Name) + (Info.param.Skinned ? "Skinned" : "Plain") +
         (Info.param.Killer == TKiller::Parent ? "ByParent" : "BySubclass");
}

std::vector<TParam> AllCases() {
  std::vector<TParam> out;
  for (const TControlCase& c : kControls)
    for (bool skinned : {false, true})
      for (TKiller killer : {TKiller::Parent, TKiller::Subclass}) out.push_back({&c, skinned, killer});
  return out;
}

class DestroyedInside : public AdapterPixelTest, public ::testing::WithParamInterface<TParam> {
protected:
  ~DestroyedInside() override { Current = nullptr; }

  // A step of the script, taken only while the control lives.
  void Step(const std::function<void()>& Action) {
    if (!IsWindow(run.Control)) return;
    Action();
    session.PumpUntilIdle();
  }
  static void Input(display::InputEvent::Kind Kind, POINT Pt, UINT Vk = 0) {
    display::InputEvent e;
    e.kind = Kind;
    e.pt = Pt;
    e.vk = Vk;
    if (Kind == display::InputEvent::Wheel) e.delta = -WHEEL_DELTA;
    DeliverInput(e);
  }
  POINT At(int X, int Y) const {
    RECT r{};
    GetWindowRect(run.Control, &r);
    return {X >= 0 ? r.left + X : r.right + X, Y >= 0 ? r.top + Y : r.bottom + Y};
  }
  void ClickAt(POINT Pt) {
    Step([&] {
      Input(display::InputEvent::MouseMove, Pt);
      Input(display::InputEvent::ButtonDown, Pt);
      Input(display::InputEvent::ButtonUp, Pt);
    });
  }
  void Key(UINT Vk) {
    Step([&] {
      Input(display::InputEvent::KeyDown, {}, Vk);
      Input(display::InputEvent::KeyUp, {}, Vk);
    });
  }

  // Creates the control, adapts it, and uses it; true when the run reached its target message.
  bool RunOnce(int Target) {
    const TControlCase& c = *GetParam().Control;
    run = {};
    run.Killer = GetParam().Killer;
    run.Target = Target;
    run.Class = c.Class;
    Current = &run;
    const HWND h = host->Handle();
    run.HostProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, LONG_PTR(&KillingHost)));
    ++run.Inside;
    run.Control = CreateWindowExW(0, c.Class, u"Text", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.Style, c.Bounds.left,
                                  c.Bounds.top, c.Bounds.right - c.Bounds.left, c.Bounds.bottom - c.Bounds.top, h,
                                  reinterpret_cast<HMENU>(intptr_t(7)), nullptr, nullptr);
    if (IsWindow(run.Control)) c.Fill(run.Control);
    TacMainWnd* adapter = nullptr;
    if (GetParam().Skinned && IsWindow(run.Control)) adapter = c.Adapter(run.Control, manager.get(), c.Section);
    --run.Inside;
    if (IsWindow(run.Control))
      run.ControlProc =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrW(run.Control, GWLP_WNDPROC, LONG_PTR(&KillingSubclass)));
    Script();
    if (IsWindow(run.Control)) DestroyWindow(run.Control);
    session.PumpUntilIdle();
    delete adapter;
    SetWindowLongPtrW(h, GWLP_WNDPROC, LONG_PTR(run.HostProc));
    Current = nullptr;
    return run.Fired;
  }

  void Script() {
    Step([&] { RedrawWindow(run.Control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW); });
    Step([&] { SetFocus(run.Control); });
    ClickAt(At(8, 8));
    ClickAt(At(-6, 6));     // the combo's button, the up arrow, a far tab
    ClickAt(At(-6, -6));    // the down arrow
    ClickAt(At(-6, 6));     // drops the combo down ...
    ClickAt(At(20, 40));    // ... and picks from its list
    for (UINT vk : {VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT, VK_F4, VK_DOWN, VK_RETURN, UINT('A'), UINT('B'), VK_BACK,
                    VK_HOME, VK_END, VK_NEXT, VK_PRIOR, VK_SPACE, VK_ESCAPE})
      Key(vk);
    // Held on an arrow or a thumb in the client area (a window's scroll bar holds the mouse in
    // a loop of its own), then the capture taken away, then a drag.
    const POINT held = At(-6, 6);
    Step([&] {
      if (SendMessageW(run.Control, WM_NCHITTEST, 0, MAKELPARAM(held.x, held.y)) != HTCLIENT) return;
      Input(display::InputEvent::MouseMove, held);
      Input(display::InputEvent::ButtonDown, held);
    });
    Step([&] { SetCapture(host->Handle()); });
    Step([&] { ReleaseCapture(); });
    Step([&] { Input(display::InputEvent::ButtonUp, held); });
    Step([&] {
      Input(display::InputEvent::MouseMove, At(10, 10));
      Input(display::InputEvent::ButtonDown, At(10, 10));
      Input(display::InputEvent::MouseMove, At(-10, -4));
      Input(display::InputEvent::ButtonUp, At(-10, -4));
    });
    Step([&] { Input(display::InputEvent::Wheel, At(10, 10)); });
    Step([&] { SetWindowPos(run.Control, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER); });
    Step([&] { ShowWindow(run.Control, SW_HIDE); });
    Step([&] { ShowWindow(run.Control, SW_SHOW); });
    Step([&] { UpdateWindow(run.Control); });
    Step([&] { SetFocus(host->Handle()); });
  }

  TRun run;
};

TEST_P(DestroyedInside, AtEachMessageItSendsTheControlTouchesNothingOfItselfAfterwards) {
  int n = 1;
  constexpr int kMost = 4000;
  while (n < kMost && RunOnce(n)) ++n;
  EXPECT_LT(n, kMost) << "the control never stopped sending";
  EXPECT_GT(n, 1) << "the control sent nothing: the script did not reach it";
  // The host is whole: a control made after all that works.
  const HWND after = RawChild("Button", "After", BS_PUSHBUTTON, gui::Bounds(20, 20, 90, 26));
  EXPECT_TRUE(IsWindow(after));
  DestroyWindow(after);
  RecordProperty("messages", n - 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, DestroyedInside, ::testing::ValuesIn(AllCases()), NameOf);

}  // namespace
}  // namespace skin::testing
