#pragma once
// A region as Windows keeps it: horizontal bands (top to bottom, never overlapping),
// each with sorted, disjoint, non-touching [x0, x1) intervals; equal neighbouring bands
// are merged, so equal areas have equal representations.
#include <algorithm>
#include <vector>

#include "platform/win/Types.h"

namespace win::gdi {

struct Band {
  int top = 0, bottom = 0;
  std::vector<int> xs;  // pairs x0, x1
  friend bool operator==(const Band&, const Band&) = default;
};

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);

  // Builds from one row at a time, rows strictly increasing; each row's intervals sorted.
  class Builder {
   public:
    void AddRow(int y, const std::vector<int>& xs);
    void AddBand(int top, int bottom, const std::vector<int>& xs);
    Region Finish();

   private:
    std::vector<Band> bands_;
  };

  static Region Combine(const Region& a, const Region& b, int mode);  // RGN_AND/OR/XOR/DIFF/COPY

  bool Empty() const { return bands_.empty(); }
  int Type() const;  // NULLREGION, SIMPLEREGION, COMPLEXREGION
  RECT Bounds() const;
  const std::vector<Band>& Bands() const { return bands_; }
  std::vector<RECT> Rects() const;
  size_t RectCount() const;
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  const Band* BandAt(int y) const;  // the band holding row y, or null
  // Calls fn(x0, x1) for every part of [x0, x1) inside the region on row y.
  template <typename Fn>
  void ClipSpan(int y, int x0, int x1, Fn&& fn) const {
    const Band* b = BandAt(y);
    if (!b) return;
    for (size_t i = 0; i < b->xs.size(); i += 2) {
      const int a = std::max(x0, b->xs[i]), e = std::min(x1, b->xs[i + 1]);
      if (a < e) fn(a, e);
      if (b->xs[i] >= x1) break;
    }
  }
  friend bool operator==(const Region&, const Region&) = default;

 private:
  std::vector<Band> bands_;
};

std::vector<int> CombineIntervals(const std::vector<int>& a, const std::vector<int>& b, int mode);

}  // namespace win::gdi
