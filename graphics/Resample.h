#pragma once
// Two-pass filtered resampling of 24- and 32-bit bitmaps: every destination pixel is a
// weighted sum of source pixels, the weights taken from one of seven filter kernels in 16.16
// fixed point (not normalised again, no half-pixel shift).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gui {
class TBitmap;
}

namespace graphics {

// Filter numbers: 0 box, 1 triangle, 2 Hermite, 3 bell, 4 cubic B-spline, 5 windowed sine,
// 6 Mitchell.
inline constexpr int ResampleFilterCount = 7;
// How far (in source pixels, before shrinking) each filter reaches.
inline constexpr float ResampleFilterSupport[ResampleFilterCount] = {0.51f, 1, 1, 1.5f, 2, 3, 2};

// The kernel value of the filter at distance x >= 0; Signed is the signed distance, which only
// the box filter reads (it leaves out the sample exactly half a pixel after the centre).
double ResampleKernel(int Filter, double x, double Signed);

// One source sample of a destination pixel: its byte offset (source index times the stride)
// and its weight in 16.16 fixed point.
struct TContributor {
  ptrdiff_t Offset;
  int32_t Weight;
};

// The contributors of every destination pixel of one pass.
class TContributors {
public:
  std::span<const TContributor> operator[](int Index) const {
    return {FEntries.data() + FStart[size_t(Index)], FStart[size_t(Index) + 1] - FStart[size_t(Index)]};
  }
  int Size() const { return int(FStart.size()) - 1; }

private:
  friend TContributors BuildContributors(int NewSize, int OldSize, ptrdiff_t Stride, int Filter);
  std::vector<TContributor> FEntries;
  std::vector<size_t> FStart{0};
};

// The contributors of NewSize destination pixels taken from OldSize source pixels (both > 0)
// lying Stride bytes apart. Source indices outside 0..OldSize-1 are mirrored at the borders
// (and, when the kernel reaches further than the source is long, clamped to it).
TContributors BuildContributors(int NewSize, int OldSize, ptrdiff_t Stride, int Filter);

// Resamples Source into Destination at NewWidth x NewHeight with the filter. Destination is
// made 32-bit when Source is pf32bit (alpha resampled too), else 24-bit; Source is left as it
// is. The same size copies Source. Non-positive sizes do nothing. Raises Exception "Source
// bitmap is too small" for a source narrower or lower than 2 pixels and Exception "Unknown
// resampling filter %d" for a filter outside 0..6, changing nothing.
void ResampleBitmap(gui::TBitmap* Source, gui::TBitmap* Destination, int NewWidth, int NewHeight, int Filter);

}  // namespace graphics
