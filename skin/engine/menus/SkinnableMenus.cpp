// Switching menu skinning on and off, hooking the items' handlers, and measuring items.
#include "skin/engine/menus/SkinnableMenus.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/gdi/Text.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/menus/MenuItems.h"

namespace skin {

// Forgets the saved handlers of items that are freed while hooked.
class TsSkinableMenus::TItemWatcher : public gui::TComponent {
public:
  explicit TItemWatcher(TsSkinableMenus& Menus) : FMenus(Menus) {}

protected:
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override {
    gui::TComponent::Notification(AComponent, Operation);
    if (Operation != gui::opRemove) return;
    // The item (or menu) is being destroyed and is no longer one: only its address is used.
    auto* item = reinterpret_cast<gui::TMenuItem*>(AComponent);
    // The address may have been an item or a menu, so it is tried as a key in each container;
    // erasing a key that is absent does nothing.
    FMenus.FSavedBarHandlers.erase(item);
    FMenus.FPendingItems.erase(item);
    FMenus.FHookedMenus.erase(reinterpret_cast<gui::TMenu*>(AComponent));
    ForgetMenuBg(item);
  }

private:
  TsSkinableMenus& FMenus;
};

TsSkinableMenus::TsSkinableMenus(TsSkinManager* Owner)
    : FOwner(Owner), FCaptionFont(std::make_unique<gui::TFont>()), FWatcher(std::make_unique<TItemWatcher>(*this)) {}

// Walks a copy of the set, because HookMenuComponent erases each menu from FHookedMenus as it
// unhooks it and would invalidate the running iterator.
TsSkinableMenus::~TsSkinableMenus() {
  // No menu may keep handlers of this object.
  for (gui::TMenu* menu : std::set<gui::TMenu*>(FHookedMenus)) HookMenuComponent(menu, false);
}

void TsSkinableMenus::Watch(gui::TMenuItem* Item) { Item->FreeNotification(FWatcher.get()); }

// True once per posted item, since the erase that finds it also removes it. The watcher erases
// freed items too, so a stale pointer is turned down without being read.
bool TsSkinableMenus::TakePendingItem(gui::TMenuItem* Item) { return FPendingItems.erase(Item) > 0; }

void TsSkinableMenus::SetCaptionFont(gui::TFont* Value) { FCaptionFont->Assign(Value); }

// A negative FSkinBorderWidth means not worked out yet. Without a valid mask the width is 0; a
// mask whose CommonBorder is 5 gives 5, and one whose CommonBorder is 0 or less gives 3.
int TsSkinableMenus::GetSkinBorderWidth() {
  if (FSkinBorderWidth >= 0) return FSkinBorderWidth;
  const TsSkinArrays& skin = FOwner->Skin();
  const int mask = MaskIndexNoInherit(&skin, "MAINMENU", "BORDERSMASK");
  if (!MaskIndexValid(&skin, mask)) {
    FSkinBorderWidth = 0;
  } else {
    const int common = skin.Masks[size_t(mask)].CommonBorder;
    FSkinBorderWidth = common > 0 ? common : 3;
  }
  return FSkinBorderWidth;
}

void TsSkinableMenus::SyncActive() { UpdateActive(FOwner && FOwner->Skin().Data.Active); }

void TsSkinableMenus::UpdateActive(bool Value) {
  if (Value != FActive) SetActive(Value);
}

// Walks the components even when Value equals the current state, which UpdateActive avoids.
// FActive is set before the early return, so the state is recorded even when nothing can be
// hooked.
void TsSkinableMenus::SetActive(bool Value) {
  FActive = Value;
  if (!FOwner || Designing(FOwner) || !gui::Application) return;
  WalkComponents(gui::Application, Value);
}

void TsSkinableMenus::WalkComponents(gui::TComponent* Owner, bool Value) {
  // False whenever Value is false, so switching off unhooks pop-up items whatever SkinnedPopups
  // says.
  const bool popups = Value && FOwner->SkinnedPopups();
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    gui::TComponent* component = Owner->Components(i);
    if (auto* mainMenu = dynamic_cast<gui::TMainMenu*>(component)) {
      HookMainMenu(mainMenu, Value);
      for (int j = 0; j < mainMenu->Items()->Count(); ++j) HookSubItems(mainMenu->Items()->Items(j), popups);
    } else if (auto* popup = dynamic_cast<gui::TPopupMenu*>(component)) {
      HookMenuComponent(popup, popups);
    } else if (auto* item = dynamic_cast<gui::TMenuItem*>(component)) {
      // Items below a main menu are reached through the TMainMenu branch. Items of pop-up menus
      // may be visited twice, which is harmless because HookPopupItem fills only empty handlers.
      if (!dynamic_cast<gui::TMainMenu*>(item->GetParentMenu())) HookSubItems(item, popups);
    }
    WalkComponents(component, Value);
  }
}

void TsSkinableMenus::HookBarItem(gui::TMenuItem* Item, bool Value) {
  const gui::TAdvancedMenuDrawItemEvent draw = gui::Bind(this, &TsSkinableMenus::DrawBarItem);
  const gui::TMenuMeasureItemEvent measure = gui::Bind(this, &TsSkinableMenus::MeasureBarItem);
  if (Value) {
    if (Item->OnAdvancedDrawItem == draw && Item->OnMeasureItem == measure) return;
    // The program's own handlers are kept aside, to be given back when the menu is unhooked.
    TSavedBarHandlers& saved = FSavedBarHandlers[Item];
    // Only a handler that is not ours is saved; otherwise unhooking would give the item our own
    // handler back. If the program replaced just OnMeasureItem after hooking, the Draw saved
    // earlier survives and Measure is updated.
    if (!(Item->OnAdvancedDrawItem == draw)) saved.Draw = Item->OnAdvancedDrawItem;
    if (!(Item->OnMeasureItem == measure)) saved.Measure = Item->OnMeasureItem;
    Watch(Item);
    Item->OnAdvancedDrawItem = draw;
    Item->OnMeasureItem = measure;
    return;
  }
  const auto saved = FSavedBarHandlers.find(Item);
  // Copied before the erase, which invalidates the iterator. An item with no saved entry gets
  // empty handlers.
  const TSavedBarHandlers handlers = saved != FSavedBarHandlers.end() ? saved->second : TSavedBarHandlers{};
  if (saved != FSavedBarHandlers.end()) FSavedBarHandlers.erase(saved);
  // A handler the program set after hooking is no longer ours and stays in place.
  if (Item->OnAdvancedDrawItem == draw) Item->OnAdvancedDrawItem = handlers.Draw;
  if (Item->OnMeasureItem == measure) Item->OnMeasureItem = handlers.Measure;
}

// Nothing has to be saved here: only empty handlers are filled, so unhooking can simply clear
// those that are still ours.
void TsSkinableMenus::HookPopupItem(gui::TMenuItem* Item, bool Value) {
  const gui::TAdvancedMenuDrawItemEvent draw = gui::Bind(this, &TsSkinableMenus::DrawPopupItem);
  const gui::TMenuMeasureItemEvent measure = gui::Bind(this, &TsSkinableMenus::MeasurePopupItem);
  if (Value) {
    if (!Item->OnAdvancedDrawItem) Item->OnAdvancedDrawItem = draw;
    if (!Item->OnMeasureItem) Item->OnMeasureItem = measure;
    return;
  }
  if (Item->OnAdvancedDrawItem == draw) Item->OnAdvancedDrawItem.Clear();
  if (Item->OnMeasureItem == measure) Item->OnMeasureItem.Clear();
}

void TsSkinableMenus::HookMainMenu(gui::TMainMenu* Menu, bool Value) {
  if (!Menu) return;
  gui::TMenuItem* root = Menu->Items();
  for (int i = 0; i < root->Count(); ++i) {
    if (Value) {
      if (!FOwner->Skin().Data.Active) continue;
      // Leaves the whole function, so the menu's owner drawing is not touched either.
      if (!FOwner->SkinnedPopups()) return;
    }
    HookBarItem(root->Items(i), Value);
  }
  if (!Menu->ComponentState().Contains(gui::csDestroying)) Menu->SetOwnerDraw(Value);
}

void TsSkinableMenus::HookSubItems(gui::TMenuItem* Item, bool Value) {
  if (!Item) return;
  for (int i = 0; i < Item->Count(); ++i) {
    gui::TMenuItem* sub = Item->Items(i);
    // When Item is a main menu's root, its children are bar items and must not get the pop-up
    // handlers. Unhooking needs no such test, as HookPopupItem removes only the handlers it gave.
    if (!Value || !IsTopMainMenuItem(sub)) HookPopupItem(sub, Value);
    HookSubItems(sub, Value);
  }
}

void TsSkinableMenus::HookMenuComponent(gui::TMenu* Menu, bool Value) {
  if (!Menu) return;
  // The insert succeeds only for a menu not yet in the set, so the watcher is registered once per
  // hooking.
  if (Value && FHookedMenus.insert(Menu).second) Menu->FreeNotification(FWatcher.get());
  if (!Value) FHookedMenus.erase(Menu);
  Menu->SetOwnerDraw(Value && FOwner->SkinnedPopups());
  if (auto* popup = dynamic_cast<gui::TPopupMenu*>(Menu)) {
    gui::TMenuAnimation animation = popup->MenuAnimation();
    if (Value) animation.Include(gui::maNone);
    else animation.Exclude(gui::maNone);
    popup->SetMenuAnimation(animation);
  }
  HookSubItems(Menu->Items(), Value);
}

void TsSkinableMenus::HookItem(gui::TMenuItem* Item, bool Value) {
  if (!Item) return;
  if (gui::TMenu* menu = Item->GetParentMenu()) menu->SetOwnerDraw(Value);
  if (!Value) {
    HookPopupItem(Item, false);
  } else if (IsTopMainMenuItem(Item)) {
    HookBarItem(Item, true);
  } else if (FOwner->SkinnedPopups()) {
    HookPopupItem(Item, true);
  }
}

// A lone "-" is a divider and fails the size test, while "--" passes as a heading with no text.
bool TsSkinableMenus::IsCaptionItem(const gui::TMenuItem* Item) {
  const std::string& caption = Item->Caption();
  return caption.size() > 1 && caption.front() == '-' && caption.back() == '-';
}

// The bar items are the children of the menu's root, which has no parent itself. Pop-up menus have
// the same shape, so the type of the menu decides.
bool TsSkinableMenus::IsTopMainMenuItem(const gui::TMenuItem* Item) {
  const gui::TMenuItem* parent = Item->Parent();
  return parent && !parent->Parent() && dynamic_cast<gui::TMainMenu*>(Item->GetParentMenu());
}

void TsSkinableMenus::SelectMenuFont(gui::TCanvas* Canvas, bool Bold) const {
  gui::TFont* font = CustomMenuFont ? CustomMenuFont : gui::Screen ? gui::Screen->MenuFont() : nullptr;
  if (font) Canvas->SetFont(font);
  // Bold is set or cleared on each call, because the canvas may still have the style of the item
  // handled before. Without a menu font the canvas keeps its own font and only this style changes.
  gui::TFontStyles style = Canvas->Font()->Style();
  if (Bold) style.Include(gui::fsBold);
  else style.Exclude(gui::fsBold);
  Canvas->Font()->SetStyle(style);
}

int TsSkinableMenus::ItemHeight(gui::TCanvas* Canvas, gui::TMenuItem* Item) {
  if (Item->IsLine()) return 2;
  // Ties to even, as the rounding mode leaves it.
  const int text = int(std::nearbyint(Canvas->TextHeight("W") * 1.25));
  if (IsCaptionItem(Item)) return text + 2 * FMargin;
  return std::max(text, MenuItemGlyphSize(Item, false).cy) + 2 * FMargin;
}

void TsSkinableMenus::MeasurePopupItem(gui::TObject* Sender, gui::TCanvas* ACanvas, int& Width, int& Height) {
  auto* item = dynamic_cast<gui::TMenuItem*>(Sender);
  if (!item || !ACanvas || item->ComponentState().Contains(gui::csDestroying)) return;
  SkinnedMenuMeasured = true;
  gui::TMenuItem* first = FirstItemOfLevel(item);
  // Width 0 makes this a lookup that builds nothing. The extra line is asked for while the level
  // has no background yet, and before ExtraLineWidthFor below needs the answer.
  if (!FindMenuBg(item, 0, nullptr, 0) && !Designing(FOwner)) QueryExtraLine(first);
  SelectMenuFont(ACanvas, item->Default());
  std::string text;
  // The added dashes make a heading measure wider than its caption: "-Tools-" is measured as
  // "--Tools--".
  if (IsCaptionItem(item)) text = "-" + item->Caption() + "-";
  else if (!item->IsLine()) text = item->Caption() + (item->ShortCut() ? gui::ShortCutToText(item->ShortCut()) : "");
  win::RECT r{0, 0, 1, 0};
  win::DrawTextA(ACanvas->Handle(), text.c_str(), int(text.size()), &r,
                 win::DT_CALCRECT | win::DT_SINGLELINE | win::DT_EXPANDTABS | win::DT_NOCLIP);
  // With a 16 pixel glyph, text 60 wide, margin 2 and spacing 8 this is 32 + 60 + 6 + 8 = 106. The
  // extra line then widens only items of the first column.
  Width = 2 * MenuItemGlyphSize(item, false).cx + (r.right - r.left) + 3 * FMargin + FSpacing;
  if (!ItemAfterBreak(item)) Width += ExtraLineWidthFor(item);
  Height = ItemHeight(ACanvas, item);
}

int TsSkinableMenus::PopupHeight(gui::TCanvas* Canvas, gui::TMenuItem* Item) {
  int tallest = 0, column = 0;
  for (gui::TMenuItem* item : VisibleItemsOfLevel(Item)) {
    // A break item starts the new column and counts in it: heights 22, 22 and a break item of 22
    // give columns of 44 and 22, so 44.
    if (item->Break() != gui::mbNone) column = 0;
    column += ItemHeight(Canvas, item);
    tallest = std::max(tallest, column);
  }
  return tallest;
}

int TsSkinableMenus::PopupWidth(gui::TCanvas* Canvas, gui::TMenuItem* Item) {
  int total = 0, column = 0;
  for (gui::TMenuItem* item : VisibleItemsOfLevel(Item)) {
    if (item->Break() != gui::mbNone) {
      total += column + 4;
      column = 0;
    }
    int width = 0, height = 0;
    // Calls our measuring directly, so a program's own OnMeasureItem has no say in the total.
    // Widths 106 and, after a break, 90 give 118 + 4 + 102 = 224.
    MeasurePopupItem(item, Canvas, width, height);
    column = std::max(column, width + 12);
  }
  return total + column;
}

void TsSkinableMenus::MeasureBarItem(gui::TObject* Sender, gui::TCanvas* ACanvas, int& Width, int& Height) {
  auto* item = dynamic_cast<gui::TMenuItem*>(Sender);
  if (!item || !ACanvas) return;
  Height = win::GetSystemMetrics(win::SM_CYMENU) - 1;
  SelectMenuFont(ACanvas, false);
  // The caption with the room the drawing leaves around it: 2 + 3 pixels before, the margin after.
  Width = ACanvas->TextWidth(WithoutAmpersands(item->Caption())) + 2 * FMargin + 3;
  gui::TMenu* menu = item->GetParentMenu();
  // The menu's image list wins over the item's own bitmap, which counts only without a list or
  // with a negative ImageIndex. A 16 pixel image adds 22.
  if (menu && menu->Images() && item->ImageIndex() >= 0) Width += menu->Images()->Width() + 6;
  else if (!item->Bitmap()->Empty()) Width += item->Bitmap()->Width() + 6;
}

// The defaults given here repeat the initial values of the fields in the class, so the two have to
// be changed together.
QUORVEX_PUBLISHED_DEF(TsSkinableMenus,
    QUORVEX_PROPERTY(Alignment).Default(gui::taLeftJustify), QUORVEX_PROPERTY(BevelWidth).Default(0),
    QUORVEX_PROPERTY(BorderWidth).Default(3), QUORVEX_PROPERTY(CaptionFont),
    QUORVEX_PROPERTY(SkinBorderWidth), QUORVEX_PROPERTY(Margin).Default(2),
    QUORVEX_PROPERTY(Spacing).Default(8), QUORVEX_EVENT(OnDrawItem))

}  // namespace skin
