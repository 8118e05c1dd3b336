/*
 * Destroys a control, its parent or a top-level window from inside the nth message sent while the
 * control is at work, and repeats this with n one higher until a run ends before its count is
 * reached. RunEveryN drives the series. RunOnce hooks the host, builds the parent and the control,
 * plays Script as simulated input and checks that the watched windows heard of their end exactly
 * once. The window procedures are plain functions and reach the run's counters through Current,
 * which therefore has to be set before the host is hooked and may be cleared only after the host
 * has its own procedure back.
 */
#include "skin/adapters/tests/DestroyedInside.h"

#include <algorithm>
#include <string>

#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/TabControl.h"
#include "platform/win/user/controls/ToolBar.h"

namespace skin::testing::destroyed {

using namespace win;

namespace {

// Points to the fixture's run while RunOnce works. KillingHost and KillingSubclass use it without
// a null check, so neither may be installed while it is null.
TRun* Current = nullptr;

// Returns true once in a run, on the message that brings Count to Target. With Target 3, the first
// two counted messages give false and the third gives true; the caller then sets Fired, which
// stops the counting. Messages that arrive while Inside is 0 do not count. Because a call changes
// Count, callers test the killer's kind first and ask only once for a message.
bool Counts(TRun& R) { return !R.Fired && R.Inside > 0 && ++R.Count == R.Target; }

// Searches direct children only and returns the first match. The comparison is case-sensitive, so
// Class must be spelled as the window reports it.
HWND ChildOfClass(HWND Parent, const char16_t* Class) {
  for (HWND w = GetWindow(Parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char16_t name[64] = {};
    GetClassNameW(w, name, 64);
    if (std::u16string_view(name) == Class) return w;
  }
  return nullptr;
}

// What a parent answers for the items that leave their text and children to it: a text that
// sorts against the items' order, and children for every item.
bool AnswerCallback(UINT Msg, LPARAM LParam) {
  // LParam points to a notification header only for WM_NOTIFY, so the message is tested before the
  // pointer is read.
  if (Msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(LParam)->code != TVN_GETDISPINFOW) return false;
  TVITEMW& item = reinterpret_cast<NMTVDISPINFOW*>(LParam)->item;
  if ((item.mask & TVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    // An item with lParam 0 answers "item z", 1 gives "item y", and 26 is back at "z".
    const std::u16string text = u"item " + std::u16string(1, char16_t(u'z' - (item.lParam % 26)));
    // One place is kept for the terminating zero: with cchTextMax at 4, the text is cut to "ite".
    const size_t n = std::min(text.size(), size_t(item.cchTextMax - 1));
    std::copy_n(text.data(), n, item.pszText);
    item.pszText[n] = 0;
  }
  if (item.mask & TVIF_CHILDREN) item.cChildren = 1;
  return true;
}

LRESULT KillingHost(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TRun& r = *Current;
  if (r.Killer == TKiller::Control && Counts(r)) {
    // Set before DestroyWindow, because the destruction sends further messages into this
    // procedure, and those must not count or destroy again.
    r.Fired = true;
    // While CreateWindowExW is still running, run.Control is null although the window may already
    // exist, so it is looked up by class among the host's children.
    if (HWND control = r.Control ? r.Control : ChildOfClass(Wnd, r.Class)) DestroyWindow(control);
  }
  if (AnswerCallback(Msg, LParam)) return 0;
  return CallWindowProcW(r.HostProc, Wnd, Msg, WParam, LParam);
}

// The parent made for the killers that destroy the parent or the top-level window.
LRESULT KillingParent(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Parent is filled in only after CreateWindowExW returns, so messages from the parent's own
  // creation are not matched here.
  if (TRun* r = Current; r && Wnd == r->Parent) {
    r->ParentDestroys += Msg == WM_DESTROY;
    r->ParentNcDestroys += Msg == WM_NCDESTROY;
  }
  const bool itself = Current && (Current->Killer == TKiller::ParentItself || Current->Killer == TKiller::TopLevelItself);
  if (TRun* r = Current; r && itself && Wnd == r->Parent && Counts(*r)) {
    r->Fired = true;
    DestroyWindow(Wnd);
    // The window is gone by now, so the message must not be passed on to DefWindowProcW.
    return 0;
  }
  if (AnswerCallback(Msg, LParam)) return 0;
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

const char16_t* ParentClass() {
  // The class is registered on the first call only, as the initializer of a static local runs
  // once. Later runs reuse the name.
  static const char16_t* const name = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &KillingParent;
    wc.lpszClassName = u"DestroyedInsideParent";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassW(&wc);
    return u"DestroyedInsideParent";
  }();
  return name;
}

bool KillsAncestor(TKiller K) { return K == TKiller::AncestorInDestroy || K == TKiller::AncestorInNcDestroy; }

LRESULT KillingSubclass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TRun& r = *Current;
  const WNDPROC next = r.ControlProc;
  // Counted before anything is destroyed or passed on, so a kill further down cannot lose the
  // record.
  r.ControlDestroys += Msg == WM_DESTROY;
  r.ControlNcDestroys += Msg == WM_NCDESTROY;
  // The control's end destroys its parent, a top-level window, from inside it.
  if (Msg == (r.Killer == TKiller::AncestorInDestroy ? WM_DESTROY : WM_NCDESTROY) && KillsAncestor(r.Killer))
    DestroyWindow(r.Parent);
  // With the ancestor killers, this DestroyWindow brings WM_DESTROY and WM_NCDESTROY back into
  // this procedure, and the test above then destroys the parent while the control is still going
  // down. If the count is never reached, the same happens when RunOnce destroys the control at the
  // end.
  if ((r.Killer == TKiller::Subclass || r.Killer == TKiller::SubclassBeneath || KillsAncestor(r.Killer)) &&
      Counts(r)) {
    r.Fired = true;
    DestroyWindow(Wnd);
    return 0;
  }
  // Marks that the control's own procedure is at work, so messages it sends to its parent or to
  // itself count. It is a depth and not a flag, because these calls nest, so each raise needs its
  // matching decrease.
  ++r.Inside;
  const LRESULT result = CallWindowProcW(next, Wnd, Msg, WParam, LParam);
  --r.Inside;
  return result;
}

// These end the test names built by NameOf, so they must differ from each other and hold only
// characters that a test name may have.
const char* KillerName(TKiller K) {
  switch (K) {
    case TKiller::Control: return "ByParent";
    case TKiller::ParentItself: return "ParentItself";
    case TKiller::TopLevelItself: return "TopLevelItself";
    case TKiller::Subclass: return "BySubclass";
    case TKiller::SubclassBeneath: return "BySubclassBeneath";
    case TKiller::AncestorInDestroy: return "AncestorInItsDestroy";
    case TKiller::AncestorInNcDestroy: return "AncestorInItsNcDestroy";
  }
  return "";
}

void Input(display::InputEvent::Kind Kind, POINT Pt, UINT Vk = 0) {
  display::InputEvent e;
  e.kind = Kind;
  e.pt = Pt;
  e.vk = Vk;
  // A negative delta turns the wheel towards the user, which scrolls down.
  if (Kind == display::InputEvent::Wheel) e.delta = -WHEEL_DELTA;
  DeliverInput(e);
}

// From may stay null for relations that need no starting item, such as TVGN_ROOT. The result is
// null when there is no such item.
HTREEITEM TreeItem(HWND Tree, UINT Relation, HTREEITEM From = nullptr) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(Tree, TVM_GETNEXTITEM, Relation, LPARAM(From)));
}

}  // namespace

void AddListItems(HWND Wnd) {
  for (int i = 0; i < 20; ++i) SendMessageA(Wnd, LB_ADDSTRING, 0, LPARAM(("line " + std::to_string(i)).c_str()));
}
void AddPages(HWND Wnd, int Count) {
  for (int i = 0; i < Count; ++i) {
    std::string text = "Page " + std::to_string(i);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(Wnd, TCM_INSERTITEMA, WPARAM(i), LPARAM(&item));
  }
}
void AddTabs(HWND Wnd) { AddPages(Wnd, 8); }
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
    // The index equals the number of rows added so far, so each row goes to the end.
    item.iItem = i;
    item.pszText = text.data();
    SendMessageA(Wnd, LVM_INSERTITEMA, 0, LPARAM(&item));
  }
}
// A skinned control case named Tree with the Subclass killer becomes "TreeSkinnedBySubclass".
std::string NameOf(const ::testing::TestParamInfo<TParam>& Info) {
  return std::string(Info.param.Control->Name) + (Info.param.Skinned ? "Skinned" : "Plain") +
         KillerName(Info.param.Killer);
}

// A control with an adapter gives 13 cases, 6 plain and 7 skinned; one without gives the 6 plain
// ones. SubclassBeneath is left out of the plain runs because there is no adapter to be beneath.
// The cases keep pointers into the array at First, so it must outlive the tests.
std::vector<TParam> AllCases(const TControlCase* First, size_t Count) {
  std::vector<TParam> out;
  for (const TControlCase* c = First; c != First + Count; ++c)
    for (bool skinned : {false, true})
      for (TKiller killer : {TKiller::Control, TKiller::ParentItself, TKiller::TopLevelItself, TKiller::Subclass,
                             TKiller::SubclassBeneath, TKiller::AncestorInDestroy, TKiller::AncestorInNcDestroy})
        if (skinned ? c->Adapter != nullptr : killer != TKiller::SubclassBeneath) out.push_back({c, skinned, killer});
  return out;
}

// Current points at a member of this fixture and must not outlive it.
TDestroyedInside::~TDestroyedInside() { Current = nullptr; }

// The first n for which RunOnce reports no kill is one more than the number of messages to hit.
// With 4 such messages, runs 1 to 4 fire, run 5 does not, and the recorded property is 4.
void TDestroyedInside::RunEveryN() {
  int n = 1;
  // Bounds the loop in case a control sends a new message in each run and the count is always
  // reached.
  constexpr int kMost = 4000;
  while (n < kMost && RunOnce(n)) ++n;
  EXPECT_LT(n, kMost) << "the control never stopped sending";
  EXPECT_GT(n, 1) << "nothing reached the killer: the script did not reach the control";
  // The host is whole: a control made after all that works.
  const HWND after = RawChild("Button", "After", BS_PUSHBUTTON, gui::Bounds(20, 20, 90, 26));
  EXPECT_TRUE(IsWindow(after));
  DestroyWindow(after);
  RecordProperty("messages", n - 1);
}

void TDestroyedInside::MakeParent() {
  const HWND host = AdapterPixelTest::host->Handle();
  switch (run.Killer) {
    case TKiller::ParentItself:
      run.Parent = CreateWindowExW(0, ParentClass(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 340, 200,
                                   host, nullptr, nullptr, nullptr);
      break;
    // These killers need a window that is not a child of the host. With WS_POPUP, the handle
    // passed as parent makes the host its owner instead.
    case TKiller::TopLevelItself:
    case TKiller::AncestorInDestroy:
    case TKiller::AncestorInNcDestroy: {
      RECT r{};
      GetWindowRect(host, &r);
      run.Parent = CreateWindowExW(0, ParentClass(), u"Top", WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN,
                                   r.left, r.top, 360, 240, host, nullptr, nullptr, nullptr);
      break;
    }
    // The host stands in as the parent here and survives the run, so RunOnce leaves it out of its
    // parent checks.
    default: run.Parent = host;
  }
}

bool TDestroyedInside::RunOnce(int Target) {
  const TControlCase& c = *GetParam().Control;
  // Clears the counters, handles and saved procedures of the run before.
  run = {};
  run.Killer = GetParam().Killer;
  run.Target = Target;
  run.Class = c.Class;
  Current = &run;
  const HWND host = AdapterPixelTest::host->Handle();
  run.HostProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(host, GWLP_WNDPROC, LONG_PTR(&KillingHost)));
  MakeParent();
  const HWND parent = run.Parent;
  // Raised over creation, filling and adapter set-up, since the control has no subclass yet that
  // would count for itself at the start. Messages sent to the host or parent during this time are
  // therefore targets too.
  ++run.Inside;
  run.Control = CreateWindowExW(0, c.Class, u"Text", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.Style, c.Bounds.left,
                                c.Bounds.top, c.Bounds.right - c.Bounds.left, c.Bounds.bottom - c.Bounds.top, parent,
                                reinterpret_cast<HMENU>(intptr_t(7)), nullptr, nullptr);
  // The control may have been killed during its own creation, so its handle is tested before each
  // use from here on.
  if (IsWindow(run.Control)) c.Fill(run.Control);
  const auto subclass = [&] {
    if (IsWindow(run.Control))
      run.ControlProc =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrW(run.Control, GWLP_WNDPROC, LONG_PTR(&KillingSubclass)));
  };
  // The order of installing decides who sees a message first. Beneath, the subclass is in place
  // before the adapter hooks the window; for the other killers it is installed last and sits on
  // top.
  if (run.Killer == TKiller::SubclassBeneath) subclass();
  TacMainWnd* adapter = nullptr;
  if (GetParam().Skinned && IsWindow(run.Control)) adapter = c.Adapter(run.Control, manager.get(), c.Section);
  --run.Inside;
  if (run.Killer != TKiller::SubclassBeneath) subclass();
  Script();
  // A control that survived the script is destroyed here, so its end is counted in runs without a
  // kill as well.
  if (IsWindow(run.Control)) DestroyWindow(run.Control);
  if (parent != host && IsWindow(parent)) DestroyWindow(parent);
  // Messages still waiting are handled before the adapter is deleted.
  session.PumpUntilIdle();
  delete adapter;
  // The host gets its procedure back before Current is cleared, because KillingHost would use the
  // null pointer on the next message.
  SetWindowLongPtrW(host, GWLP_WNDPROC, LONG_PTR(run.HostProc));
  Current = nullptr;
  // Whatever was destroyed inside what, each window heard of its end once.
  if (run.ControlProc) {
    EXPECT_EQ(run.ControlDestroys, 1) << "at " << Target;
    EXPECT_EQ(run.ControlNcDestroys, 1) << "at " << Target;
  }
  if (parent != host) {
    EXPECT_EQ(run.ParentDestroys, 1) << "at " << Target;
    EXPECT_EQ(run.ParentNcDestroys, 1) << "at " << Target;
  }
  // False means that Target was never reached, which ends the loop in RunEveryN.
  return run.Fired;
}

// Negative values count from the right or bottom edge: for a control from 50 to 150, an X of -6
// gives 144. Callers compute points before a step is tested, so this also runs on a dead control;
// the rectangle then stays zero.
POINT TDestroyedInside::At(int X, int Y) const {
  RECT r{};
  GetWindowRect(run.Control, &r);
  return {X >= 0 ? r.left + X : r.right + X, Y >= 0 ? r.top + Y : r.bottom + Y};
}

POINT TDestroyedInside::Screen(HWND Wnd, const RECT& R) const {
  POINT p{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  ClientToScreen(Wnd, &p);
  return p;
}

void TDestroyedInside::ClickAt(POINT Pt) {
  // The three events form one step, so the release is delivered even if the press destroyed the
  // control, and the button is not left down.
  Step([&] {
    Input(display::InputEvent::MouseMove, Pt);
    Input(display::InputEvent::ButtonDown, Pt);
    Input(display::InputEvent::ButtonUp, Pt);
  });
}

// A press, moves in steps and a release, each step taken only while the control lives.
void TDestroyedInside::DragBetween(POINT From, POINT To) {
  Step([&] {
    Input(display::InputEvent::MouseMove, From);
    Input(display::InputEvent::ButtonDown, From);
  });
  // A drag from (0, 0) to (40, 0) passes (10, 0), (20, 2), (30, 0) and (40, 0). The second move is
  // 2 pixels lower, so the path is not perfectly straight.
  for (int i = 1; i <= 4; ++i)
    Step([&] {
      Input(display::InputEvent::MouseMove,
            {From.x + (To.x - From.x) * i / 4, From.y + (To.y - From.y) * i / 4 + (i == 2 ? 2 : 0)});
    });
  Step([&] { Input(display::InputEvent::ButtonUp, To); });
}

void TDestroyedInside::Key(UINT Vk) {
  Step([&] {
    Input(display::InputEvent::KeyDown, {}, Vk);
    Input(display::InputEvent::KeyUp, {}, Vk);
  });
}

void TDestroyedInside::UseButtons() {
  const int count = int(SendMessageW(run.Control, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT r{};
    // Tested for each button, as the clicks on the one before may have destroyed the control. A
    // button without a rectangle is skipped.
    if (!IsWindow(run.Control) || !SendMessageW(run.Control, TB_GETITEMRECT, WPARAM(i), LPARAM(&r))) continue;
    ClickAt(Screen(run.Control, r));
    ClickAt(Screen(run.Control, {r.right - 4, r.top, r.right - 2, r.bottom}));  // a drop-down's arrow
    // Pressed, then left and released elsewhere, then pressed with the capture taken away.
    DragBetween(Screen(run.Control, r), At(-4, -4));
    Step([&] {
      const POINT p = Screen(run.Control, r);
      Input(display::InputEvent::MouseMove, p);
      Input(display::InputEvent::ButtonDown, p);
    });
    // Giving the capture to the parent takes it from the control while the button is still down.
    // The last step then releases the button, so the next round starts with it up.
    Step([&] { SetCapture(run.Parent); });
    Step([&] { ReleaseCapture(); });
    Step([&] { Input(display::InputEvent::ButtonUp, Screen(run.Control, r)); });
  }
}

void TDestroyedInside::UseHeader(HWND Header) {
  if (!IsWindow(Header)) return;
  // HDS_BUTTONS lets the items be clicked and HDS_DRAGDROP lets the columns be dragged; the clicks
  // and drags below depend on them.
  SetWindowLongPtrW(Header, GWL_STYLE, GetWindowLongPtrW(Header, GWL_STYLE) | HDS_BUTTONS | HDS_DRAGDROP);
  RECT first{}, last{};
  const int count = int(SendMessageW(Header, HDM_GETITEMCOUNT, 0, 0));
  SendMessageW(Header, HDM_GETITEMRECT, 0, LPARAM(&first));
  SendMessageW(Header, HDM_GETITEMRECT, WPARAM(count - 1), LPARAM(&last));
  const POINT a = Screen(Header, first), b = Screen(Header, last);
  ClickAt(a);
  DragBetween(a, b);  // moves the first column to the end
  DragBetween(b, a);
  DragBetween(a, {a.x, a.y + 60});  // dropped outside: no move
}

// Expands, collapses with a reset, sorts, deletes an item with children and then all.
void TDestroyedInside::UseTree() {
  const HWND tree = run.Control;
  Step([&] { SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(TreeItem(tree, TVGN_ROOT))); });
  Step([&] { SendMessageW(tree, TVM_SORTCHILDREN, 0, LPARAM(TVI_ROOT)); });
  Step([&] { UpdateWindow(tree); });
  Step([&] { SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, LPARAM(TreeItem(tree, TVGN_ROOT))); });
  Step([&] {
    // The second top-level item is expanded before its child is selected. The next step deletes
    // that item, so the selection goes down together with its parent.
    const HTREEITEM second = TreeItem(tree, TVGN_NEXT, TreeItem(tree, TVGN_ROOT));
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(second));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(TreeItem(tree, TVGN_CHILD, second)));
  });
  Step([&] { SendMessageW(tree, TVM_DELETEITEM, 0, LPARAM(TreeItem(tree, TVGN_NEXT, TreeItem(tree, TVGN_ROOT)))); });
  Step([&] { RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
  Step([&] { SendMessageW(tree, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT)); });
}

void TDestroyedInside::Script() {
  Step([&] { RedrawWindow(run.Control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW); });
  Step([&] { SetFocus(run.Control); });
  switch (GetParam().Control->Use) {
    case TUse::Buttons: UseButtons(); break;
    case TUse::HeaderDrag: UseHeader(run.Control); break;
    case TUse::ListViewHeaderDrag:
      // The header is asked for inside the step, because the control may already be gone when this
      // case is reached.
      Step([&] { UseHeader(reinterpret_cast<HWND>(SendMessageW(run.Control, LVM_GETHEADER, 0, 0))); });
      break;
    case TUse::TreeEdits: UseTree(); break;
    case TUse::Common: break;
  }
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
    // If the point is not in the client area, only the press is left out; the capture changes and
    // the release below still run.
    if (SendMessageW(run.Control, WM_NCHITTEST, 0, MAKELPARAM(held.x, held.y)) != HTCLIENT) return;
    Input(display::InputEvent::MouseMove, held);
    Input(display::InputEvent::ButtonDown, held);
  });
  Step([&] { SetCapture(run.Parent); });
  Step([&] { ReleaseCapture(); });
  Step([&] { Input(display::InputEvent::ButtonUp, held); });
  // All four events are one step, unlike in DragBetween, so the later ones are delivered even if
  // an earlier one destroyed the control.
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
  // The focus leaves last, so messages sent on losing it can be targets too.
  Step([&] { SetFocus(AdapterPixelTest::host->Handle()); });
}

}  // namespace skin::testing::destroyed
