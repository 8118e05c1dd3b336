// TWinControl: children, focus and the keyboard, painting, and the messages of windows.
#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError("List index out of bounds (%d)", {Index});
  const size_t i = size_t(Index);
  return i < FControls.size() ? FControls[i] : FWinControls[i - FControls.size()];
}

void TWinControl::Insert(TControl* AControl) {
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(win);
    FTabList.push_back(win);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
}

void TWinControl::Remove(TControl* AControl) {
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    std::erase(FTabList, win);
    std::erase(FWinControls, win);
  } else {
    std::erase(FControls, AControl);
  }
  AControl->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
  Insert(AControl);
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) win->UpdateControlState();
    else if (FHandle) AControl->Invalidate();
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    win->RemoveFocus(true);
    win->DestroyHandle();
  } else if (FHandle) {
    AControl->InvalidateControl(AControl->Visible(), false);
  }
  Remove(AControl);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  Realign();
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (FParent && !AParent && FHandle && !ComponentState().Contains(csDestroying)) DestroyHandle();
  inherited::SetParent(AParent);
}

bool TWinControl::ContainsControl(TControl* Control) const {
  while (Control && Control != this) Control = Control->Parent();
  return Control != nullptr;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  const auto at = [&](TControl* c) {
    const TPoint p{Pos.x - c->Left(), Pos.y - c->Top()};
    const TRect r = c->ClientRect();
    return PtInRect(&r, p) && c->Visible() &&
           (c->Enabled() || AllowDisabled) && c->Perform(CM_HITTEST, 0, MAKELPARAM(p.x, p.y)) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (at(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (at(*it)) return *it;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (int i = 0; i < ControlCount(); ++i) {
    Controls(i)->WindowProc(Message);
    if (Message.Result) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage message{Msg, 0, 0, 0};
  Broadcast(message);
}

TControl* TWinControl::FindChildControl(std::string_view ControlName) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (SameText(Controls(i)->Name(), ControlName)) return Controls(i);
  return nullptr;
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Owner() == Root) Proc(Controls(i));
}

void TWinControl::ReadState(TReader* Reader) {
  DisableAlign();
  try {
    inherited::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
  FixupTabList();
  UpdateControlState();
}

void TWinControl::Loaded() {
  inherited::Loaded();
  Realign();
}

// Puts the windowed children in the tab order their descriptions gave.
void TWinControl::FixupTabList() {
  std::vector<TWinControl*> ordered(FWinControls.size(), nullptr);
  for (TWinControl* c : FWinControls)
    if (c->FTabOrder >= 0 && size_t(c->FTabOrder) < ordered.size()) ordered[size_t(c->FTabOrder)] = c;
  for (size_t i = 0; i < ordered.size(); ++i)
    if (ordered[i]) ordered[i]->UpdateTabOrder(int(i));
}

int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  const auto& list = FParent->FTabList;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (FControlState.Contains(csReadingState)) FTabOrder = Value;
  else UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(int Value) {
  const int current = TabOrder();
  if (current < 0) return;
  auto& list = FParent->FTabList;
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    const LONG style = GetWindowLongA(FHandle, GWL_STYLE);
    SetWindowLongA(FHandle, GWL_STYLE, Value ? style | LONG(WS_TABSTOP) : style & ~LONG(WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (TWinControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) form->FocusControl(this);
  else if (FParentWindow) win::SetFocus(Handle());
  else throw EInvalidOperation("Control '%s' has no parent window", {Name()});
}

void TWinControl::RemoveFocus(bool Removing) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = int(list.size());
  int start = int(std::find(list.begin(), list.end(), CurControl) - list.begin());
  if (start == count) start = GoForward ? count - 1 : 0;
  int i = start;
  do {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

void TWinControl::SetBorderWidth(int Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Perform(CM_BORDERCHANGED);  // for controls whose frame holds the border
  Realign();
  Invalidate();
}

void TWinControl::EnableAlign() {
  if (--FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }
void TWinControl::KeyPress(char& Key) { OnKeyPress(this, Key); }
void TWinControl::DoEnter() { OnEnter(this); }
void TWinControl::DoExit() { OnExit(this); }

// A key the form previews first (KeyPreview), then this control; true when it was eaten.
bool TWinControl::DoKeyDown(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
  auto key = WORD(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
  auto key = WORD(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

// WM_CHAR carries a UTF-16 unit. OnKeyPress sees the character in the 8-bit code page,
// UTF-8: an ASCII character as its byte, which it may change; a character beyond as its
// bytes, one call each, any of which it may clear to eat the character, which otherwise
// goes on whole (a surrogate half, no character alone, goes on unseen).
bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  const auto unit = char16_t(Message.WParam);
  if (unit < 0x80) {
    char key = char(unit);
    KeyPress(key);
    Message.WParam = WPARAM(uint8_t(key));
    return key == 0;
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return false;
  for (char key : Utf16ToUtf8(std::u16string(1, unit))) {
    KeyPress(key);
    if (key == 0) return true;
  }
  return false;
}

void TWinControl::WMKey(TMessage& Message) {
  bool eaten = false;
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: eaten = DoKeyDown(Message); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: eaten = DoKeyUp(Message); break;
    case WM_CHAR: eaten = DoKeyPress(Message); break;
  }
  if (!eaten) DefaultHandler(Message);
}

// The message loop hands key presses here first (as CN_KEYDOWN); dialog keys (Tab, arrows,
// Enter, Escape) go to the form unless this control wants them. A result of 1 eats the key.
void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  const auto key = WORD(Message.WParam);
  if (TCustomForm* form = GetParentForm(this); form && form->IsShortCut(Message)) return;
  if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this))) return;
  LRESULT mask = 0;
  switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
  }
  if (mask && !Perform(CM_WANTSPECIALKEY, key) && !(Perform(WM_GETDLGCODE) & mask))
    if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGKEY, key, Message.LParam)) return;
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) {
  switch (Message.WParam) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL: Message.Result = Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam); break;
  }
}

void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  if (!(Perform(WM_GETDLGCODE) & DLGC_WANTCHARS))
    if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam)) return;
  Message.Result = 0;
}

void TWinControl::CMChildKey(TMessage& Message) {
  if (FParent) Message.Result = FParent->Perform(CM_CHILDKEY, Message.WParam, Message.LParam);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  if (GetCapture() == FHandle) {
    TControl* capturing = nullptr;
    for (TControl* c : FControls)
      if (c->MouseCapture()) capturing = c;
    control = capturing;
  } else {
    control = ControlAtPos(Message.Pos(), false);
  }
  if (!control) return false;
  Message.Result = control->Perform(Message.Msg, Message.WParam,
                                    MAKELPARAM(Message.XPos() - control->Left(), Message.YPos() - control->Top()));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST:
      inherited::WndProc(Message);
      // A transparent window still takes the mouse over one of its graphic children.
      if (Message.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(Message.Pos()), false)) Message.Result = HTCLIENT;
      return;
    case WM_MOUSELEAVE:
      if (Application) Application->MouseLeftWindow(this);
      break;
    default:
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        if (Message.Msg == WM_MOUSEMOVE && FHandle) {
          TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, FHandle, 0};
          TrackMouseEvent(&track);
        }
        if (IsControlMouseMsg(Message)) {
          // The child may have taken this window away (Parent := nil in a handler).
          if (Message.Result == 0 && FHandle) DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      }
  }
  inherited::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: return WMPaint(Message);
    case WM_ERASEBKGND: return WMEraseBkgnd(Message);
    case WM_SIZE: return WMSize(Message);
    case WM_WINDOWPOSCHANGED: return WMWindowPosChanged(Message);
    case WM_SETCURSOR: return WMSetCursor(Message);
    case WM_NCDESTROY: return WMNCDestroy(Message);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR: return WMKey(Message);
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL: return WMReflect(Message, reinterpret_cast<HWND>(Message.LParam));
    case WM_NOTIFY: {
      // NMHDR: the sending window comes first.
      const auto* from = reinterpret_cast<const HWND*>(Message.LParam);
      return WMReflect(Message, from ? *from : nullptr);
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      return WMReflect(Message, item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr);
    }
    case WM_CONTEXTMENU: return WMChildContextMenu(Message);
    case WM_MOUSEWHEEL: return WMMouseWheel(Message);
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: return CNKeyDown(Message);
    case CN_KEYUP: return CNKeyUp(Message);
    case CN_CHAR: return CNChar(Message);
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED: return Broadcast(Message);
    case CM_CHILDKEY: return CMChildKey(Message);
    case CM_ENTER: return DoEnter();
    case CM_EXIT: return DoExit();
    case CM_SHOWINGCHANGED: return CMShowingChanged(Message);
    case CM_VISIBLECHANGED: return CMVisibleChangedWin(Message);
    case CM_ENABLEDCHANGED: return CMEnabledChangedWin(Message);
    case CM_COLORCHANGED: return CMColorChangedWin(Message);
    case CM_FONTCHANGED: return CMFontChangedWin(Message);
    case CM_SHOWHINTCHANGED: return NotifyControls(CM_PARENTSHOWHINTCHANGED);
    case CM_RECREATEWND: return CMRecreateWnd(Message);
    case WM_NCCALCSIZE: return WMNCCalcSize(Message);
    case WM_NCPAINT: return WMNCPaint(Message);
    case CM_CTL3DCHANGED: return CMCtl3DChanged(Message);
    case CM_PARENTCTL3DCHANGED: return CMParentCtl3DChanged(Message);
    case CM_BIDIMODECHANGED: return CMBiDiModeChangedWin(Message);
  }
  if (Message.Msg >= CN_CTLCOLORMSGBOX && Message.Msg <= CN_CTLCOLORSTATIC) return CMCtlColor(Message);
  inherited::Dispatch(Message);
}

// Notifications from a child window go back to the child's control as CN_* messages.
void TWinControl::WMReflect(TMessage& Message, HWND Control) {
  if (TWinControl* control = Control && Control != FHandle ? FindControl(Control) : nullptr) {
    Message.Result = control->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMChildContextMenu(TMessage& Message) {
  if (Message.Result) return;
  const TPoint screen = Message.Pos();
  if (screen.x != -1 || screen.y != -1)
    if (TControl* child = ControlAtPos(ScreenToClient(screen), false)) Message.Result = child->Perform(WM_CONTEXTMENU, 0, Message.LParam);
  if (!Message.Result) WMContextMenu(Message);
}

void TWinControl::CMVisibleChangedWin(TMessage&) {
  if (!FVisible && FParent) RemoveFocus(false);
  UpdateControlState();
}

void TWinControl::CMEnabledChangedWin(TMessage& Message) {
  if (!Enabled() && FParent) RemoveFocus(false);
  if (FHandle) EnableWindow(FHandle, Enabled());
  CMEnabledChanged(Message);
}

void TWinControl::CMColorChangedWin(TMessage& Message) {
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
  CMColorChanged(Message);
}

void TWinControl::CMFontChangedWin(TMessage& Message) {
  CMFontChanged(Message);
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::WMSetCursor(TMessage& Message) {
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && int16_t(LOWORD(Message.LParam)) == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      if (TControl* child = ControlAtPos(ScreenToClient(p), false)) cursor = child->Cursor();
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault && Screen) {
      win::SetCursor(Screen->Cursors(cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMPaint(TMessage& Message) {
  if (FDoubleBuffered && Message.WParam == 0) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    const TRect client = GetClientRect();
    {
      const MemoryDc memory(dc);
      const GdiObject<HBITMAP> bitmap(
          CreateCompatibleBitmap(dc, std::max(1, RectWidth(client)), std::max(1, RectHeight(client))));
      const SelectedObject selected(memory, bitmap);
      Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.get()), reinterpret_cast<LPARAM>(memory.get()));
      Perform(WM_PAINT, reinterpret_cast<WPARAM>(memory.get()));
      BitBlt(dc, 0, 0, RectWidth(client), RectHeight(client), memory, 0, 0, SRCCOPY);
    }
    EndPaint(FHandle, &ps);
    return;
  }
  if (Message.WParam == 0 && FControls.empty() && !FControlState.Contains(csCustomPaint)) DefaultHandler(Message);
  else PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  // While double buffered, only the buffer (its DC in both parameters) is erased.
  if (!FDoubleBuffered || Message.WParam == WPARAM(Message.LParam)) {
    const TRect client = GetClientRect();
    FillRect(reinterpret_cast<HDC>(Message.WParam), &client, FBrush->Handle());
  }
  Message.Result = 1;
}

void TWinControl::PaintHandler(TMessage& Message) {
  PAINTSTRUCT ps;
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) dc = BeginPaint(Handle(), &ps);
  if (FControls.empty()) {
    PaintWindow(dc);
  } else {
    // The window paints around its opaque graphic children, which paint themselves after.
    const int saved = SaveDC(dc);
    int clip = SIMPLEREGION;
    for (TControl* c : FControls)
      if (c->Visible() && c->ControlStyle().Contains(csOpaque))
        clip = ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
    if (clip != NULLREGION) PaintWindow(dc);
    RestoreDC(dc, saved);
  }
  PaintControls(dc, nullptr);
  if (!Message.WParam) EndPaint(FHandle, &ps);
}

void TWinControl::PaintWindow(HDC DC) {
  // A window of its own class has nothing to draw beyond its background.
  if (FDefWndProc == &DefWindowProcA) return;
  TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(message);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
  if (it == FControls.end()) it = FControls.begin();
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    const TRect r = c->BoundsRect();
    if (!c->Visible() || !RectVisible(DC, &r)) continue;
    const int saved = SaveDC(DC);
    POINT origin;
    GetWindowOrgEx(DC, &origin);
    SetWindowOrgEx(DC, origin.x - c->Left(), origin.y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC));
    RestoreDC(DC, saved);
  }
}

void TControl::WMContextMenu(TMessage& Message) {
  if (Message.Result) return;
  TPoint screen = Message.Pos();
  const bool fromKeyboard = screen.x == -1 && screen.y == -1;
  if (!fromKeyboard) {
    const TPoint p = ScreenToClient(screen);
    const TRect client = GetClientRect();
    if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) return DefaultHandler(Message);
  }
  if (FPopupMenu && FPopupMenu->AutoPopup()) {
    FPopupMenu->SetPopupComponent(this);
    if (fromKeyboard) screen = ClientToScreen({0, 0});
    FPopupMenu->Popup(screen.x, screen.y);
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

}  // namespace gui
