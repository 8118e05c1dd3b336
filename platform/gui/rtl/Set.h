#pragma once
// TSet<E>: the class library's "set of" over an enumeration whose ordinal values lie in
// 0..Bits-1 (at most 256 members, as the language allows). Bits decides the storage, so a
// set over a small enum can be kept small.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

template <class E, size_t Bits = 256>
  requires std::is_enum_v<E> && (Bits > 0 && Bits <= 256)
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> elements) {
    for (E e : elements) Include(e);
  }

  // An ordinal outside 0..Bits-1 is a range check error, as assigning it to the set would be.
  constexpr TSet& Include(E e) {
    const size_t i = Ordinal(e);
    FWords[i / 64] |= uint64_t(1) << (i % 64);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    const size_t i = Ordinal(e);
    FWords[i / 64] &= ~(uint64_t(1) << (i % 64));
    return *this;
  }
  // The language's `e in S`; an ordinal the set cannot hold is simply not in it.
  constexpr bool Contains(E e) const {
    if (!InRange(e)) return false;
    const size_t i = size_t(e);
    return (FWords[i / 64] >> (i % 64)) & 1;
  }
  constexpr bool Empty() const {
    for (uint64_t w : FWords)
      if (w) return false;
    return true;
  }

  constexpr TSet& operator+=(const TSet& other) { return Combine(other, [](uint64_t a, uint64_t b) { return a | b; }); }
  constexpr TSet& operator*=(const TSet& other) { return Combine(other, [](uint64_t a, uint64_t b) { return a & b; }); }
  constexpr TSet& operator-=(const TSet& other) { return Combine(other, [](uint64_t a, uint64_t b) { return a & ~b; }); }
  friend constexpr TSet operator+(TSet a, const TSet& b) { return a += b; }
  friend constexpr TSet operator*(TSet a, const TSet& b) { return a *= b; }
  friend constexpr TSet operator-(TSet a, const TSet& b) { return a -= b; }
  friend constexpr bool operator==(const TSet&, const TSet&) = default;

  // Iterates the members in ascending ordinal order.
  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = E;

    constexpr const_iterator() = default;
    constexpr E operator*() const { return E(FIndex); }
    constexpr const_iterator& operator++() {
      FIndex = FSet->NextFrom(FIndex + 1);
      return *this;
    }
    constexpr const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend constexpr bool operator==(const const_iterator& a, const const_iterator& b) { return a.FIndex == b.FIndex; }

  private:
    friend class TSet;
    constexpr const_iterator(const TSet* set, size_t index) : FSet(set), FIndex(index) {}
    const TSet* FSet = nullptr;
    size_t FIndex = Bits;
  };
  constexpr const_iterator begin() const { return const_iterator(this, NextFrom(0)); }
  constexpr const_iterator end() const { return const_iterator(this, Bits); }

private:
  static constexpr bool InRange(E e) {
    const auto v = std::underlying_type_t<E>(e);
    if constexpr (std::is_signed_v<decltype(v)>)
      if (v < 0) return false;
    return uint64_t(v) < Bits;
  }
  static constexpr size_t Ordinal(E e) {
    if (!InRange(e)) throw ERangeError("Range check error");
    return size_t(e);
  }
  template <class Op>
  constexpr TSet& Combine(const TSet& other, Op op) {
    for (size_t i = 0; i < FWords.size(); ++i) FWords[i] = op(FWords[i], other.FWords[i]);
    return *this;
  }
  constexpr size_t NextFrom(size_t i) const {
    for (; i < Bits; ++i)
      if ((FWords[i / 64] >> (i % 64)) & 1) return i;
    return Bits;
  }

  std::array<uint64_t, (Bits + 63) / 64> FWords{};
};

}  // namespace gui
