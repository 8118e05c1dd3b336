#pragma once
// A table of objects reached through handle values. A handle packs a slot index and the
// slot's generation, so a handle to a freed object never reaches the slot's next
// occupant: stale, foreign and forged values are simply not found. Not thread-safe by
// itself; callers hold the system lock.
#include <cstdint>
#include <memory>
#include <vector>

namespace win::detail {

template <class T>
class HandleTable {
public:
  // Stores `object` and returns its handle value (never 0).
  uintptr_t Insert(std::unique_ptr<T> object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = uint32_t(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
    slot.object = std::move(object);
    ++count_;
    return Encode(index, slot.generation);
  }

  T* Find(uintptr_t handle) const {
    const Slot* slot = SlotOf(handle);
    return slot ? slot->object.get() : nullptr;
  }

  // Takes the object out; its handle is dead from now on.
  std::unique_ptr<T> Remove(uintptr_t handle) {
    Slot* slot = const_cast<Slot*>(SlotOf(handle));
    if (!slot) return nullptr;
    free_.push_back(uint32_t(slot - slots_.data()));
    --count_;
    return std::move(slot->object);
  }

  size_t Count() const { return count_; }

  template <class Fn>
  void ForEach(Fn fn) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].object) fn(Encode(uint32_t(i), slots_[i].generation), *slots_[i].object);
  }

private:
  static constexpr uint32_t kIndexBits = 20;
  static constexpr uint32_t kGenerationMask = 0xFFF;

  struct Slot {
    uint32_t generation = 0;
    std::unique_ptr<T> object;
  };

  static uintptr_t Encode(uint32_t index, uint32_t generation) {
    return (uintptr_t(generation) << kIndexBits) | (index + 1);
  }

  const Slot* SlotOf(uintptr_t handle) const {
    if (handle == 0 || handle > 0xFFFFFFFFu) return nullptr;
    const uint32_t index = uint32_t(handle & ((1u << kIndexBits) - 1)) - 1;
    const uint32_t generation = uint32_t(handle >> kIndexBits);
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.object && slot.generation == generation ? &slot : nullptr;
  }

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t count_ = 0;
};

}  // namespace win::detail
