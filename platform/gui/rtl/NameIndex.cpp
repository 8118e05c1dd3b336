#include "platform/gui/rtl/NameIndex.h"

#include <algorithm>

namespace gui {

void TNameIndex::Rehash(size_t Slots) {
  std::vector<TSlot> old(Slots);
  old.swap(FSlots);
  FCount = 0;
  for (const TSlot& slot : old)
    if (slot.Position != 0) Add(slot.Hash, slot.Position - 1);
}

void TNameIndex::Reserve(size_t Count) {
  size_t slots = std::max<size_t>(8, FSlots.size());
  while (slots < Count * 2) slots *= 2;
  if (slots != FSlots.size()) Rehash(slots);
}

void TNameIndex::Add(uint32_t Hash, uint32_t Position) {
  if ((FCount + 1) * 2 > FSlots.size()) Rehash(std::max<size_t>(8, FSlots.size() * 2));
  const size_t mask = FSlots.size() - 1;
  size_t i = Hash & mask;
  while (FSlots[i].Position != 0) i = (i + 1) & mask;
  FSlots[i] = {Hash, Position + 1};
  ++FCount;
}

}  // namespace gui
