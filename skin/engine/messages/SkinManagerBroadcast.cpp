// The skin manager telling forms and controls about its skin, and its two hooks: the dialog
// thread hook and the hook on the application's main window.
#include <algorithm>
#include <utility>

#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/Window.h"
#include "skin/engine/AppWindowState.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/paint/IconicBitmaps.h"
#include "skin/engine/messages/SkinChange.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinnedForms.h"

namespace skin {

namespace {

gui::TMessage SkinMessage(int SubCommand, TsSkinManager* Manager) {
  return gui::TMessage{SM_ALPHACMD, MakeSkinCmdWParam(SubCommand), reinterpret_cast<win::LPARAM>(Manager), 0};
}

}  // namespace

// True while properties are being read from a stream. BroadcastSkinLoaded then sends nothing, and
// RepaintAllForms refreshes without locking or fading.
bool TsSkinManager::Streaming() const {
  const gui::TComponentState state = ComponentState();
  return state.Contains(gui::csLoading) || state.Contains(gui::csReading);
}

// At run time, or without a Screen, the forms are reached through BroadcastToForms. In the
// designer the Screen's forms are walked instead, leaving out unnamed ones and two of the
// designer's own windows. One record serves all receivers, so a Result left by one is seen by the
// next.
void TsSkinManager::Broadcast(gui::TMessage& Message, bool SkipEditors) {
  if (!Designing(this) || !gui::Screen) return BroadcastToForms(Message);
  for (int i = 0; i < gui::Screen->CustomFormCount(); ++i) {
    gui::TCustomForm* form = gui::Screen->CustomForms(i);
    const std::string& name = form->Name();
    if (name.empty() || name == "AppBuilder" || name == "PropertyInspector") continue;
    // Removal passes SkipEditors as true, so a form named "EditWindow_0" is left out then, while a
    // new skin or a refresh still reaches it.
    if (SkipEditors && (name.find("EditWindow_") != std::string::npos || name.find("DockSite") != std::string::npos))
      continue;
    PassToFormProvider(form, Message);
    BroadcastToControls(form, Message);
    BroadcastToSkinnedForms(Message);
  }
}

void TsSkinManager::BroadcastSkinLoaded(bool Animate) {
  // The flag is read and cleared in one step, before the streaming exit, so it spares the
  // resolving for one call at most.
  const bool resolved = std::exchange(FIndexesResolved, false);
  if (Streaming()) return;
  // A glow is drawn from the skin it started with.
  FreeAllGlowEffects();
  // Locking must come before the forms hear of the new skin, or they would repaint in view. The
  // matching unlock is in RepaintAllForms at the end, which is called with false because the lock
  // is already held.
  if (!Designing(this) && Animate) LockFormsForSkinChange(this);
  FMenus->SetSkinBorderWidth(-1);
  // Active stays false during the whole SMC_NEWSKIN broadcast and turns true only when all
  // receivers have had it. SyncActive follows so that the menus are brought in line with the final
  // value.
  FSkin.Data.Active = false;
  // Resolving again what the load has just resolved would give the same indexes.
  if (!resolved) ResolveCommonIndexes(FSkin);
  gui::TMessage message = SkinMessage(SMC_NEWSKIN, this);
  Broadcast(message, false);
  FSkin.Data.Active = true;
  FMenus->SyncActive();
  if (DefaultManager == this && !CbtHookInstalled()) SetCbtHook();
  if (Animate) RepaintAllForms(false);
}

// Takes the skin away in a fixed order, with FRemovingSkin set from start to end: effects and the
// dialog hook go first, the forms are told next, and the data is emptied last.
void TsSkinManager::BroadcastSkinRemoved() {
  FRemovingSkin = true;
  FreeAllGlowEffects();
  RemoveCbtHook();
  FSkin.Data.Active = false;
  gui::TMessage message = SkinMessage(SMC_REMOVESKIN, this);
  Broadcast(message, true);
  // Clearing waits until the broadcast is over, so receivers of SMC_REMOVESKIN can still look
  // things up in the old skin. The common indexes are then resolved again, because those found in
  // the old arrays no longer fit.
  FSkin.Clear();
  ResolveCommonIndexes(FSkin);
  BuildShadowTemplates();
  FMenus->SyncActive();
  FRemovingSkin = false;
}

// Refreshes everything in two rounds at run time: SMC_BEFOREREFRESH is broadcast completely before
// SMC_REFRESH starts. Hooked dialogs are redrawn at the end on every path.
void TsSkinManager::RepaintAllForms(bool LockForms) {
  if (!Designing(this)) {
    gui::TMessage before = SkinMessage(SMC_BEFOREREFRESH, this);
    BroadcastToForms(before);
  }
  gui::TMessage refresh = SkinMessage(SMC_REFRESH, this);
  if (Designing(this)) {
    Broadcast(refresh, false);
  } else if (Streaming()) {
    BroadcastToForms(refresh);
  } else {
    // LockForms is false when the caller has locked already, as BroadcastSkinLoaded does. The
    // unlock with fading runs in both cases.
    if (LockForms) LockFormsForSkinChange(this);
    BroadcastToForms(refresh);
    UnlockFormsAfterSkinChange(this, true);
  }
  // These are redrawn as plain windows. RDW_UPDATENOW makes them paint before the call returns,
  // frame and children included.
  for (win::HWND wnd : HookedDialogWindows())
    if (win::IsWindowVisible(wnd))
      win::RedrawWindow(wnd, nullptr, nullptr,
                        win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_ERASE | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
}

void TsSkinManager::SetCbtHook() {
  // Only the default manager hooks, and only once, since a set FCbtHook ends the call. The null
  // module together with the current thread's id confines the hook to this thread. If installing
  // fails, FCbtHook stays null and a later call tries again.
  if (Designing(this) || DefaultManager != this || FCbtHook || !FormSkinning.DialogHookProc) return;
  FCbtHook = win::SetWindowsHookExA(win::WH_CBT, FormSkinning.DialogHookProc, nullptr, win::GetCurrentThreadId());
}

void TsSkinManager::RemoveCbtHook() {
  if (!FCbtHook) return;
  ReleaseDialogHookObjects();
  win::UnhookWindowsHookEx(FCbtHook);
  // The null handle makes a second removal do nothing and lets SetCbtHook install again.
  FCbtHook = nullptr;
}

void TsSkinManager::InstallMainWindowHook(bool Install) {
  // Asking for the state already in force does nothing, so the hook is not added twice. Without an
  // Application the flag keeps its value and a later call can still install.
  if (Install == FMainWindowHooked || !gui::Application) return;
  // The same object and method are bound for both directions, so that unhooking names the entry
  // that hooking added.
  const gui::TWindowHook hook = gui::TWindowHook::Bind(this, &TsSkinManager::AppWindowHook);
  if (Install)
    gui::Application->HookMainWindow(hook);
  else
    gui::Application->UnhookMainWindow(hook);
  FMainWindowHooked = Install;
}

namespace {

// The skin provider of the main form; nil without either.
gui::TComponent* MainFormProvider() {
  gui::TCustomForm* main = gui::Application ? gui::Application->MainForm() : nullptr;
  return main ? reinterpret_cast<gui::TComponent*>(SendSkinCmdToControl(main, SMC_GETPROVIDER, 0)) : nullptr;
}

}  // namespace

// Plays the closing animation of the main form. It applies only when the application is
// terminating with a visible, not minimised main form and a hide time other than 0; an ordinary
// hide leaves at the first test.
void TsSkinManager::HideMainFormAtEnd() {
  const TacFormHide* hide = FAnimEffects->FormHide();
  gui::TCustomForm* main = gui::Application ? gui::Application->MainForm() : nullptr;
  if (!graphics::LayeredApiAvailable() || !hide->Active() || hide->Time() == 0 || ApplicationIconic() ||
      !gui::Application->Terminated() || !main || !main->Visible())
    return;
  gui::TComponent* provider = MainFormProvider();
  if (!provider || !PaintsNonClient(provider) || SkipsAnimation(provider)) return;
  // With composition the form itself is taken off the screen while its picture fades.
  if (graphics::DwmCompositionOn() && main->HandleAllocated())
    win::SetWindowLongA(main->Handle(), win::GWL_EXSTYLE,
                        win::GetWindowLongA(main->Handle(), win::GWL_EXSTYLE) | win::WS_EX_LAYERED);
  // The hide runs to its end in the call (the application is terminating): nothing is left to
  // wait for, and AnimationRunning held by another animation of this thread would never clear.
  AnimateFinalHide(provider);
}

// Sees the messages of the application's main window first. Returning true means the message is
// dealt with and goes no further; false lets normal handling continue.
bool TsSkinManager::AppWindowHook(gui::TMessage& Message) {
  if (Message.Msg == win::WM_THEMECHANGED) return true;
  if (Message.Msg == win::WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(Message.LParam);
    if (pos && (pos->flags & win::SWP_HIDEWINDOW)) HideMainFormAtEnd();
    return false;
  }
  if (Message.Msg == WM_DWMSENDICONICTHUMBNAIL || Message.Msg == WM_DWMSENDICONICLIVEPREVIEWBITMAP) {
    gui::TComponent* provider = graphics::IconicPreviews ? MainFormProvider() : nullptr;
    if (!provider) return false;
    const win::HWND wnd = gui::Application->Handle();
    if (Message.Msg == WM_DWMSENDICONICLIVEPREVIEWBITMAP) {
      SendLivePreview(provider, wnd);
    } else {
      // The request packs the largest width into the high word and the largest height into the low
      // word: 0x00C80078 allows 200 by 120. With a zero side no picture is sent, yet the message
      // still counts as handled.
      const int width = win::HIWORD(win::DWORD(Message.LParam)), height = win::LOWORD(win::DWORD(Message.LParam));
      if (width && height) SendThumbnail(provider, wnd, width, height);
    }
    Message.Result = 0;
    return true;
  }
  if ((Message.Msg == WM_MENUITEMREGION || Message.Msg == WM_MENUWINDOWREGION) && FSkinnedPopups) {
    // A pop-up level drawn where its window was not known gets its region now.
    auto* item = Message.Msg == WM_MENUITEMREGION ? reinterpret_cast<gui::TMenuItem*>(Message.LParam) : nullptr;
    if (item && !FMenus->TakePendingItem(item)) return true;  // freed meanwhile
    // For WM_MENUWINDOWREGION item is nil and lParam is the popup window itself; only an item
    // needs its window looked up.
    const win::HWND wnd =
        item ? TsSkinableMenus::PopupWindowOfItem(item) : reinterpret_cast<win::HWND>(Message.LParam);
    if (TMenuBgRecord* record = wnd ? FMenus->FindMenuBg(item, 0, wnd, 0) : nullptr) {
      record->Window = wnd;
      FMenus->SetPopupRegion(wnd, record->Image.get());
    }
    return true;
  }
  if (Message.Msg == gui::CM_ACTIVATE) {
    // Forms without a window are passed over by SendSkinCmdToControl, so activating the
    // application creates none.
    if (gui::Screen)
      for (int i = gui::Screen->FormCount() - 1; i >= 0; --i) SendSkinCmdToControl(gui::Screen->Forms(i), SMC_INVALIDATE, 0);
    return false;
  }
  if (Message.Msg != win::WM_SYSCOMMAND || !FSkin.Data.Active) return false;
  // Windows uses the low four bits of the command itself, so they are masked off: 0xF023 still
  // counts as SC_MINIMIZE, 0xF020.
  switch (Message.WParam & 0xFFF0) {
    case win::SC_MINIMIZE: {
      // The state is recorded before the tests below, so it is 2 even when the system minimises
      // without an animation; restoring records 1 and other commands 0.
      FSysCommandState = 2;
      gui::TCustomForm* main = gui::Application ? gui::Application->MainForm() : nullptr;
      if (!main || !FAnimEffects->Minimizing()->Active() || ApplicationIconic() || !main->Visible()) return false;
      auto* provider = reinterpret_cast<gui::TComponent*>(SendSkinCmdToControl(main, SMC_GETPROVIDER, 0));
      if (!provider || !PaintsNonClient(provider)) return false;
      // The animation has to start while the form is still on screen. Without composition the
      // minimising is then done here, and true keeps the system from doing it a second time.
      StartMinimizeAnim(provider);
      // With composition the window manager minimises the (now invisible) form its own way.
      if (graphics::DwmCompositionOn()) return false;
      MinimizeApplication();
      return true;
    }
    case win::SC_RESTORE: {
      FSysCommandState = 1;
      // A main form without a skin provider restores as the system does it.
      gui::TComponent* provider = MainFormProvider();
      // The answer of RestoreMainForm becomes the hook's own: false leaves the restore to the
      // system.
      return provider && RestoreMainForm(provider);
    }
    default:
      FSysCommandState = 0;
      return false;
  }
}

}  // namespace skin
