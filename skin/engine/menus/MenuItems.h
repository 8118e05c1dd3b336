#pragma once
// Where a menu item stands among its level's items, and the size of its glyph.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/controls/MenuComponents.h"

namespace skin {

// The item's Bitmap size when it is not empty; else (0, 0) with BitmapOnly; else the size of
// the images of its parent's SubMenuImages, else of the menu's Images, else 16 x 16.
gui::TSize MenuItemGlyphSize(const gui::TMenuItem* Item, bool BitmapOnly);
// The first item of Item's level (the key of the level's background), Item itself without a parent.
gui::TMenuItem* FirstItemOfLevel(gui::TMenuItem* Item);
std::vector<gui::TMenuItem*> VisibleItemsOfLevel(gui::TMenuItem* Item);
// A Break item at or before Item puts it in a later column.
bool ItemAfterBreak(const gui::TMenuItem* Item);
bool IsFirstVisibleItem(const gui::TMenuItem* Item);
bool IsLastVisibleItem(const gui::TMenuItem* Item);
// Every "&" removed.
std::string WithoutAmpersands(std::string_view Text);

}  // namespace skin
