/*
 * Shows a string list in the system's list box: FItems holds the strings, and the window's copy is
 * refilled whenever they change. Setters store their value in a field and hand it to the window if
 * there is one, or recreate the window where a creation style depends on it. The chosen item,
 * selection and scroll position are read back before a window goes and restored in the next. One
 * index serves both FItems and the window, so the two must hold the same order.
 */
#include "platform/gui/controls/ListBox.h"

#include <algorithm>
#include <string>

#include "platform/gui/rtl/Exceptions.h"

#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui {

using namespace win;

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TCanvas>()) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  // The window handles its own clicks and drags; OnClick comes from LBN_SELCHANGE.
  FControlStyle.Exclude(csCaptureMouse).Exclude(csClickEvents);
  FItems->OnChange = TNotifyEvent::Bind(this, &TListBox::ItemsChanged);
}

// The handler is dropped first, so that no change told while the members are being destroyed can
// reach ItemsChanged.
TListBox::~TListBox() { FItems->OnChange = nullptr; }

void TListBox::CreateParams(TCreateParams& Params) {
  RegisterSystemControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_LISTBOXA);
  // LBS_HASSTRINGS makes an owner-drawn list copy its strings; without it the window would keep
  // the bare pointer given to LB_ADDSTRING, which points into a local of ItemsChanged. These list
  // styles take effect at creation, which is why their setters recreate the window.
  Params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (FSorted ? LBS_SORT : 0) |
                  (FMultiSelect ? (FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL) : 0) |
                  (FStyle == lbOwnerDrawFixed ? LBS_OWNERDRAWFIXED | LBS_HASSTRINGS : 0);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The order matters: ItemsChanged fills the new window and restores FItemIndex, the selection
// flags need the items to be there, and the top index goes last because choosing an item can
// scroll the list.
void TListBox::CreateWnd() {
  inherited::CreateWnd();
  if (FStyle == lbOwnerDrawFixed) SendMessageW(WindowHandle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(FItemHeight, 0));
  ItemsChanged(nullptr);
  for (size_t i = 0; i < FSelected.size(); ++i)
    if (FSelected[i]) SendMessageW(WindowHandle(), LB_SETSEL, TRUE, LPARAM(i));
  SendMessageW(WindowHandle(), LB_SETTOPINDEX, WPARAM(FTopIndex), 0);
}

// The state is asked of the window, so this must come before the inherited call. FSelected gets
// one flag per item, all false for a single-choice list, whose choice FItemIndex carries.
void TListBox::DestroyWnd() {
  FItemIndex = ItemIndex();
  FTopIndex = TopIndex();
  FSelected.assign(size_t(FItems->Count()), false);
  if (FMultiSelect)
    for (int i = 0; i < FItems->Count(); ++i) FSelected[size_t(i)] = Selected(i);
  inherited::DestroyWnd();
}

// The window gets the whole list again; the chosen index stays where it was.
void TListBox::ItemsChanged(TObject*) {
  if (!HandleAllocated()) return;
  HWND hwnd = WindowHandle();
  // A new window has no items yet, so the saved FItemIndex is used; a filled one must be asked
  // before LB_RESETCONTENT loses the answer. With index 4 and a list cut to three items,
  // SetItemIndex makes it -1.
  const int index = SendMessageW(hwnd, LB_GETCOUNT, 0, 0) > 0 ? int(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)) : FItemIndex;
  SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < FItems->Count(); ++i) {
    const std::string item = FItems->Strings(i);
    SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  FItemIndex = -1;
  SetItemIndex(index);
}

int TListBox::ItemIndex() {
  if (HandleAllocated()) FItemIndex = int(SendMessageW(WindowHandle(), FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
  return FItemIndex < FItems->Count() ? FItemIndex : -1;
}

void TListBox::SetItemIndex(int Value) {
  FItemIndex = Value >= 0 && Value < FItems->Count() ? Value : -1;
  if (!HandleAllocated()) return;
  // An index of -1 clears the choice here. A multiple-choice list only has its focus moved and
  // keeps its selection.
  if (!FMultiSelect) SendMessageW(WindowHandle(), LB_SETCURSEL, WPARAM(FItemIndex), 0);
  else if (FItemIndex >= 0) SendMessageW(WindowHandle(), LB_SETCARETINDEX, WPARAM(FItemIndex), 0);
}

void TListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // The list keeps the order the window shows.
  FItems->SetSorted(Value);
  if (HandleAllocated()) RecreateWnd();
}

void TListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

int TListBox::SelCount() {
  if (!FMultiSelect) return ItemIndex() >= 0 ? 1 : 0;
  // Only a multiple-choice window answers LB_GETSELCOUNT; a single-choice one gives LB_ERR, hence
  // the answer from ItemIndex above.
  return int(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0));
}

bool TListBox::Selected(int Index) {
  if (Index < 0 || Index >= FItems->Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return SendMessageW(Handle(), LB_GETSEL, WPARAM(Index), 0) > 0;
}

void TListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= FItems->Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  // LB_SETSEL works on multiple-choice lists only. In a single-choice list, deselecting an item
  // that is not the chosen one must leave the choice alone.
  if (FMultiSelect) SendMessageW(Handle(), LB_SETSEL, Value, Index);
  else if (Value) SetItemIndex(Index);
  else if (ItemIndex() == Index) SetItemIndex(-1);
}

int TListBox::ItemHeight() {
  if (HandleAllocated() && FStyle == lbStandard) return int(SendMessageW(WindowHandle(), LB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TListBox::SetItemHeight(int Value) {
  if (Value <= 0) return;
  // The system takes at most 255 as an item height, so 300 becomes 255.
  FItemHeight = std::min(Value, 255);
  if (HandleAllocated() && FStyle == lbOwnerDrawFixed)
    SendMessageW(WindowHandle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(FItemHeight, 0));
}

int TListBox::TopIndex() {
  if (HandleAllocated()) FTopIndex = int(SendMessageW(WindowHandle(), LB_GETTOPINDEX, 0, 0));
  return FTopIndex;
}

void TListBox::SetTopIndex(int Value) {
  FTopIndex = std::max(0, Value);
  if (HandleAllocated()) SendMessageW(WindowHandle(), LB_SETTOPINDEX, WPARAM(FTopIndex), 0);
}

void TListBox::DrawItem(const void* DrawItemStruct) {
  const auto& dis = *static_cast<const DRAWITEMSTRUCT*>(DrawItemStruct);
  TOwnerDrawState state;
  if (dis.itemState & ODS_SELECTED) state.Include(odSelected);
  if (dis.itemState & ODS_FOCUS) state.Include(odFocused);
  if (dis.itemState & ODS_DISABLED) state.Include(odDisabled);
  const TRect rect = dis.rcItem;
  // The DC is the system's, lent for this message, so the canvas lets go of it at the end. Font
  // and brush are set before OnDrawItem runs, so a handler starts with the colours of the item's
  // state.
  FCanvas->SetHandle(dis.hDC);
  FCanvas->Font()->Assign(Font());
  FCanvas->Brush()->Assign(Brush());
  if (state.Contains(odSelected)) {
    FCanvas->Brush()->SetColor(clHighlight);
    FCanvas->Font()->SetColor(clHighlightText);
  }
  if (OnDrawItem) {
    OnDrawItem(this, int(dis.itemID), rect, state);
  } else {
    FCanvas->FillRect(rect);
    if (int(dis.itemID) < FItems->Count()) FCanvas->TextOut(rect.left + 2, rect.top, FItems->Strings(int(dis.itemID)));
  }
  if (state.Contains(odFocused)) DrawFocusRect(dis.hDC, &dis.rcItem);
  FCanvas->SetHandle(nullptr);
}

void TListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    switch (HIWORD(Message.WParam)) {
      // The system sends LBN_SELCHANGE for the user's choices, not for LB_SETCURSEL, so
      // SetItemIndex raises no OnClick.
      case LBN_SELCHANGE: OnClick(this); return;
      case LBN_DBLCLK: OnDblClick(this); return;
    }
  }
  if (Message.Msg == CN_BASE + WM_DRAWITEM) {
    DrawItem(reinterpret_cast<const void*>(Message.LParam));
    Message.Result = TRUE;
    return;
  }
  inherited::Dispatch(Message);
}

QUORVEX_PUBLISHED_DEF(TListBox,
    QUORVEX_PROPERTY(Items), QUORVEX_PROPERTY(ItemHeight).Default(13),
    QUORVEX_PROPERTY(MultiSelect).Default(false), QUORVEX_PROPERTY(ExtendedSelect).Default(true),
    QUORVEX_PROPERTY(Sorted).Default(false), QUORVEX_PROPERTY(Style).Default(lbStandard),
    QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_PROPERTY(TabOrder),
    QUORVEX_PROPERTY(TabStop).Default(true), QUORVEX_PROPERTY(ShowHint), QUORVEX_EVENT(OnClick),
    QUORVEX_EVENT(OnDblClick), QUORVEX_EVENT(OnDrawItem), QUORVEX_EVENT(OnEnter),
    QUORVEX_EVENT(OnExit))

}  // namespace gui
