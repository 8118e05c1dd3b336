/*
 * Wraps the system edit control as a component whose settings outlast its window. The fields hold
 * the settings: CreateParams turns some into window styles, CreateWnd sends the others as
 * messages, and the setters update a live window or recreate it when a style must change. The
 * modified flag is saved before the window is destroyed and put back into the next one. Selection
 * is not stored but asked from the window each time, and change notices come back through Dispatch
 * as OnChange.
 */
#include "platform/gui/controls/Edit.h"

#include <algorithm>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui {

using namespace win;

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  // The window tracks its own mouse selection.
  FControlStyle.Exclude(csCaptureMouse).Exclude(csSetCaption);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  RegisterSystemControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_EDITA);
  // Indexed by FCharCase, so the order must match the enumeration: normal, upper, lower.
  static constexpr DWORD kCase[] = {0, ES_UPPERCASE, ES_LOWERCASE};
  Params.Style |= ES_AUTOHSCROLL | kCase[FCharCase] | (FReadOnly ? ES_READONLY : 0) | (FPasswordChar ? ES_PASSWORD : 0);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  inherited::CreateWnd();
  HWND hwnd = WindowHandle();
  // A length of 0 tells the edit control to use its own maximum, so the default means no set
  // limit.
  SendMessageW(hwnd, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  // Going through unsigned char keeps a character of 0x80 or more from being sign-extended into a
  // huge value.
  if (FPasswordChar) SendMessageW(hwnd, EM_SETPASSWORDCHAR, WPARAM(static_cast<unsigned char>(FPasswordChar)), 0);
  // Gives the new window the flag that DestroyWnd saved, so recreating it doesn't lose the user's
  // change mark.
  SendMessageW(hwnd, EM_SETMODIFY, FModified, 0);
}

void TCustomEdit::DestroyWnd() {
  // Has to run before the inherited call, because Modified reads the flag from the window while
  // that still exists.
  FModified = Modified();
  inherited::DestroyWnd();
}

void TCustomEdit::SetMaxLength(int Value) {
  // Negative lengths become 0, which lifts the limit.
  FMaxLength = std::max(0, Value);
  if (HandleAllocated()) SendMessageW(WindowHandle(), EM_LIMITTEXT, WPARAM(FMaxLength), 0);
}

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), EM_SETREADONLY, Value, 0);
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (HandleAllocated()) {
    SendMessageW(WindowHandle(), EM_SETPASSWORDCHAR, WPARAM(static_cast<unsigned char>(Value)), 0);
    Invalidate();
  }
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  // Text already there takes the new case, as typed text will.
  if (Value != ecNormal) {
    std::string text = Text();
    // Only ASCII letters change. Bytes from 0x80 up are left alone, which also keeps negative char
    // values away from toupper and tolower.
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x80) c = char(Value == ecUpperCase ? std::toupper(c) : std::tolower(c));
    SetText(text);
  }
  // The case is a style that CreateParams sets, so a live window is made again to take it.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

bool TCustomEdit::Modified() {
  // While the window exists its flag is the true one, since typing changes it there; the field is
  // just the last known value.
  if (HandleAllocated()) FModified = SendMessageW(WindowHandle(), EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), EM_SETMODIFY, Value, 0);
}

std::pair<int, int> TCustomEdit::Selection() {
  DWORD from = 0, to = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return {int(from), int(to)};
}

int TCustomEdit::SelStart() { return Selection().first; }

// Both ends get the same position, so this moves the caret and drops any selection. Set the start
// first and the length after it.
void TCustomEdit::SetSelStart(int Value) { SendMessageW(Handle(), EM_SETSEL, WPARAM(std::max(0, Value)), std::max(0, Value)); }

int TCustomEdit::SelLength() {
  const auto [from, to] = Selection();
  return to - from;
}

void TCustomEdit::SetSelLength(int Value) {
  const int from = Selection().first;
  // The end is exclusive: a start of 3 and a length of 4 select from 3 to 7. A negative length
  // selects nothing.
  SendMessageW(Handle(), EM_SETSEL, WPARAM(from), from + std::max(0, Value));
}

std::string TCustomEdit::SelText() {
  const auto [from, to] = Selection();
  return Text().substr(size_t(from), size_t(to - from));
}

void TCustomEdit::SetSelText(std::string_view Value) {
  // A string_view need not end in a null character, which the message requires, so the text is
  // copied first.
  const std::string text(Value);
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomEdit::SelectAll() {
  // The pair 0 and -1 is the edit control's way of saying the whole text.
  if (HandleAllocated()) SendMessageW(WindowHandle(), EM_SETSEL, 0, -1);
}

void TCustomEdit::DoEnter() {
  // When the focus comes from a mouse press, the text isn't selected, so the click can place the
  // caret.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown)) SelectAll();
  inherited::DoEnter();
}

void TCustomEdit::Dispatch(TMessage& Message) {
  // The high word of WParam is the notification code; EN_CHANGE stops here, and other
  // notifications go on to the inherited handling.
  if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == EN_CHANGE) {
    OnChange(this);
    return;
  }
  inherited::Dispatch(Message);
}

QUORVEX_PUBLISHED_DEF(TEdit,
    QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}), QUORVEX_PROPERTY(Text),
    QUORVEX_PROPERTY(MaxLength).Default(0),
    QUORVEX_PROPERTY(ReadOnly).Default(false), QUORVEX_PROPERTY(PasswordChar).Default(0),
    QUORVEX_PROPERTY(CharCase).Default(ecNormal), QUORVEX_PROPERTY(AutoSelect).Default(true),
    QUORVEX_PROPERTY(BorderStyle).Default(bsSingle), QUORVEX_PROPERTY(Color),
    QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_PROPERTY(TabOrder),
    QUORVEX_PROPERTY(TabStop).Default(true), QUORVEX_PROPERTY(ShowHint), QUORVEX_EVENT(OnChange),
    QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnDblClick), QUORVEX_EVENT(OnEnter),
    QUORVEX_EVENT(OnExit), QUORVEX_EVENT(OnKeyPress))

}  // namespace gui
