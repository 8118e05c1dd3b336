/*
 * Wraps the system's combo box window. FItems and FItemIndex hold the state while there is no
 * window; ItemsChanged copies them into one once it exists, and DestroyWnd reads the index back,
 * so the choice survives RecreateWnd. Notifications from the window reach Dispatch as CN_COMMAND
 * and become events.
 */
#include "platform/gui/StdCtrls.h"

#include "platform/gui/ControlMessages.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace gui {

using namespace win;

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  // The window holds the mouse itself while its list is open.
  FControlStyle.Exclude(csClickEvents).Exclude(csCaptureMouse);
  FItems->OnChange = TNotifyEvent::Bind(this, &TComboBox::ItemsChanged);
}

// Unhooked before the list is destroyed, so that it cannot call back into a control being torn
// down.
TComboBox::~TComboBox() { FItems->OnChange = nullptr; }

void TComboBox::CreateParams(TCreateParams& Params) {
  RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_COMBOBOXA);
  // Indexed by TComboBoxStyle, so the order must match the enum: csDropDownList is 2 and picks
  // CBS_DROPDOWNLIST.
  static constexpr DWORD kStyles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST};
  Params.Style |= kStyles[FStyle];
}

void TComboBox::CreateWnd() {
  inherited::CreateWnd();
  ItemsChanged(nullptr);
}

void TComboBox::DestroyWnd() {
  // The window knows the current choice and is about to go, so it is asked first.
  FItemIndex = ItemIndex();
  inherited::DestroyWnd();
}

// The window gets the whole list again; the chosen index stays where it was. While a form
// is read the items may come after the index: Loaded fills the window then.
void TComboBox::ItemsChanged(TObject*) {
  if (!HandleAllocated() || ComponentState().Contains(csLoading)) return;
  HWND hwnd = WindowHandle();
  // Read before CB_RESETCONTENT, which drops the selection. A window with no items yet has none to
  // report, so FItemIndex supplies it, as after CreateWnd.
  const auto index = SendMessageA(hwnd, CB_GETCOUNT, 0, 0) > 0 ? SendMessageA(hwnd, CB_GETCURSEL, 0, 0) : FItemIndex;
  SendMessageA(hwnd, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < FItems->Count(); ++i) {
    const std::string item = FItems->Strings(i);
    SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  // CB_SETCURSEL returns -1 when the index is past the end: index 4 with three items left ends as
  // no choice.
  FItemIndex = int(SendMessageA(hwnd, CB_SETCURSEL, WPARAM(index), 0));
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

int TComboBox::ItemIndex() {
  if (HandleAllocated()) FItemIndex = int(SendMessageA(WindowHandle(), CB_GETCURSEL, 0, 0));
  return FItemIndex;
}

void TComboBox::Loaded() {
  inherited::Loaded();
  // Saved because ItemsChanged may overwrite FItemIndex; SetItemIndex then checks it against the
  // full list.
  const int index = FItemIndex;
  ItemsChanged(nullptr);
  SetItemIndex(index);
}

void TComboBox::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;  // checked against the items once they are all read
    return;
  }
  FItemIndex = Value >= 0 && Value < FItems->Count() ? Value : -1;
  // An index of -1 makes the window clear its selection.
  if (HandleAllocated()) SendMessageA(WindowHandle(), CB_SETCURSEL, WPARAM(FItemIndex), 0);
}

bool TComboBox::DroppedDown() {
  return HandleAllocated() && SendMessageA(WindowHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::SetDroppedDown(bool Value) { SendMessageA(Handle(), CB_SHOWDROPDOWN, Value, 0); }

void TComboBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    switch (HIWORD(Message.WParam)) {
      case CBN_SELCHANGE:
        // Stored before the event, so FItemIndex is already current when the handler runs.
        FItemIndex = int(SendMessageA(WindowHandle(), CB_GETCURSEL, 0, 0));
        if (OnChange) OnChange(this);
        return;
      case CBN_DROPDOWN:
        if (OnDropDown) OnDropDown(this);
        return;
      case CBN_CLOSEUP:
        if (OnCloseUp) OnCloseUp(this);
        return;
    }
  }
  inherited::Dispatch(Message);
}

}  // namespace gui
