// Menu objects: creation, items, states and the window's menu bar.
#include <algorithm>
#include <cstring>

#include "platform/win/kernel/HandleTable.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/MenuInternal.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"

namespace win {

// Each menu lives in one shared table and is reached by its handle; an item refers to a sub-menu
// by handle too, so a menu tree is a chain of table lookups. The public functions are mostly thin
// wrappers: they turn their arguments into an item or a mask, find the target under the system
// lock and change it there. The item edits then release the lock and redraw the window whose bar
// the menu is, since drawing must start without the lock. That window is known from a back link
// that SetMenu keeps in step with the window's own menu handle.
inline constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;

namespace detail {
namespace {

// Takes no lock itself; its callers hold the system lock for as long as they use the table or a
// pointer from it.
HandleTable<Menu>& Menus() {
  static HandleTable<Menu> table;
  return table;
}

HMENU ToHmenu(uintptr_t value) { return reinterpret_cast<HMENU>(value); }
uintptr_t MenuValue(HMENU menu) { return reinterpret_cast<uintptr_t>(menu); }

// The table takes ownership of the menu, and the handle is only the key it gives back.
HMENU NewMenu(bool popup) {
  auto lock = LockSystem();
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  return ToHmenu(Menus().Insert(std::move(menu)));
}

// Lock held. An item by position, or by command id searched through the sub-menus too.
struct Location {
  // The menu that really contains the item, which for a search by command may be a sub-menu of the
  // one asked about. It is good only while the lock is held, and the index only until the items
  // are inserted or erased.
  Menu* menu = nullptr;
  size_t index = 0;
  // To be used only after the bool test: an empty Location has no menu to index.
  MenuItem* operator->() const { return &menu->items[index]; }
  explicit operator bool() const { return menu != nullptr; }
};

// Searches depth first in item order, so with duplicate ids an earlier sub-menu's item wins over a
// later item of the menu itself. An item with a sub-menu is never matched by its own id, only
// searched through. The depth limit ends the search when a menu contains itself, and a dead
// sub-menu handle counts as an empty menu.
Location FindById(Menu* menu, UINT id, int depth = 0) {
  if (!menu || depth > 32) return {};
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (!item.sub && item.id == id) return {menu, i};
    if (item.sub)
      if (Location inner = FindById(FindMenu(item.sub), id, depth + 1)) return inner;
  }
  return {};
}

// A position counts only in the given menu and must be below its item count. Without MF_BYPOSITION
// the number is a command id, because MF_BYCOMMAND is zero and cannot be tested for.
Location Locate(HMENU handle, UINT item, UINT flags) {
  Menu* menu = FindMenu(handle);
  if (!menu) return {};
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? Location{menu, item} : Location{};
  return FindById(menu, item);
}

// The item that MF_* flags describe (AppendMenu, InsertMenu, ModifyMenu).
MenuItem ItemFromFlags(UINT flags, uintptr_t idOrSubMenu, const void* text, bool unicode) {
  MenuItem item;
  // An owner-drawn separator is measured and drawn by the owner like any owner-drawn item.
  if (flags & MF_OWNERDRAW) item.type = MFT_OWNERDRAW, item.data = reinterpret_cast<ULONG_PTR>(text);
  // What `text` points to depends on the flags, so it is read as a string only in the last branch.
  // OR-ing the separator bit in keeps an MFT_OWNERDRAW set just above, so an owner-drawn separator
  // carries both.
  if (flags & MF_SEPARATOR) item.type |= MFT_SEPARATOR;
  else if (flags & MF_OWNERDRAW) item.type = MFT_OWNERDRAW;
  else if (flags & MF_BITMAP) item.type = MFT_BITMAP, item.bitmap = static_cast<HBITMAP>(const_cast<void*>(text));
  else if (text) item.text = unicode ? std::u16string(static_cast<const WCHAR*>(text)) : Utf8ToUtf16(static_cast<const char*>(text));
  // These MF_ flags have the same values as their MFT_ counterparts, so they are carried over
  // unchanged.
  item.type |= flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  // Either MF_GRAYED or MF_DISABLED gives the full MFS_GRAYED here, so a new item is not kept as
  // disabled but ungrayed.
  item.state = (flags & (MF_GRAYED | MF_DISABLED) ? MFS_GRAYED : 0) | (flags & MF_CHECKED) | (flags & MF_HILITE) |
               (flags & MF_DEFAULT);
  if (flags & MF_POPUP) item.sub = ToHmenu(idOrSubMenu);
  // For a pop-up item this is the low part of the sub-menu's handle; FindById does not compare it.
  item.id = UINT(idOrSubMenu);
  return item;
}

// The MENUITEMINFO fields the mask names, applied to an item.
template <class Char>
void Apply(MenuItem& item, const MENUITEMINFOT<Char>& info) {
  // A field outside the mask keeps its value, which lets one function serve both a partial change
  // of an existing item and the filling of a fresh one.
  if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) item.type = info.fType;
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) item.sub = info.hSubMenu;
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  if (info.fMask & MIIM_BITMAP) item.bitmap = info.hbmpItem;
  // The older MIIM_TYPE covers type and caption together, but dwTypeData is a string only if the
  // type is none of these three. MIIM_STRING needs no such test.
  const bool typeText = (info.fMask & MIIM_TYPE) && !(info.fType & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW));
  if ((info.fMask & MIIM_STRING) || typeText) {
    // Captions are stored as UTF-16 and narrow text is taken as UTF-8. A null pointer empties the
    // caption.
    if constexpr (sizeof(Char) == 1) item.text = info.dwTypeData ? Utf8ToUtf16(info.dwTypeData) : u"";
    else item.text = info.dwTypeData ? std::u16string(info.dwTypeData) : u"";
  }
}

template <class Char>
void Fill(MENUITEMINFOT<Char>& info, const MenuItem& item) {
  if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) info.fType = item.type;
  if (info.fMask & MIIM_STATE) info.fState = item.state;
  if (info.fMask & MIIM_ID) info.wID = item.id;
  if (info.fMask & MIIM_SUBMENU) info.hSubMenu = item.sub;
  if (info.fMask & MIIM_DATA) info.dwItemData = item.data;
  if (info.fMask & MIIM_BITMAP) info.hbmpItem = item.bitmap;
  if (info.fMask & (MIIM_STRING | MIIM_TYPE)) {
    std::basic_string<Char> text;
    if constexpr (sizeof(Char) == 1) text = Utf16ToUtf8(item.text);
    else text = item.text;
    // On entry cch is the buffer's size including the terminator; on return it is the length
    // without it. "Open" into a buffer with cch 3 copies 2 characters, "Op", and sets cch to 2.
    // Without a buffer cch becomes the full length, 4, so the caller must add one for the
    // terminator.
    if (info.dwTypeData && info.cch > 0) {
      const size_t n = std::min<size_t>(text.size(), info.cch - 1);
      std::memcpy(info.dwTypeData, text.data(), n * sizeof(Char));
      info.dwTypeData[n] = 0;
      info.cch = UINT(n);
    } else {
      info.cch = UINT(text.size());
    }
  }
}

// Lock not held: a menu bar changed, so its window's frame is drawn again.
void Changed(HWND window) {
  if (window) DrawMenuBar(window);
}

// Only a menu set on a window has this link; a sub-menu has none. An edit made through the bar's
// handle therefore redraws the bar, even if the item found lies in a sub-menu, while one made
// through the sub-menu's handle does not.
HWND BarWindow(HMENU menu) {
  auto lock = LockSystem();
  const Menu* m = FindMenu(menu);
  return m ? m->window : nullptr;
}

template <class Edit>
BOOL EditMenu(HMENU menu, Edit edit) {
  // Copied out under the lock, because the menu may be gone once it is released.
  HWND window;
  {
    auto lock = LockSystem();
    Menu* m = FindMenu(menu);
    if (!m) return SetLastError(ERROR_INVALID_MENU_HANDLE), FALSE;
    // `edit` runs with the lock held, so it must not draw or send messages; returning false ends
    // the call without a redraw.
    if (!edit(*m)) return FALSE;
    window = m->window;
  }
  Changed(window);
  return TRUE;
}

BOOL Insert(HMENU menu, UINT item, UINT flags, const MenuItem& newItem) {
  return EditMenu(menu, [&](Menu& m) {
    // The end is the fallback: position 0xFFFFFFFF and a command id not found among this menu's
    // items both append. A position too large is cut to the count, so 9 in a menu of three items
    // becomes 3.
    size_t at = m.items.size();
    if (flags & MF_BYPOSITION) {
      if (item != 0xFFFFFFFF) at = std::min<size_t>(item, m.items.size());
    } else {
      for (size_t i = 0; i < m.items.size(); ++i)
        if (!m.items[i].sub && m.items[i].id == item) at = i;
    }
    m.items.insert(m.items.begin() + ptrdiff_t(at), newItem);
    return true;
  });
}

BOOL Modify(HMENU menu, UINT item, UINT flags, const MenuItem& newItem) {
  // Asked before the lock is taken below, since BarWindow locks for itself.
  HWND window = BarWindow(menu);
  {
    auto lock = LockSystem();
    Location at = Locate(menu, item, flags);
    if (!at) return FALSE;
    *at.operator->() = newItem;
  }
  Changed(window);
  return TRUE;
}

template <class Char>
BOOL InsertItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOT<Char>* info) {
  if (!info) return FALSE;
  // Starts from a default item, so what the mask leaves out means an enabled text item with id 0
  // and no sub-menu.
  MenuItem newItem;
  Apply(newItem, *info);
  return Insert(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, newItem);
}

template <class Char>
BOOL GetItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOT<Char>* info) {
  if (!info) return FALSE;
  MenuItem copy;
  {
    auto lock = LockSystem();
    Location at = Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!at) return FALSE;
    // The item is copied so that converting the text and writing to the caller's memory happen
    // after the lock is released.
    copy = *at.operator->();
  }
  Fill(*info, copy);
  return TRUE;
}

template <class Char>
BOOL SetItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOT<Char>* info) {
  if (!info) return FALSE;
  HWND window = BarWindow(menu);
  {
    auto lock = LockSystem();
    Location at = Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!at) return FALSE;
    Apply(*at.operator->(), *info);
  }
  Changed(window);
  return TRUE;
}

// Lock held. Frees a menu and its sub-menus (a sub-menu shared by two menus is freed once).
void Free(HMENU handle, int depth = 0) {
  // The menu leaves the table before its items are followed. If A holds B and B holds A, freeing A
  // removes A, then B, and the second try at A finds nothing and stops. The local pointer keeps
  // the items alive during the loop.
  std::unique_ptr<Menu> menu = Menus().Remove(MenuValue(handle));
  if (!menu || depth > 32) return;
  for (const MenuItem& item : menu->items)
    if (item.sub) Free(item.sub, depth + 1);
}

// Changes some state bits of an item; answers the old ones, or -1 without such an item.
LONG ChangeState(HMENU menu, UINT item, UINT flags, UINT mask, UINT bits) {
  LONG old;
  {
    auto lock = LockSystem();
    Location at = Locate(menu, item, flags);
    if (!at) return -1;
    old = LONG(at->state & mask);
    // `bits` must lie within `mask`, or other state would be changed. With state 0xB, mask 8 and
    // bits 0, the old value 8 is returned and 3 remains.
    at->state = (at->state & ~mask) | bits;
  }
  Changed(BarWindow(menu));
  return old;
}

template <class Char>
int GetString(HMENU menu, UINT item, Char* buffer, int size, UINT flags) {
  std::basic_string<Char> text;
  {
    auto lock = LockSystem();
    Location at = Locate(menu, item, flags);
    if (!at) return 0;
    if constexpr (sizeof(Char) == 1) text = Utf16ToUtf8(at->text);
    else text = at->text;
  }
  // Without a usable buffer the full length is returned, otherwise the number of characters
  // copied, with `size` counting the terminator. A missing item gives 0, just as an empty caption
  // does.
  if (!buffer || size <= 0) return int(text.size());
  const size_t n = std::min<size_t>(text.size(), size_t(size) - 1);
  std::memcpy(buffer, text.data(), n * sizeof(Char));
  buffer[n] = 0;
  return int(n);
}

}  // namespace

Menu* FindMenu(HMENU menu) { return Menus().Find(MenuValue(menu)); }

// Working on a copy lets callers send messages to the owner between items without holding the
// lock. Later changes to the menu do not show in it.
std::optional<std::vector<MenuItem>> MenuItems(HMENU menu) {
  auto lock = LockSystem();
  const Menu* m = FindMenu(menu);
  if (!m) return std::nullopt;
  return m->items;
}

void StoreLayout(HMENU menu, const std::vector<RECT>& rects) {
  auto lock = LockSystem();
  Menu* m = FindMenu(menu);
  if (!m) return;
  // The menu may have gained or lost items since it was measured, so the shorter of the two lists
  // ends the loop.
  for (size_t i = 0; i < m->items.size() && i < rects.size(); ++i) m->items[i].rect = rects[i];
}

// Changes state only; the caller has to repaint. An index of -1 equals no position, so it clears
// every item.
void SetHighlight(HMENU menu, int index) {
  auto lock = LockSystem();
  Menu* m = FindMenu(menu);
  if (!m) return;
  for (size_t i = 0; i < m->items.size(); ++i)
    m->items[i].state = int(i) == index ? m->items[i].state | MFS_HILITE : m->items[i].state & ~MFS_HILITE;
}

// MFS_GRAYED is more than one bit, and any of them makes the item unselectable.
bool Selectable(const MenuItem& item) { return !(item.type & MFT_SEPARATOR) && !(item.state & MFS_GRAYED); }

void DestroyMenuLocked(HMENU menu) { Free(menu); }

}  // namespace detail

using namespace detail;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  auto lock = LockSystem();
  // Checked here because Free passes over an unknown handle silently and could not report the
  // error.
  if (!FindMenu(menu)) return SetLastError(ERROR_INVALID_MENU_HANDLE), FALSE;
  Free(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  auto lock = LockSystem();
  return FindMenu(menu) != nullptr;
}

BOOL AppendMenuA(HMENU menu, UINT flags, uintptr_t idOrSubMenu, const char* text) {
  // The position 0xFFFFFFFF stands for the end of the menu.
  return Insert(menu, 0xFFFFFFFF, MF_BYPOSITION, ItemFromFlags(flags, idOrSubMenu, text, false));
}
BOOL AppendMenuW(HMENU menu, UINT flags, uintptr_t idOrSubMenu, const WCHAR* text) {
  return Insert(menu, 0xFFFFFFFF, MF_BYPOSITION, ItemFromFlags(flags, idOrSubMenu, text, true));
}
BOOL InsertMenuA(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const char* text) {
  return Insert(menu, item, flags, ItemFromFlags(flags, idOrSubMenu, text, false));
}
BOOL InsertMenuW(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const WCHAR* text) {
  return Insert(menu, item, flags, ItemFromFlags(flags, idOrSubMenu, text, true));
}
BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const char* text) {
  return Modify(menu, item, flags, ItemFromFlags(flags, idOrSubMenu, text, false));
}
BOOL ModifyMenuW(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const WCHAR* text) {
  return Modify(menu, item, flags, ItemFromFlags(flags, idOrSubMenu, text, true));
}

// Takes the item out but leaves its sub-menu alive, so the caller can still use that handle and
// has to destroy it. DeleteMenu frees it as well.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
  HWND window = BarWindow(menu);
  {
    auto lock = LockSystem();
    Location at = Locate(menu, item, flags);
    if (!at) return FALSE;
    at.menu->items.erase(at.menu->items.begin() + ptrdiff_t(at.index));
  }
  Changed(window);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  HWND window = BarWindow(menu);
  {
    auto lock = LockSystem();
    Location at = Locate(menu, item, flags);
    if (!at) return FALSE;
    // Read before the erase, after which `at` no longer refers to this item.
    const HMENU sub = at->sub;
    at.menu->items.erase(at.menu->items.begin() + ptrdiff_t(at.index));
    if (sub) Free(sub);
  }
  Changed(window);
  return TRUE;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  return InsertItem(menu, item, byPosition, info);
}
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  return InsertItem(menu, item, byPosition, info);
}
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
  return GetItemInfo(menu, item, byPosition, info);
}
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  return GetItemInfo(menu, item, byPosition, info);
}
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  return SetItemInfo(menu, item, byPosition, info);
}
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  return SetItemInfo(menu, item, byPosition, info);
}

// An empty menu gives 0 and a bad handle -1.
int GetMenuItemCount(HMENU menu) {
  auto lock = LockSystem();
  const Menu* m = FindMenu(menu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  auto lock = LockSystem();
  const Menu* m = FindMenu(menu);
  // An item that opens a sub-menu has no command to report, so it answers like a position out of
  // range.
  if (!m || position < 0 || size_t(position) >= m->items.size() || m->items[size_t(position)].sub) return 0xFFFFFFFF;
  return m->items[size_t(position)].id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto lock = LockSystem();
  const Menu* m = FindMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
  return m->items[size_t(position)].sub;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto lock = LockSystem();
  Location at = Locate(menu, item, flags);
  if (!at) return 0xFFFFFFFF;
  const UINT bits = (at->type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP | MFT_MENUBARBREAK | MFT_MENUBREAK |
                                 MFT_RIGHTJUSTIFY)) |
                    (at->state & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT));
  if (!at->sub) return bits;
  const Menu* sub = FindMenu(at->sub);
  // The sub-menu's item count goes above the low eight bits: an enabled, unchecked item opening
  // three items gives 0x300 with MF_POPUP, 0x310. A sub-menu already destroyed counts as 0.
  return bits | MF_POPUP | (UINT(sub ? sub->items.size() : 0) << 8);
}

int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  return GetString(menu, item, buffer, size, flags);
}
int GetMenuStringW(HMENU menu, UINT item, WCHAR* buffer, int size, UINT flags) {
  return GetString(menu, item, buffer, size, flags);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  // MF_ENABLED is zero, so flags with neither bit enable the item. The return value is the
  // previous state, or -1 if there is no such item.
  return ChangeState(menu, item, flags, MFS_GRAYED, flags & (MF_GRAYED | MF_DISABLED));
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  return DWORD(ChangeState(menu, item, flags, MFS_CHECKED, flags & MF_CHECKED));
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  {
    auto lock = LockSystem();
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    Location from = Locate(menu, first, flags), to = Locate(menu, last, flags), on = Locate(menu, check, flags);
    // A search by command can end in different sub-menus, and the loop below needs indexes into
    // one and the same list.
    if (!from || !to || !on || from.menu != to.menu || on.menu != from.menu) return FALSE;
    // With the range at positions 2 to 4 and `check` at 3, items 2 and 4 lose their mark and 3
    // gets it. If `check` lies outside the range, all marks in it are cleared and none is set.
    for (size_t i = from.index; i <= to.index; ++i) {
      MenuItem& item = from.menu->items[i];
      item.state &= ~MFS_CHECKED;
      if (i == on.index) item.state |= MFS_CHECKED, item.type |= MFT_RADIOCHECK;
    }
  }
  Changed(BarWindow(menu));
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  auto lock = LockSystem();
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  // 0xFFFFFFFF gives an empty Location, with which the loop below clears the default from every
  // item.
  Location at = item == 0xFFFFFFFF ? Location{} : Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  // The default must be an item of this very menu, not one that the search by command found in a
  // sub-menu.
  if (item != 0xFFFFFFFF && (!at || at.menu != m)) return FALSE;
  for (size_t i = 0; i < m->items.size(); ++i)
    m->items[i].state = (at && i == at.index) ? m->items[i].state | MFS_DEFAULT : m->items[i].state & ~MFS_DEFAULT;
  return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
  auto lock = LockSystem();
  const Menu* m = FindMenu(menu);
  if (!m) return 0xFFFFFFFF;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if (!(item.state & MFS_DEFAULT)) continue;
    // A disabled default counts as no default unless the caller asks for it with GMDI_USEDISABLED.
    if ((item.state & MFS_GRAYED) && !(flags & GMDI_USEDISABLED)) return 0xFFFFFFFF;
    return byPosition ? UINT(i) : item.id;
  }
  return 0xFFFFFFFF;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    Menu* m = menu ? FindMenu(menu) : nullptr;
    if (menu && !m) return SetLastError(ERROR_INVALID_MENU_HANDLE), FALSE;
    // The old menu is unlinked only if it still points to this window, as it may since have been
    // set on another. This must come before the new link is made: when the same menu is set again,
    // the reverse order would leave it without a window.
    if (Menu* old = FindMenu(w->menu); old && old->window == hwnd) old->window = nullptr;
    w->menu = menu;
    if (m) m->window = hwnd;
  }
  // Done after the lock is released. SWP_FRAMECHANGED has the frame worked out again, so that the
  // client area makes room for the bar or takes its place back; the other flags leave position,
  // size and order alone.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  auto lock = LockSystem();
  const Window* w = Find(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!GetMenu(hwnd)) return FALSE;
  // RDW_FRAME has an effect only together with RDW_INVALIDATE. Nothing here forces painting at
  // once, so several edits in a row can share one repaint.
  return RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

}  // namespace win
