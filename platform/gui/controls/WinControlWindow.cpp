// TWinControl's window: its class (one per control class, registered on first use), its
// creation with CreateParams, the link between the window and the object, and its end.
#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

// Ties each TWinControl to a system window that is made only when needed. Handle or UpdateShowing
// leads to CreateHandle, then CreateWnd, which collects CreateParams, registers the class and
// creates the window. During creation InitWndProc stores the handle, sets a window property for
// FindControl and installs the object's own thunk, so later messages run through ObjectWndProc and
// MainWndProc to WindowProc. The fields hold text and bounds while there is no window; with one,
// the window holds the text and UpdateBounds copies its position back. Sibling order lives in
// FWinControls, from bottom to top.
constexpr char kControlProp[] = "QuorvexControl";

// The control whose window is being made: InitWndProc links them on the window's first message.
thread_local TWinControl* creationControl = nullptr;

[[noreturn]] void RaiseLastOSError() {
  const DWORD code = GetLastError();
  throw EOSError("System Error.  Code: %d.", {int(code)});
}

}  // namespace

TWinControl* FindControl(HWND Handle) {
  return Handle ? static_cast<TWinControl*>(GetPropA(Handle, kControlProp)) : nullptr;
}

// Finds the innermost target at a screen position: a child that ControlAtPos reports, or else the
// windowed control itself. The result is null when the window there has no control linked to it.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TWinControl* window = FindControl(WindowFromPoint({Pos.x, Pos.y}));
  if (!window) return nullptr;
  TControl* child = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled);
  return child ? child : window;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  // The thunk binds this object to ObjectWndProc, so the object must stay at the same address for
  // as long as its window lives.
  FObjectInstance = CreateWndProcThunk(&ObjectWndProc, this);
  if (!FObjectInstance) throw EOutOfResources("Out of system resources");
  FBrush->SetColor(FColor);
}

// The window goes first, while the children still exist and can handle the messages of their own
// windows' end. Each child is removed from the list before it is deleted, so the loop shrinks the
// count by itself.
TWinControl::~TWinControl() {
  Destroying();
  if (FParent) RemoveFocus(true);
  if (FHandle) DestroyWindowHandle();
  // Children not freed by their owner go with their parent.
  while (ControlCount() > 0) {
    TControl* child = Controls(ControlCount() - 1);
    Remove(child);
    delete child;
  }
  // While this is still a windowed control, so that the parent takes it out of the right list.
  SetParent(nullptr);
  // The window procedure points at this thunk until the window is gone, so it can be freed only
  // after DestroyWindowHandle.
  FreeWndProcThunk(FObjectInstance);
}

HWND TWinControl::Handle() {
  if (!FHandle) {
    // Making the parent's window may already make this one, through the UpdateShowing calls in the
    // parent's CreateHandle. CreateHandle then finds FHandle set and returns.
    if (FParent) FParent->Handle();
    CreateHandle();
  }
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking for the parent's Handle creates the parent's window if it has none yet, so even
  // collecting the parameters can have that effect.
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | (FControlStyle.Contains(csDoubleClicks) ? CS_DBLCLKS : 0);
  // This is the procedure that CreateWnd keeps as FDefWndProc for unhandled messages.
  // CreateSubClass replaces it with that of a system class.
  Params.WindowClass.lpfnWndProc = &DefWindowProcA;
  Params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  Params.WindowClass.hInstance = HInstance;
  Params.WinClassName = std::string(ClassName());
}

// Takes over a system class's settings, including its window procedure, but keeps the control's
// own choice about double clicks. An unknown class name leaves Params as they were. Call it after
// the base CreateParams has filled WindowClass, because the whole structure is overwritten.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ClassName) {
  RegisterSystemControlClasses();
  WNDCLASSA system{};
  if (!GetClassInfoA(nullptr, ClassName, &system)) return;
  const UINT keep = Params.WindowClass.style & CS_DBLCLKS;
  Params.WindowClass = system;
  Params.WindowClass.style = (system.style & ~UINT(CS_DBLCLKS | CS_GLOBALCLASS)) | keep;
  Params.WindowClass.hInstance = HInstance;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && (params.Style & WS_CHILD)) {
    // A control being read into its owner may make its window before its parent is set.
    auto* owner = dynamic_cast<TWinControl*>(Owner());
    if (!owner || !owner->ComponentState().Contains(csReading))
      throw EInvalidOperation("Control '%s' has no parent window", {Name()});
    params.WndParent = owner->Handle();
  }
  // Must be read before lpfnWndProc is replaced by InitWndProc below, or unhandled messages would
  // come back to InitWndProc instead of reaching the default procedure.
  FDefWndProc = params.WindowClass.lpfnWndProc;
  WNDCLASSA registered{};
  const bool known = GetClassInfoA(params.WindowClass.hInstance, params.WinClassName.c_str(), &registered);
  // A class of this name with another window procedure would never link the object to its window,
  // so it is unregistered and registered anew.
  if (!known || registered.lpfnWndProc != &InitWndProc) {
    if (known) UnregisterClassA(params.WinClassName.c_str(), params.WindowClass.hInstance);
    params.WindowClass.lpfnWndProc = &InitWndProc;
    params.WindowClass.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&params.WindowClass)) RaiseLastOSError();
  }
  // Set only around the creation call and cleared on both ways out, so that a failed creation
  // cannot link this control to the next window of such a class.
  creationControl = this;
  try {
    CreateWindowHandle(params);
  } catch (...) {
    creationControl = nullptr;
    throw;
  }
  creationControl = nullptr;
  if (!FHandle) RaiseLastOSError();
  // CreateWindowHandle passes no identifier, so a child window that still has none gets its own
  // handle, which is unique among its siblings.
  if ((GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongPtrA(FHandle, GWLP_ID) == 0)
    SetWindowLongPtrA(FHandle, GWLP_ID, reinterpret_cast<LONG_PTR>(FHandle));
  FText.clear();  // the window keeps the text from now on
  // The system may have adjusted the requested bounds, so the fields are read back from the
  // window.
  UpdateBounds();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  const HWND handle = CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                                      Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr,
                                      Params.WindowClass.hInstance, Params.Param);
  // InitWndProc has already set FHandle during the call. On failure this stores null, which
  // CreateWnd turns into an exception.
  FHandle = handle;
}

// Taking creationControl and clearing it in one step matters: handling this first message may
// create further windows, and those must not be linked to this control. The handle, the property
// and the thunk are in place before the message reaches the object, so its handlers can already
// use FHandle.
LRESULT TWinControl::InitWndProc(HWND hwnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* control = std::exchange(creationControl, nullptr);
  if (!control) return DefWindowProcA(hwnd, Msg, WParam, LParam);
  control->FHandle = hwnd;
  SetPropA(hwnd, kControlProp, control);
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control->FObjectInstance));
  return ObjectWndProc(control, hwnd, Msg, WParam, LParam);
}

LRESULT TWinControl::ObjectWndProc(void* Data, HWND, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  static_cast<TWinControl*>(Data)->MainWndProc(message);
  return message.Result;
}

// Releases the canvases' device contexts after each message, whether it succeeded or threw.
// Exceptions stop here and go to the Application, and are passed on only when there is none.
void TWinControl::MainWndProc(TMessage& Message) {
  try {
    WindowProc(Message);
  } catch (...) {
    TControlCanvas::FreeDeviceContexts();
    if (!Application) throw;
    Application->HandleException(this);
    return;
  }
  TControlCanvas::FreeDeviceContexts();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // The window is placed by its position in the parent's list, since siblings may get their
  // windows in a different order.
  if (FParent)
    SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Realign();
  for (size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->UpdateShowing();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go first through their own DestroyHandle, so that each saves its text in DestroyWnd.
  // Destroying the parent's window alone would end their windows without that step.
  for (TWinControl* child : FWinControls) child->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // CreateWnd cleared FText, so the text is fetched back while the window still exists.
  // CreateParams passes it as the caption of the next window.
  FText = Text();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  FControlState.Include(csDestroyingHandle);
  const HWND handle = FHandle;
  const BOOL destroyed = DestroyWindow(handle);
  FControlState.Exclude(csDestroyingHandle);
  FHandle = nullptr;
  // A failed call counts as an error only if the window still exists; a window that had already
  // gone is accepted.
  if (!destroyed && IsWindow(handle)) RaiseLastOSError();
}

void TWinControl::WMNCDestroy(TMessage& Message) {
  // FHandle must still be set here, because DefaultHandler passes the message to the window's own
  // procedure only when there is a handle.
  DefaultHandler(Message);
  RemovePropA(FHandle, kControlProp);
  FHandle = nullptr;
  FShowing = false;
}

void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND);
}

// Ending the old window clears FShowing in WMNCDestroy, so UpdateControlState sees a change and
// creates and shows a new one. If the control should not show now, no window is made and the focus
// is not restored.
void TWinControl::CMRecreateWnd(TMessage&) {
  const bool wasFocused = Focused();
  DestroyHandle();
  UpdateControlState();
  if (wasFocused && FHandle) win::SetFocus(FHandle);
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (!FHandle) return inherited::DefaultHandler(Message);
  if (Message.Msg == WM_CONTEXTMENU && FParent) {
    Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
    if (Message.Result) return;
  }
  if (Message.Msg >= WM_CTLCOLORMSGBOX && Message.Msg <= WM_CTLCOLORSTATIC) {
    // A child asks for its colours: it answers itself, as CN_CTLCOLOR*.
    Message.Result = SendMessageA(reinterpret_cast<HWND>(Message.LParam), CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    if (Message.Result) return;
  }
  Message.Result = CallWindowProcA(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::CMCtlColor(TMessage& Message) {
  const auto dc = reinterpret_cast<HDC>(Message.WParam);
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  SetBkColor(dc, ColorToRGB(FBrush->Color()));
  // The brush handle is the answer the system expects for painting the background, and the brush
  // stays owned by FBrush.
  Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
}

// Creates missing windows from the parent down, then shows the children before this control, so
// they are ready when it appears. Nothing is sent when FShowing already has the wanted value.
void TWinControl::UpdateShowing() {
  const bool show = FVisible && !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    for (size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->UpdateShowing();
  }
  if (!FHandle || FShowing == show) return;
  FShowing = show;
  try {
    Perform(CM_SHOWINGCHANGED);
  } catch (...) {
    // Puts the old state back, so that a later call tries again instead of taking the change as
    // done.
    FShowing = !show;
    throw;
  }
  if (!show)
    for (size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->UpdateShowing();
}

// Shows or hides the window when every parent is showing (or there is a ParentWindow).
void TWinControl::UpdateControlState() {
  TWinControl* top = this;
  while (top->FParent) {
    top = top->FParent;
    if (!top->FShowing) return;
  }
  if (top->InheritsFrom(TCustomForm::StaticClass()) || top->FParentWindow) UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// Has no effect while the control has a parent object. An existing window is moved only from one
// foreign parent to another; a change from or to null destroys it, and UpdateControlState makes a
// new one if it should show.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || FParentWindow == Value) return;
  if (FHandle && FParentWindow && Value) {
    FParentWindow = Value;
    win::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
    FParentWindow = Value;
  }
  UpdateControlState();
}

void TWinControl::UpdateBounds() {
  // A minimised window reports the place of its icon, which must not overwrite the normal bounds.
  if (!FHandle || IsIconic(FHandle)) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  // GetWindowRect gives screen coordinates, while a child's Left and Top are relative to its
  // parent's client area. With that area at (100, 50), a child at screen (130, 70) gets Left 30
  // and Top 20.
  if (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD)
    if (HWND parent = GetParent(FHandle)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  FLeft = r.left;
  FTop = r.top;
  FWidth = r.right - r.left;
  FHeight = r.bottom - r.top;
  UpdateAnchorRules();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  Constraints()->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // With a normal window the fields are not set here: the window is moved, and WMWindowPosChanged
  // reads back what it really became. Without one, or while minimised, the fields take the values
  // directly.
  if (FHandle && !IsIconic(FHandle)) {
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
  }
  UpdateAnchorRules();
  RequestAlign();
}

// The fields are updated before the default handling, which sends the size and move messages, so
// their handlers already see the new bounds.
void TWinControl::WMWindowPosChanged(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMSize(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

TRect TWinControl::GetClientRect() {
  if (FHandle) {
    RECT r;
    win::GetClientRect(FHandle, &r);
    return r;
  }
  // Without a window yet: the client area a window of these styles would have.
  TCreateParams params;
  CreateParams(params);
  RECT frame{0, 0, 0, 0};
  // An empty rectangle grows to the size of the frame alone. If it becomes {-4, -4, 4, 4}, 8 is
  // taken from each dimension and a width of 100 leaves 92; a control smaller than its frame gives
  // 0.
  AdjustWindowRectEx(&frame, params.Style, HasMenuBar(), params.ExStyle);
  return Rect(0, 0, std::max(0, FWidth - (frame.right - frame.left)), std::max(0, FHeight - (frame.bottom - frame.top)));
}

TPoint TWinControl::ClientOrigin() {
  POINT origin{0, 0};
  win::ClientToScreen(Handle(), &origin);
  return origin;
}

// Finds the nearest sibling above Control that has a window, as the window to be inserted behind.
// Siblings without windows are skipped, and HWND_TOP is returned when none is left or Control is
// not in the list.
HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
  const auto it = std::find(FWinControls.begin(), FWinControls.end(), Control);
  for (auto next = it == FWinControls.end() ? it : it + 1; next != FWinControls.end(); ++next)
    if ((*next)->FHandle) return (*next)->FHandle;
  return HWND_TOP;
}

void TWinControl::SetZOrder(bool TopMost) {
  if (FParent) {
    auto& list = FParent->FWinControls;
    if (const auto it = std::find(list.begin(), list.end(), this); it != list.end()) {
      list.erase(it);
      list.insert(TopMost ? list.end() : list.begin(), this);
    }
  }
  if (FHandle) SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::SetZOrderPosition(int Position) {
  if (!FParent) return;
  auto& list = FParent->FWinControls;
  const auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The position counts from the bottom after removal. In a list A, B, C, moving A to 2 first
  // leaves B, C, then gives B, C, A with A on top; a larger position is clamped to the same
  // result.
  const auto at = list.insert(list.begin() + std::clamp(Position, 0, int(list.size())), this);
  if (!FHandle) return;
  // Just below the nearest sibling above that has a window; the top without one.
  HWND above = HWND_TOP;
  for (auto next = at + 1; next != list.end(); ++next)
    if ((*next)->FHandle) {
      above = (*next)->FHandle;
      break;
    }
  SetWindowPos(FHandle, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* control = dynamic_cast<TControl*>(Child); control && control->FParent == this)
    control->SetZOrderPosition(Order);
}

}  // namespace gui
