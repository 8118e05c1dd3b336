#pragma once
// The allocation budget a decode runs under: the bound on what a codec may hold is enforced
// where its memory is allocated, whatever the file's headers say.
//
// While a budget is open on a thread, what the codec libraries allocate on that thread, and
// the working buffers the codecs charge themselves, count against it; an allocation that would
// take the count past the limit fails as if memory were short, so the library fails cleanly and
// the codec then reports the budget as the cause (RefuseIfExceeded).
//
// How a library's allocations reach it: OpenJPEG and libtiff have no allocator hook, so the
// build links their static archives with the archives' own calls to malloc, calloc, realloc,
// posix_memalign and free renamed to the BudgetedMalloc ... functions below (objcopy
// --redefine-syms, see imaging/CMakeLists.txt). Nothing else is rerouted: the process's
// allocator and the sanitizers' interceptors behind it stay as they are, and the wrappers call
// them. Each block carries a small header in front of it naming what it was charged and who
// paid, so that freeing it gives back exactly that to exactly those budgets.
//
// Budgets are per thread, since the search decodes on several threads at once, and the
// libraries are asked to decode on the calling thread only. Budgets nest: a charge counts
// against every budget open on the thread. Freeing a block (or ending a charge) credits the
// budgets that paid for it and are still open on the thread that frees it; none that opened
// after the charge, none of another thread. So no budget gains room it did not pay for (a block
// freed on another thread stays charged to its payers while they are open).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// The most a codec may hold beside the image it fills: its library's records, samples and
// buffers, and its own working rows.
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
  // Raises the refusal of a picture of width x height when a charge was refused.
  void RefuseIfExceeded(int64_t width, int64_t height) const;
  // The same for a file whose pages' sizes are not known yet.
  void RefuseFileIfExceeded() const;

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

// Bytes a codec holds, charged to the thread's budgets while this lives; past the bound the
// picture of width x height is refused instead.
class TCharge {
public:
  TCharge(int64_t bytes, int64_t width, int64_t height);
  ~TCharge();
  TCharge(const TCharge&) = delete;
  TCharge& operator=(const TCharge&) = delete;

private:
  int64_t FBytes;
  TAllocationBudget::TPayer FPayer = 0;
};

// A zeroed working buffer of a codec, charged so before it is allocated.
class TChargedBuffer {
public:
  TChargedBuffer(size_t bytes, int64_t width, int64_t height)
      : FCharge(int64_t(bytes), width, height), FBytes(bytes) {}

  uint8_t* data() { return FBytes.data(); }
  size_t size() const { return FBytes.size(); }

private:
  TCharge FCharge;
  std::vector<uint8_t> FBytes;
};

}  // namespace imaging

// The allocator OpenJPEG's archive is linked against (see above).
extern "C" {
void* BudgetedMalloc(size_t size);
void* BudgetedCalloc(size_t count, size_t size);
void* BudgetedRealloc(void* block, size_t size);
int BudgetedPosixMemalign(void** block, size_t alignment, size_t size);
void BudgetedFree(void* block);
}
