// Push buttons, check boxes and radio buttons over the system's "Button" window.
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui {

using namespace win;

namespace {

// The text beside a box: on its right unless the alignment asks for the left.
DWORD TextSide(TAlignment Alignment) { return Alignment == taLeftJustify ? BS_LEFTTEXT : 0; }

}  // namespace

// A disabled caption is drawn twice: a highlight copy one pixel right and down, then the same text
// in the shadow colour over it, which gives the sunken look. Color counts only while Enabled is
// true. With Rect {8, 0, 60, 13} the light copy goes to {9, 1, 61, 14}.
void DrawButtonCaption(HDC DC, const std::string& Text, RECT Rect, UINT Format, bool Enabled, COLORREF Color) {
  SetBkMode(DC, TRANSPARENT);
  if (!Enabled) {
    RECT light{Rect.left + 1, Rect.top + 1, Rect.right + 1, Rect.bottom + 1};
    SetTextColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(DC, Text.c_str(), int(Text.size()), &light, Format);
    Color = GetSysColor(COLOR_BTNSHADOW);
  }
  SetTextColor(DC, Color);
  DrawTextA(DC, Text.c_str(), int(Text.size()), &Rect, Format);
}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  // The window tracks the mouse and reports clicks itself.
  FControlStyle.Exclude(csClickEvents).Exclude(csCaptureMouse);
  SetTabStop(true);
}

void TButtonControl::CreateParams(TCreateParams& Params) {
  RegisterSystemControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTONA);
}

void TButtonControl::Dispatch(TMessage& Message) {
  // Only BN_CLICKED becomes Clicked(); other notification codes go on to the inherited handler.
  if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == BN_CLICKED) return Clicked();
  inherited::Dispatch(Message);
}

// Push button ---------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= FActive ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  // The default look moves only while no other button has the focus.
  TCustomForm* form = GetParentForm(this);
  auto* focused = form ? dynamic_cast<TButton*>(form->ActiveControl()) : nullptr;
  // While a button has the focus, only FDefault is stored; CM_FOCUSCHANGED applies it once the
  // focus goes to a control that is not a button.
  if (!focused) SetButtonStyle(Value);
}

void TButton::SetButtonStyle(bool ADefault) {
  FActive = ADefault;
  if (!HandleAllocated()) return;
  const auto style = DWORD(GetWindowLongPtrW(WindowHandle(), GWL_STYLE));
  const DWORD kind = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // The other button bits of the low word are carried over and only the type is replaced: a style
  // of 0x50012000 made default sends 0x2001.
  if ((style & BS_TYPEMASK) != kind)
    SendMessageW(WindowHandle(), BM_SETSTYLE, (style & 0xFFFF & ~BS_TYPEMASK) | kind, TRUE);
}

void TButton::Click() {
  // The form gets its result before inherited::Click(), so code run by the click finds it set and
  // can still change it.
  if (TCustomForm* form = GetParentForm(this); form && FModalResult != mrNone) form->SetModalResult(FModalResult);
  inherited::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      // Enter follows FActive, the look of the moment, and not FDefault, so a focused button takes
      // it from the default one.
      const bool enter = Message.WParam == VK_RETURN && FActive, escape = Message.WParam == VK_ESCAPE && FCancel;
      if ((enter || escape) && CanFocus()) {
        Click();
        Message.Result = 1;
      }
      return;
    }
    case CM_FOCUSCHANGED: {
      // A focused button is the one Enter clicks; otherwise the default button is.
      auto* focused = dynamic_cast<TButton*>(reinterpret_cast<TWinControl*>(Message.LParam));
      SetButtonStyle(focused ? focused == this : FDefault);
      return;
    }
  }
  inherited::Dispatch(Message);
}

// Check box -----------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // BS_3STATE does not change its own mark on a click; Clicked() works out the next state and
  // SetState sends it.
  Params.Style |= BS_3STATE | TextSide(FAlignment);
}

void TCheckBox::CreateWnd() {
  inherited::CreateWnd();
  // A new window starts unchecked. The state travels as a number, so the enumerators must keep the
  // values of BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE.
  SendMessageW(WindowHandle(), BM_SETCHECK, WPARAM(FState), 0);
}

void TCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), BM_SETCHECK, WPARAM(FState), 0);
  // A change made by code raises Click() just as the user's does; only loading is silent.
  if (!(ComponentState().Contains(csLoading))) Click();
}

void TCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it a box that code
// has grayed still goes to checked.
void TCheckBox::Clicked() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

// Radio button --------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  SetTabStop(false);
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // BS_RADIOBUTTON neither checks itself nor clears its neighbours; SetChecked does both.
  Params.Style |= BS_RADIOBUTTON | TextSide(FAlignment);
}

void TRadioButton::CreateWnd() {
  inherited::CreateWnd();
  SendMessageW(WindowHandle(), BM_SETCHECK, FChecked, 0);
}

void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // The tab stop follows the check, so Tab lands on the checked button of a group.
  SetTabStop(Value);
  if (HandleAllocated()) SendMessageW(WindowHandle(), BM_SETCHECK, Value, 0);
  // Unchecking ends here: no Click(), and no further round through the siblings when the loop
  // below calls this method on them.
  if (!Value) return;
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
        other->SetChecked(false);
  // Click() comes last, when the siblings are already cleared, so a handler sees the group in its
  // final state.
  if (!(ComponentState().Contains(csLoading))) Click();
}

void TRadioButton::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

}  // namespace gui
