/*
 * Wraps the system's progress bar and list view, keeping their settings, columns and items in
 * objects that outlive any one window. Setters update the object and, if a window exists, send it
 * the matching message; CreateWnd replays the stored state into a new window. In the list view,
 * TListItems owns the items, and an item's index there is also its row in the window. Place and
 * the deleting methods change both sides together, and sorting has to give the same order in both.
 */
#include "platform/gui/controls/ComCtrls.h"

#include <algorithm>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace gui {

using namespace win;

// TProgressBar ---------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 150, 16); }

void TProgressBar::CreateParams(TCreateParams& Params) {
  RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, PROGRESS_CLASSA);
}

void TProgressBar::CreateWnd() {
  inherited::CreateWnd();
  // The range goes before the position, because the window limits a position to the range it has
  // at that moment.
  SendMessageW(WindowHandle(), PBM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
  SendMessageW(WindowHandle(), PBM_SETSTEP, WPARAM(FStep), 0);
  SendMessageW(WindowHandle(), PBM_SETPOS, WPARAM(FPosition), 0);
}

void TProgressBar::SetMin(int Value) {
  FMin = Value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), PBM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
}

void TProgressBar::SetMax(int Value) {
  FMax = Value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), PBM_SETRANGE32, WPARAM(FMin), LPARAM(FMax));
}

void TProgressBar::SetStep(int Value) {
  FStep = Value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), PBM_SETSTEP, WPARAM(FStep), 0);
}

int TProgressBar::Position() {
  // StepIt moves the position inside the window only, so the field is refreshed from there before
  // it is returned.
  if (HandleAllocated()) FPosition = int(SendMessageW(WindowHandle(), PBM_GETPOS, 0, 0));
  return FPosition;
}

void TProgressBar::SetPosition(int Value) {
  // std::clamp needs its low bound not above its high one; with FMax below FMin the position
  // becomes FMin.
  FPosition = std::clamp(Value, FMin, std::max(FMin, FMax));
  if (HandleAllocated()) SendMessageW(WindowHandle(), PBM_SETPOS, WPARAM(FPosition), 0);
}

void TProgressBar::StepIt() {
  if (HandleAllocated()) {
    SendMessageW(WindowHandle(), PBM_STEPIT, 0, 0);
    return;
  }
  // Without a window the step is worked out here, wrapping past the end: from 95 with step 10 in 0
  // to 100, next is 105 and becomes 0 + 105 % 100 = 5. An empty range skips the wrap, which also
  // avoids dividing by zero.
  const int span = FMax - FMin;
  int next = FPosition + FStep;
  if (span > 0 && next > FMax) next = FMin + (next - FMin) % span;
  FPosition = std::clamp(next, FMin, std::max(FMin, FMax));
}

// TListColumn, TListColumns --------------------------------------------------------------

void TListColumn::SetCaption(std::string_view Value) {
  FCaption = Value;
  Changed(false);
}

void TListColumn::SetWidth(int Value) {
  FWidth = Value;
  Changed(false);
}

TListColumns::TListColumns(TListView* AOwner) : TOwnedCollection(AOwner, TListColumn::StaticClass()) {}

void TListColumns::Update(TCollectionItem*) {
  if (auto* view = dynamic_cast<TListView*>(const_cast<TPersistent*>(GetOwner()))) view->UpdateColumns();
}

// TListItem, TListItems ------------------------------------------------------------------

void TListItem::SetCaption(std::string_view Value) {
  FCaption = Value;
  // A new caption may sort elsewhere, so the item is placed afresh and its window row replaced.
  FOwner->Place(this, true);
}

void TListItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  TListView* view = FOwner->Owner();
  if (!view->HandleAllocated()) return;
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  // The row number is looked up by a linear search and is right only while FItems and the window
  // agree in order.
  item.iItem = Index();
  item.iImage = Value;
  SendMessageW(view->WindowHandle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int TListItem::Index() const { return FOwner->IndexOf(this); }

bool TListItem::Selected() const {
  TListView* view = FOwner->Owner();
  return view->HandleAllocated() &&
         SendMessageW(view->WindowHandle(), LVM_GETITEMSTATE, WPARAM(Index()), LVIS_SELECTED) != 0;
}

void TListItem::SetSelected(bool Value) {
  TListView* view = FOwner->Owner();
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  item.state = Value ? LVIS_SELECTED : 0;
  SendMessageW(view->Handle(), LVM_SETITEMSTATE, WPARAM(Index()), reinterpret_cast<LPARAM>(&item));
}

TListItem* TListItems::Add(std::string_view Caption) {
  FItems.push_back(std::make_unique<TListItem>(this));
  TListItem* item = FItems.back().get();
  // Set directly, because SetCaption would have Place delete a window row that this item does not
  // have yet.
  item->FCaption = Caption;
  Place(item, false);
  return item;
}

void TListItems::Clear() {
  if (FOwner->HandleAllocated()) SendMessageW(FOwner->WindowHandle(), LVM_DELETEALLITEMS, 0, 0);
  FItems.clear();
}

void TListItems::Delete(int Index) {
  // Called for its bounds check: a bad index throws before the window or the list is touched.
  Item(Index);
  if (FOwner->HandleAllocated()) SendMessageW(FOwner->WindowHandle(), LVM_DELETEITEM, WPARAM(Index), 0);
  FItems.erase(FItems.begin() + Index);
}

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (%d)", {Index});
  return FItems[size_t(Index)].get();
}

int TListItems::IndexOf(const TListItem* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return int(i);
  return -1;
}

namespace {

// Captions compare as the window compares them: case-insensitively, in UTF-16 units.
bool CaptionLess(const std::string& a, const std::string& b) {
  const std::u16string wa = Utf8ToUtf16(a), wb = Utf8ToUtf16(b);
  // Only A to Z are folded, so "b" sorts before "C", while accented letters compare by their code
  // units.
  auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
  return std::lexicographical_compare(wa.begin(), wa.end(), wb.begin(), wb.end(),
                                      [&](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

}  // namespace

// Takes the item out and puts it back where it belongs, then brings the window into line. InWindow
// tells whether the window already has a row for it. The rest of FItems must already be sorted
// when sorting is on. With A, C, D, renaming D to B gives from 2 and to 1: row 2 is deleted and
// row 1 inserted.
void TListItems::Place(TListItem* Item, bool InWindow) {
  const int from = IndexOf(Item);
  // Ownership moves to held while the slot is erased; the object itself stays put, so Item remains
  // valid for the search below.
  std::unique_ptr<TListItem> held = std::move(FItems[size_t(from)]);
  FItems.erase(FItems.begin() + from);
  size_t to = size_t(from);
  if (FOwner->SortedByText())
    to = size_t(std::upper_bound(FItems.begin(), FItems.end(), Item->Caption(),
                                 [](const std::string& caption, const std::unique_ptr<TListItem>& other) {
                                   // upper_bound places the item after those with an equal
                                   // caption, so equal items added one by one keep their order of
                                   // arrival.
                                   return CaptionLess(caption, other->Caption());
                                 }) -
                FItems.begin());
  FItems.insert(FItems.begin() + ptrdiff_t(to), std::move(held));
  if (!FOwner->HandleAllocated()) return;
  // The old row goes first, since from counts rows before the insertion.
  if (InWindow) SendMessageW(FOwner->WindowHandle(), LVM_DELETEITEM, WPARAM(from), 0);
  FOwner->InsertWindowItem(int(to), Item);
}

// TListView ------------------------------------------------------------------------------

TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner), FColumns(std::make_unique<TListColumns>(this)), FItems(std::make_unique<TListItems>(this)) {
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  // Clicks arrive as NM_CLICK from the window, after it has moved the selection.
  FControlStyle.Exclude(csClickEvents);
  // A change inside the image list comes back through this link and hands the window the list's
  // current handle.
  FSmallChangeLink.OnChange = [this](TObject*) { UpdateImages(); };
}

TListView::~TListView() = default;

void TListView::CreateParams(TCreateParams& Params) {
  RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_LISTVIEWA);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  // View style, selection display and sorting are fixed in the creation style here, which is why
  // SetHideSelection and SetSortType recreate the window.
  Params.Style |= LVS_SINGLESEL | (FViewStyle == vsReport ? LVS_REPORT : 0);
  if (!FHideSelection) Params.Style |= LVS_SHOWSELALWAYS;
  if (SortedByText()) Params.Style |= LVS_SORTASCENDING;
}

void TListView::CreateWnd() {
  inherited::CreateWnd();
  // Styles, columns and images are in place before the rows that use them; the rows go in by index
  // from FItems, so the window ends in the same order.
  UpdateExStyle();
  UpdateColumns();
  UpdateImages();
  for (int i = 0; i < FItems->Count(); ++i) InsertWindowItem(i, FItems->Item(i));
}

void TListView::InsertWindowItem(int Index, const TListItem* Item) {
  // The converted text must live until SendMessageW returns, as the item only points to it; the
  // cast below is needed because the structure's field is not const.
  const std::u16string text = Utf8ToUtf16(Item->Caption());
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = Index;
  item.iImage = Item->ImageIndex();
  item.pszText = const_cast<char16_t*>(text.c_str());
  SendMessageW(WindowHandle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TListView::SetSmallImages(TCustomImageList* Value) {
  if (Value == FSmallImages) return;
  // The link is moved to the new list before UpdateImages reads the handle.
  LinkImageList(this, FSmallImages, Value, FSmallChangeLink);
  UpdateImages();
}

void TListView::UpdateImages() {
  if (!HandleAllocated()) return;
  // With no list assigned a null handle is sent, which detaches the previous one from the window.
  HIMAGELIST list = FSmallImages ? FSmallImages->Handle() : nullptr;
  SendMessageW(WindowHandle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list));
}

void TListView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSmallImages) {
    // Cleared before UpdateImages, so the window lets go of the list and no handle is asked of a
    // component that is being removed.
    FSmallImages = nullptr;
    UpdateImages();
  }
}

void TListView::UpdateColumns() {
  if (!HandleAllocated()) return;
  // Columns are rebuilt from scratch: the header is emptied from the front, then filled from
  // FColumns, so additions, removals and edits need no separate handling.
  HWND header = reinterpret_cast<HWND>(SendMessageW(WindowHandle(), LVM_GETHEADER, 0, 0));
  while (SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageW(header, HDM_DELETEITEM, 0, 0);
  for (int i = 0; i < FColumns->Count(); ++i) {
    const std::u16string text = Utf8ToUtf16(FColumns->Items(i)->Caption());
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = FColumns->Items(i)->Width();
    column.pszText = const_cast<char16_t*>(text.c_str());
    SendMessageW(WindowHandle(), LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column));
  }
  Invalidate();
}

void TListView::UpdateExStyle() {
  if (!HandleAllocated()) return;
  const DWORD ex = (FGridLines ? LVS_EX_GRIDLINES : 0) | (FRowSelect ? LVS_EX_FULLROWSELECT : 0);
  // The mask names both styles, so one that is switched off is cleared while other extended styles
  // stay untouched.
  SendMessageW(WindowHandle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, LPARAM(ex));
}

void TListView::SetGridLines(bool Value) {
  FGridLines = Value;
  UpdateExStyle();
}

void TListView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  UpdateExStyle();
}

void TListView::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TListView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  if (SortedByText()) {
    // The stored items are sorted before the window is recreated, because CreateWnd inserts them
    // by index. The sort is stable, so equal captions keep their order; turning sorting off leaves
    // the items as they stand.
    std::stable_sort(FItems->FItems.begin(), FItems->FItems.end(), [](const auto& a, const auto& b) {
      return CaptionLess(a->Caption(), b->Caption());
    });
  }
  if (HandleAllocated()) RecreateWnd();
}

TListItem* TListView::Selected() {
  if (!HandleAllocated()) return nullptr;
  // Starting from -1 searches from the first row. No selection returns -1, which the range test
  // turns into null.
  const LRESULT index = SendMessageW(WindowHandle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED);
  return index >= 0 && index < FItems->Count() ? FItems->Item(int(index)) : nullptr;
}

void TListView::SetSelected(TListItem* Value) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  // Row -1 addresses every row, and a zero state under the selection mask deselects them all; a
  // null Value therefore just clears the selection.
  SendMessageW(Handle(), LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&item));
  if (Value) Value->SetSelected(true);
}

void TListView::Dispatch(TMessage& Message) {
  // The window's click notice becomes Click here and goes no further; other notifications take the
  // inherited path.
  if (Message.Msg == CN_NOTIFY && reinterpret_cast<const NMHDR*>(Message.LParam)->code == NM_CLICK) {
    Click();
    return;
  }
  inherited::Dispatch(Message);
}

QUORVEX_PUBLISHED_DEF(TProgressBar, QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Min).Default(0),
                                    QUORVEX_PROPERTY(Max).Default(100), QUORVEX_PROPERTY(Step).Default(10),
                                    QUORVEX_PROPERTY(Position).Default(0), QUORVEX_PROPERTY(Visible).Default(true),
                                    QUORVEX_PROPERTY(TabOrder))

QUORVEX_PUBLISHED_DEF(TListColumn, QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Width).Default(50))

QUORVEX_PUBLISHED_DEF(TListView,
    QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_READONLY(Columns),
    QUORVEX_PROPERTY(GridLines).Default(false), QUORVEX_PROPERTY(HideSelection).Default(true),
    QUORVEX_PROPERTY(ReadOnly).Default(false), QUORVEX_PROPERTY(RowSelect).Default(false),
    QUORVEX_PROPERTY(SmallImages), QUORVEX_PROPERTY(SortType).Default(stNone),
    QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(TabStop).Default(true),
    QUORVEX_PROPERTY(ViewStyle).Default(vsIcon), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_EVENT(OnClick))

}  // namespace gui
