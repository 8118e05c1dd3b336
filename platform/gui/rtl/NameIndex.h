#pragma once
// TNameIndex: names to the positions of the items holding them (the entries of a list),
// without copies of the names, so a lookup costs the same however long the list is and
// building the index allocates only its table. The caller hashes a name and says whether a
// position holds it, so one index serves any list and any rule of comparing names. An
// open-addressing table of (hash, position) pairs, at most half full.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gui {

class TNameIndex {
public:
  // A hash of Name continuing from Seed (so a name of several parts hashes part after part),
  // keyed with a secret drawn once a process: the names come from files anyone may write,
  // and a fixed hash would let a file pick names that all share one slot, making every
  // lookup walk all of them.
  static uint32_t Hash(std::string_view Name, uint32_t Seed = 0) noexcept;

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
