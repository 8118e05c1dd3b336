#pragma once
// The skinning library's own item identifier list routines: lists of items that each start
// with their 16-bit byte count, ended by a 16-bit zero, allocated with the shell's allocator
// (SHGetMalloc) and owned by the caller.
#include <cstddef>

#include "platform/win/shell/ItemIdList.h"

namespace skin {

// Size zero-filled bytes from the shell allocator; nil when it gives nothing. A failing
// SHGetMalloc raises EOleSysError.
win::LPITEMIDLIST ShellAllocIdList(size_t Size);
// The item after the one List points at (List plus its byte count).
win::LPITEMIDLIST NextIdListItem(win::LPCITEMIDLIST List);
// Bytes of the list with its terminator; 0 for nil, 2 for the empty list.
size_t IdListSize(win::LPCITEMIDLIST List);
// A new list with the same bytes; nil for nil or when allocation fails.
win::LPITEMIDLIST CopyIdList(win::LPCITEMIDLIST List);
// A new list: First without its terminator, then the whole of Second. A nil list stands for
// the empty one, so either alone gives a copy of the other, and both nil give nil.
win::LPITEMIDLIST JoinIdLists(win::LPCITEMIDLIST First, win::LPCITEMIDLIST Second);
// Frees a list of the shell allocator; nil is ignored.
void FreeIdList(win::LPITEMIDLIST List);

}  // namespace skin
