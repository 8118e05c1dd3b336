// The allocation budget: a block or a charge is given back to the budgets that paid for it,
// and to no other, wherever and whenever it is let go.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "imaging/budget/ImagingAllocationBudget.h"

using namespace imaging;

namespace {

constexpr size_t Block = 1000;

// One of the allocator's roads: a block of Block bytes, and how it is let go.
struct TRoad {
  const char* Name;
  std::function<void*()> Allocate;
  std::function<void(void*)> Free;
};

const TRoad Roads[] = {
    {"malloc", [] { return BudgetedMalloc(Block); }, BudgetedFree},
    {"calloc", [] { return BudgetedCalloc(10, Block / 10); }, BudgetedFree},
    {"aligned",
     [] {
       void* block = nullptr;
       EXPECT_EQ(BudgetedPosixMemalign(&block, 64, Block), 0);
       EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
       return block;
     },
     BudgetedFree},
    {"realloc to nothing", [] { return BudgetedRealloc(nullptr, Block); }, [](void* b) { BudgetedRealloc(b, 0); }},
    // A charge of a codec's working buffer rather than a block.
    {"charge", [] { return static_cast<void*>(new TCharge(int64_t(Block), 1, 1)); },
     [](void* c) { delete static_cast<TCharge*>(c); }},
};

}  // namespace

// Let go under budgets that did not pay, nested on one thread: a budget opened after the
// charge, one opened when none paid, and after the payer closed, only the budgets that paid
// and are still open get it back; none goes below what it holds of its own.
TEST(AllocationBudget, WhatIsLetGoIsCreditedOnlyToItsPayers) {
  for (const TRoad& road : Roads) {
    SCOPED_TRACE(road.Name);
    {  // paid by none, let go under one
      void* block = road.Allocate();
      const TAllocationBudget later;
      road.Free(block);
      EXPECT_EQ(later.Held(), 0);
    }
    {  // paid by the outer one, let go under one opened since, which holds a block of its own
      const TAllocationBudget outer;
      void* block = road.Allocate();
      const int64_t paid = outer.Held();
      EXPECT_GE(paid, int64_t(Block));
      {
        const TAllocationBudget inner;
        void* own = road.Allocate();
        road.Free(block);
        EXPECT_EQ(inner.Held(), paid) << "the inner budget still pays for its own block";
        EXPECT_EQ(outer.Held(), paid);
        road.Free(own);
        EXPECT_EQ(inner.Held(), 0);
      }
      EXPECT_EQ(outer.Held(), 0);
    }
    {  // paid by both, the inner one closed before it is let go
      const TAllocationBudget outer;
      void* block = nullptr;
      {
        const TAllocationBudget inner;
        block = road.Allocate();
      }
      EXPECT_GT(outer.Held(), 0);
      road.Free(block);
      EXPECT_EQ(outer.Held(), 0);
    }
  }
}

// A block grown under another budget than the one that paid for it: the grown block is the
// new budget's, the old one's charge goes back to its payer.
TEST(AllocationBudget, AGrownBlockIsChargedToTheBudgetItGrewUnder) {
  const TAllocationBudget outer;
  auto* block = static_cast<uint8_t*>(BudgetedMalloc(Block));
  std::memset(block, 7, Block);
  {
    const TAllocationBudget inner;
    block = static_cast<uint8_t*>(BudgetedRealloc(block, 4 * Block));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[Block - 1], 7);
    EXPECT_GE(inner.Held(), int64_t(4 * Block));
    EXPECT_EQ(outer.Held(), inner.Held()) << "the old block was given back to the outer budget";
    block = static_cast<uint8_t*>(BudgetedRealloc(block, 2 * Block));
    EXPECT_EQ(block[Block - 1], 7);
    BudgetedFree(block);
    EXPECT_EQ(inner.Held(), 0);
  }
  EXPECT_EQ(outer.Held(), 0);
}

// A block paid for on one thread and let go on another, under a budget of its own: that
// budget gains nothing; the payer keeps what it paid, as it cannot be told safely.
TEST(AllocationBudget, WhatIsLetGoOnAnotherThreadIsNotCreditedThere) {
  for (const TRoad& road : Roads) {
    SCOPED_TRACE(road.Name);
    const TAllocationBudget payer;
    void* block = road.Allocate();
    const int64_t paid = payer.Held();
    int64_t other = -1;
    std::thread([&] {
      const TAllocationBudget own;
      void* mine = road.Allocate();
      road.Free(block);
      other = own.Held();
      road.Free(mine);
    }).join();
    EXPECT_EQ(other, paid) << "the other thread's budget kept its own charge";
    EXPECT_EQ(payer.Held(), paid);
  }
}
