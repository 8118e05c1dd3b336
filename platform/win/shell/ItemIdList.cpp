/*
 * Builds, walks, cuts, joins and compares item identifier lists. The walking helpers step from
 * size to size through ItemSize and ILGetNext and check nothing else about an item. ILIsEqual and
 * ILIsParent instead parse both lists with ReadItemList first and compare the resulting views. New
 * lists come from AllocateItemIdList, which adds the terminator itself, so the cloning and joining
 * functions hand it item bytes without one.
 */
#include "platform/win/shell/ItemIdList.h"

#include <cstring>
#include <optional>
#include <vector>

#include "platform/win/com/TaskMemory.h"
#include "platform/win/shell/ItemLayout.h"

namespace win {

namespace {

const BYTE* Bytes(LPCITEMIDLIST pidl) { return reinterpret_cast<const BYTE*>(pidl); }

void SetItemSize(LPITEMIDLIST pidl, USHORT size) { std::memcpy(pidl, &size, sizeof size); }

// Bytes before the terminator.
size_t ItemBytes(LPCITEMIDLIST pidl) {
  // Null skips the loop and counts 0, as the desktop does. Items of 10 and 8 bytes give 18, for
  // which ILGetSize reports 20.
  size_t size = 0;
  for (LPCITEMIDLIST at = pidl; at && ItemSize(at); at = ILGetNext(at)) size += ItemSize(at);
  return size;
}

LPITEMIDLIST Copy(LPCITEMIDLIST pidl, size_t bytes) {
  return AllocateItemIdList(std::string_view(reinterpret_cast<const char*>(pidl), bytes));
}

}  // namespace

LPITEMIDLIST AllocateItemIdList(std::string_view items) {
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(items.size() + 2));
  if (!block) return nullptr;
  if (!items.empty()) std::memcpy(block, items.data(), items.size());
  block[items.size()] = block[items.size() + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(block);
}

USHORT ItemSize(LPCITEMIDLIST pidl) {
  USHORT size;
  std::memcpy(&size, pidl, sizeof size);
  return size;
}

UINT ILGetSize(LPCITEMIDLIST pidl) { return pidl ? UINT(ItemBytes(pidl) + 2) : 0; }

// Steps on by the current item's size and turns a following terminator into null, so loops over it
// end without ever visiting the terminator.
LPITEMIDLIST ILGetNext(LPCITEMIDLIST pidl) {
  if (ILIsEmpty(pidl)) return nullptr;
  auto* next = reinterpret_cast<LPITEMIDLIST>(const_cast<BYTE*>(Bytes(pidl)) + ItemSize(pidl));
  return ItemSize(next) ? next : nullptr;
}

LPITEMIDLIST ILFindLastID(LPCITEMIDLIST pidl) {
  if (!pidl) return nullptr;
  LPCITEMIDLIST last = pidl;
  for (LPCITEMIDLIST next = ILGetNext(last); next; next = ILGetNext(next)) last = next;
  return const_cast<LPITEMIDLIST>(last);
}

BOOL ILRemoveLastID(LPITEMIDLIST pidl) {
  if (ILIsEmpty(pidl)) return FALSE;
  // Only the size field is overwritten with 0, which makes it the new terminator; the block keeps
  // its allocated length. A list of one item becomes the desktop.
  SetItemSize(ILFindLastID(pidl), 0);
  return TRUE;
}

LPITEMIDLIST ILClone(LPCITEMIDLIST pidl) { return pidl ? Copy(pidl, ItemBytes(pidl)) : nullptr; }

LPITEMIDLIST ILCloneFirst(LPCITEMIDLIST pidl) { return pidl ? Copy(pidl, ItemSize(pidl)) : nullptr; }

LPITEMIDLIST ILCombine(LPCITEMIDLIST first, LPCITEMIDLIST second) {
  if (!first || !second) return ILClone(first ? first : second);
  const size_t head = ItemBytes(first), tail = ItemBytes(second);
  // The head is taken without its terminator, which would otherwise end the joined list before the
  // second part.
  std::string items(reinterpret_cast<const char*>(first), head);
  items.append(reinterpret_cast<const char*>(second), tail);
  return AllocateItemIdList(items);
}

void ILFree(LPITEMIDLIST pidl) { CoTaskMemFree(pidl); }

namespace {

// Both lists read, or nothing when either is not of this layout.
std::optional<std::pair<std::vector<ItemView>, std::vector<ItemView>>> ReadBoth(LPCITEMIDLIST a, LPCITEMIDLIST b) {
  // A null list fails here too, so two null pointers do not compare equal. The names in the views
  // point into the callers' lists.
  auto first = ReadItemList(Bytes(a), ListBase::Desktop);
  auto second = ReadItemList(Bytes(b), ListBase::Desktop);
  if (!first || !second) return std::nullopt;
  return std::pair(std::move(*first), std::move(*second));
}

bool SamePrefix(const std::vector<ItemView>& a, const std::vector<ItemView>& b, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (CompareItems(a[i], b[i]) != 0) return false;
  return true;
}

}  // namespace

BOOL ILIsEqual(LPCITEMIDLIST first, LPCITEMIDLIST second) {
  const auto lists = ReadBoth(first, second);
  return lists && lists->first.size() == lists->second.size() &&
         SamePrefix(lists->first, lists->second, lists->first.size());
}

BOOL ILIsParent(LPCITEMIDLIST parent, LPCITEMIDLIST child, BOOL immediate) {
  const auto lists = ReadBoth(parent, child);
  if (!lists) return FALSE;
  const size_t depth = lists->first.size(), childDepth = lists->second.size();
  // The depth test also keeps SamePrefix from indexing past the child's items. With depths 1 and 3
  // the parent can match, but not with `immediate`; the desktop has depth 0.
  if (childDepth <= depth || (immediate && childDepth != depth + 1)) return FALSE;
  return SamePrefix(lists->first, lists->second, depth);
}

}  // namespace win
