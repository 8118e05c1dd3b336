/*
 * Thin routines over the shell's allocator and the platform's item list functions; a list
 * allocated, copied or joined here is a block of its own that goes back through FreeIdList.
 */
#include "skin/engine/ShellIdLists.h"

#include <cstring>

#include "platform/gui/rtl/OleErrors.h"
#include "platform/win/com/ComPtr.h"
#include "platform/win/com/TaskMemory.h"

namespace skin {

namespace {

win::ComPtr<win::IMalloc> ShellAllocator() {
  win::ComPtr<win::IMalloc> allocator;
  gui::OleCheck(win::SHGetMalloc(allocator.ReleaseAndGetAddressOf()));
  return allocator;
}

}  // namespace

win::LPITEMIDLIST ShellAllocIdList(size_t Size) {
  void* block = ShellAllocator()->Alloc(Size);
  // The zero fill makes a fresh block of two bytes or more read as an empty list.
  if (block) std::memset(block, 0, Size);
  return static_cast<win::LPITEMIDLIST>(block);
}

// At the terminator the count is 0 and the result is List itself, so a loop must stop on a zero
// count.
win::LPITEMIDLIST NextIdListItem(win::LPCITEMIDLIST List) {
  const auto* bytes = reinterpret_cast<const win::BYTE*>(List);
  return reinterpret_cast<win::LPITEMIDLIST>(const_cast<win::BYTE*>(bytes + win::ItemSize(List)));
}

// The platform's list routines allocate from the same task allocator the shell's is.
size_t IdListSize(win::LPCITEMIDLIST List) { return win::ILGetSize(List); }

win::LPITEMIDLIST CopyIdList(win::LPCITEMIDLIST List) { return win::ILClone(List); }

win::LPITEMIDLIST JoinIdLists(win::LPCITEMIDLIST First, win::LPCITEMIDLIST Second) {
  return win::ILCombine(First, Second);
}

void FreeIdList(win::LPITEMIDLIST List) {
  if (List) ShellAllocator()->Free(List);
}

}  // namespace skin
