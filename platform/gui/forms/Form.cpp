// TCustomForm: creation from the stored description, showing, activation and focus, closing.
#include <algorithm>
#include <utility>

#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/streams/Filer.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

// Sends a message and answers whether the focus stayed where it was.
bool SendFocusMessage(HWND Window, UINT Msg) {
  const HWND focused = GetFocus();
  SendMessageA(Window, Msg, 0, reinterpret_cast<LPARAM>(Window));
  return GetFocus() == focused;
}

// Runs a handler the form calls on its own; what escapes it is shown, not passed on.
template <class Handler>
void Guarded(TObject* Sender, Handler handler) {
  try {
    handler();
  } catch (...) {
    // Without an Application there is nothing to show the exception, so it goes on to the caller.
    if (!Application) throw;
    Application->HandleException(Sender);
  }
}

}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()), FIcon(std::make_unique<TIcon>()) {
  FCanvas->SetControl(this);
  // A change inside the icon object reaches the window through this callback, without the Icon
  // property being assigned again.
  FIcon->OnChange = [this](TObject*) { UpdateIcon(); };
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  SetColor(clBtnFace);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // Does nothing if CM_RELEASE already ran it. When it first runs here, the derived class's own
  // part of the object has already been destroyed, so its handlers run later than they do on the
  // CM_RELEASE path.
  BeforeDestruction();
  if (FMenu) SetMenu(nullptr);
  // Forms owned by this one get their hide and destroy handlers before DestroyComponents takes any
  // component away, so those handlers still find their siblings.
  BeforeDestroyingForms(this);
  DestroyComponents();
  FCanvas->FreeHandle();
  if (FHandle) DestroyWindowHandle();
  if (Screen) Screen->RemoveForm(this);
}

void BeforeDestroyingForms(TComponent* Owner) {
  for (int i = Owner->ComponentCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<TCustomForm*>(Owner->Components(i))) form->BeforeDestruction();
}

void TCustomForm::BeforeDestruction() {
  // The exchange makes this run once per form, though the destructor, an owner form and CM_RELEASE
  // can each call it.
  if (std::exchange(FDestroyTold, true)) return;
  Destroying();
  // A form still on show is hidden first, so its DoHide comes before DoDestroy. Each step is
  // guarded separately: an exception in one is reported and the next still runs.
  if (FHandle && FShowing) Guarded(this, [this] { SetVisible(false); });
  Guarded(this, [this] { DoDestroy(); });
}

void TCustomForm::AfterConstruction() {
  // While fsCreating is set, SetVisible only records the wish in fsVisible. A description with
  // Visible = true therefore does not show a half-read form; the form is shown at the end, after
  // DoCreate.
  FFormState.Include(fsCreating);
  try {
    InitInheritedComponent(this, TForm::StaticClass());
  } catch (...) {
    // The flag must be cleared on failure too, or later SetVisible calls would go on being
    // recorded instead of carried out.
    FFormState.Exclude(fsCreating);
    throw;
  }
  FFormState.Exclude(fsCreating);
  Guarded(this, [this] { DoCreate(); });
  if (FFormState.Contains(fsVisible)) SetVisible(true);
}

void TCustomForm::ReadState(TReader* Reader) {
  // Zero means that no client size was read. Clearing both first keeps Loaded from applying a
  // value left by an earlier read.
  FClientWidth = FClientHeight = 0;
  inherited::ReadState(Reader);
}

void TCustomForm::Loaded() {
  inherited::Loaded();
  // The client size applies once the menu (a reference resolved after reading) is known.
  if (FClientWidth > 0) inherited::SetClientWidth(std::exchange(FClientWidth, 0));
  if (FClientHeight > 0) inherited::SetClientHeight(std::exchange(FClientHeight, 0));
}

void TCustomForm::SetClientWidth(int Value) {
  // During reading the value is only parked in the field; Loaded applies it and sets the field
  // back to 0. Outside reading it takes effect at once.
  if (FControlState.Contains(csReadingState)) FClientWidth = Value;
  else inherited::SetClientWidth(Value);
}

void TCustomForm::SetClientHeight(int Value) {
  if (FControlState.Contains(csReadingState)) FClientHeight = Value;
  else inherited::SetClientHeight(Value);
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Only a form without a parent becomes a top-level window. For such a window WndParent names the
  // owner, not a parent, so the child-only styles have to go.
  if (!FParent && !ParentWindow()) {
    Params.WndParent = Application ? Application->Handle() : nullptr;
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  }
  Params.WindowClass.style = CS_DBLCLKS;
  if (FPosition == poDefault || FPosition == poDefaultPosOnly) Params.X = Params.Y = CW_USEDEFAULT;
  TBorderIcons icons = FBorderIcons;
  switch (FBorderStyle) {
    case bsNone:
      if (!FParent && !ParentWindow()) Params.Style |= WS_POPUP;
      // An empty set here means that none of the icon tests below adds a box or a system menu.
      icons = {};
      break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      if (FPosition == poDefault || FPosition == poDefaultSizeOnly) Params.Width = Params.Height = CW_USEDEFAULT;
      break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      // Intersection drops what a dialog frame does not offer: {biSystemMenu, biMinimize,
      // biMaximize} leaves just {biSystemMenu}.
      icons = icons * TBorderIcons{biSystemMenu, biHelp};
      Params.WindowClass.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) {
    // This assigns ExStyle instead of adding to it, as the dialog case does, so the flags for
    // context help and topmost must be added after this point.
    Params.ExStyle = WS_EX_TOOLWINDOW;
    icons = icons * TBorderIcons{biSystemMenu};
  }
  if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable || FBorderStyle == bsNone) {
    if (icons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
    if (icons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    if (FWindowState == wsMinimized) Params.Style |= WS_MINIMIZE;
    else if (FWindowState == wsMaximized) Params.Style |= WS_MAXIMIZE;
  } else {
    // Dialog and tool window borders do not start minimised or maximised, so the stored state is
    // reset to agree with the window about to be created.
    FWindowState = wsNormal;
  }
  if (icons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
  // Windows does not show the context help button together with a minimise or maximise box, so it
  // is asked for only when both are absent.
  if (icons.Contains(biHelp) && !icons.Contains(biMinimize) && !icons.Contains(biMaximize))
    Params.ExStyle |= WS_EX_CONTEXTHELP;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
  // An MDI child's menu shows in its MDI form's bar instead (merged while it is active).
  if (FMenu && FBorderStyle != bsDialog && FFormStyle != fsMDIChild) FMenu->SetWindowHandle(FHandle);
  // The client window is created here, so each time the form's window is created again its MDI
  // client is too.
  if (FFormStyle == fsMDIForm) CreateMDIClient();
  UpdateLayered();
  UpdateIcon();
}

void TCustomForm::UpdateIcon() {
  // No window is created just to give it an icon; CreateWnd calls this again once there is one.
  if (!HandleAllocated()) return;
  // The form's own icon wins; an empty one gives way to the application's, if there is an
  // Application.
  const TIcon* icon = !FIcon->GetEmpty() || !Application ? FIcon.get() : Application->Icon();
  SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon->Handle()));
  RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

TMonitor* TCustomForm::Monitor() const { return Screen ? Screen->MonitorFromWindow(FHandle) : nullptr; }

// User sizing (and maximising) keeps within the constraints too.
void TCustomForm::WMGetMinMaxInfo(TMessage& Message) {
  // The inherited handling comes first, so that the limits below overwrite its values. A limit of
  // 0 means none: MinWidth 200 with MinHeight 0 changes only the x of ptMinTrackSize.
  inherited::Dispatch(Message);
  auto& info = *reinterpret_cast<MINMAXINFO*>(Message.LParam);
  const TSizeConstraints* limits = Constraints();
  if (limits->MinWidth() > 0) info.ptMinTrackSize.x = limits->MinWidth();
  if (limits->MinHeight() > 0) info.ptMinTrackSize.y = limits->MinHeight();
  // Both fields are set because ptMaxTrackSize bounds dragging and ptMaxSize the maximised window.
  if (limits->MaxWidth() > 0) info.ptMaxTrackSize.x = info.ptMaxSize.x = limits->MaxWidth();
  if (limits->MaxHeight() > 0) info.ptMaxTrackSize.y = info.ptMaxSize.y = limits->MaxHeight();
}

void TCustomForm::SetAlphaBlend(bool Value) {
  FAlphaBlend = Value;
  UpdateLayered();
}

void TCustomForm::SetAlphaBlendValue(uint8_t Value) {
  FAlphaBlendValue = Value;
  UpdateLayered();
}

void TCustomForm::UpdateLayered() {
  if (!HandleAllocated()) return;
  const LONG_PTR exStyle = GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
  if (FAlphaBlend) {
    // The window must have WS_EX_LAYERED before SetLayeredWindowAttributes can work on it, so the
    // style is set first, and only if it is absent.
    if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtrW(FHandle, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
  } else if (exStyle & WS_EX_LAYERED) {
    // Without the style the window is painted as any other again.
    SetWindowLongPtrW(FHandle, GWL_EXSTYLE, exStyle & ~LONG_PTR(WS_EX_LAYERED));
    RedrawWindow(FHandle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // While loading, the value is just stored, which saves creating the window again for each
  // property read.
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  // True when either the old or the new style is an MDI one. Going from fsMDIChild to fsNormal
  // counts, and so needs a new window; fsNormal to fsStayOnTop does not, and only the topmost
  // position changes below.
  const bool mdi = [](TFormStyle s) { return s == fsMDIForm || s == fsMDIChild; }(FFormStyle) || Value == fsMDIForm ||
                   Value == fsMDIChild;
  FFormStyle = Value;
  if (FHandle && mdi) return RecreateWnd();
  if (FHandle) SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  // Indexed by TWindowState, so the entries must stay in the enum's order: normal, minimised,
  // maximised.
  static constexpr int kCommands[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
  // A form that is not showing only keeps the state; CMShowingChanged applies it when the form
  // appears.
  if (FHandle && FShowing) ShowWindow(FHandle, kCommands[Value]);
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (Value) {
    // Asks the menu to report its destruction, so that Notification can clear FMenu before the
    // pointer goes stale. The old menu's request is withdrawn above for the same reason.
    Value->FreeNotification(this);
    if (FHandle && FBorderStyle != bsDialog && FFormStyle != fsMDIChild) Value->SetWindowHandle(FHandle);
  } else if (FHandle && FFormStyle != fsMDIChild) {
    win::SetMenu(FHandle, nullptr);
  }
  SendToClient(WM_MDIREFRESHMENU);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only removal matters here. Each pointer is tested separately, since one control can be both
  // the active and the focused one.
  if (Operation != opRemove) return;
  if (AComponent == FMenu) {
    FMenu = nullptr;
    if (FHandle) win::SetMenu(FHandle, nullptr);
  }
  if (AComponent == FWindowMenu) FWindowMenu = nullptr;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  // Components without a parent are in no control's child list, so the form passes them on itself,
  // and only when it is the root.
  if (Root != this) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
}

void TCustomForm::SetVisible(bool Value) {
  // During creation the last value set wins, and AfterConstruction acts on it.
  if (FFormState.Contains(fsCreating)) {
    if (Value) FFormState.Include(fsVisible);
    else FFormState.Exclude(fsVisible);
    return;
  }
  inherited::SetVisible(Value);
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

// Where the form goes when first shown; afterwards it stays where it is put.
void TCustomForm::PlaceOnShow() {
  int x = FLeft, y = FTop;
  switch (FPosition) {
    case poScreenCenter:
      x = (Screen->Width() - FWidth) / 2;
      y = (Screen->Height() - FHeight) / 2;
      break;
    case poDesktopCenter:
      x = (Screen->DesktopWidth() - FWidth) / 2 + Screen->DesktopLeft();
      y = (Screen->DesktopHeight() - FHeight) / 2 + Screen->DesktopTop();
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = Application ? Application->MainForm() : nullptr;
      if (FPosition == poOwnerFormCenter)
        if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) center = owner;
      // Centres over the other form: one 800 wide at Left 100 puts a form 320 wide at (800 - 320)
      // / 2 + 100 = 340. Without such a form, or when it is this one, the screen is used.
      if (center && center != this) {
        x = (center->Width() - FWidth) / 2 + center->Left();
        y = (center->Height() - FHeight) / 2 + center->Top();
      } else {
        x = (Screen->Width() - FWidth) / 2;
        y = (Screen->Height() - FHeight) / 2;
      }
      break;
    }
    default: return;
  }
  // Negative results are raised to 0. Over a form 200 wide at Left 10, a form 320 wide would start
  // at (200 - 320) / 2 + 10 = -50, and is put at 0.
  SetBounds(std::max(x, 0), std::max(y, 0), FWidth, FHeight);
  // With poDesigned the next show takes the default branch above and leaves the bounds alone.
  FPosition = poDesigned;
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // fsShowing marks that a show or hide is in progress. A handler that changes Visible meanwhile
  // would come back here, and is stopped by the exception.
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  FFormState.Include(fsShowing);
  struct Done {
    TFormState& state;
    // The destructor clears the flag on every way out, exceptions included; otherwise the form
    // could not be shown or hidden again.
    ~Done() { state.Exclude(fsShowing); }
  } done{FFormState};
  if (FShowing) {
    // The handler runs before placement, so a size it sets is the one that gets centred, and a
    // WindowState it sets is used by ShowWindow below.
    Guarded(this, [this] { DoShow(); });
    PlaceOnShow();
    static constexpr int kCommands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
    // An MDI child keeps the state its client gave it (maximised like the others) and comes
    // forward as the active one.
    const bool mdiChild = FFormStyle == fsMDIChild && FWindowState == wsNormal;
    ShowWindow(FHandle, mdiChild ? SW_SHOW : kCommands[FWindowState]);
    // An MDI child's parent window is the MDI client, which is what carries out WM_MDIACTIVATE.
    if (mdiChild) SendMessageW(GetParent(FHandle), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(FHandle), 0);
  } else {
    Guarded(this, [this] { DoHide(); });
    ShowWindow(FHandle, SW_HIDE);
  }
}

bool TCustomForm::CloseQuery() {
  // Closing is allowed unless the handler sets the variable, passed by reference, to false.
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    // A modal form is not closed here. The result makes the loop in ShowModal call CloseModal,
    // which asks CloseQuery and can still refuse.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // An MDI child cannot hide: by default it is minimised (or stays).
  TCloseAction action = FFormStyle != fsMDIChild ? caHide : FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
  // The handler receives the default action by reference and may replace it; caNone keeps the form
  // open.
  DoClose(action);
  if (action == caNone) return;
  // For the main form, whatever action is left other than caNone ends the application.
  if (Application && Application->MainForm() == this) Application->Terminate();
  else if (action == caHide) Hide();
  else if (action == caMinimize) SetWindowState(wsMinimized);
  else Release();
}

// Called by the modal loop once there is a result. If CloseQuery refuses or the handler chooses
// caNone, the result returns to mrNone and the loop goes on; otherwise it is kept and the loop
// ends. Hiding is left to ShowModal, while caFree also posts the release.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) FModalResult = mrNone;
  else if (action == caFree) Release();
}

TModalResult TCustomForm::ShowModal() {
  if (FVisible || !Enabled() || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // Whatever holds the mouse capture is told to give up its mode, since a drag or open menu would
  // otherwise keep taking the mouse input meant for the modal form.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  Application->ModalStarted();
  FFormState.Include(fsModal);
  HWND activeWindow = GetActiveWindow();
  // The list works as a stack with its newest entry in front, so nested modal forms each get back
  // the form that was focused before them.
  Screen->FSaveFocusedList.insert(Screen->FSaveFocusedList.begin(), Screen->FFocusedForm);
  Screen->FFocusedForm = this;
  const TCursor savedCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  const int savedCursorCount = Screen->FCursorCount;
  TTaskWindowList disabled;
  // Puts everything back however the modal loop ends.
  struct Restore {
    TCustomForm* form;
    TTaskWindowList& disabled;
    // Held by reference, so that clearing activeWindow at the end of ShowModal also cancels the
    // reactivation here.
    HWND& activeWindow;
    TCursor savedCursor;
    int savedCursorCount;
    ~Restore() {
      // The saved cursor comes back only if the cursor count is the same as at the start; if it
      // differs, the cursor becomes the default.
      Screen->SetCursor(Screen->FCursorCount == savedCursorCount ? savedCursor : crDefault);
      // The other windows are enabled before one is made active below. The list is still empty if
      // something threw before DisableTaskWindows returned.
      EnableTaskWindows(disabled);
      auto& saved = Screen->FSaveFocusedList;
      if (!saved.empty()) {
        Screen->FFocusedForm = saved.front();
        saved.erase(saved.begin());
      } else {
        Screen->FFocusedForm = nullptr;
      }
      if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
      form->FFormState.Exclude(fsModal);
      Application->ModalFinished();
    }
  } restore{this, disabled, activeWindow, savedCursor, savedCursorCount};

  // Restore exists before this call, so an exception from here on still undoes the modal state.
  disabled = DisableTaskWindows(Handle());
  Show();
  // Declared after Restore and therefore destroyed before it: the form is hidden first, then the
  // other windows are enabled. Its exceptions are caught because one leaving a destructor would
  // end the program.
  struct HideAfter {
    TCustomForm* form;
    ~HideAfter() {
      try {
        form->Hide();
      } catch (...) {
        Application->HandleException(form);
      }
    }
  } hide{this};
  SendMessageA(FHandle, CM_ACTIVATE, 0, 0);
  // Set after showing, so a result assigned while the form was being shown does not end the loop
  // at once.
  FModalResult = mrNone;
  bool asked = false;
  for (;;) {
    MSG peek;
    // PM_NOREMOVE only looks. With the queue empty, AnswerIdleDialog may supply a result, and then
    // HandleMessage is skipped and CloseModal is next.
    if (!PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      DialogInfo info;
      info.Kind = "Form";
      info.Name = std::string(ClassName());
      info.Caption = Caption();
      info.Default = mrCancel;
      if (const auto answer = AnswerIdleDialog(FHandle, info, asked)) FModalResult = TModalResult(*answer);
    }
    if (!FModalResult && !Application->Terminated()) Application->HandleMessage();
    // Termination overrides everything: the result becomes mrCancel and the loop ends without
    // asking CloseQuery.
    if (Application->Terminated()) FModalResult = mrCancel;
    else if (FModalResult) CloseModal();
    if (FModalResult) break;
  }
  const TModalResult result = FModalResult;
  if (FHandle) SendMessageA(FHandle, CM_DEACTIVATE, 0, 0);
  // If another window has become active meanwhile, it keeps the activation instead of the window
  // that was active before the call.
  if (GetActiveWindow() != FHandle) activeWindow = nullptr;
  return result;
}

void TCustomForm::Release() {
  // Posted rather than sent, so the handler that called Release, possibly one of the form's own,
  // returns before the object is deleted.
  if (FHandle) PostMessageA(FHandle, CM_RELEASE, 0, 0);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  const bool loading = ComponentState().Contains(csLoading);
  // The control must lie within this form and not be the form itself. CanFocus is not required
  // while loading, when the control may not yet be ready to take the focus.
  if (Control && (Control == this || GetParentForm(Control) != this || (!loading && !Control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  // An inactive form only remembers the control; SetActive moves the focus there on activation.
  if (!loading && FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  const HWND focus = FActiveControl ? FActiveControl->Handle() : Handle();
  if (focus) win::SetFocus(focus);
}

void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!FVisible || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = FActive;
  SetActiveControl(Control);
  // If the form was already active, SetActiveControl has moved the focus; otherwise SetFocus must
  // do so.
  if (!wasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // When the control holding the focus path is removed, the path is cut back to its parent, so the
  // next SetFocusedControl does not start from a control that is gone.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

// Moves the focus path from the control that had the focus to Control, telling each control
// left CM_EXIT and each entered CM_ENTER; false when a handler moved the focus elsewhere.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  FActiveControl = Control != this ? Control : nullptr;
  Screen->Activated(this, Control);
  // A handler below may set the focus to the same control again; this stops such a nested call
  // from repeating the walk.
  if (Control->FControlState.Contains(csFocusing)) return false;
  Control->FControlState.Include(csFocusing);
  struct Done {
    TWinControl* control;
    ~Done() { control->FControlState.Exclude(csFocusing); }
  } done{Control};
  // The form that had the focus is deactivated before this one is activated. FFocusedForm is null
  // in between, so a handler does not see the old form as current.
  if (Screen->FFocusedForm != this) {
    if (TCustomForm* previous = std::exchange(Screen->FFocusedForm, nullptr))
      if (!SendFocusMessage(previous->Handle(), CM_DEACTIVATE)) return false;
    Screen->FFocusedForm = this;
    if (!SendFocusMessage(Handle(), CM_ACTIVATE)) return false;
  }
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Climbs until the control left also contains the new one. From Edit1 in PanelA to Edit2 in
    // PanelB, Edit1 and PanelA get CM_EXIT, and the form, which holds both, is where it stops.
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      const HWND handle = FFocusedControl->Handle();
      // The path is moved before the message goes out, so if a handler shifts the focus, the
      // nested call starts from a correct place and this one gives up.
      FFocusedControl = FFocusedControl->Parent();
      if (!SendFocusMessage(handle, CM_EXIT)) return false;
    }
    while (FFocusedControl != Control) {
      // Finds the next step down by climbing from Control to the child directly under the current
      // level. In the same example PanelB is entered first, then Edit2.
      TWinControl* next = Control;
      while (next->Parent() != FFocusedControl) next = next->Parent();
      FFocusedControl = next;
      if (!SendFocusMessage(next->Handle(), CM_ENTER)) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

bool TCustomForm::WantChildKey(TControl*, TMessage&) { return false; }

bool TCustomForm::IsShortCut(TMessage& Message) { return FMenu && FMenu->IsShortCut(Message); }

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (!Value) return;
  // On first activation a control is looked for; if none is found, SetWindowFocus gives the focus
  // to the form's own window.
  if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
  SetWindowFocus();
}

void TCustomForm::PaintWindow(HDC DC) {
  FCanvas->PaintOn(DC, [this] { Paint(); });
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMCommand(TMessage& Message) {
  // A menu's command: no control, notification code 0.
  if (Message.LParam == 0 && HIWORD(Message.WParam) == 0 && FMenu && FMenu->DispatchCommand(LOWORD(Message.WParam))) return;
  inherited::Dispatch(Message);
}

void TCustomForm::WMMenuMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_INITMENUPOPUP:
      if (FMenu && FMenu->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam))) return;
      break;
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      if (mis && mis->CtlType == ODT_MENU && FMenu) {
        // Items are found by command id. One not in this menu falls through to the inherited
        // handling, as do the messages of owner-drawn controls, whose CtlType is not ODT_MENU.
        if (TMenuItem* item = FMenu->FindItem(mis->itemID, fkCommand)) {
          item->MeasureItem(mis);
          Message.Result = 1;
          return;
        }
      }
      break;
    }
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      if (dis && dis->CtlType == ODT_MENU && FMenu) {
        if (TMenuItem* item = FMenu->FindItem(dis->itemID, fkCommand)) {
          item->DrawItem(dis);
          Message.Result = 1;
          return;
        }
      }
      break;
    }
  }
  inherited::Dispatch(Message);
}

// Messages the form handles itself return from the switch; those that break go on to the inherited
// Dispatch as well. A new case must choose between the two: WM_SIZE, for instance, has to break so
// that the inherited sizing still happens.
void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // The state follows the window, whoever changed it: its buttons, its system menu or a
      // program's ShowWindow. A hidden window's sizes (its creation among them) leave it; a
      // shown one whose redraw is off (WM_SETREDRAW takes WS_VISIBLE away) still counts.
      if (FHandle && (FShowing || IsWindowVisible(FHandle))) {
        if (Message.WParam == SIZE_MINIMIZED) FWindowState = wsMinimized;
        else if (Message.WParam == SIZE_MAXIMIZED) FWindowState = wsMaximized;
        else if (Message.WParam == SIZE_RESTORED) FWindowState = wsNormal;
      }
      break;
    case WM_ACTIVATE: return SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
    case WM_CLOSE: return WMClose(Message);
    case WM_GETMINMAXINFO: return WMGetMinMaxInfo(Message);
    case WM_COMMAND: return WMCommand(Message);
    case WM_INITMENUPOPUP:
    case WM_MEASUREITEM:
    case WM_DRAWITEM: return WMMenuMessage(Message);
    case WM_PAINT: {
      // The flag holds only while this WM_PAINT is handled, and Done clears it even if painting
      // throws.
      FControlState.Include(csCustomPaint);
      struct Done {
        TControlState& state;
        ~Done() { state.Exclude(csCustomPaint); }
      } done{FControlState};
      return inherited::Dispatch(Message);
    }
    case CM_SHOWINGCHANGED: return CMShowingChanged(Message);
    case WM_MDIACTIVATE: return WMMDIActivate(Message);
    case CM_MENUCHANGED:
      SendToClient(WM_MDIREFRESHMENU);  // the window list and a maximised child's items back
      break;
    case CM_ACTIVATE: return Activate();
    case CM_DEACTIVATE: return Deactivate();
    case CM_RELEASE:
      // Called before delete so that the handlers run while the object is still whole, derived
      // class included. After delete no member may be touched, hence the immediate return.
      BeforeDestruction();
      delete this;
      return;
    case CM_DIALOGKEY:
      // GetKeyState is negative while a key is down, so these keys are handled here only with Alt
      // up, and Tab only with Ctrl up too. Shift reverses the direction of Tab.
      if (GetKeyState(int(VK_MENU)) >= 0) {
        const auto key = Message.WParam;
        if (key == VK_TAB && GetKeyState(int(VK_CONTROL)) >= 0) {
          SelectNext(FActiveControl, GetKeyState(int(VK_SHIFT)) >= 0, true);
          Message.Result = 1;
          return;
        }
        if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
          if (FActiveControl && FActiveControl->Parent()) {
            // Arrows move among the children of the active control's parent, right and down going
            // forward. With no active control the key is still not passed on, but Result stays
            // unset.
            FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
            Message.Result = 1;
          }
          return;
        }
      }
      break;
  }
  inherited::Dispatch(Message);
}

// Some defaults repeat what the constructor sets, such as clBtnFace for Color and false for
// ParentFont and Visible, so a change in one place needs the same change in the other.
QUORVEX_PUBLISHED_DEF(TForm,
    QUORVEX_PROPERTY(Width).Stored(QUORVEX_STORED(IsFormSizeStored)),
    QUORVEX_PROPERTY(Height).Stored(QUORVEX_STORED(IsFormSizeStored)), QUORVEX_PROPERTY(ActiveControl), QUORVEX_PROPERTY(Align).Default(alNone),
    QUORVEX_PROPERTY(AlphaBlend).Default(false), QUORVEX_PROPERTY(AlphaBlendValue).Default(255),
    QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}), QUORVEX_PROPERTY(AutoScroll).Default(true),
    QUORVEX_PROPERTY(BorderIcons).Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}),
    QUORVEX_PROPERTY(BorderStyle).Default(bsSizeable), QUORVEX_PROPERTY(BorderWidth).Default(0),
    QUORVEX_PROPERTY(Caption),
    QUORVEX_PROPERTY(ClientHeight).Stored(QUORVEX_STORED(IsClientSizeStored)),
    QUORVEX_PROPERTY(ClientWidth).Stored(QUORVEX_STORED(IsClientSizeStored)),
    QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Default(clBtnFace), QUORVEX_PROPERTY(Constraints),
    QUORVEX_PROPERTY(DragKind).Default(dkDrag), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(FormStyle).Default(fsNormal), QUORVEX_PROPERTY(HorzScrollBar),
    QUORVEX_PROPERTY(Icon),
    QUORVEX_PROPERTY(KeyPreview).Default(false), QUORVEX_PROPERTY(Menu),
    QUORVEX_PROPERTY(ParentFont).Default(false), QUORVEX_PROPERTY(PopupMenu),
    QUORVEX_PROPERTY(Position).Default(poDesigned), QUORVEX_PROPERTY(ShowHint).Default(false),
    QUORVEX_PROPERTY(TileMode).Default(tbHorizontal), QUORVEX_PROPERTY(VertScrollBar), QUORVEX_PROPERTY(Visible).Default(false),
    QUORVEX_PROPERTY(WindowMenu), QUORVEX_PROPERTY(WindowState).Default(wsNormal),
    QUORVEX_EVENT(OnActivate), QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnClose),
    QUORVEX_EVENT(OnCloseQuery), QUORVEX_EVENT(OnCreate), QUORVEX_EVENT(OnDblClick),
    QUORVEX_EVENT(OnDeactivate), QUORVEX_EVENT(OnDestroy), QUORVEX_EVENT(OnHide),
    QUORVEX_EVENT(OnKeyDown), QUORVEX_EVENT(OnKeyPress), QUORVEX_EVENT(OnKeyUp),
    QUORVEX_EVENT(OnMouseDown), QUORVEX_EVENT(OnMouseMove), QUORVEX_EVENT(OnMouseUp),
    QUORVEX_EVENT(OnPaint), QUORVEX_EVENT(OnResize), QUORVEX_EVENT(OnShow))

}  // namespace gui
