// Menu items and menus: the item tree, the system menus built from it, commands and shortcuts.
#include "platform/gui/controls/MenuComponents.h"
#include "platform/win/gdi/ScopedGdi.h"

#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

// Command ids are 16 bits (WM_COMMAND's low word); each item holds one while it lives.
std::vector<bool>& CommandPool() {
  // Made at the first call, so it exists before the first item asks for an id, whatever the order
  // of static initialisation.
  static std::vector<bool> pool(0x10000, false);
  return pool;
}

// Hands out the lowest free id: with 1, 2 and 3 taken and 2 given back, the next item gets 2. The
// search starts at 1, so 0 is never an item's id. The destructor of TMenuItem gives the id back,
// so an id kept after its item is gone may come to mean another item.
UINT UniqueCommand() {
  auto& pool = CommandPool();
  for (size_t i = 1; i < pool.size(); ++i)
    if (!pool[i]) {
      pool[i] = true;
      return UINT(i);
    }
  throw EMenuError("Too many menu items");
}

// Gives the caption as it reads on screen: "&File" becomes "File" and "A && B" becomes "A & B". An
// ampersand at the very end has nothing to mark and is kept.
std::string StripAmpersands(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Room left of an item's caption for its check mark or image.
constexpr int kGutter = 18;

}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner),
      FBitmap(std::make_unique<TBitmap>()),
      FImageChangeLink(std::make_unique<TChangeLink>()),
      FCommand(UniqueCommand()) {
  FBitmap->OnChange = [this](TObject*) { Changed(); };
  // The sub-items draw from the list; their menu is made again so that sizes are asked anew.
  FImageChangeLink->OnChange = [this](TObject*) {
    if (FHandle) RebuildHandle();
    Changed();
  };
}

// The item leaves its parent first, so the parent's system menu lets go of this submenu, and the
// removals of the children below then find no parent or menu to tell. Each deleted child takes
// itself out of FItems through Remove, which is what ends the loop. DestroyMenu also destroys
// attached submenus, so it waits until the children have detached and destroyed theirs.
TMenuItem::~TMenuItem() {
  if (FSubMenuImages) FSubMenuImages->UnRegisterChanges(FImageChangeLink.get());
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) delete FItems.back();
  if (FHandle) DestroyMenu(FHandle);
  CommandPool()[FCommand] = false;
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (%d)", {Index});
  return FItems[size_t(Index)];
}

// The parent takes ownership: it deletes its items in Clear and in its destructor. An item that
// already has a parent is refused before anything changes, and the index is clamped, so 10 in a
// menu of three items appends.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // Both steps are needed: the first refills this item's own submenu, while Changed refreshes this
  // item's entry in its parent, which gains a submenu when the first child arrives.
  if (FHandle) RebuildHandle();
  Changed();
}

void TMenuItem::Delete(int Index) { Remove(Items(Index)); }

// Only detaches: the item is not deleted and belongs to the caller from here on. It must be a
// direct child, as deeper levels are not searched.
void TMenuItem::Remove(TMenuItem* Item) {
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) throw EMenuError("Sub-menu is not in menu");
  FItems.erase(it);
  Item->FParent = nullptr;
  if (FHandle) RebuildHandle();
  Changed();
}

// Ends only because each item's destructor calls Remove on this one, which shortens FItems.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Looks at direct children only and gives the first match. Ampersands are stripped on both sides,
// so "Open" finds "&Open".
TMenuItem* TMenuItem::Find(std::string_view ACaption) const {
  const std::string wanted = StripAmpersands(ACaption);
  for (TMenuItem* item : FItems)
    if (SameText(StripAmpersands(item->FCaption), wanted)) return item;
  return nullptr;
}

void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  // Kept because Remove clears FParent. Value is the final position: moving A to 2 in A, B, C
  // leaves B, C and then gives B, C, A. Change handlers run twice, the first time with the item
  // absent.
  TMenuItem* parent = FParent;
  const int count = parent->Count();
  Value = std::clamp(Value, 0, count - 1);
  if (Value == MenuIndex()) return;
  parent->Remove(this);
  parent->Insert(Value, this);
}

// Only the root item made by TMenu has FMenu set, so the walk goes to the top. A tree not attached
// to a menu gives nullptr.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

// Top-level items hang under the menu's root item, which is an inner detail: the menu itself is
// named as their parent. SetParentComponent makes the reverse step through Items().
TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Insert refuses an item that still has a parent, so the old tie is cut first. A Value that is
  // neither a menu nor an item leaves this item without a parent.
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(Value)) menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value)) item->Add(this);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TMenuItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

void TMenuItem::SetCaption(std::string_view Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Checking one radio item unchecks the others of its group among its siblings. The nested calls
  // pass false and so go no further. Unchecking a radio item checks no other, so a group may have
  // none checked.
  if (Value && FRadioItem && FParent)
    for (TMenuItem* sibling : FParent->FItems)
      if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex) sibling->SetChecked(false);
  Changed();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // A menu has one default item. The siblings' flags are cleared without a Changed for each,
  // because the one below refills the whole parent menu.
  if (Value && FParent)
    for (TMenuItem* sibling : FParent->FItems) sibling->FDefault = false;
  FDefault = Value;
  Changed();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  Changed();
}

void TMenuItem::SetGroupIndex(uint8_t Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  Changed();
}

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  if (FSubMenuImages == Value) return;
  LinkImageList(this, FSubMenuImages, Value, *FImageChangeLink);
  // The link fires only when a list changes, not when another list is chosen, so its handler is
  // run by hand to refill the submenu.
  FImageChangeLink->OnChange(this);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // A list being freed has already let go of its links; only forget it.
  if (Operation == opRemove && AComponent == FSubMenuImages) {
    // Must be cleared before the handler runs: the refill asks the sub-items for their images,
    // which would lead back to the list being freed.
    FSubMenuImages = nullptr;
    FImageChangeLink->OnChange(this);
  }
}

// Starts at the parent, since an item's own SubMenuImages serves its children and not itself. The
// nearest ancestor with a list wins, then the menu's Images.
TCustomImageList* TMenuItem::ImageList() const {
  for (const TMenuItem* parent = FParent; parent; parent = parent->FParent)
    if (parent->FSubMenuImages) return parent->FSubMenuImages;
  const TMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

// The item's own bitmap goes before the list. An index of -1, or one past the end of the list,
// means no image.
bool TMenuItem::HasImage() const {
  if (!FBitmap->Empty()) return true;
  const TCustomImageList* list = FImageIndex >= 0 ? ImageList() : nullptr;
  return list && FImageIndex < list->Count();
}

TSize TMenuItem::ImageSize() const {
  if (!FBitmap->Empty()) return {FBitmap->Width(), FBitmap->Height()};
  const TCustomImageList* list = ImageList();
  return list ? TSize{list->Width(), list->Height()} : TSize{16, 16};
}

bool TMenuItem::RightToLeft() const {
  const TMenu* menu = GetParentMenu();
  return SysLocale.MiddleEast && menu && menu->BiDiMode() == bdRightToLeft;
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  Changed();
}

// System menus hold copies of captions and states, so a change has to be written to them again. If
// Open under File changes, File's menu is refilled, then the bar, and then the root tells the menu
// once. Levels whose system menu has not been made are passed over.
void TMenuItem::Changed() {
  if (FParent) {
    if (FParent->FHandle) FParent->RebuildHandle();
    FParent->Changed();
  } else if (FMenu) {
    FMenu->MenuChanged(this);
  }
}

// Building starts when a handle is first asked for and reaches the whole visible tree, since
// AppendTo calls Handle for each item with children. Only the root of a TMainMenu becomes a bar;
// other items get popup menus.
HMENU TMenuItem::Handle() {
  if (!FHandle) {
    const bool bar = FMenu && FMenu->InheritsFrom(TMainMenu::StaticClass());
    FHandle = bar ? CreateMenu() : CreatePopupMenu();
    if (!FHandle) throw EMenuError("Out of system resources");
    RebuildHandle();
  }
  return FHandle;
}

// Needs FHandle to be set. The menu is emptied and refilled in place, so the window or parent menu
// holding the handle keeps a valid one. RemoveMenu detaches submenus without destroying them, as
// DeleteMenu would, and their items still hold those handles.
void TMenuItem::RebuildHandle() {
  while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  for (TMenuItem* item : ShownItems()) item->AppendTo(FHandle);
}

std::vector<TMenuItem*> TMenuItem::ShownItems() const {
  std::vector<TMenuItem*> shown;
  const auto visible = [](const std::vector<TMenuItem*>& items) {
    std::vector<TMenuItem*> out;
    for (TMenuItem* item : items)
      if (item->FVisible) out.push_back(item);
    return out;
  };
  // Merging works by group: a merged group replaces the own items of the same number. Own groups
  // 0, 1, 9 with merged groups 1, 5 first leave 0, 9, and the merged items then give 0, 1, 5, 9.
  // Hidden items are dropped beforehand, so a hidden merged item displaces nothing.
  if (!FMerged) return visible(FItems);
  const std::vector<TMenuItem*> merged = visible(FMerged->FItems);
  for (TMenuItem* item : visible(FItems))
    if (std::none_of(merged.begin(), merged.end(), [&](TMenuItem* m) { return m->FGroupIndex == item->FGroupIndex; }))
      shown.push_back(item);
  // Each merged item goes before the first of a higher group (after its own group's).
  for (TMenuItem* item : merged) {
    const auto at = std::find_if(shown.begin(), shown.end(), [&](TMenuItem* s) { return s->FGroupIndex > item->FGroupIndex; });
    shown.insert(at, item);
  }
  return shown;
}

bool TMenuItem::IsOwnerDrawn() const {
  const TMenu* menu = GetParentMenu();
  return (menu && menu->OwnerDraw()) || OnDrawItem || OnAdvancedDrawItem || HasImage();
}

void TMenuItem::AppendTo(HMENU Menu) {
  std::string text = FCaption;
  // The system sets the text after a tab in a column of its own, as in "Open" with "Ctrl+O" at the
  // right.
  if (FShortCut) text += "\t" + ShortCutToText(FShortCut);
  MENUITEMINFOA info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
  // A line of an owner-drawn menu is measured and drawn by its owner too.
  info.fType = (IsLine() ? MFT_SEPARATOR : MFT_STRING) | (IsOwnerDrawn() ? MFT_OWNERDRAW : 0);
  if (FRadioItem) info.fType |= MFT_RADIOCHECK;
  if (FBreak == mbBreak) info.fType |= MFT_MENUBREAK;
  if (FBreak == mbBarBreak) info.fType |= MFT_MENUBARBREAK;
  if (RightToLeft()) info.fType |= MFT_RIGHTORDER;
  info.fState = (FChecked ? MFS_CHECKED : 0) | (FEnabled ? 0 : MFS_GRAYED) | (FDefault ? MFS_DEFAULT : 0);
  info.wID = FCommand;
  // Asking for Handle here makes the submenu when needed, which carries the building down the
  // tree. An item without children must pass none, or it would open a submenu instead of sending
  // its command.
  info.hSubMenu = FItems.empty() ? nullptr : Handle();
  // Comes back as itemData in the measure and draw messages, which is how their receiver can find
  // the item.
  info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  info.dwTypeData = text.data();
  InsertMenuItemA(Menu, UINT(GetMenuItemCount(Menu)), TRUE, &info);
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // Switched before OnClick, so the handler sees the new state.
  if (FAutoCheck) SetChecked(!FChecked);
  OnClick(this);
}

namespace {

// A canvas on a device context the caller owns (menu drawing gets its DC from the system).
class TForeignCanvas : public TCanvas {
public:
  explicit TForeignCanvas(HDC dc) { SetHandle(dc); }
  // Lets go of the DC before the base destructor runs, as it is not the canvas's to release.
  ~TForeignCanvas() override { SetHandle(nullptr); }
};

}  // namespace

void TMenuItem::MeasureItem(MEASUREITEMSTRUCT* Item) {
  const MemoryDc dc(nullptr);
  {
    TForeignCanvas canvas(dc);
    if (Screen) canvas.SetFont(Screen->MenuFont());
    // An empty caption is measured as a space so that it still gives a line height.
    const TSize text = canvas.TextExtent(StripAmpersands(FCaption.empty() ? " " : FCaption));
    const TSize image = HasImage() ? ImageSize() : TSize{0, 0};
    const int gutter = std::max(kGutter, image.cx + 4);
    // Text of 60 by 13 with a 16 by 16 image: the gutter is max(18, 20) = 20, the width 60 + 20 +
    // 14 = 94 and the height max(17, 18, 20) = 20. DrawItem must work out the same gutter, or the
    // caption will not fit the space measured.
    int width = IsLine() ? 0 : text.cx + gutter + 14;
    int height = IsLine() ? 8 : std::max<int>({text.cy + 4, 18, image.cy + 4});
    OnMeasureItem(this, &canvas, width, height);
    // A handler may leave a negative size, which would turn into a huge one as UINT.
    Item->itemWidth = UINT(std::max(width, 0));
    Item->itemHeight = UINT(std::max(height, 0));
  }
}

void TMenuItem::DrawItem(const DRAWITEMSTRUCT* Item) {
  TForeignCanvas canvas(Item->hDC);
  if (Screen) canvas.SetFont(Screen->MenuFont());
  const bool selected = Item->itemState & ODS_SELECTED;
  const TRect rect = Item->rcItem;
  // The first handler present does the whole drawing, background included, and OnAdvancedDrawItem
  // goes before OnDrawItem. The standard look below is used when neither is set.
  if (OnAdvancedDrawItem) {
    TOwnerDrawState state;
    if (selected) state.Include(odSelected);
    if (Item->itemState & ODS_GRAYED) state.Include(odGrayed);
    if (Item->itemState & ODS_DISABLED) state.Include(odDisabled);
    if (Item->itemState & ODS_CHECKED) state.Include(odChecked);
    if (Item->itemState & ODS_DEFAULT) state.Include(odDefault);
    if (Item->itemState & ODS_NOACCEL) state.Include(odNoAccel);
    OnAdvancedDrawItem(this, &canvas, rect, state);
    return;
  }
  if (OnDrawItem) {
    OnDrawItem(this, &canvas, rect, selected);
    return;
  }
  canvas.Brush()->SetColor(selected ? clHighlight : clMenu);
  canvas.FillRect(rect);
  if (IsLine()) {
    RECT line{rect.left, (rect.top + rect.bottom) / 2 - 1, rect.right, (rect.top + rect.bottom) / 2 + 1};
    DrawEdge(canvas.Handle(), &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  // The image in the gutter at the reading start, the caption after it.
  const bool rtl = RightToLeft();
  int gutter = kGutter;
  if (HasImage()) {
    const TSize size = ImageSize();
    gutter = std::max(kGutter, size.cx + 4);
    const int x = rtl ? rect.right - 2 - size.cx : rect.left + 2;
    // Centres the image: one 16 high in a row of 20 starts 2 below the top.
    const int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
    if (!FBitmap->Empty()) canvas.Draw(x, y, FBitmap.get());
    else ImageList()->Draw(&canvas, x, y, FImageIndex, FEnabled);
  }
  canvas.Font()->SetColor(!FEnabled ? clGrayText : selected ? clHighlightText : clMenuText);
  // The background is already filled, so the text is drawn without a box of its own. This must
  // come after FillRect, which needs the solid brush.
  canvas.Brush()->SetStyle(bsClear);
  RECT text = rtl ? RECT{rect.left + 4, rect.top, rect.right - gutter, rect.bottom}
                  : RECT{rect.left + gutter, rect.top, rect.right - 4, rect.bottom};
  const UINT align = rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT;
  // DrawTextA turns ampersands into underlines itself, so it gets the raw caption and not the
  // stripped one that was measured.
  DrawTextA(canvas.Handle(), FCaption.c_str(), int(FCaption.size()), &text, align | DT_VCENTER | DT_SINGLELINE);
}

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TMenuItem>()), FImageChangeLink(std::make_unique<TChangeLink>()) {
  FItems->FMenu = this;
  FImageChangeLink->OnChange = [this](TObject*) { RebuildAll(); };
}

TMenu::~TMenu() {
  Destroying();
  // The list would otherwise keep a pointer to a link that is destroyed with this menu.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FItems->FMenu = nullptr;  // the items going now are not changes to tell of
  FItems.reset();
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  RebuildAll();
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  LinkImageList(this, FImages, Value, *FImageChangeLink);
  RebuildAll();
}

void TMenu::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  RebuildAll();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    RebuildAll();
  }
}

// Images, owner drawing and reading direction affect entries at every level, so the whole tree is
// walked, while Changed only climbs from one item. Items without a system menu are passed over but
// their children are still visited, and the change is told once at the end.
void TMenu::RebuildAll() {
  std::vector<TMenuItem*> pending{FItems.get()};
  while (!pending.empty()) {
    TMenuItem* item = pending.back();
    pending.pop_back();
    if (item->FHandle) item->RebuildHandle();
    pending.insert(pending.end(), item->FItems.begin(), item->FItems.end());
  }
  MenuChanged(nullptr);
}

void TMenu::MenuChanged(TMenuItem*) { OnChange(this); }

// Searches depth first with a stack. Lists are pushed in reverse so that items come off in menu
// order, and the own items are pushed after the merged ones so that they are tried first. Items
// without a handle or shortcut never match on those kinds, and the root itself is not searched.
TMenuItem* TMenu::FindItem(uintptr_t Value, TFindItemKind Kind) const {
  // The items of a menu merged into this one are found through it too.
  std::vector<TMenuItem*> pending;
  if (FItems->FMerged) pending.assign(FItems->FMerged->FItems.rbegin(), FItems->FMerged->FItems.rend());
  pending.insert(pending.end(), FItems->FItems.rbegin(), FItems->FItems.rend());
  while (!pending.empty()) {
    TMenuItem* item = pending.back();
    pending.pop_back();
    const bool found = Kind == fkCommand    ? item->FCommand == Value
                       : Kind == fkHandle   ? item->FHandle && reinterpret_cast<uintptr_t>(item->FHandle) == Value
                                            : item->FShortCut != scNone && item->FShortCut == Value;
    if (found) return item;
    pending.insert(pending.end(), item->FItems.rbegin(), item->FItems.rend());
  }
  return nullptr;
}

// True means the id belongs to this menu, even if the item is disabled and Click did nothing.
bool TMenu::DispatchCommand(WORD ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

// A submenu's handle clicks the item that owns it, so its OnClick can bring the sub-items up to
// date. The root has no item to click and is only acknowledged.
bool TMenu::DispatchPopup(HMENU AHandle) {
  if (AHandle == FItems->FHandle) return true;
  TMenuItem* item = FindItem(reinterpret_cast<uintptr_t>(AHandle), fkHandle);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::IsShortCut(TMessage& Message) {
  const TShortCut shortCut = ShortCut(WORD(Message.WParam), KeyDataToShiftState(Message.LParam));
  TMenuItem* item = shortCut ? FindItem(shortCut, fkShortCut) : nullptr;
  if (!item) return false;
  // A shortcut works only if the user could reach the item: one under a disabled or hidden parent
  // is refused and false is returned.
  for (TMenuItem* level = item; level; level = level->FParent)
    if (!level->FEnabled || !level->FVisible) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

TMainMenu::~TMainMenu() {
  // The base destructor destroys the system menu, so the window must let go of it first. The
  // comparison leaves alone a bar that another menu has set since.
  if (WindowHandle() && IsWindow(WindowHandle()) && GetMenu(WindowHandle()) == Items()->FHandle)
    win::SetMenu(WindowHandle(), nullptr);
}

void TMainMenu::SetWindowHandle(HWND Value) {
  TMenu::SetWindowHandle(Value);
  if (Value) win::SetMenu(Value, Handle());
}

void TMainMenu::MenuChanged(TMenuItem* Source) {
  TMenu::MenuChanged(Source);
  if (!WindowHandle() || !IsWindow(WindowHandle())) return;
  // The system does not repaint a bar whose items have changed until told to.
  DrawMenuBar(WindowHandle());
  // The window may add items of its own to the bar (an MDI form's maximised child).
  SendMessageA(WindowHandle(), CM_MENUCHANGED, 0, 0);
}

// One menu at a time can be merged, a new one replaces the last, and nullptr ends the merge. The
// merged items stay owned by their own menu; this one only shows them through FMerged, so it asks
// to be notified when that menu is freed.
void TMainMenu::Merge(TMainMenu* Menu) {
  if (Menu == this || Menu == FMergedMenu) return;
  if (FMergedMenu) FMergedMenu->RemoveFreeNotification(this);
  FMergedMenu = Menu;
  if (Menu) Menu->FreeNotification(this);
  Items()->FMerged = Menu ? Menu->Items() : nullptr;
  if (Items()->FHandle) Items()->RebuildHandle();
  MenuChanged(nullptr);
}

void TMainMenu::Unmerge(TMainMenu* Menu) {
  if (Menu && Menu == FMergedMenu) Merge(nullptr);
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Unmerge clears FMerged before the bar is refilled, so the refill no longer touches the items
  // of the menu being freed.
  if (Operation == opRemove && AComponent == FMergedMenu) Unmerge(FMergedMenu);
}

// ImageIndex defaults to -1 because 0 is already the first image of a list.
QUORVEX_PUBLISHED_DEF(TMenuItem,
    QUORVEX_PROPERTY(AutoCheck).Default(false), QUORVEX_PROPERTY(Break).Default(mbNone),
    QUORVEX_PROPERTY(Bitmap), QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Checked).Default(false),
    QUORVEX_PROPERTY(Default).Default(false), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_PROPERTY(GroupIndex).Default(0), QUORVEX_PROPERTY(Hint),
    QUORVEX_PROPERTY(ImageIndex).Default(-1), QUORVEX_PROPERTY(RadioItem).Default(false),
    QUORVEX_PROPERTY(ShortCut).Default(0), QUORVEX_PROPERTY(SubMenuImages),
    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnDrawItem),
    QUORVEX_EVENT(OnAdvancedDrawItem), QUORVEX_EVENT(OnMeasureItem))

QUORVEX_PUBLISHED_DEF(TMenu, QUORVEX_PROPERTY(BiDiMode).Default(bdLeftToRight), QUORVEX_PROPERTY(Images),
                             QUORVEX_PROPERTY(OwnerDraw).Default(false), QUORVEX_EVENT(OnChange))

QUORVEX_PUBLISHED_DEF(TMainMenu, QUORVEX_PROPERTY(AutoMerge).Default(false))

QUORVEX_PUBLISHED_DEF(TPopupMenu,
    QUORVEX_PROPERTY(Alignment).Default(paLeft), QUORVEX_PROPERTY(AutoPopup).Default(true),
    QUORVEX_PROPERTY(MenuAnimation).Default(TMenuAnimation{}), QUORVEX_EVENT(OnPopup))

}  // namespace gui
