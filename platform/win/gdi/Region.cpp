/*
 * Builds, combines and queries areas stored as sorted bands of x intervals. Combine cuts two
 * regions into horizontal strips, merges the intervals of each strip with CombineIntervals and
 * hands the result to a Builder, which joins equal neighbours again. That merged form is what lets
 * Type, Bounds and the comparison operators work directly on the band list. Point queries go
 * through BandAt and ClipSpan.
 */
#include "platform/win/gdi/Region.h"

#include <algorithm>
#include <climits>

#include "platform/win/gdi/GdiTypes.h"

namespace win::gdi {

// An empty or reversed rectangle adds no band, so Empty needs to look at nothing but the list.
Region::Region(const RECT& r) {
  if (r.left < r.right && r.top < r.bottom) bands_.push_back({r.top, r.bottom, {r.left, r.right}});
}

void Region::Builder::AddBand(int top, int bottom, const std::vector<int>& xs) {
  if (top >= bottom || xs.empty()) return;
  // Merges with the band above when they touch and have the same intervals: [0, 5) and [5, 9) over
  // equal xs become [0, 9). Just the last band is compared, so bands must arrive from top to
  // bottom.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().xs == xs) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, xs});
}

void Region::Builder::AddRow(int y, const std::vector<int>& xs) { AddBand(y, y + 1, xs); }

Region Region::Builder::Finish() {
  Region r;
  r.bands_ = std::move(bands_);
  // A moved-from vector has no promised contents; clearing it leaves the builder ready for a new
  // region.
  bands_.clear();
  return r;
}

static bool Keep(bool in_a, bool in_b, int mode) {
  switch (mode) {
    case RGN_AND: return in_a && in_b;
    case RGN_OR: return in_a || in_b;
    case RGN_XOR: return in_a != in_b;
    case RGN_DIFF: return in_a && !in_b;
    default: return in_a;
  }
}

// Sweeps both edge lists from left to right, flipping in_a or in_b at each edge and writing x
// where the combined answer changes. For {0, 10} and {5, 15}, RGN_XOR gives {0, 5, 10, 15} and
// RGN_OR gives {0, 15}.
std::vector<int> CombineIntervals(const std::vector<int>& a, const std::vector<int>& b, int mode) {
  std::vector<int> out;
  size_t i = 0, j = 0;
  bool in_a = false, in_b = false, inside = false;
  while (i < a.size() || j < b.size()) {
    // INT_MAX marks a list that has run out, so real edges must lie below it.
    const int xa = i < a.size() ? a[i] : INT_MAX, xb = j < b.size() ? b[j] : INT_MAX;
    const int x = std::min(xa, xb);
    // Edges shared by both lists are taken in the same step: {0, 5} or {5, 9} stays inside at 5
    // and yields {0, 9}.
    if (xa == x) { in_a = !in_a; ++i; }
    if (xb == x) { in_b = !in_b; ++j; }
    const bool now = Keep(in_a, in_b, mode);
    if (now != inside) {
      if (!out.empty() && out.back() == x && now) out.pop_back();  // touching intervals merge
      else out.push_back(x);
      inside = now;
    }
  }
  return out;
}

namespace {

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Within(const RECT& inner, const RECT& outer) {
  return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
         inner.bottom <= outer.bottom;
}

}  // namespace

Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  // Empty regions, rectangles and regions apart need no walk through the bands: clipping to
  // a rectangle is what nearly every drawing call does.
  if (mode == RGN_AND || mode == RGN_OR || mode == RGN_DIFF) {
    // With one side empty, RGN_AND is empty, RGN_OR is the other side, and RGN_DIFF is a,
    // whichever side was empty.
    if (a.Empty() || b.Empty()) return mode == RGN_AND ? Region() : mode == RGN_OR && a.Empty() ? b : a;
    const RECT ra = a.Bounds(), rb = b.Bounds();
    if (!Overlap(ra, rb) && mode != RGN_OR) return mode == RGN_AND ? Region() : a;
    // Bounds settle this exactly because a is a single rectangle: whatever lies within it survives
    // whole.
    if (mode == RGN_AND && a.Type() == SIMPLEREGION && Within(rb, ra)) return b;
    if (mode == RGN_AND && b.Type() == SIMPLEREGION && Within(ra, rb)) return a;
    if (mode == RGN_AND && a.Type() == SIMPLEREGION && b.Type() == SIMPLEREGION)
      return Region(RECT{std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                         std::min(ra.bottom, rb.bottom)});
  }
  // Every top and bottom edge of both regions, sorted and without duplicates. No band starts or
  // ends inside a strip between two neighbours: [0, 10) and [5, 15) give the strips 0-5, 5-10 and
  // 10-15.
  std::vector<int> ys;
  for (const Region* r : {&a, &b})
    for (const Band& band : r->bands_) ys.insert(ys.end(), {band.top, band.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Builder builder;
  static const std::vector<int> none;
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    while (ia < a.bands_.size() && a.bands_[ia].bottom <= y0) ++ia;
    while (ib < b.bands_.size() && b.bands_[ib].bottom <= y0) ++ib;
    // The loops above skipped bands that end at or before y0; one that starts below y0 does not
    // cover this strip, which then counts as having no intervals.
    const std::vector<int>& xa = ia < a.bands_.size() && a.bands_[ia].top <= y0 ? a.bands_[ia].xs : none;
    const std::vector<int>& xb = ib < b.bands_.size() && b.bands_[ib].top <= y0 ? b.bands_[ib].xs : none;
    builder.AddBand(y0, y1, CombineIntervals(xa, xb, mode));
  }
  return builder.Finish();
}

size_t Region::RectCount() const {
  size_t n = 0;
  for (const Band& b : bands_) n += b.xs.size() / 2;
  return n;
}

int Region::Type() const {
  if (bands_.empty()) return NULLREGION;
  return bands_.size() == 1 && bands_[0].xs.size() == 2 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Bounds() const {
  if (bands_.empty()) return {};
  // Bands are sorted, so the first and last give top and bottom, while left and right may come
  // from any band.
  RECT r{INT_MAX, bands_.front().top, INT_MIN, bands_.back().bottom};
  for (const Band& b : bands_) {
    r.left = std::min(r.left, b.xs.front());
    r.right = std::max(r.right, b.xs.back());
  }
  return r;
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  for (const Band& b : bands_)
    for (size_t i = 0; i < b.xs.size(); i += 2) out.push_back({b.xs[i], b.top, b.xs[i + 1], b.bottom});
  return out;
}

// Moving every edge by the same amount keeps the order, the gaps and the merged form.
void Region::Offset(int dx, int dy) {
  for (Band& b : bands_) {
    b.top += dy;
    b.bottom += dy;
    for (int& x : b.xs) x += dx;
  }
}

const Band* Region::BandAt(int y) const {
  // Finds the first band ending below row y, by binary search. With bands [0, 5) and [8, 12), row
  // 6 lands on the second, whose top of 8 shows the row lies in a gap. The pointer holds until the
  // region's bands change.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  return it != bands_.end() && it->top <= y ? &*it : nullptr;
}

bool Region::Contains(int x, int y) const {
  bool in = false;
  ClipSpan(y, x, x + 1, [&](int, int) { in = true; });
  return in;
}

bool Region::Intersects(const RECT& r) const {
  for (const Band& b : bands_) {
    // Edges are exclusive, so a band that merely touches r's top or bottom does not count.
    if (b.bottom <= r.top || b.top >= r.bottom) continue;
    for (size_t i = 0; i < b.xs.size(); i += 2)
      if (b.xs[i] < r.right && b.xs[i + 1] > r.left) return true;
  }
  return false;
}

}  // namespace win::gdi
