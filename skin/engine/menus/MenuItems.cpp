/*
 * Answers layout questions about a menu item by looking through its parent's list, without storing
 * anything. Item must not be null, while an item without a parent is treated as a level of its
 * own. Hidden items still count for FirstItemOfLevel, but the other functions that walk a level
 * pass over them.
 */
#include "skin/engine/menus/MenuItems.h"

#include <algorithm>

#include "platform/gui/controls/ImgList.h"

namespace skin {

gui::TSize MenuItemGlyphSize(const gui::TMenuItem* Item, bool BitmapOnly) {
  if (!Item->Bitmap()->Empty()) return {Item->Bitmap()->Width(), Item->Bitmap()->Height()};
  if (BitmapOnly) return {0, 0};
  gui::TCustomImageList* images = Item->Parent() ? Item->Parent()->SubMenuImages() : nullptr;
  if (!images && Item->GetParentMenu()) images = Item->GetParentMenu()->Images();
  if (images) return {images->Width(), images->Height()};
  return {16, 16};
}

gui::TMenuItem* FirstItemOfLevel(gui::TMenuItem* Item) {
  gui::TMenuItem* parent = Item->Parent();
  return parent && parent->Count() > 0 ? parent->Items(0) : Item;
}

std::vector<gui::TMenuItem*> VisibleItemsOfLevel(gui::TMenuItem* Item) {
  std::vector<gui::TMenuItem*> items;
  gui::TMenuItem* parent = Item->Parent();
  if (!parent) return {Item};
  for (int i = 0; i < parent->Count(); ++i)
    if (parent->Items(i)->Visible()) items.push_back(parent->Items(i));
  return items;
}

bool ItemAfterBreak(const gui::TMenuItem* Item) {
  const gui::TMenuItem* parent = Item->Parent();
  if (!parent) return false;
  // Starts at Item itself, so an item that carries the break already counts as after it. A hidden
  // break item is ignored, and a negative index ends the loop at once.
  for (int i = parent->IndexOf(Item); i >= 0; --i)
    if (parent->Items(i)->Visible() && parent->Items(i)->Break() != gui::mbNone) return true;
  return false;
}

namespace {

// The visible item at the end of the level (the last one with Last, else the first).
const gui::TMenuItem* VisibleEnd(const gui::TMenuItem* Item, bool Last) {
  const gui::TMenuItem* parent = Item->Parent();
  if (!parent) return Item;
  for (int n = 0; n < parent->Count(); ++n) {
    const gui::TMenuItem* item = parent->Items(Last ? parent->Count() - 1 - n : n);
    if (item->Visible()) return item;
  }
  // With the whole level hidden there is no end, so IsFirstVisibleItem and IsLastVisibleItem are
  // both false for its items.
  return nullptr;
}

}  // namespace

bool IsFirstVisibleItem(const gui::TMenuItem* Item) { return VisibleEnd(Item, false) == Item; }
bool IsLastVisibleItem(const gui::TMenuItem* Item) { return VisibleEnd(Item, true) == Item; }

std::string WithoutAmpersands(std::string_view Text) {
  std::string text(Text);
  std::erase(text, '&');
  return text;
}

}  // namespace skin
