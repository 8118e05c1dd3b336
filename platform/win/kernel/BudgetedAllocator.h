#pragma once
// An allocator whose blocks are charged to the calling thread's allocation budgets
// (AllocationBudget.h), for libraries that allocate for us: the codec libraries linked with
// their calls to malloc ... free renamed to these (imaging/budget), and FreeType, which takes
// them as its memory. A charge past an open budget fails as if memory were short, so the
// library fails cleanly. Each block carries a small header in front of it naming what it was
// charged and who paid, so that freeing it gives back exactly that to exactly those budgets.
#include <cstddef>

extern "C" {
void* BudgetedMalloc(size_t size);
void* BudgetedCalloc(size_t count, size_t size);
void* BudgetedRealloc(void* block, size_t size);
int BudgetedPosixMemalign(void** block, size_t alignment, size_t size);
void BudgetedFree(void* block);
}
