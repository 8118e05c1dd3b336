/*
 * Runs the combo box over the system's own combo window and lists the published properties of the
 * standard controls. FItems holds the items for good; the window gets a copy, refilled by
 * ItemsChanged whenever the list changes, the window is made or loading ends. The chosen index
 * lives in the window while there is one and in FItemIndex otherwise, so it is read back before
 * the window goes. While a form is being read, the index and items are just stored, and Loaded
 * puts them together. User actions come back as CN_COMMAND and become events.
 */
#include "platform/gui/controls/StdCtrls.h"

#include <algorithm>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/forms/Forms.h"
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
  // Any edit of the list, by whatever route, refills the window through this handler.
  FItems->OnChange = TNotifyEvent::Bind(this, &TComboBox::ItemsChanged);
}

// Unhooked first, as the list is destroyed after this body and must not call ItemsChanged by then.
TComboBox::~TComboBox() { FItems->OnChange = nullptr; }

void TComboBox::CreateParams(TCreateParams& Params) {
  RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_COMBOBOXA);
  // Indexed by TComboBoxStyle, so the order must follow the enum. Both owner-drawn styles get a
  // plain drop-down list, which agrees with HasEdit being false for them.
  static constexpr DWORD kStyles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST};
  Params.Style |= kStyles[FStyle];
}

void TComboBox::CreateWnd() {
  inherited::CreateWnd();
  // A new window is empty, so the items, and the index kept in FItemIndex, are put in here.
  ItemsChanged(nullptr);
}

void TComboBox::DestroyWnd() {
  // Has to come before the inherited call, while the window can still be asked; CreateWnd restores
  // the choice from this field.
  FItemIndex = ItemIndex();
  inherited::DestroyWnd();
}

// The window gets the whole list again; the chosen index and the edit's text stay as they
// were. While a form is read the items may come after the index: Loaded fills the window then.
void TComboBox::ItemsChanged(TObject*) {
  if (!HandleAllocated() || ComponentState().Contains(csLoading)) return;
  HWND hwnd = WindowHandle();
  const std::string text = Text();
  // An empty window has no choice to report, as when it was just made, so the index then comes
  // from FItemIndex.
  const auto index = SendMessageA(hwnd, CB_GETCOUNT, 0, 0) > 0 ? SendMessageA(hwnd, CB_GETCURSEL, 0, 0) : FItemIndex;
  // This clears the edit along with the list, which is why the text was read first and is set
  // again at the end.
  SendMessageA(hwnd, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < FItems->Count(); ++i) {
    const std::string item = FItems->Strings(i);
    SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  // CB_SETCURSEL returns -1 for an index past the end, so a choice of item 4 in a list cut to 3
  // becomes none.
  FItemIndex = int(SendMessageA(hwnd, CB_SETCURSEL, WPARAM(index), 0));
  if (HasEdit()) SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // The system fixes the combo's kind when its window is made, so a change needs a new window;
  // without one, CreateParams picks the style up later.
  if (HandleAllocated()) RecreateWnd();
}

int TComboBox::ItemIndex() {
  // CB_GETCURSEL gives -1 when nothing is chosen, the same value the class uses for none.
  if (HandleAllocated()) FItemIndex = int(SendMessageA(WindowHandle(), CB_GETCURSEL, 0, 0));
  return FItemIndex;
}

// A stored text of an edit was typed after the stored index chose its item.
void TComboBox::Loaded() {
  inherited::Loaded();
  // Both are saved first, because ItemsChanged overwrites FItemIndex and choosing an item replaces
  // the text.
  const int index = FItemIndex;
  const std::string text = Text();
  ItemsChanged(nullptr);
  SetItemIndex(index);
  // Set last, so that a typed text such as "abc" isn't lost to that of the chosen item; an empty
  // one leaves the item's text in place.
  if (HasEdit() && !text.empty()) SetText(text);
}

// Choosing an item shows its text, in the window or, before there is one, in the text the
// window is made with.
void TComboBox::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;  // checked against the items once they are all read
    return;
  }
  // Any index outside the list becomes -1, and CB_SETCURSEL with -1 clears the choice. The message
  // sends no CBN_SELCHANGE, so OnChange doesn't run.
  FItemIndex = Value >= 0 && Value < FItems->Count() ? Value : -1;
  if (HandleAllocated()) SendMessageA(WindowHandle(), CB_SETCURSEL, WPARAM(FItemIndex), 0);
  else FText = FItemIndex >= 0 ? FItems->Strings(FItemIndex) : std::string();
}

bool TComboBox::DroppedDown() {
  // Without a window the list can't be open, so the question doesn't create one.
  return HandleAllocated() && SendMessageA(WindowHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::SetDroppedDown(bool Value) { SendMessageA(Handle(), CB_SHOWDROPDOWN, Value, 0); }

std::pair<int, int> TComboBox::Selection() {
  DWORD from = 0, to = 0;
  // The bounds come back through the two pointers, as the message's return value has just 16 bits
  // for each.
  SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return {int(from), int(to)};
}

// The box takes 16-bit positions.
void TComboBox::Select(int From, int To) {
  // Select(-3, 70000) becomes 0 to 32767. Keeping values from going below 0 matters also because
  // the message gives -1 a meaning of its own.
  const auto position = [](int value) { return WORD(std::clamp(value, 0, 0x7FFF)); };
  SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(position(From), position(To)));
}

int TComboBox::SelStart() { return Selection().first; }

// Equal ends make an empty selection, so setting the start moves the caret and drops what was
// selected.
void TComboBox::SetSelStart(int Value) { Select(Value, Value); }

int TComboBox::SelLength() {
  const auto [from, to] = Selection();
  return to - from;
}

void TComboBox::SetSelLength(int Value) {
  // The start stays and only the end moves; a negative length counts as 0.
  const int from = Selection().first;
  Select(from, from + std::max(0, Value));
}

std::string TComboBox::SelText() {
  const auto [from, to] = Selection();
  // Relies on the selection and Text() counting in the same units, as substr throws when the start
  // lies past the end.
  return Text().substr(size_t(from), size_t(to - from));
}

// Replaces the selection, the caret after what came in.
void TComboBox::SetSelText(std::string_view Value) {
  if (!HasEdit()) return;
  const auto [from, to] = Selection();
  std::string text = Text();
  // With "abcdef", 2 to 4 selected and "XYZ" coming in, the text becomes "abXYZef" and the caret
  // goes to 2 + 3 = 5.
  text.replace(size_t(from), size_t(to - from), Value);
  SetText(text);
  // Must follow SetText, since replacing the whole text doesn't keep the caret.
  SetSelStart(from + int(Value.size()));
}

void TComboBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    // The notification code is in the high word of WParam. The handled codes return at once;
    // others go on to the inherited Dispatch.
    switch (HIWORD(Message.WParam)) {
      case CBN_SELCHANGE:
        // Stored before OnChange runs, so the field is already up to date for the handler.
        FItemIndex = int(SendMessageA(WindowHandle(), CB_GETCURSEL, 0, 0));
        if (OnChange) OnChange(this);
        return;
      case CBN_EDITCHANGE:
        if (OnChange) OnChange(this);
        return;
      case CBN_SETFOCUS:
        // The focus went to the edit, not this window: the form still learns where it is.
        if (TCustomForm* form = GetParentForm(this); form && HasEdit()) form->SetFocusedControl(this);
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

// ItemIndex and Text are listed ahead of Items, the order that Loaded makes up for. The defaults
// for Style, ItemIndex and TabStop match the field initializers and the constructor, so change
// them together.
QUORVEX_PUBLISHED_DEF(TComboBox,
    QUORVEX_PROPERTY(Style).Default(csDropDown), QUORVEX_PROPERTY(ItemIndex).Default(-1),
    QUORVEX_PROPERTY(Text), QUORVEX_READONLY(Items), QUORVEX_PROPERTY(Hint), QUORVEX_PROPERTY(ShowHint),
    QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(TabStop).Default(true),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_EVENT(OnChange), QUORVEX_EVENT(OnDropDown), QUORVEX_EVENT(OnCloseUp))

QUORVEX_PUBLISHED_DEF(TButton,
    QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}), QUORVEX_PROPERTY(Caption),
    QUORVEX_PROPERTY(Default).Default(false),
    QUORVEX_PROPERTY(Cancel).Default(false), QUORVEX_PROPERTY(ModalResult).Default(mrNone),
    QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(ParentFont), QUORVEX_PROPERTY(Hint),
    QUORVEX_PROPERTY(ShowHint), QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(TabStop).Default(true),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnEnter), QUORVEX_EVENT(OnExit))

QUORVEX_PUBLISHED_DEF(TCheckBox,
    QUORVEX_PROPERTY(Alignment).Default(taRightJustify), QUORVEX_PROPERTY(AllowGrayed).Default(false),
    QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}),
    QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Checked).Default(false),
    QUORVEX_PROPERTY(State).Default(cbUnchecked), QUORVEX_PROPERTY(Color),
    QUORVEX_PROPERTY(ParentColor), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(ParentFont),
    QUORVEX_PROPERTY(Hint), QUORVEX_PROPERTY(ShowHint), QUORVEX_PROPERTY(TabOrder),
    QUORVEX_PROPERTY(TabStop).Default(true), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnEnter),
    QUORVEX_EVENT(OnExit))

QUORVEX_PUBLISHED_DEF(TRadioButton,
    QUORVEX_PROPERTY(Alignment).Default(taRightJustify), QUORVEX_PROPERTY(Caption),
    QUORVEX_PROPERTY(Checked).Default(false), QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(ParentColor),
    QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(ParentFont), QUORVEX_PROPERTY(Hint),
    QUORVEX_PROPERTY(ShowHint), QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(TabStop),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnEnter), QUORVEX_EVENT(OnExit))

QUORVEX_PUBLISHED_DEF(TGroupBox,
    QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Color),
    QUORVEX_PROPERTY(ParentColor), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(ParentFont),
    QUORVEX_PROPERTY(Hint), QUORVEX_PROPERTY(ShowHint), QUORVEX_PROPERTY(TabOrder),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_EVENT(OnClick))

QUORVEX_PUBLISHED_DEF(TScrollBar,
    QUORVEX_PROPERTY(Kind).Default(sbHorizontal), QUORVEX_PROPERTY(Min).Default(0),
    QUORVEX_PROPERTY(Max).Default(100), QUORVEX_PROPERTY(PageSize).Default(0),
    QUORVEX_PROPERTY(Position).Default(0), QUORVEX_PROPERTY(SmallChange).Default(1),
    QUORVEX_PROPERTY(LargeChange).Default(1), QUORVEX_PROPERTY(Hint), QUORVEX_PROPERTY(ShowHint),
    QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(TabStop).Default(true),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_EVENT(OnChange), QUORVEX_EVENT(OnScroll))

}  // namespace gui
