// The explorer combo box: construction, the current item and its links to explorer trees,
// the edit's text and place, hot tracking and the mouse. Painting is in ComboPaint.cpp, the
// drop-downs in ComboDropDowns.cpp.
#include "explorer/ExplorerCombobox.h"

#include <algorithm>

#include "explorer/ComboEdit.h"
#include "explorer/ExplorerTree.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Theme.h"
#include "platform/win/user/Windows.h"
#include "shell/Namespace.h"
#include "shell/PathRoutines.h"
#include "shell/StandardFolders.h"
#include "shell/SysImages.h"

namespace vet {

using namespace gui;
using namespace win;

namespace {

// Milliseconds, so the cursor is checked about eight times a second.
constexpr uint32_t HotTrackInterval = 125;

}  // namespace

TCustomVirtualExplorerCombobox::TCustomVirtualExplorerCombobox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlState.Include(csCreating);
  SetHeight(23);
  FEdit = new TComboEdit(this);
  FExplorerDropDown = CreateExplorerDropDown();
  FExplorerOptions = CreateExplorerOptions();
  FAutoCompleteDropDown = CreateAutoCompleteDropDown();
  FAutoCompleteOptions = CreateAutoCompleteOptions();
  SetVisible(true);
  SetWidth(300);
  SetParentColor(false);
  SetCtl3D(true);
  FControlState.Exclude(csCreating);
  FImageIndexOverride = -1;
  SetComboOptions(DefaultComboOptions);
  FEdit->SetTabStop(true);
  // MouseDown takes the capture itself, for presses on the button, so the automatic capture on any
  // click is off.
  FControlStyle.Exclude(csCaptureMouse);
  FBordered = true;
}

TCustomVirtualExplorerCombobox::~TCustomVirtualExplorerCombobox() {
  // The timer goes first, so no tick reaches a half-destroyed box. Links are dropped whether the
  // box is their server or their client.
  StopHotTracking();
  if (GlobalChangeDispatch) GlobalChangeDispatch->RemoveLinks(this, this, clmEither);
  if (FVirtualExplorerTree) FVirtualExplorerTree->RemoveFreeNotification(this);
  RemoveComponent(FEdit);
  FEdit->SetParent(nullptr);
  delete std::exchange(FEdit, nullptr);
  FreeDropDowns();
  delete std::exchange(FNamespace, nullptr);
}

// --- The current item ---

void TCustomVirtualExplorerCombobox::SelectNamespace(shell::TNamespace* Namespace) {
  // Only the identical object is skipped. Null goes on even when the box is already empty, and
  // another object for the same folder counts as a change.
  if (Namespace && Namespace == FNamespace) return;
  bool allow = true;
  DoPathChanging(FNamespace, allow);
  if (!allow) return;
  // An approved change can still end here, so OnPathChanging is not always followed by
  // OnPathChange.
  if (Namespace && !Namespace->TestMediaReady(false)) return;
  // The clone is made before the old item is deleted and belongs to the box, so a caller may pass
  // a local item, as ChangeLinkChanged does.
  delete std::exchange(FNamespace, Namespace ? Namespace->CloneNamespace(true) : nullptr);
  // An inactive box takes the item without showing or dispatching it; SetActive does both later.
  // OnPathChange runs either way.
  if (FActive) {
    RefreshEditText(true);
    Repaint();
    if (FNamespace) DispatchChange(FNamespace->AbsolutePIDL());
  }
  DoPathChange(FNamespace);
}

// Switching off empties the edit but keeps the item. Switching on shows it again and dispatches
// it, so linked controls catch up with a choice made meanwhile.
void TCustomVirtualExplorerCombobox::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  RefreshEditText(true);
  Repaint();
  if (FActive && FNamespace) DispatchChange(FNamespace->AbsolutePIDL());
  if (!IsDesigning()) FEdit->SetEnabled(FActive && Enabled());
}

void TCustomVirtualExplorerCombobox::DispatchChange(shell::PItemIDList PIDL) {
  if (GlobalChangeDispatch) GlobalChangeDispatch->DispatchChange(this, PIDL);
}

void TCustomVirtualExplorerCombobox::DoResolvePath(const std::u16string& Path, shell::TNamespace*& Namespace) {
  if (OnResolvePath) OnResolvePath(this, Path, Namespace);
}

void TCustomVirtualExplorerCombobox::DoPathChange(shell::TNamespace* Namespace) {
  if (OnPathChange) OnPathChange(this, Namespace);
}

void TCustomVirtualExplorerCombobox::DoPathChanging(shell::TNamespace* Current, bool& Allow) {
  // Preset to true, so the change goes ahead without a handler or with one that leaves Allow
  // alone.
  Allow = true;
  if (OnPathChanging) OnPathChanging(this, Current, Allow);
}

// --- Change links ---

void TCustomVirtualExplorerCombobox::SetVirtualExplorerTree(TCustomVirtualExplorerTree* Value) {
  if (Value == FVirtualExplorerTree) return;
  if (FVirtualExplorerTree) {
    // Must run while FVirtualExplorerTree still names the old tree; links in both directions go.
    if (GlobalChangeDispatch) GlobalChangeDispatch->RemoveLinks(FVirtualExplorerTree, this, clmBoth);
    FVirtualExplorerTree->RemoveFreeNotification(this);
  }
  FVirtualExplorerTree = Value;
  if (!Value) return;
  // Makes the tree report its destruction to Notification, which then clears the pointer.
  Value->FreeNotification(this);
  // The tree is the server of this link and the box its client, the pair ChangeLinkFreeing looks
  // for.
  if (GlobalChangeDispatch)
    GlobalChangeDispatch->AddLink(Value, this,
                                  TVETChangeLinkEvent::Bind(this, &TCustomVirtualExplorerCombobox::ChangeLinkChanged),
                                  TVETChangeLinkFreeEvent::Bind(this, &TCustomVirtualExplorerCombobox::ChangeLinkFreeing));
}

void TCustomVirtualExplorerCombobox::ChangeLinkChanged(TObject*, shell::PItemIDList PIDL) {
  // SelectNamespace dispatches the change onward, and a linked control may answer with one of its
  // own. The flag drops that answer, so the two do not chase each other.
  if (FButtonState & cbsLinkUpdate) return;
  FButtonState |= cbsLinkUpdate;
  // A destructor clears the flag, so it also goes when an event handler raises; otherwise the box
  // would ignore later link changes.
  struct TEndUpdate {
    uint8_t& State;
    ~TEndUpdate() { State &= uint8_t(~cbsLinkUpdate); }
  } endUpdate{FButtonState};
  if (!PIDL || IsDesigning()) {
    SelectNamespace(nullptr);
  } else if (!FNamespace || !shell::ILIsEqualSafe(FNamespace->AbsolutePIDL(), PIDL)) {
    // The dispatcher's PIDL stays the dispatcher's: the item only borrows it.
    shell::TNamespace item(PIDL, nullptr);
    item.SetFreePIDLOnDestroy(false);
    SelectNamespace(&item);
  }
}

void TCustomVirtualExplorerCombobox::ChangeLinkFreeing(IVETChangeLink* Link) {
  if (Link->GetClient() != this || Link->GetServer() != FVirtualExplorerTree) return;
  FVirtualExplorerTree->RemoveFreeNotification(this);
  FVirtualExplorerTree = nullptr;
}

void TCustomVirtualExplorerCombobox::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FVirtualExplorerTree) FVirtualExplorerTree = nullptr;
}

// --- Settings ---

void TCustomVirtualExplorerCombobox::SetTextType(TComboTextType Value) {
  if (FTextType == Value) return;
  FTextType = Value;
  RefreshEditText(false);
}

void TCustomVirtualExplorerCombobox::SetListStyle(TComboListStyle Value) {
  if (FListStyle == Value) return;
  FListStyle = Value;
  Invalidate();
}

void TCustomVirtualExplorerCombobox::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TCustomVirtualExplorerCombobox::SetBordered(bool Value) {
  if (FBordered == Value) return;
  FBordered = Value;
  Invalidate();
}

void TCustomVirtualExplorerCombobox::SetEnabled(bool Value) {
  inherited::SetEnabled(Value);
  // The same rule as in SetActive: outside design mode the edit is enabled just when the box is
  // both enabled and active, whichever changes last.
  if (!IsDesigning()) FEdit->SetEnabled(Value && FActive);
  Invalidate();
}

void TCustomVirtualExplorerCombobox::SetName(std::string_view NewName) {
  inherited::SetName(NewName);
  // The control's name stands in for a missing item's text in design mode, so renaming must
  // refresh the edit.
  if (IsDesigning()) RefreshEditText(false);
}

// --- The edit ---

void TCustomVirtualExplorerCombobox::RefreshEditText(bool Select) {
  // The parsing name is tried first when asked for, then the normal name if that is empty. An
  // inactive box clears whatever was chosen, the design-time name included.
  std::u16string text;
  if (FNamespace) {
    if (FTextType == cttParsing) text = FNamespace->DisplayNameForParsing();
    if (text.empty()) text = FNamespace->DisplayNameNormal();
  }
  if (IsDesigning() && text.empty()) text = Utf8ToUtf16(Name());
  if (!FActive) text.clear();
  FEdit->SetWideText(text);
  if (Select && FListStyle == clsEditable && FEdit->HandleAllocated()) FEdit->SelectAll();
  FEdit->Invalidate();
}

void TCustomVirtualExplorerCombobox::Loaded() {
  inherited::Loaded();
  LayoutEdit();
}

void TCustomVirtualExplorerCombobox::LayoutEdit() {
  // The rectangles are measured on the window's canvas, so nothing is placed before the handle
  // exists; CreateWnd calls this again.
  if (HandleAllocated()) FEdit->SetBoundsRect(EditRect());
}

void TCustomVirtualExplorerCombobox::CreateWnd() {
  inherited::CreateWnd();
  // An item whose parsing name is not an existing directory gives way to the desktop each time the
  // window is created, subject to the checks in SelectNamespace.
  const bool showsFolder = FNamespace && shell::DirExistsW(FNamespace->DisplayNameForParsing());
  if (!showsFolder && !IsDesigning()) SelectNamespace(shell::SpecialFolderDesktop);
  FEdit->SetColor(Color());
  // FontChanged calls the saved handler first, and DestroyWnd puts it back. Without that,
  // recreating the window would save FontChanged as its own predecessor and recurse without end.
  FSavedFontChange = Font()->OnChange;
  Font()->OnChange = TNotifyEvent::Bind(this, &TCustomVirtualExplorerCombobox::FontChanged);
  // Runs ThemeChanged through Dispatch before LayoutEdit, whose rectangles depend on the theme.
  SendMessageW(WindowHandle(), WM_THEMECHANGED, 0, 0);
  LayoutEdit();
  RefreshEditText(false);
}

void TCustomVirtualExplorerCombobox::DestroyWnd() {
  Font()->OnChange = FSavedFontChange;
  CloseThemes();
  inherited::DestroyWnd();
}

void TCustomVirtualExplorerCombobox::FontChanged(TObject* Sender) {
  if (FSavedFontChange) FSavedFontChange(Sender);
  if (!HandleAllocated()) return;
  Canvas()->Font()->Assign(Font());
  // The box grows to fit the font but never shrinks here. With Ctl3D, a text height of 20 and a
  // border of 1 the minimum is 28, so a box 23 high becomes 28.
  const int minimum = Canvas()->TextHeight("/") + (Ctl3D() ? 8 : 6) * GetSystemMetrics(SM_CYBORDER);
  if (Height() < minimum) SetHeight(minimum);
  LayoutEdit();
  CopyFontToDropDowns();
  Invalidate();
}

// --- Rectangles ---

TRect TCustomVirtualExplorerCombobox::ContentRect() {
  TRect r = ClientRect();
  if (FThemed) {
    RECT content;
    if (SUCCEEDED(GetThemeBackgroundContentRect(FEditTheme, Canvas()->Handle(), 1, 1, &r, &content))) return content;
  }
  // Also used when the theme gives no answer. A client area of 300 by 23 gives 2, 2, 298, 21.
  return {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

// A strip one scroll bar wide at the right of the content. Mouse handling tests the stored
// FButtonRect instead.
TRect TCustomVirtualExplorerCombobox::ButtonRectNow() {
  TRect r = ContentRect();
  r.left = r.right - GetSystemMetrics(SM_CXVSCROLL);
  return r;
}

TRect TCustomVirtualExplorerCombobox::IconRect() {
  const int size = shell::SmallSysImages()->Height();
  // Centred in the control's height, not in the content: a 16-pixel icon in a height of 23 has its
  // top at 3.
  const int left = ContentRect().left + 2, top = (Height() - size) / 2;
  return {left, top, left + size, top + size};
}

TRect TCustomVirtualExplorerCombobox::EditRect() {
  TRect r = ContentRect();
  Canvas()->Font()->Assign(FEdit->Font());
  const std::string text = FEdit->Text();
  const int textHeight = Canvas()->TextHeight(text.empty() ? "/" : text);
  // Centres the text line; taller text keeps the full content height. With content from 2 to 21
  // and text 15 high, the edit runs from 4 to 19.
  if (textHeight < RectHeight(r)) {
    r.top += (RectHeight(r) - textHeight) / 2;
    r.bottom = r.top + textHeight;
  }
  // Leaves room for the icon and the button. With content from 2 to 298, an icon of 16 and a
  // button of 17, the edit spans 22 to 280.
  r.left += RectWidth(IconRect()) + 4;
  r.right -= RectWidth(ButtonRectNow()) + 1;
  return r;
}

// --- Mouse and hot tracking ---

void TCustomVirtualExplorerCombobox::SetHighlight(bool Value) {
  if (FHighlight == Value) return;
  FHighlight = Value;
  Invalidate();
}

void TCustomVirtualExplorerCombobox::StartHotTracking() {
  SetHighlight(true);
  // Entering again while the timer still runs must not make a second one.
  if (FHotTrackTimer) return;
  FHotTrackTimer = new TTimer(nullptr);
  FHotTrackTimer->SetInterval(HotTrackInterval);
  FHotTrackTimer->SetOnTimer(TNotifyEvent::Bind(this, &TCustomVirtualExplorerCombobox::HotTrackTick));
}

void TCustomVirtualExplorerCombobox::StopHotTracking() { delete std::exchange(FHotTrackTimer, nullptr); }

void TCustomVirtualExplorerCombobox::HotTrackTick(TObject*) {
  // The highlight stays as it is while the button is held down.
  if (FButtonState & cbsButtonPressed || !HandleAllocated()) return;
  POINT cursor;
  GetCursorPos(&cursor);
  RECT window;
  GetWindowRect(WindowHandle(), &window);
  // Tested in screen coordinates against the whole window, so a cursor over the edit still counts
  // as inside.
  const bool inside = PtInRect(&window, cursor);
  // A focused edit keeps the highlight after the timer has gone; CM_EXIT then clears it.
  SetHighlight(inside || FEdit->Focused());
  // Freed from inside its own tick: the timer's message is handled by then.
  if (!inside) StopHotTracking();
}

// A press is remembered while the cursor slides off: cbsButtonPressed turns into
// cbsButtonPressedOff and back again on return, so at most one of them is set here. Without a
// press only cbsButtonHot changes.
void TCustomVirtualExplorerCombobox::TrackButton(TPoint Client) {
  const bool over = PtInRect(&FButtonRect, Client);
  const uint8_t before = FButtonState;
  if (over) {
    FButtonState |= cbsButtonHot;
    if (FButtonState & cbsButtonPressedOff) FButtonState = uint8_t((FButtonState & ~cbsButtonPressedOff) | cbsButtonPressed);
  } else {
    FButtonState &= uint8_t(~cbsButtonHot);
    if (FButtonState & cbsButtonPressed) FButtonState = uint8_t((FButtonState & ~cbsButtonPressed) | cbsButtonPressedOff);
  }
  if (FButtonState != before) Invalidate();
}

void TCustomVirtualExplorerCombobox::MouseDown(TMessage& Message) {
  const TPoint at = Message.Pos();
  if (PtInRect(&FButtonRect, at)) {
    // A click on the button while the list is open only closes it; going on would open it again.
    if (ExplorerDropDownOpen()) {
      CloseExplorerDropDown();
      return;
    }
    FButtonState |= cbsButtonPressed;
    SetCapture(WindowHandle());
    // Painted at once, so the button shows as pressed before the drop-down opens.
    Repaint();
    DropDownExplorer();
  }
}

void TCustomVirtualExplorerCombobox::MouseUp() {
  FButtonState &= uint8_t(~(cbsButtonHot | cbsButtonPressed | cbsButtonPressedOff));
  // The capture may have passed to another window since MouseDown; only the box's own is released.
  if (GetCapture() == WindowHandle()) ReleaseCapture();
  Invalidate();
}

void TCustomVirtualExplorerCombobox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // The inherited handling comes first, so LayoutEdit measures the new size.
      inherited::Dispatch(Message);
      LayoutEdit();
      return;
    case WM_PRINTCLIENT:
      PaintWindow(reinterpret_cast<HDC>(Message.WParam));
      return;
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(Message.WParam));
      // Tells Windows the background is done.
      Message.Result = 1;
      return;
    case WM_THEMECHANGED:
      inherited::Dispatch(Message);
      ThemeChanged();
      return;
    case WM_SETFOCUS:
      // The box passes the focus on to its edit; the inherited handling is skipped.
      if (FEdit->CanFocus()) FEdit->SetFocus();
      return;
    case WM_LBUTTONDOWN:
      inherited::Dispatch(Message);
      MouseDown(Message);
      return;
    case WM_LBUTTONUP:
      inherited::Dispatch(Message);
      MouseUp();
      return;
    case WM_LBUTTONDBLCLK:
      inherited::Dispatch(Message);
      // Left of the edit means the icon side; double-clicks elsewhere do not open the list here.
      if (Message.XPos() < FEdit->Left()) DropDownExplorer();
      return;
    case WM_MOUSEMOVE:
      inherited::Dispatch(Message);
      TrackButton(Message.Pos());
      return;
    case WM_NCHITTEST:
      inherited::Dispatch(Message);
      // This message carries screen coordinates, unlike WM_MOUSEMOVE, so they are converted first.
      TrackButton(ScreenToClient(Message.Pos()));
      return;
    case CM_MOUSEENTER:
      inherited::Dispatch(Message);
      StartHotTracking();
      return;
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      // The leave message also comes when the cursor moves onto the edit; the running timer then
      // restores the highlight at its next tick.
      FButtonState &= uint8_t(~cbsButtonHot);
      SetHighlight(FEdit->Focused());
      return;
    case CM_EXIT:
      inherited::Dispatch(Message);
      SetHighlight(false);
      return;
    case CM_FOCUSCHANGED:
      inherited::Dispatch(Message);
      // Focus arriving in the edit by keyboard highlights the box too, without the mouse.
      if (reinterpret_cast<TWinControl*>(Message.LParam) == FEdit) SetHighlight(true);
      return;
    default:
      inherited::Dispatch(Message);
  }
}

}  // namespace vet
