#include "skin/engine/ShellIdLists.h"

#include <cstring>

#include "platform/gui/OleErrors.h"
#include "platform/win/com/ComPtr.h"
#include "platform/win/com/TaskMemory.h"

namespace skin {

namespace {

win::ComPtr<win::IMalloc> ShellAllocator() {
  win::ComPtr<win::IMalloc> allocator;
  gui::OleCheck(win::SHGetMalloc(allocator.ReleaseAndGetAddressOf()));
  return allocator;
}

constexpr size_t TerminatorSize = 2;

}  // namespace

win::LPITEMIDLIST ShellAllocIdList(size_t Size) {
  void* block = ShellAllocator()->Alloc(Size);
  if (block) std::memset(block, 0, Size);
  return static_cast<win::LPITEMIDLIST>(block);
}

win::LPITEMIDLIST NextIdListItem(win::LPCITEMIDLIST List) {
  const auto* bytes = reinterpret_cast<const win::BYTE*>(List);
  return reinterpret_cast<win::LPITEMIDLIST>(const_cast<win::BYTE*>(bytes + win::ItemSize(List)));
}

size_t IdListSize(win::LPCITEMIDLIST List) {
  if (!List) return 0;
  size_t size = TerminatorSize;
  for (win::LPCITEMIDLIST item = List; win::ItemSize(item) != 0; item = NextIdListItem(item))
    size += win::ItemSize(item);
  return size;
}

win::LPITEMIDLIST CopyIdList(win::LPCITEMIDLIST List) { return JoinIdLists(nullptr, List); }

win::LPITEMIDLIST JoinIdLists(win::LPCITEMIDLIST First, win::LPCITEMIDLIST Second) {
  if (!First && !Second) return nullptr;
  // Without a list to take the terminator from, the zero fill of the allocation ends it.
  const size_t head = First ? IdListSize(First) - TerminatorSize : 0;
  const size_t tail = Second ? IdListSize(Second) : TerminatorSize;
  win::LPITEMIDLIST joined = ShellAllocIdList(head + tail);
  if (!joined) return nullptr;
  auto* bytes = reinterpret_cast<win::BYTE*>(joined);
  if (First) std::memcpy(bytes, First, head);
  if (Second) std::memcpy(bytes + head, Second, tail);
  return joined;
}

void FreeIdList(win::LPITEMIDLIST List) {
  if (List) ShellAllocator()->Free(List);
}

}  // namespace skin
