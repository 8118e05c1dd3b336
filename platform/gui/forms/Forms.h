#pragma once
// Forms, the screen and the application: TCustomForm/TForm (top-level windows read from their
// stored description, shown modelessly or modally), THintWindow, TScreen (forms, cursors,
// metrics) and TApplication (the message loop, exceptions, hints, the main form).
//
// A form is built in two steps, because its description can only be read into a finished
// C++ object: the constructor makes an empty form (the class library's CreateNew), and
// AfterConstruction reads the description of its class, runs OnCreate and shows it when
// the description says Visible. Application->CreateForm and NewForm<T> do both.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/controls/ScrollingControls.h"
#include "platform/gui/forms/Monitors.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/MessageBox.h"

namespace gui {

QUORVEX_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;  // controls use bsNone and bsSingle only
QUORVEX_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon, 8>;
QUORVEX_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
             poMainFormCenter, poOwnerFormCenter)
QUORVEX_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
QUORVEX_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
QUORVEX_ENUM(TTileMode, tbHorizontal, tbVertical)

class TForm;

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TFormStateFlag : uint8_t { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateFlag, 8>;

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TScrollingWinControl {
  QUORVEX_CLASS(TCustomForm, TScrollingWinControl)

public:
  explicit TCustomForm(TComponent* AOwner = nullptr);
  ~TCustomForm() override;

  // Reads the stored descriptions of the form's class and ancestors below TForm (when there
  // are any), runs OnCreate and shows the form when it was described visible. On failure the
  // form is left to its creator to free; nothing of it is shown.
  virtual void AfterConstruction();
  // Hides the form (OnHide) and runs OnDestroy while the form is still whole, once. The
  // destructor runs it too, but by then a descendant's own members are gone, so whoever frees
  // a form calls it first: the application and an owning form do for the forms they own, and
  // Release does; code that deletes a form itself does the same.
  void BeforeDestruction();

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  bool Active() const { return FActive; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TFormState FormState() const { return FFormState; }
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The whole window drawn AlphaBlendValue/255 opaque, through the window's layered attributes.
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t Value);
  // The icon of the caption and the task bar; while empty, the application's.
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(const TIcon* Value) { FIcon->Assign(Value); }
  // The monitor that shows the form.
  TMonitor* Monitor() const;

  // Multiple documents. An fsMDIForm holds its fsMDIChild forms in an "MDIClient" window
  // (ClientHandle) filling what its aligned controls leave of its client area; its
  // WindowMenu (an item of its Menu) lists them; the active child's Menu is merged into
  // its own by GroupIndex. A child form is made in the main form's client: EInvalidOperation
  // "Cannot create form. No MDI forms are currently active" without one.
  win::HWND ClientHandle() const { return FClientHandle; }
  int MDIChildCount() const;
  // In the client's creation order; EListError for a bad index.
  TForm* MDIChildren(int Index) const;
  TForm* ActiveMDIChild() const;
  TMenuItem* WindowMenu() const { return FWindowMenu; }
  void SetWindowMenu(TMenuItem* Value);
  TTileMode TileMode() const { return FTileMode; }
  void SetTileMode(TTileMode Value) { FTileMode = Value; }
  void Tile();
  void Cascade();
  void ArrangeIcons();
  void Next();
  void Previous();
  void SetClientWidth(int Value) override;
  void SetClientHeight(int Value) override;
  void SetVisible(bool Value) override;

  void Show();
  // Hides the form; Close asks first (OnCloseQuery, OnClose) and then hides, frees, or ends
  // the application when it is the main form.
  void Hide() { SetVisible(false); }
  void Close();
  virtual bool CloseQuery();
  // Shows the form with the other windows disabled and runs messages until ModalResult is
  // set (or the application terminates: mrCancel); answers ModalResult.
  virtual TModalResult ShowModal();
  // Frees the form once the messages now queued have been handled.
  void Release();

  void SetFocus() override;
  void FocusControl(TWinControl* Control);
  bool SetFocusedControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control, bool Removing);
  // A child's key the form takes before the child (none by default).
  virtual bool WantChildKey(TControl* Child, TMessage& Message);
  // A key press that is a shortcut of the form's menu (the item is clicked).
  bool IsShortCut(TMessage& Message);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnHide;
  TNotifyEvent OnShow;
  TNotifyEvent OnPaint;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void DefaultHandler(TMessage& Message) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintWindow(win::HDC DC) override;
  bool HasMenuBar() const override { return FMenu != nullptr; }
  virtual void DoCreate() { OnCreate(this); }
  virtual void DoDestroy() { OnDestroy(this); }
  virtual void DoShow() { OnShow(this); }
  virtual void DoHide() { OnHide(this); }
  virtual void DoClose(TCloseAction& Action) { OnClose(this, Action); }
  virtual void Activate() { OnActivate(this); }
  virtual void Deactivate() { OnDeactivate(this); }
  virtual void Paint() { OnPaint(this); }

private:
  friend class TApplication;
  friend class TScreen;
  void CloseModal();
  void SetActive(bool Value);
  void SetWindowFocus();
  void PlaceOnShow();
  void CMShowingChanged(TMessage& Message);
  void WMClose(TMessage& Message);
  void WMCommand(TMessage& Message);
  void WMMenuMessage(TMessage& Message);
  void WMGetMinMaxInfo(TMessage& Message);
  void UpdateLayered();
  void UpdateIcon();
  // Multiple documents (MdiDocuments.cpp).
  void CreateMDIClient();
  win::LRESULT SendToClient(win::UINT Msg, win::WPARAM WParam = 0, win::LPARAM LParam = 0) const;
  void WMMDIActivate(TMessage& Message);
  void MergeMenu(bool MergeState);

  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  TFormState FFormState;
  TMainMenu* FMenu = nullptr;
  TModalResult FModalResult = mrNone;
  std::unique_ptr<TControlCanvas> FCanvas;
  std::unique_ptr<TIcon> FIcon;
  bool FActive = false;
  bool FKeyPreview = false;
  bool FDestroyTold = false;
  int FClientWidth = 0;  // as described, applied once the menu is known
  int FClientHeight = 0;
  bool FAlphaBlend = false;
  uint8_t FAlphaBlendValue = 255;
  win::HWND FClientHandle = nullptr;
  TMenuItem* FWindowMenu = nullptr;
  TTileMode FTileMode = tbHorizontal;
};

class TForm : public TCustomForm {
  QUORVEX_CLASS(TForm, TCustomForm)

public:
  using TCustomForm::TCustomForm;

  // A form stores its outer size while it scrolls, its client size otherwise.
  bool IsFormSizeStored() const { return AutoScroll(); }
  bool IsClientSizeStored() const { return !AutoScroll(); }

  QUORVEX_PUBLISHED_DECL
};

// Runs BeforeDestruction for the forms a component owns, before it frees them.
void BeforeDestroyingForms(TComponent* Owner);

// A form of class T, read from its description (see TCustomForm::AfterConstruction).
template <class T>
T* NewForm(TComponent* AOwner) {
  static_assert(std::is_base_of_v<TCustomForm, T>);
  auto form = std::make_unique<T>(AOwner);
  try {
    form->AfterConstruction();
  } catch (...) {
    form->BeforeDestruction();
    throw;
  }
  return form.release();
}

// The small window that shows a control's hint.
class THintWindow : public TCustomControl {
  QUORVEX_CLASS(THintWindow, TCustomControl)

public:
  explicit THintWindow(TComponent* AOwner = nullptr);
  // Shows the hint in Rect (screen), kept on the screen, without taking the activation.
  virtual void ActivateHint(TRect Rect, std::string_view AHint);
  // The rectangle (at 0, 0) the hint text needs, wrapped at MaxWidth.
  virtual TRect CalcHintRect(int MaxWidth, std::string_view AHint, void* AData);
  // Whether a message ends the hint (a click, a key).
  virtual bool IsHintMsg(const win::MSG& Msg);
  void ReleaseHandle() { DestroyHandle(); }
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
};

class TScreen : public TComponent {
  QUORVEX_CLASS(TScreen, TComponent)

public:
  explicit TScreen(TComponent* AOwner = nullptr);
  ~TScreen() override;

  // The cursor shown over every control while not crDefault.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The cursor of a TCursor value (the arrow for values without one); SetCursors makes
  // application cursors (positive values).
  win::HCURSOR Cursors(int Index) const;
  void SetCursors(int Index, win::HCURSOR Handle);

  int FormCount() const;
  TForm* Forms(int Index) const;
  int CustomFormCount() const { return int(FCustomForms.size()); }
  TCustomForm* CustomForms(int Index) const;
  TCustomForm* ActiveCustomForm() const { return FActiveCustomForm; }
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const { return FActiveControl; }
  TCustomForm* FocusedForm() const { return FFocusedForm; }

  int Width() const;
  int Height() const;
  int DesktopLeft() const { return 0; }
  int DesktopTop() const { return 0; }
  int DesktopWidth() const { return Width(); }
  int DesktopHeight() const { return Height(); }
  TRect WorkAreaRect() const;
  int MonitorCount() const { return 1; }
  // EListError "List index out of bounds (%d)" for a bad index.
  TMonitor* Monitors(int Index) const;
  TMonitor* PrimaryMonitor() const { return FMonitor.get(); }
  // The monitor showing most of the window (the nearest one when none does).
  TMonitor* MonitorFromWindow(win::HWND Window) const;
  int PixelsPerInch() const { return 96; }
  TFont* HintFont() const { return FHintFont.get(); }
  TFont* MenuFont() const { return FMenuFont.get(); }

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

private:
  friend class TCustomForm;
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void Activated(TCustomForm* Form, TWinControl* Control);

  std::vector<TCustomForm*> FCustomForms;  // the most recently active first
  std::vector<std::pair<int, win::HCURSOR>> FCursors;
  std::vector<TCustomForm*> FSaveFocusedList;
  TCustomForm* FActiveCustomForm = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCursor FCursor = crDefault;
  int FCursorCount = 0;
  std::unique_ptr<TFont> FHintFont;
  std::unique_ptr<TFont> FMenuFont;
  std::unique_ptr<TMonitor> FMonitor;
};

using TExceptionEvent = TEvent<void(TObject* Sender, Exception& E)>;
using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TMessageEvent = TEvent<void(win::MSG& Msg, bool& Handled)>;
using TShowHintEvent = TEvent<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
// Sees the application window's messages first; true: handled, nobody else sees it.
using TWindowHook = TEvent<bool(TMessage& Message)>;

class TApplication : public TComponent {
  QUORVEX_CLASS(TApplication, TComponent)

public:
  explicit TApplication(TComponent* AOwner = nullptr);
  ~TApplication() override;

  void Initialize() {}
  // The hidden application window (the owner of the forms), made when first asked for.
  win::HWND Handle();
  std::string Title();
  void SetTitle(std::string_view Value);
  // The running program's file.
  std::string ExeName() const;
  TCustomForm* MainForm() const { return FMainForm; }
  // The application window's icon, and the one of every form without an icon of its own.
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(const TIcon* Value) { FIcon->Assign(Value); }

  // Makes a form of InstanceClass owned by the application; the first form made becomes
  // the main form. Reference is set before the form reads its description, as handlers
  // run while it does may use it.
  template <class T>
  void CreateForm(TClass InstanceClass, T*& Reference);
  template <class T>
  void CreateForm(T*& Reference) { CreateForm(T::StaticClass(), Reference); }

  // Shows the main form and handles messages until it closes or Terminate.
  void Run();
  // Handles every message waiting (timers and painting included) and the methods other
  // threads synchronise; may be called from inside a handler.
  void ProcessMessages();
  // Handles one message, or waits for one after the idle work when there is none.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminate; }
  // Whether one of the application's windows is the active one.
  bool Active() const { return win::GetActiveWindow() != nullptr; }

  // Called from a catch block: shows what was caught (OnException when assigned), except EAbort.
  void HandleException(TObject* Sender);
  // A message box with the exception's message (a full stop added), the title and a stop icon.
  void ShowException(const Exception& E);
  // A message box over the active window, the other windows disabled meanwhile.
  int MessageBox(std::string_view Text, std::string_view Caption, win::UINT Flags = win::MB_OK);

  // Shows the help topic of a context number (nothing for 0) through the system's help;
  // true when it was asked for.
  bool HelpContext(int Context);

  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  TClass HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(TClass Value) { FHintWindowClass = Value; }
  THintWindow* HintWindow() const { return FHintWindow; }
  void CancelHint();
  // The controls' mouse messages pass here: hints and CM_MOUSEENTER/CM_MOUSELEAVE.
  void HintMouseMessage(TControl* Control, TMessage& Message);
  void MouseLeftWindow(TWinControl* Window);
  void ControlDestroyed(TControl* Control);

  // Hooks on the application window, asked in the order they were added. Unhooking removes
  // one hook equal to Hook (same code, same object); one that is not there changes nothing.
  void HookMainWindow(TWindowHook Hook);
  void UnhookMainWindow(TWindowHook Hook);

  // Around modal dialogs (forms and boxes).
  void ModalStarted();
  void ModalFinished();

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TMessageEvent OnMessage;
  TShowHintEvent OnShowHint;
  TNotifyEvent OnModalBegin;
  TNotifyEvent OnModalEnd;

private:
  void DoCreateForm(TClass InstanceClass, const std::function<void(TCustomForm*)>& Assign);
  bool ProcessMessage(win::MSG& Msg);
  void Idle();
  bool IsKeyMsg(win::MSG& Msg);
  bool IsHintMsg(const win::MSG& Msg);
  // Starts the wait before asking FHintControl for its hint; CM_HINTSHOWPAUSE may change it.
  void StartHintPause(bool WasActive);
  void ActivateHint();
  void AppWndProc(TMessage& Message);
  void IconChanged(TObject* Sender);

  win::HWND FHandle = nullptr;
  std::unique_ptr<TIcon> FIcon;
  std::string FTitle;
  TCustomForm* FMainForm = nullptr;
  bool FTerminate = false;
  bool FShowHint = true;
  int FHintPause = 500;
  int FHintHidePause = 2500;
  int FHintShortPause = 50;
  TColor FHintColor = clInfoBk;
  TClass FHintWindowClass = THintWindow::StaticClass();
  THintWindow* FHintWindow = nullptr;
  TControl* FHintControl = nullptr;
  TControl* FMouseControl = nullptr;
  TRect FHintCursorRect{};  // screen
  bool FHintActive = false;
  bool FHintAsked = false;  // FHintControl has answered CM_HINTSHOW
  std::vector<TWindowHook> FWindowHooks;
};

template <class T>
void TApplication::CreateForm(TClass InstanceClass, T*& Reference) {
  static_assert(std::is_base_of_v<TCustomForm, T>);
  if (!InstanceClass->InheritsFrom(T::StaticClass())) throw EInvalidCast("Invalid class typecast");
  DoCreateForm(InstanceClass, [&Reference](TCustomForm* Form) { Reference = static_cast<T*>(Form); });
}

// The other top-level windows of the thread, disabled while a modal window runs.
using TTaskWindowList = std::vector<win::HWND>;
TTaskWindowList DisableTaskWindows(win::HWND ActiveWindow);
void EnableTaskWindows(const TTaskWindowList& List);
// The part of a hint before '|' (short) and after it (long; the whole hint without '|').
std::string GetShortHint(std::string_view Hint);
std::string GetLongHint(std::string_view Hint);

extern TApplication* Application;
extern TScreen* Screen;
// Makes Application and Screen, and registers the control and form classes.
extern const TModule FormsModule;

}  // namespace gui
