#pragma once
// What one skin load may cost. A load (a folder, a packed file, a stored skin, a reload) makes
// one TsLoadBudget and everything it builds from the skin's bytes is charged to it as it is
// built, before the memory is taken where the size is known: inflated entries, the options
// text and its records and indexes, sections and the texts they hold, parsed gradients, the
// maps of decoded pictures, the pictures by the size their header declares, shadow templates.
// The builders take the budget when they are made, and their containers allocate through
// TsLoadAllocator, so a structure that a load comes to build is charged without being told to.
// Past the figure the load stops at once, having spent no more than it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gui/rtl/NameIndex.h"

namespace skin {

// The pixels of all the pictures a skin decodes (its master bitmap, mask bitmaps, JPEG
// pictures and the shadow templates cut from them) at most: 128 MB of 32-bit pixels. A skin
// past it is refused with sSkinImagesTooLarge.
inline constexpr int64_t MaxSkinPixels = int64_t(1) << 25;
inline constexpr const char* sSkinImagesTooLarge = "The skin's pictures are too large";

// The memory a load may spend: the pixel bound's 128 MB and as much again for the files,
// texts and records the pictures come with.
inline constexpr int64_t MaxSkinLoadBytes = int64_t(256) << 20;
inline constexpr const char* sSkinNeedsTooMuchMemory = "The skin needs more memory than a skin may use";

class TsLoadBudget {
public:
  explicit TsLoadBudget(int64_t MaxBytes = MaxSkinLoadBytes, int64_t MaxPixels = MaxSkinPixels) noexcept
      : FMaxBytes(MaxBytes), FMaxPixels(MaxPixels) {}
  TsLoadBudget(const TsLoadBudget&) = delete;
  TsLoadBudget& operator=(const TsLoadBudget&) = delete;

  // Takes Bytes before they are allocated. Raises gui::Exception sSkinNeedsTooMuchMemory, taking
  // nothing, when fewer are left (a negative count is refused too: it comes from a size that
  // overflowed).
  void Charge(int64_t Bytes);
  // Gives back what a structure freed before the load's end.
  void Release(int64_t Bytes) noexcept { FSpent -= Bytes; }
  // Count pixels of 32 bits about to be made: raises gui::Exception sSkinImagesTooLarge past the
  // pixel bound, then charges their bytes.
  void ChargePixels(int64_t Count);

  int64_t Spent() const noexcept { return FSpent; }
  int64_t Peak() const noexcept { return FPeak; }
  int64_t Pixels() const noexcept { return FPixels; }
  int64_t PixelsLeft() const noexcept { return FMaxPixels - FPixels; }

private:
  const int64_t FMaxBytes, FMaxPixels;
  int64_t FSpent = 0, FPeak = 0, FPixels = 0;
};

// An allocator that charges its budget for every block before taking it and gives it back
// when the block is freed. Made only from a budget: a container of a load cannot forget it.
template <class T>
class TsLoadAllocator {
public:
  using value_type = T;
  explicit TsLoadAllocator(TsLoadBudget& Budget) noexcept : FBudget(&Budget) {}
  template <class U>
  TsLoadAllocator(const TsLoadAllocator<U>& Other) noexcept : FBudget(&Other.Budget()) {}

  T* allocate(size_t Count) {
    if (Count > size_t(INT64_MAX) / sizeof(T)) throw std::bad_array_new_length();
    const auto bytes = int64_t(Count * sizeof(T));
    FBudget->Charge(bytes);
    try {
      return std::allocator<T>().allocate(Count);
    } catch (...) {
      FBudget->Release(bytes);
      throw;
    }
  }
  void deallocate(T* At, size_t Count) noexcept {
    std::allocator<T>().deallocate(At, Count);
    FBudget->Release(int64_t(Count * sizeof(T)));
  }
  TsLoadBudget& Budget() const noexcept { return *FBudget; }
  template <class U>
  bool operator==(const TsLoadAllocator<U>& Other) const noexcept {
    return FBudget == &Other.Budget();
  }

private:
  TsLoadBudget* FBudget;
};

template <class T>
using TsLoadVector = std::vector<T, TsLoadAllocator<T>>;
using TsLoadBuffer = std::basic_string<char, std::char_traits<char>, TsLoadAllocator<char>>;

// Names from a skin hashed with the process's keyed hash: a file cannot choose names that
// all fall into one bucket.
struct TsKeyedHash {
  using is_transparent = void;
  size_t operator()(std::string_view Name) const noexcept { return gui::TNameIndex::Hash(Name); }
};
// A map of a load keyed by names from the skin, its nodes charged to the budget (the names'
// own bytes are charged by TsLoadMapKey).
template <class TValue>
using TsLoadMap = std::unordered_map<std::string, TValue, TsKeyedHash, std::equal_to<>,
                                     TsLoadAllocator<std::pair<const std::string, TValue>>>;
template <class TValue>
TsLoadMap<TValue> MakeLoadMap(TsLoadBudget& Budget) {
  return TsLoadMap<TValue>(0, TsKeyedHash(), std::equal_to<>(),
                           TsLoadAllocator<std::pair<const std::string, TValue>>(Budget));
}
}  // namespace skin
