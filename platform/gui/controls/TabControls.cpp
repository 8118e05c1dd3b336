/*
 * Wraps the system's tab window in a common base that turns its notifications into OnChanging and
 * OnChange, and builds two controls on that base. The base asks the derived class for its captions
 * through TabCaptions() and refills the window when they change; one control takes them from a
 * string list, the other from its sheets. Selections made by code are pushed into the window,
 * while the user's come back as TCN_SELCHANGE. A sheet and its page control point at each other,
 * so FPages and FPageControl have to change together. While a description is loading, pages are
 * only collected, and Loaded() shows the active one.
 */
#include "platform/gui/controls/TabControls.h"

#include <algorithm>
#include <string>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/TabControl.h"

namespace gui {

using namespace win;

// --- TCustomTabControl ---

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

void TCustomTabControl::CreateParams(TCreateParams& Params) {
  RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_TABCONTROLA);
  Params.Style |= WS_CLIPCHILDREN;
  // Indexed by TTabPosition, so the entries must stay in the order top, bottom, left, right;
  // tpRight, for one, is entry 3 and gives TCS_VERTICAL | TCS_RIGHT.
  constexpr DWORD kPosition[] = {0, TCS_BOTTOM, TCS_VERTICAL, TCS_VERTICAL | TCS_RIGHT};
  Params.Style |= kPosition[FTabPosition];
  // The system control supports tabs at the sides only together with TCS_MULTILINE.
  if (FTabPosition == tpLeft || FTabPosition == tpRight) Params.Style |= TCS_MULTILINE;
}

void TCustomTabControl::CreateWnd() {
  inherited::CreateWnd();
  UpdateTabs();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomTabControl::UpdateTabs() {
  if (!HandleAllocated()) return;
  const HWND hwnd = WindowHandle();
  // Deleting the items loses the selection, so it is read first and put back below if that index
  // still exists: with tab 2 selected and two captions left, it is not.
  const int selected = WindowTabIndex();
  SendMessageW(hwnd, TCM_DELETEALLITEMS, 0, 0);
  const std::vector<std::string> captions = TabCaptions();
  for (size_t i = 0; i < captions.size(); ++i) {
    // The item wants a writable pointer, so it gets a copy, which lives until the message has
    // returned.
    std::string text = captions[i];
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(hwnd, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
  }
  if (selected >= 0 && selected < int(captions.size())) SetWindowTabIndex(selected);
  // Other captions can change the room the tabs take, so the children are laid out again.
  Realign();
}

int TCustomTabControl::WindowTabIndex() {
  return HandleAllocated() ? int(SendMessageW(WindowHandle(), TCM_GETCURSEL, 0, 0)) : -1;
}

void TCustomTabControl::SetWindowTabIndex(int Index) {
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so selecting from code does not reach Change() or
  // OnChange.
  if (HandleAllocated()) SendMessageW(WindowHandle(), TCM_SETCURSEL, WPARAM(Index), 0);
}

TRect TCustomTabControl::DisplayRect() {
  TRect r = ClientRect();
  // FALSE asks for the step from the whole window to the area inside it. Without a window the full
  // client rectangle is returned.
  if (HandleAllocated()) SendMessageW(WindowHandle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) { Rect = DisplayRect(); }

int TCustomTabControl::IndexOfTabAt(int X, int Y) {
  if (!HandleAllocated()) return -1;
  TCHITTESTINFO info{{X, Y}, 0};
  return int(SendMessageW(WindowHandle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

TRect TCustomTabControl::TabRect(int Index) {
  RECT r{};
  if (HandleAllocated()) SendMessageW(WindowHandle(), TCM_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
  return r;
}

bool TCustomTabControl::CanChange() {
  // Starts as true, so the change goes ahead unless a handler clears it.
  bool allow = true;
  OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() { OnChange(this); }

void TCustomTabControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    switch (reinterpret_cast<const NMHDR*>(Message.LParam)->code) {
      case TCN_SELCHANGING:
        // The window reads TRUE as a refusal, hence the reversed answer.
        Message.Result = CanChange() ? FALSE : TRUE;
        return;
      case TCN_SELCHANGE:
        Change();
        return;
      default:
        break;
    }
  }
  inherited::Dispatch(Message);
}

// --- TTabControl ---

TTabControl::TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner), FTabs(std::make_unique<TStringList>()) {
  FTabs->OnChange = TNotifyEvent::Bind(this, &TTabControl::TabsChanged);
}

// Unhooked first, so that the list cannot call TabsChanged while the control is being destroyed.
TTabControl::~TTabControl() { FTabs->OnChange = nullptr; }

std::vector<std::string> TTabControl::TabCaptions() const {
  std::vector<std::string> captions;
  for (int i = 0; i < FTabs->Count(); ++i) captions.push_back(FTabs->Strings(i));
  return captions;
}

void TTabControl::TabsChanged(TObject*) {
  // Keeps the index inside the list: index 2 becomes 1 when two tabs remain, and -1 when none do.
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
  UpdateTabs();
}

void TTabControl::CreateWnd() {
  inherited::CreateWnd();
  // UpdateTabs found no selection to keep in the new window, so the stored one is set here.
  SetWindowTabIndex(FTabIndex);
}

void TTabControl::Loaded() {
  inherited::Loaded();
  // TabIndex may have been read before the tabs, so it is limited to the real count and selected
  // only now.
  TabsChanged(nullptr);
  SetWindowTabIndex(FTabIndex);
}

int TTabControl::TabIndex() {
  // While there is a window it holds the true selection, including the user's choices; the field
  // is brought up to date from it.
  if (HandleAllocated()) FTabIndex = WindowTabIndex();
  return FTabIndex;
}

void TTabControl::SetTabIndex(int Value) {
  // A description sets TabIndex before its tabs are read; otherwise a tab that is not
  // there leaves the selection as it was.
  if (!ComponentState().Contains(csLoading) && (Value < -1 || Value >= FTabs->Count())) return;
  FTabIndex = Value;
  SetWindowTabIndex(Value);
}

// --- TTabSheet ---

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  SetAlign(alClient);
  FVisible = false;  // until its page control shows it
}

// Leaves the page control, so that FPages keeps no pointer to a destroyed sheet.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // The parent is set before InsertPage, which may show the sheet at once.
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent* Value) {
  if (auto* pages = dynamic_cast<TPageControl*>(Value)) SetPageControl(pages);
  else inherited::SetParentComponent(Value);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  // A sheet missing from the list gives the page count, not -1, which is why RemovePage tests the
  // upper bound too.
  return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

void TTabSheet::Dispatch(TMessage& Message) {
  inherited::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->UpdateTabs();
}

// --- TPageControl ---

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl() {
  // Sheets owned elsewhere outlive us: they must not call back into a page control that went.
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FPages[size_t(Index)];
}

std::vector<std::string> TPageControl::TabCaptions() const {
  std::vector<std::string> captions;
  for (TTabSheet* page : FPages) captions.push_back(page->Caption());
  return captions;
}

void TPageControl::InsertPage(TTabSheet* Page) {
  // Set before SetActivePage is reached, since that ignores sheets whose page control is another.
  Page->FPageControl = this;
  FPages.push_back(Page);
  // Asks to be told through Notification when the sheet is destroyed, whoever owns it.
  Page->FreeNotification(this);
  UpdateTabs();
  if (!FActivePage && !ComponentState().Contains(csLoading)) SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  const int index = Page->PageIndex();
  if (index < 0 || index >= PageCount()) return;
  FPages.erase(FPages.begin() + index);
  Page->FPageControl = nullptr;
  if (FActivePage == Page) {
    FActivePage = nullptr;
    // The page that moved into the gap becomes active, or the new last one: removing index 2 of
    // three pages picks min(2, 1) = 1.
    if (!FPages.empty() && !ComponentState().Contains(csDestroying))
      SetActivePage(FPages[size_t(std::min(index, PageCount() - 1))]);
  }
  UpdateTabs();
  ShowActivePage();
}

void TPageControl::MovePage(TTabSheet* Page, int Index) {
  const int from = Page->PageIndex();
  Index = std::clamp(Index, 0, PageCount() - 1);
  if (from == Index) return;
  FPages.erase(FPages.begin() + from);
  // Index is the final place, counted after the removal: moving A to 2 in A, B, C leaves B, C and
  // then gives B, C, A.
  FPages.insert(FPages.begin() + Index, Page);
  UpdateTabs();
  ShowActivePage();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (auto* page = dynamic_cast<TTabSheet*>(AComponent); page && page->FPageControl == this) RemovePage(page);
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  FActivePage = Value;
  ShowActivePage();
}

void TPageControl::ShowActivePage() {
  if (ComponentState().Contains(csLoading)) return;
  // The new page first, then the others hidden, so that the area never shows bare.
  if (FActivePage) {
    FActivePage->BringToFront();
    FActivePage->SetVisible(true);
  }
  for (TTabSheet* page : FPages)
    if (page != FActivePage) page->SetVisible(false);
  SetWindowTabIndex(ActivePageIndex());
}

void TPageControl::Change() {
  const int index = WindowTabIndex();
  // The page is switched before inherited::Change() calls OnChange, so a handler already sees the
  // new ActivePage().
  SetActivePage(index >= 0 && index < PageCount() ? FPages[size_t(index)] : nullptr);
  inherited::Change();
}

void TPageControl::CreateWnd() {
  inherited::CreateWnd();
  // Every sheet has its window from the start, shown or not, so that whoever walks the tab
  // window's children finds them all.
  for (TTabSheet* page : FPages) page->HandleNeeded();
  SetWindowTabIndex(ActivePageIndex());
}

void TPageControl::Loaded() {
  inherited::Loaded();
  // A description that names no active page opens on the first one.
  if (!FActivePage && !FPages.empty()) FActivePage = FPages.front();
  UpdateTabs();
  ShowActivePage();
}

void TPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Sheets with another owner are passed over.
  for (TTabSheet* page : FPages)
    if (page->Owner() == Root) Proc(page);
}

QUORVEX_PUBLISHED_DEF(TTabControl, QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Enabled).Default(true),
                                   QUORVEX_PROPERTY(TabIndex).Default(-1), QUORVEX_PROPERTY(TabOrder),
                                   QUORVEX_PROPERTY(TabPosition).Default(tpTop), QUORVEX_PROPERTY(Tabs),
                                   QUORVEX_PROPERTY(TabStop).Default(true), QUORVEX_PROPERTY(Visible).Default(true),
                                   QUORVEX_EVENT(OnChange), QUORVEX_EVENT(OnChanging))

QUORVEX_PUBLISHED_DEF(TTabSheet, QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(PageIndex))

QUORVEX_PUBLISHED_DEF(TPageControl,
    QUORVEX_PROPERTY(ActivePage), QUORVEX_PROPERTY(Align).Default(alNone),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(TabOrder),
    QUORVEX_PROPERTY(TabPosition).Default(tpTop), QUORVEX_PROPERTY(TabStop).Default(true),
    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_EVENT(OnChange), QUORVEX_EVENT(OnChanging))

}  // namespace gui
