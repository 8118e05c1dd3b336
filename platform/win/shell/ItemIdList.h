#pragma once
// Item identifier lists: byte sequences of items (ItemLayout.h) ended by a u16 0, allocated
// with the task allocator (CoTaskMemAlloc) and freed by whoever receives them. An absolute
// list starts at the desktop; a relative one below some folder. The empty list (only the
// terminator) is the desktop itself; a null pointer is no list at all.
#include <string_view>

#include "platform/win/Types.h"

namespace win {

using USHORT = uint16_t;

struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PIDLIST_RELATIVE = ITEMIDLIST*;
using PCUIDLIST_RELATIVE = const ITEMIDLIST*;
using PITEMID_CHILD = ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const PCUITEMID_CHILD*;

// The walking helpers follow cb as the caller's list states it; they read nothing else.
// Items have any size, so an item (and its cb) may sit at an odd address: read cb with
// ItemSize, never through mkid.cb.
USHORT ItemSize(LPCITEMIDLIST pidl);
// Bytes including the terminator; 0 for null.
UINT ILGetSize(LPCITEMIDLIST pidl);
// The item after this one; null at (or past) the terminator and for null.
LPITEMIDLIST ILGetNext(LPCITEMIDLIST pidl);
// The last item (the terminator itself for the desktop); null for null.
LPITEMIDLIST ILFindLastID(LPCITEMIDLIST pidl);
// Null or the desktop.
inline bool ILIsEmpty(LPCITEMIDLIST pidl) { return !pidl || ItemSize(pidl) == 0; }
// Cuts the last item off in place; FALSE for null or the desktop.
BOOL ILRemoveLastID(LPITEMIDLIST pidl);

LPITEMIDLIST ILClone(LPCITEMIDLIST pidl);
// A list of the first item alone.
LPITEMIDLIST ILCloneFirst(LPCITEMIDLIST pidl);
// `first` followed by `second` (either may be null: a copy of the other; both null: null).
LPITEMIDLIST ILCombine(LPCITEMIDLIST first, LPCITEMIDLIST second);
void ILFree(LPITEMIDLIST pidl);

// Absolute lists compared as the folders order their items: the same items by kind and
// name (the link flag is no part of an item's identity). A list that is not of this
// platform's layout equals nothing and is nobody's parent.
BOOL ILIsEqual(LPCITEMIDLIST first, LPCITEMIDLIST second);
// Whether `parent` names a folder above `child` (the direct one with `immediate`); a list is
// not its own parent.
BOOL ILIsParent(LPCITEMIDLIST parent, LPCITEMIDLIST child, BOOL immediate);

// A new list of these item bytes (without terminator) and a terminator; null when out of memory.
LPITEMIDLIST AllocateItemIdList(std::string_view items);

}  // namespace win
