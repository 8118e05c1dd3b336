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
// posix_memalign and free renamed to the budgeted allocator's (platform/win/kernel/
// BudgetedAllocator.h; objcopy --redefine-syms, see imaging/CMakeLists.txt). Nothing else is
// rerouted: the process's allocator and the sanitizers' interceptors behind it stay as they
// are, and the wrappers call them.
//
// Budgets are per thread and nest (see platform/gui/rtl/AllocationBudget.h); the libraries
// are asked to decode on the calling thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gui/rtl/AllocationBudget.h"
#include "platform/win/kernel/BudgetedAllocator.h"

namespace imaging {

// The most a codec may hold beside the image it fills: its library's records, samples and
// buffers, and its own working rows.
inline constexpr int64_t MaxDecodeBytes = gui::MaxDecodeBytes;

class TAllocationBudget : public gui::TAllocationBudget {
public:
  using gui::TAllocationBudget::TAllocationBudget;

  // Raises the refusal of a picture of width x height when a charge was refused.
  void RefuseIfExceeded(int64_t width, int64_t height) const;
  // The same for a file whose pages' sizes are not known yet.
  void RefuseFileIfExceeded() const;
};

// Bytes a codec holds, charged to the thread's budgets while this lives; past the bound the
// picture of width x height is refused instead.
class TCharge {
public:
  TCharge(int64_t bytes, int64_t width, int64_t height);

private:
  gui::TCharge FCharge;
};

// Bytes a codec's records of a file hold (frames, pages, the data kept of them), charged to
// the thread's budgets while this lives; past the bound the file is refused instead.
class TFileCharge {
public:
  explicit TFileCharge(int64_t bytes);

private:
  gui::TCharge FCharge;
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
