/*
 * Skins the windows a hook finds. A form gets a skin provider and a repaint; a dialog gets its own
 * adapter first, then its children get theirs, and the new skin is announced last. The dialog path
 * needs an active default manager and leaves the dialog alone without one. The remaining functions
 * walk child windows to print them or to pass a message on.
 */
#include "skin/forms/AcProvider.h"

#include "graphics/DwmBinding.h"
#include "graphics/SkinShared.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/MainWnd.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/WindowHook.h"

namespace skin {

namespace {

bool ManagerActive() { return DefaultManager && DefaultManager->Active(); }

// Moves a dialog to the place the message-box routine asked for; a coordinate of -1 keeps the
// dialog's own. While the window is being created its rectangle comes from its record.
void PlaceAsRequested(win::HWND Dialog, win::CREATESTRUCTA* Creating) {
  const graphics::TMessageBoxPosition wanted = graphics::MessageBoxPosition;
  if (wanted.X == -1 && wanted.Y == -1) return;
  if (Creating) {
    if (wanted.X != -1) Creating->x = wanted.X;
    if (wanted.Y != -1) Creating->y = wanted.Y;
    return;
  }
  // Without a creation record the window already exists and is moved directly: a request of X =
  // 100, Y = -1 takes a dialog at (40, 60) to (100, 60).
  win::RECT r{};
  win::GetWindowRect(Dialog, &r);
  win::SetWindowPos(Dialog, nullptr, wanted.X != -1 ? wanted.X : r.left, wanted.Y != -1 ? wanted.Y : r.top, 0, 0,
                    win::SWP_NOZORDER | win::SWP_NOSIZE | win::SWP_NOREDRAW | win::SWP_NOOWNERZORDER);
}

}  // namespace

TacProvider::TacProvider(gui::TComponent* AOwner) : gui::TComponent(AOwner) {}

TacProvider::~TacProvider() {
  // Leaves the provider list first, so nobody finds this object there while its adapters are being
  // freed.
  RemoveFromProviderList(this);
  // The children's adapters go before the dialog's: they ask their parent while they detach.
  Adapters.clear();
  DialogWnd.reset();
}

void TacProvider::InitForm(gui::TCustomForm* Form) {
  SkinProvider = TsSkinProvider::CreateByHook(Form);
  SkinProvider->SetUseGlobalColor(false);
  const win::HWND wnd = Form->Handle();
  if (graphics::DwmCompositionOn()) {
    if (!SkinProvider->FCtrlAdapter) SkinProvider->Loaded();
    // RDW_UPDATENOW paints before the call returns. The other branch finishes pending painting
    // first and leaves the new invalidation to later paint messages.
    win::RedrawWindow(wnd, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_FRAME);
  } else {
    win::UpdateWindow(wnd);
    win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_FRAME);
  }
  SkinProvider->SetMakeSkinMenu(false);
}

// True does not prove the dialog is skinned: it also comes back when an adapter exists already or
// no manager is active. False can mean that the dialog's own adapter was not made, not only that a
// child failed.
bool TacProvider::InitDialog(win::HWND Dialog, win::CREATESTRUCTA* Creating) {
  WndHandle = Dialog;
  Adapters.clear();
  if (DialogWnd || !ManagerActive()) return true;
  LeftScrollBar = win::GetWindowLongA(Dialog, win::GWL_EXSTYLE) & win::WS_EX_LEFTSCROLLBAR;
  AttachDialogWnd(Dialog, DialogWnd);
  if (!DialogWnd) return false;  // the dialog keeps its own look
  DialogWnd->FOwnerProvider = this;
  PlaceAsRequested(Dialog, Creating);
  if (!SkinChildren(Dialog)) {
    RemoveFromProviderList(this);
    return false;
  }
  DialogWnd->PrepareDialog();
  SendSkinCmd(Dialog, SMC_NEWSKIN, reinterpret_cast<win::LPARAM>(DefaultManager));
  return true;
}

// Can be called repeatedly: an attached adapter is kept, one marked Detached is replaced, and flat
// scroll bars are switched off while the skin draws and on again without it.
void AttachDialogWnd(win::HWND Dialog, TAdapterPtr<TacDialogWnd>& Adapter) {
  if (!ManagerActive()) {
    Adapter.reset();
    if (InitializeFlatSBProc) InitializeFlatSBProc(Dialog);
    return;
  }
  if (UninitializeFlatSBProc) UninitializeFlatSBProc(Dialog);
  if (Adapter && Adapter->Detached) Adapter.reset();
  if (!Adapter) Adapter.reset(TacMainWnd::CreateAdapter<TacDialogWnd>(Dialog, nullptr, DefaultManager, "DIALOG", false));
}

bool TacProvider::SkinChildren(win::HWND Wnd) {
  for (win::HWND child = win::GetTopWindow(Wnd); child; child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    // A failure at any depth ends the whole walk, so later siblings stay without adapters.
    if (!SkinChildren(child)) return false;
    if ((win::GetWindowLongA(child, win::GWL_STYLE) & win::WS_CHILD) && !SkinChildWindow(child)) return false;
  }
  return true;
}

void TacProvider::PrintChildWindows(win::HWND Wnd, win::HDC DC) {
  for (win::HWND child = win::GetTopWindow(Wnd); child; child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    // Restoring the DC after each child keeps siblings from adding up their offsets, while the
    // recursion before that keeps the shift and so places grandchildren relative to their parent.
    const int saved = win::SaveDC(DC);
    win::RECT r{};
    win::GetWindowRect(child, &r);
    win::POINT at{r.left, r.top};
    win::ScreenToClient(win::GetParent(child), &at);
    win::POINT origin{};
    win::GetWindowOrgEx(DC, &origin);
    // With the origin at (0, 0) and a child at (20, 30), the origin becomes (-20, -30), so the
    // child's own (0, 0) is drawn at (20, 30).
    win::SetWindowOrgEx(DC, origin.x - at.x, origin.y - at.y, nullptr);
    const auto style = uint32_t(win::GetWindowLongA(child, win::GWL_STYLE));
    if ((style & win::WS_CHILD) && (style & win::WS_VISIBLE)) {
      SendSkinCmd(child, SMC_PRINTING, reinterpret_cast<win::LPARAM>(DC));
      win::SendMessageA(child, win::WM_PRINT, reinterpret_cast<win::WPARAM>(DC), 0);
      // Withdraws the DC announced before WM_PRINT.
      SendSkinCmd(child, SMC_PRINTING, 0);
    }
    PrintChildWindows(child, DC);
    win::RestoreDC(DC, saved);
  }
}

std::string GetWndClassName(win::HWND Wnd) {
  char name[128] = {};
  const int length = win::GetClassNameA(Wnd, name, int(sizeof name));
  // A failed call returns 0 and gives an empty string.
  return std::string(name, size_t(length > 0 ? length : 0));
}

void PassToChildWindows(win::HWND Wnd, const gui::TMessage& Message) {
  for (win::HWND child = win::GetTopWindow(Wnd); child; child = win::GetWindow(child, win::GW_HWNDNEXT))
    win::SendMessageA(child, Message.Msg, Message.WParam, Message.LParam);
}

}  // namespace skin
