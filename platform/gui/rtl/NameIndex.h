#pragma once
// TNameIndex: names to the positions of the items holding them (the entries of a list),
// without copies of the names, so a lookup costs the same however long the list is and
// building the index allocates only its table. The caller hashes a name and says whether a
// position holds it, so one index serves any list and any rule of comparing names. An
// open-addressing table of (hash, position) pairs, at most half full.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace gui {

class TNameIndex {
public:
  // A hash of Name continuing from Seed (so a name of several parts hashes part after part),
  // eight bytes at a time: a load hashes thousands of names.
  static uint32_t Hash(std::string_view Name, uint32_t Seed = 0) noexcept {
    constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = (Seed + Name.size()) * k;
    const auto mix = [&](uint64_t word) {
      h = (h ^ word) * k;
      h ^= h >> 32;
    };
    size_t i = 0;
    for (; i + 8 <= Name.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, Name.data() + i, 8);
      mix(word);
    }
    if (i < Name.size()) {
      uint64_t word = 0;  // the last bytes one by one: a copy of a varying length is a call
      for (size_t j = 0; i + j < Name.size(); ++j) word |= uint64_t(uint8_t(Name[i + j])) << (8 * j);
      mix(word);
    }
    return uint32_t(h ^ (h >> 29));
  }

  void Clear() noexcept {
    FSlots.clear();
    FCount = 0;
  }
  // Room for Count names without growing.
  void Reserve(size_t Count);
  // The position added with Hash that Same(position) accepts; -1 when there is none.
  template <class TSame>
  int64_t Find(uint32_t Hash, TSame Same) const {
    if (FSlots.empty()) return -1;
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Hash & mask;; i = (i + 1) & mask) {
      const TSlot& slot = FSlots[i];
      if (slot.Position == 0) return -1;
      if (slot.Hash == Hash && Same(size_t(slot.Position - 1))) return int64_t(slot.Position - 1);
    }
  }
  // For a name not yet in the index.
  void Add(uint32_t Hash, uint32_t Position);

private:
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Position = 0;  // plus one; 0 marks a free slot
  };
  void Rehash(size_t Slots);

  std::vector<TSlot> FSlots;  // a power of two long
  size_t FCount = 0;
};

}  // namespace gui
