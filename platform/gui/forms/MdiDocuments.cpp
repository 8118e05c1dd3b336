// Multiple documents in the class library: an fsMDIForm's "MDIClient" window, its fsMDIChild
// forms made in it through WM_MDICREATE, the window list, arranging, and the active child's
// menu merged into the form's.
#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/Windows.h"

namespace gui {

using namespace win;


namespace {

// Turns the MDI form styles into the system's own MDI calls. The frame form makes a client window,
// child forms are created and destroyed by messages to it, and the default message handling goes
// to the system's frame and child procedures. FClientHandle ties this together: until
// CreateMDIClient has set it, children cannot be made and the arranging calls do nothing.
// Activation messages then drive the merging of menus. The client numbers its children upwards
// from this first ID, which MDIChildren later sorts by.
constexpr UINT kFirstMDIChild = 0xFF00;

// The form whose client holds MDI children: the main form, or else the first MDI form.
TCustomForm* MDIParent() {
  // The main form wins even when another fsMDIForm comes earlier in the screen's list. The result
  // may still lack a client window, so CreateWindowHandle tests for that separately.
  if (Application)
    if (TCustomForm* main = Application->MainForm(); main && main->FormStyle() == fsMDIForm) return main;
  for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i)
    if (Screen->CustomForms(i)->FormStyle() == fsMDIForm) return Screen->CustomForms(i);
  return nullptr;
}

}  // namespace

// Answers 0 without a client, so Tile, Cascade and the like need no test of their own.
LRESULT TCustomForm::SendToClient(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  return FClientHandle ? SendMessageW(FClientHandle, Msg, WParam, LParam) : 0;
}

void TCustomForm::CreateMDIClient() {
  RegisterMdiClientClass();
  // Without a WindowMenu the client gets a null menu and lists its children nowhere; SetWindowMenu
  // can supply one later.
  CLIENTCREATESTRUCT ccs{FWindowMenu ? FWindowMenu->Handle() : nullptr, kFirstMDIChild};
  const TRect r = ClientRect();
  FClientHandle = CreateWindowExA(WS_EX_CLIENTEDGE, MDICLIENTA, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r.left,
                                  r.top, RectWidth(r), RectHeight(r), FHandle, nullptr, HInstance, &ccs);
  if (!FClientHandle) throw EOutOfResources("Out of system resources");
  // AlignControls skips the client while FClientHandle is null, so the layout is run again now
  // that it is set.
  Realign();
}

// A child's window is made by the client on request, not directly. SendMessageW returns only when
// the window exists, so the local strings and the structure need to live no longer than this call.
void TCustomForm::CreateWindowHandle(const TCreateParams& Params) {
  if (FFormStyle != fsMDIChild) return inherited::CreateWindowHandle(Params);
  TCustomForm* parent = MDIParent();
  if (!parent || !parent->FClientHandle)
    throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
  const std::u16string className = Utf8ToWide(Params.WinClassName), caption = Utf8ToWide(Params.Caption);
  DWORD style = Params.Style;
  if (FWindowState == wsMaximized) style |= WS_MAXIMIZE;
  const MDICREATESTRUCTW create{reinterpret_cast<const WCHAR*>(className.c_str()),
                                reinterpret_cast<const WCHAR*>(caption.c_str()),
                                Params.WindowClass.hInstance,
                                Params.X,
                                Params.Y,
                                Params.Width,
                                Params.Height,
                                style,
                                reinterpret_cast<LPARAM>(Params.Param)};
  FHandle = reinterpret_cast<HWND>(parent->SendToClient(WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  // A refused creation leaves FHandle null and the flag unset; nothing is thrown here.
  if (FHandle) FFormState.Include(fsCreatedMDIChild);
}

void TCustomForm::DestroyWindowHandle() {
  if (FFormStyle == fsMDIChild) {
    FFormState.Exclude(fsCreatedMDIChild);
    MergeMenu(false);
    // The client takes its child out of its lists, activating the next one.
    if (HWND client = GetParent(FHandle)) SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(FHandle), 0);
    // If WM_MDIDESTROY has already destroyed the window, only the stale handle is cleared.
    // Otherwise the inherited way below destroys it.
    if (!FHandle || !IsWindow(FHandle)) {
      FHandle = nullptr;
      return;
    }
  }
  inherited::DestroyWindowHandle();
  FClientHandle = nullptr;  // went with the form's window
}

void TCustomForm::DefaultHandler(TMessage& Message) {
  // Colours asked by children and context menus take the class library's own way.
  const bool own = Message.Msg == WM_CONTEXTMENU || (Message.Msg >= WM_CTLCOLORMSGBOX && Message.Msg <= WM_CTLCOLORSTATIC);
  // DefFrameProcA needs the client's handle, so messages that arrive before the client exists fall
  // through to the inherited handler.
  if (FHandle && !own && FFormStyle == fsMDIForm && FClientHandle) {
    Message.Result = DefFrameProcA(FHandle, FClientHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  if (FHandle && !own && FFormStyle == fsMDIChild) {
    Message.Result = DefMDIChildProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  inherited::DefaultHandler(Message);
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  if (FFormStyle != fsMDIForm) return inherited::AlignControls(AControl, Rect);
  // The client scrolls its children itself; it takes the room aligned controls leave.
  TWinControl::AlignControls(AControl, Rect);
  // The client gets exactly the rectangle left over: with a 30 pixel toolbar on top of an 800 by
  // 600 area it sits at 0, 30 and measures 800 by 570.
  if (FClientHandle)
    SetWindowPos(FClientHandle, nullptr, Rect.left, Rect.top, RectWidth(Rect), RectHeight(Rect),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::WMMDIActivate(TMessage& Message) {
  DefaultHandler(Message);
  // LParam names the child being activated and WParam the one losing activation. Both children
  // receive the same message, so each compares its own handle to learn which part it plays.
  if (reinterpret_cast<HWND>(Message.LParam) == FHandle) {
    MergeMenu(true);
    Activate();
  } else if (reinterpret_cast<HWND>(Message.WParam) == FHandle) {
    MergeMenu(false);
    Deactivate();
  }
}

// Works on the frame form's menu, not the child's, and does nothing when that form has no menu.
void TCustomForm::MergeMenu(bool MergeState) {
  TCustomForm* parent = MDIParent();
  if (!parent || !parent->FMenu) return;
  if (MergeState) parent->FMenu->Merge(FMenu);
  else parent->FMenu->Unmerge(FMenu);
}

int TCustomForm::MDIChildCount() const {
  int count = 0;
  // Walks the client's direct child windows. Those that do not belong to a TForm fail the cast and
  // add 0.
  for (HWND h = FClientHandle ? GetWindow(FClientHandle, GW_CHILD) : nullptr; h; h = GetWindow(h, GW_HWNDNEXT))
    count += dynamic_cast<TForm*>(FindControl(h)) != nullptr;
  return count;
}

TForm* TCustomForm::MDIChildren(int Index) const {
  std::vector<std::pair<LONG_PTR, TForm*>> children;
  for (HWND h = FClientHandle ? GetWindow(FClientHandle, GW_CHILD) : nullptr; h; h = GetWindow(h, GW_HWNDNEXT))
    if (auto* form = dynamic_cast<TForm*>(FindControl(h))) children.emplace_back(GetWindowLongPtrW(h, GWLP_ID), form);
  if (Index < 0 || size_t(Index) >= children.size()) throw EListError("List index out of bounds (%d)", {Index});
  // The walk yields stacking order, which changes with each activation, so sorting by window ID
  // restores a stable order. Children found as 0xFF02, 0xFF00, 0xFF01 give the 0xFF00 one for
  // index 0.
  std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return children[size_t(Index)].second;
}

TForm* TCustomForm::ActiveMDIChild() const {
  // Null when the handle the client reports does not belong to a TForm.
  return dynamic_cast<TForm*>(FindControl(reinterpret_cast<HWND>(SendToClient(WM_MDIGETACTIVE))));
}

void TCustomForm::SetWindowMenu(TMenuItem* Value) {
  if (FWindowMenu == Value) return;
  // The form stays registered with the current item only, so the old registration goes before the
  // new one is made.
  if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
  FWindowMenu = Value;
  if (Value) Value->FreeNotification(this);
  // Before the client exists, storing the item is enough, as CreateMDIClient passes its handle on.
  // The 0 leaves the frame's menu bar as it is.
  if (Value && FClientHandle) SendToClient(WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(Value->Handle()));
}

void TCustomForm::Tile() { SendToClient(WM_MDITILE, FTileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL); }
void TCustomForm::Cascade() { SendToClient(WM_MDICASCADE); }
void TCustomForm::ArrangeIcons() { SendToClient(WM_MDIICONARRANGE); }
// The first 0 means counting from the active child; the last argument picks the direction, 0 for
// the next child and nonzero for the previous.
void TCustomForm::Next() { SendToClient(WM_MDINEXT, 0, 0); }
void TCustomForm::Previous() { SendToClient(WM_MDINEXT, 0, 1); }

}  // namespace gui
