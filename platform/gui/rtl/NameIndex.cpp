#include "platform/gui/rtl/NameIndex.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <sys/random.h>

namespace gui {

namespace {

struct THashKey {
  uint64_t K0, K1;
};

// The process's secret key. Should the system give no random bytes, the addresses of this
// process (randomised by the loader) and the clock still keep it from being known in advance.
THashKey MakeHashKey() noexcept {
  THashKey key{0, 0};
  size_t done = 0;
  while (done < sizeof key) {
    const ssize_t n = ::getrandom(reinterpret_cast<char*>(&key) + done, sizeof key - done, 0);
    if (n <= 0) break;
    done += size_t(n);
  }
  if (done < sizeof key) {
    key.K0 ^= uint64_t(reinterpret_cast<uintptr_t>(&key)) * 0x9E3779B97F4A7C15ull;
    key.K1 ^= uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) * 0xC2B2AE3D27D4EB4Full;
  }
  return key;
}

constexpr uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct TSipState {
  uint64_t v0, v1, v2, v3;
  void Round() {
    v0 += v1; v1 = Rotl(v1, 13); v1 ^= v0; v0 = Rotl(v0, 32);
    v2 += v3; v3 = Rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = Rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = Rotl(v1, 17); v1 ^= v2; v2 = Rotl(v2, 32);
  }
  void Absorb(uint64_t m) {
    v3 ^= m;
    Round();
    v0 ^= m;
  }
};

}  // namespace

// SipHash-1-3 under the process's key, the seed folded into the key: a keyed hash whose
// collisions cannot be computed without the key, at a few cycles a byte.
uint32_t TNameIndex::Hash(std::string_view Name, uint32_t Seed) noexcept {
  static const THashKey key = MakeHashKey();
  const uint64_t k0 = key.K0 ^ Seed, k1 = key.K1;
  TSipState s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
              k1 ^ 0x7465646279746573ull};
  const size_t size = Name.size();
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, Name.data() + i, 8);
    s.Absorb(word);
  }
  uint64_t last = uint64_t(size) << 56;
  for (size_t j = 0; i + j < size; ++j) last |= uint64_t(uint8_t(Name[i + j])) << (8 * j);
  s.Absorb(last);
  s.v2 ^= 0xFF;
  s.Round();
  s.Round();
  s.Round();
  const uint64_t h = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
  return uint32_t(h ^ (h >> 32));
}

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
