// TApplication: the message loop and its hidden window, exceptions, hints, the main form.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/forms/Frames.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/rtl/Threads.h"
#include "platform/gui/rtl/Timer.h"
#include "platform/gui/rtl/UtilWindow.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/RecordedCalls.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

// Runs the program's message loop and keeps the state that all forms share. Run calls
// HandleMessage until FTerminate is set; ProcessMessage offers each message to OnMessage, the hint
// check and the key check before dispatching it, and Idle waits when nothing is left. A hidden
// window made by Handle receives the hint timers and the wake-ups for synchronised calls in
// AppWndProc. Mouse messages drive the hint from HintMouseMessage through StartHintPause to
// ActivateHint, and CancelHint resets it. FormsModule creates and deletes the global objects.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

constexpr uintptr_t kHintShowTimer = 1, kHintHideTimer = 2;

// The application's window once it has one: threads announce their synchronised calls there,
// so that modal loops (moving, menus, message boxes) dispatch them too. Read by any thread.
std::atomic<HWND> SyncWindow{nullptr};
constexpr int kCursorHeightMargin = 20;  // a hint goes this far below the mouse


}  // namespace

// A hint reads "short|long": "Open|Opens a file" gives "Open" here and "Opens a file" from
// GetLongHint. Without a bar, both return the whole text.
std::string GetShortHint(std::string_view Hint) { return std::string(Hint.substr(0, Hint.find('|'))); }

std::string GetLongHint(std::string_view Hint) {
  const size_t bar = Hint.find('|');
  return std::string(bar == std::string_view::npos ? Hint : Hint.substr(bar + 1));
}

// Disables this thread's visible, enabled top-level windows except ActiveWindow and returns just
// those. Windows that were already disabled are left out, so nested modal calls do not enable what
// an outer one disabled. Pass the result to EnableTaskWindows when the modal state ends.
TTaskWindowList DisableTaskWindows(HWND ActiveWindow) {
  std::pair<TTaskWindowList, HWND> search{{}, ActiveWindow};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM data) {
        auto& [list, active] = *reinterpret_cast<std::pair<TTaskWindowList, HWND>*>(data);
        if (hwnd != active && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) list.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  for (HWND hwnd : search.first) EnableWindow(hwnd, FALSE);
  return search.first;
}

void EnableTaskWindows(const TTaskWindowList& List) {
  for (HWND hwnd : List)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
}

// Makes no window yet; Handle does so on first use. Title and icon are kept in fields until then.
TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FIcon(std::make_unique<TIcon>()) {
  FIcon->OnChange = Bind(this, &TApplication::IconChanged);
  FTitle = std::filesystem::path(ExeName()).stem().string();
  const DWORD mainThread = MainThreadID();
  // Runs on whichever thread has a call to synchronise. A WM_NULL posted to the window makes
  // AppWndProc call CheckSynchronize; without a window, or if posting fails, a message to the main
  // thread still ends the wait in Idle, which checks again on a later round.
  SetWakeMainThread([mainThread] {
    if (const HWND target = SyncWindow.load(); !target || !PostMessageA(target, WM_NULL, 0, 0))
      PostThreadMessageA(mainThread, WM_NULL, 0, 0);
  });
}

// The hint is cancelled first, while its window still exists. The owned components, the forms
// among them, then go before the application window, which they may still use, and the wake-up
// function is removed last.
TApplication::~TApplication() {
  Destroying();
  CancelHint();
  BeforeDestroyingForms(this);
  DestroyComponents();
  if (FHandle) DeallocateHWnd(FHandle);
  SetWakeMainThread(nullptr);
}

HWND TApplication::Handle() {
  // The window is checked as well as the handle, so a handle whose window has gone leads to a new
  // window.
  if (!FHandle || !IsWindow(FHandle)) {
    FHandle = AllocateHWnd(Bind(this, &TApplication::AppWndProc), "TApplication",
                           WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0);
    SetWindowTextA(FHandle, FTitle.c_str());
    SyncWindow.store(FHandle);
    if (!FIcon->GetEmpty()) SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon->Handle()));
  }
  return FHandle;
}

void TApplication::IconChanged(TObject*) {
  // Only an existing window is updated; Handle sets the icon itself when it creates one. Forms
  // with an icon of their own are skipped below.
  if (FHandle) SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon->Handle()));
  if (!Screen) return;
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    if (TCustomForm* form = Screen->CustomForms(i); form->Icon()->GetEmpty()) form->UpdateIcon();
}

void TApplication::HookMainWindow(TWindowHook Hook) { FWindowHooks.push_back(std::move(Hook)); }

void TApplication::UnhookMainWindow(TWindowHook Hook) {
  if (auto it = std::find(FWindowHooks.begin(), FWindowHooks.end(), Hook); it != FWindowHooks.end())
    FWindowHooks.erase(it);
}

void TApplication::AppWndProc(TMessage& Message) {
  try {
    // A copy: a hook may hook or unhook while it runs.
    const std::vector<TWindowHook> hooks = FWindowHooks;
    // The first hook that returns true ends the handling, and the result it left in Message
    // stands.
    for (const TWindowHook& hook : hooks)
      if (hook(Message)) return;
    switch (Message.Msg) {
      case WM_TIMER:
        if (Message.WParam == kHintShowTimer) {
          // System timers repeat until they are killed, so both hint timers are stopped at their
          // first tick.
          KillTimer(FHandle, kHintShowTimer);
          ActivateHint();
        } else if (Message.WParam == kHintHideTimer) {
          KillTimer(FHandle, kHintHideTimer);
          if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->WindowHandle(), SW_HIDE);
          // FHintControl, FHintAsked and the cursor rectangle are kept, so a hint that timed out
          // does not come back while the mouse stays within the same part of the control.
          FHintActive = false;
        }
        return;
      // Closing the hidden window means closing the main form. The default handling, which would
      // destroy the window, is not reached.
      case WM_CLOSE:
        if (FMainForm) FMainForm->Close();
        return;
      case WM_NULL:
        CheckSynchronize();
        return;
      case WM_NCDESTROY:
        SyncWindow.store(nullptr);
        FHandle = nullptr;
        return;
    }
    Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
  } catch (...) {
    HandleException(this);
  }
}

bool TApplication::HelpContext(int Context) {
  return Context != 0 && WinHelpW(Handle(), nullptr, HELP_CONTEXT, uintptr_t(Context));
}

std::string TApplication::Title() {
  if (!FHandle) return FTitle;
  // The call writes a terminating null too, hence size plus one, which lands on the string's own
  // terminator. The second resize cuts the text to the length actually copied.
  std::string text(size_t(GetWindowTextLengthA(FHandle)), '\0');
  text.resize(size_t(GetWindowTextA(FHandle, text.data(), int(text.size()) + 1)));
  return text;
}

void TApplication::SetTitle(std::string_view Value) {
  FTitle = Value;
  if (FHandle) SetWindowTextA(FHandle, FTitle.c_str());
}

std::string TApplication::ExeName() const {
  std::error_code error;
  // On failure the path is empty and no exception is thrown, so the title derived from it is empty
  // too.
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

void TApplication::DoCreateForm(TClass InstanceClass, const std::function<void(TCustomForm*)>& Assign) {
  TCustomForm* form = InstanceClass->CreateWith<TCustomForm>(this);
  // Assigned before AfterConstruction, so that code run there can already reach the form through
  // the caller's variable. If it throws, the variable is reset before the form is deleted.
  Assign(form);
  try {
    form->AfterConstruction();
  } catch (...) {
    Assign(nullptr);
    form->BeforeDestruction();
    delete form;
    throw;
  }
  // The first form to finish its construction becomes the main form, and its window is created at
  // once.
  if (!FMainForm) {
    form->HandleNeeded();
    FMainForm = form;
  }
}

// Returns at once when there is no main form. Exceptions are caught for each message, so one
// failing handler does not end the loop.
void TApplication::Run() {
  if (FMainForm) {
    FMainForm->SetVisible(true);
    while (!FTerminate) {
      try {
        HandleMessage();
      } catch (...) {
        HandleException(this);
      }
    }
  }
}

// Returns true when a message was taken from the queue, including WM_QUIT, whoever posted it. The
// message is removed even if a handler claims it.
bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminate = true;
    return true;
  }
  bool handled = false;
  OnMessage(Msg, handled);
  // The order matters: the hint check runs even for a message that OnMessage handled, while the
  // key check, which sends the key to a control, is skipped for it.
  if (!IsHintMsg(Msg) && !handled && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  // Goes on until neither source has anything left, as a synchronised call may post messages and a
  // message may queue calls.
  while (ProcessMessage(msg) || CheckSynchronize()) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle();
}

void TApplication::Idle() {
  bool done = true;
  try {
    OnIdle(this, done);
  } catch (...) {
    HandleException(this);
  }
  // Work done here may have changed what OnIdle would do, so the loop goes round again instead of
  // waiting.
  if (CheckSynchronize()) done = false;
  if (done) WaitMessage();
}

// The flag ends Run, and the quit message also ends loops that do not look at the flag, such as
// that of a system message box.
void TApplication::Terminate() {
  FTerminate = true;
  PostQuitMessage(0);
}

// Key messages go first to the control they are for (as CN_KEYDOWN ...), which may eat them.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // While a window has captured the mouse, keys take the normal way.
  if (GetCapture()) return false;
  // Climbs to the nearest window linked to a control, so a plain window inside a control counts as
  // part of it. If none is found, the key is dispatched normally.
  HWND target = Msg.hwnd;
  while (target && !FindControl(target)) target = GetParent(target);
  if (!target) return false;
  return SendMessageA(target, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// Call it from within a catch block; without a current exception it does nothing. EAbort ends
// silently, and other exceptions reach OnException, or ShowException when no handler is set.
void TApplication::HandleException(TObject* Sender) {
  if (!std::current_exception()) return;
  // Lets a window that holds the mouse give it up, or the error message could not be clicked
  // normally.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  const auto report = [&](Exception& e) {
    if (OnException) OnException(Sender, e);
    else ShowException(e);
  };
  try {
    // Throws the current exception again just to sort it by type. What is not an Exception is
    // wrapped in one, so handlers get a single type.
    throw;
  } catch (EAbort&) {
  } catch (Exception& e) {
    report(e);
  } catch (std::exception& e) {
    Exception wrapped(e.what());
    report(wrapped);
  } catch (...) {
    Exception wrapped("Unknown exception");
    report(wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  std::string text = E.Message();
  // A full stop goes after a last character that sorts after '.' (letters, digits, '?' ...).
  if (!text.empty() && text.back() > '.') text += '.';
  MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(std::string_view Text, std::string_view Caption, UINT Flags) {
  const HWND active = GetActiveWindow();
  // Passing null disables every visible, enabled top-level window of the thread, the active one
  // included, which is why it is remembered above.
  const TTaskWindowList disabled = DisableTaskWindows(nullptr);
  ModalStarted();
  const std::string text(Text), caption(Caption);
  int result;
  try {
    result = win::MessageBoxA(Handle(), text.c_str(), caption.c_str(), Flags);
  } catch (...) {
    EnableTaskWindows(disabled);
    ModalFinished();
    throw;
  }
  // The windows are enabled before the old active one is activated again, since a disabled window
  // should not receive the input. The catch block enables them too, or a failure would leave the
  // program unusable.
  EnableTaskWindows(disabled);
  ModalFinished();
  if (active && IsWindow(active)) SetActiveWindow(active);
  return result;
}

void TApplication::ModalStarted() { OnModalBegin(this); }
void TApplication::ModalFinished() { OnModalEnd(this); }

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

// Can be called at any time, also with no hint pending. It tests FHandle directly so that
// cancelling never creates the window, and it leaves FMouseControl alone because the mouse has not
// moved.
void TApplication::CancelHint() {
  if (FHandle) {
    KillTimer(FHandle, kHintShowTimer);
    KillTimer(FHandle, kHintHideTimer);
  }
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->WindowHandle(), SW_HIDE);
  FHintActive = false;
  FHintAsked = false;
  FHintControl = nullptr;
}

void TApplication::HintMouseMessage(TControl* Control, TMessage&) {
  if (Control != FMouseControl) {
    // The new control is stored before the messages go out, so a handler that looks at it or
    // causes another mouse message does not repeat the change.
    TControl* old = std::exchange(FMouseControl, Control);
    if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
    if (Control) Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
  }
  if (!FShowHint) return;
  // A control without ShowHint passes the question to its parents; the nearest one with it set
  // supplies the hint.
  TControl* hintControl = Control;
  while (hintControl && !hintControl->ShowHint()) hintControl = hintControl->Parent();
  POINT pos;
  GetCursorPos(&pos);
  if (hintControl && hintControl == FHintControl) {
    // Until the control has answered the pause runs on; then leaving the part of the control
    // the answer was about asks it anew (a refused hint covers no part at all).
    if (!FHintAsked || PtInRect(&FHintCursorRect, pos)) return;
    // Read before CancelHint clears it: moving to another part of a control whose hint is showing
    // needs only the short pause. CancelHint also clears FHintControl, which is why it is set
    // again.
    const bool wasActive = FHintActive;
    CancelHint();
    FHintControl = hintControl;
    StartHintPause(wasActive);
    return;
  }
  CancelHint();
  FHintControl = hintControl;
  if (hintControl) StartHintPause(false);
}

void TApplication::StartHintPause(bool WasActive) {
  int pause = WasActive ? FHintShortPause : FHintPause;
  // The control gets a pointer to the pause and may change it. A negative value becomes 0 below,
  // because as an unsigned number it would be a very long wait.
  FHintControl->Perform(CM_HINTSHOWPAUSE, WasActive, reinterpret_cast<LPARAM>(&pause));
  SetTimer(Handle(), kHintShowTimer, UINT(std::max(pause, 0)), nullptr);
}

void TApplication::ActivateHint() {
  if (!FHintControl || !FShowHint) return;
  POINT pos;
  GetCursorPos(&pos);
  THintInfo info;
  info.HintControl = FHintControl;
  info.HintWindowClass = FHintWindowClass;
  info.HintPos = {pos.x, pos.y + kCursorHeightMargin};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintStr = GetShortHint(FHintControl->Hint());
  info.CursorRect = FHintControl->ClientRect();
  info.CursorPos = FHintControl->ScreenToClient(pos);
  info.HideTimeout = FHintHidePause;
  // The control may change any field of info, or refuse the hint with a nonzero result. OnShowHint
  // is asked only after the control agreed, and may still change the text or refuse.
  bool canShow = FHintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow) OnShowHint(info.HintStr, canShow, info);
  // Set before the early return, so that a refusal or an empty text also counts as an answer and
  // HintMouseMessage can ask again.
  FHintAsked = true;
  FHintCursorRect = {};
  if (!canShow || info.HintStr.empty()) return;
  // The handlers may have chosen another window class, and a hint window of the old class cannot
  // be used for it.
  if (FHintWindow && FHintWindow->ClassType() != info.HintWindowClass) {
    delete FHintWindow;
    FHintWindow = nullptr;
  }
  if (!FHintWindow) FHintWindow = info.HintWindowClass->CreateWith<THintWindow>(this);
  FHintWindow->SetColor(FHintColor);
  // CursorRect is in client coordinates, but later mouse positions are compared on the screen.
  // With the client area at (200, 100), {10, 5, 60, 25} becomes {210, 105, 260, 125}.
  const TPoint topLeft = FHintControl->ClientToScreen({info.CursorRect.left, info.CursorRect.top});
  FHintCursorRect = Bounds(topLeft.x, topLeft.y, RectWidth(info.CursorRect), RectHeight(info.CursorRect));
  // The window's rectangle is relative to the hint position (it may start left of or above it).
  TRect rect = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  rect = Bounds(info.HintPos.x + rect.left, info.HintPos.y + rect.top, RectWidth(rect), RectHeight(rect));
  // Active before the window shows: a window that animates in handles messages meanwhile,
  // and may cancel the hint itself.
  FHintActive = true;
  // A timeout of zero or less starts no timer, and the hint stays until something cancels it.
  if (info.HideTimeout > 0) SetTimer(Handle(), kHintHideTimer, UINT(info.HideTimeout), nullptr);
  FHintWindow->ActivateHint(rect, info.HintStr);
}

bool TApplication::IsHintMsg(const MSG& Msg) {
  if (FHintActive && FHintWindow && FHintWindow->IsHintMsg(Msg)) CancelHint();
  // The message that ends a hint is still handled as usual, so a click or key is not lost.
  return false;
}

void TApplication::MouseLeftWindow(TWinControl* Window) {
  // Acts only if the mouse was last over Window itself or a direct child of it. The next line
  // leaves out children with a window of their own, since moving into such a child also leaves its
  // parent's window.
  if (!FMouseControl || (FMouseControl != Window && FMouseControl->Parent() != Window)) return;
  if (FMouseControl != Window && dynamic_cast<TWinControl*>(FMouseControl)) return;
  TControl* left = std::exchange(FMouseControl, nullptr);
  left->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(left));
  CancelHint();
}

// Drops the plain pointers to a control that is going away, so that no later message or timer uses
// them.
void TApplication::ControlDestroyed(TControl* Control) {
  if (FMainForm == Control) FMainForm = nullptr;
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintWindow == Control) FHintWindow = nullptr;
  if (FHintControl == Control) CancelHint();
}

const TModule FormsModule{"Forms",
                          [] {
                            RegisterClasses({TForm::StaticClass(), TFrame::StaticClass(), TMainMenu::StaticClass(),
                                             TPopupMenu::StaticClass(), TMenuItem::StaticClass(),
                                             TTimer::StaticClass()});
                            // Screen is created before Application and deleted after it, so the
                            // application can use it throughout its life. The second function
                            // undoes these steps in reverse order.
                            Screen = new TScreen();
                            Application = new TApplication();
                            Mouse = new TMouse();
                            win::SetModuleCursorLoader(&LoadCursorResource);
                          },
                          [] {
                            win::SetModuleCursorLoader(nullptr);
                            delete Mouse;
                            Mouse = nullptr;
                            // The global pointer stays set while the destructor runs, so windows
                            // destroyed there can still reach the application, for example to
                            // report an exception.
                            delete Application;
                            Application = nullptr;
                            delete Screen;
                            Screen = nullptr;
                          }};

}  // namespace gui
