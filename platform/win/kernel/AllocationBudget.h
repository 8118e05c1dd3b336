#pragma once
// The allocation budget a decode or a play of outside bytes runs under: what the structures
// built from a file's values hold is charged as they are built, and a charge that would take
// an open budget past its limit is refused, so that the work fails cleanly instead. Kept at
// the kernel level so that the drawing layer (glyphs, saved states) charges the same budget
// the picture classes above it open.
//
// Budgets are per thread, since the search decodes on several threads at once. Budgets nest:
// a charge counts against every budget open on the thread. Giving a charge back credits the
// budgets that paid for it and are still open on the thread that gives it back; none that
// opened after the charge, none of another thread. So no budget gains room it did not pay for.
#include <cstdint>

namespace win {

// The most a decode may hold beside the picture it fills.
inline constexpr int64_t MaxDecodeBytes = int64_t(1) << 30;

class TAllocationBudget {
public:
  explicit TAllocationBudget(int64_t limit = MaxDecodeBytes);
  ~TAllocationBudget();
  TAllocationBudget(const TAllocationBudget&) = delete;
  TAllocationBudget& operator=(const TAllocationBudget&) = delete;

  int64_t Limit() const { return FLimit; }
  int64_t Held() const { return FHeld; }
  // Whether a charge was refused, and what the budget would have held with it.
  bool Exceeded() const { return FRefused != 0; }
  int64_t Refused() const { return FRefused; }
  // The budget opened last on the calling thread, or nil.
  static const TAllocationBudget* Innermost();

  // The budgets a charge was made to, those open on the thread: the innermost one's serial,
  // which names its thread too; 0 when none was open.
  using TPayer = uint64_t;
  // Charges `bytes` to every budget open on the calling thread and names them in `payer`;
  // false, charging none, when that would take one past its limit. Always true where none
  // is open.
  static bool Charge(int64_t bytes, TPayer& payer);
  // Gives `bytes` back to those of the payer's budgets still open, when called on its thread.
  static void Credit(int64_t bytes, const TPayer& payer);

private:
  int64_t FLimit, FHeld = 0, FRefused = 0;
  uint64_t FSerial;  // the thread's in the high bits; budgets opened later on it have larger ones
  TAllocationBudget* FOuter;
};

// While this lives the thread's budgets are out of reach: what is charged counts against none
// and gives back to none. For what the process keeps for good (a library's own state), which
// the work that happens to need it first must not pay for.
class TOutsideBudgets {
public:
  TOutsideBudgets();
  ~TOutsideBudgets();
  TOutsideBudgets(const TOutsideBudgets&) = delete;
  TOutsideBudgets& operator=(const TOutsideBudgets&) = delete;

private:
  TAllocationBudget* FInnermost;
};

// Bytes held while this lives, charged to the thread's budgets; none when that was refused.
class TCharge {
public:
  explicit TCharge(int64_t bytes);
  ~TCharge();
  TCharge(const TCharge&) = delete;
  TCharge& operator=(const TCharge&) = delete;

  bool Held() const { return FHeld; }

private:
  int64_t FBytes;
  TAllocationBudget::TPayer FPayer = 0;
  bool FHeld;
};

}  // namespace win
