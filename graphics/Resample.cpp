/*
 * Resizes a bitmap in two passes: rows are first filtered to the new width in a work bitmap of the
 * old height, then the columns of that bitmap are filtered into the destination. For each axis
 * BuildContributors evaluates the kernel once and stores byte offsets and weights per destination
 * pixel, so the pixel loops only multiply, add and clamp. The offsets of the first pass step by
 * pixel size and those of the second by row stride, which is why the second list can be built only
 * once the work bitmap has its size.
 */
#include "graphics/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Exceptions.h"

namespace graphics {

double ResampleKernel(int Filter, double x, double Signed) {
  switch (Filter) {
    case 0:
      // With centre 2.5, sample 2 lies at +0.5 and sample 3 at -0.5; refusing the latter makes
      // just one of them count.
      return x <= 0.5 && Signed != -0.5 ? 1 : 0;
    case 1:
      return 1 - x;
    case 2:
      return x * x * (2 * x - 3) + 1;
    case 3:
      return x < 0.5 ? 0.75 - x * x : 0.5 * (x - 1.5) * (x - 1.5);
    case 4:
      return x < 1 ? x * x * (x / 2 - 1) + 2.0 / 3 : (2 - x) * (2 - x) * (2 - x) / 6;
    case 5:
      // The quotient tends to 1 at the centre but would divide by zero there.
      return x == 0 ? 1 : std::sin(std::numbers::pi * x) * std::sin(x) / (std::numbers::pi * x * x);
    case 6:
      return x < 1 ? x * x * (7.0 / 6 * x - 2) + 8.0 / 9 : x * x * (-7.0 / 18 * x + 2) - 10.0 / 3 * x + 16.0 / 9;
    default:
      return 0;
  }
}

TContributors BuildContributors(int NewSize, int OldSize, ptrdiff_t Stride, int Filter) {
  TContributors lists;
  const float support = ResampleFilterSupport[Filter];
  // Shrinking widens the kernel so that no source pixel is skipped: from 100 to 50 the scale is
  // 0.5 and the triangle reaches 2 source pixels. Enlarging keeps the kernel's own width.
  const float scale = NewSize < OldSize ? float(NewSize) / float(OldSize) : 1.0f;
  const float width = support / scale;
  lists.FStart.reserve(size_t(NewSize) + 1);
  for (int i = 0; i < NewSize; ++i) {
    const float centre = float(double(OldSize) * i / NewSize);
    const int64_t first = int64_t(std::floor(centre - width)), last = int64_t(std::ceil(centre + width));
    for (int64_t j = first; j <= last; ++j) {
      const float distance = (centre - float(j)) * scale;
      const float x = std::fabs(distance);
      if (!(x < support)) continue;
      const double k = ResampleKernel(Filter, x, distance);
      if (k == 0) continue;
      // Mirroring once is enough unless the kernel is wider than the source (strong shrinking).
      int64_t source = j < 0 ? -j : j >= OldSize ? 2 * int64_t(OldSize) - 1 - j : j;
      // With OldSize 2, j = -3 mirrors to 3 and is pulled back to 1.
      source = std::clamp<int64_t>(source, 0, OldSize - 1);
      // Multiplying by scale makes up for the larger number of samples when shrinking. Triangle,
      // 100 to 50, pixel 1: centre 2, samples 1, 2 and 3 have k 0.5, 1 and 0.5, giving 16384,
      // 32768 and 16384, together 65536.
      lists.FEntries.push_back({ptrdiff_t(source) * Stride, int32_t(std::lround(k * scale * 65536.0))});
    }
    // One end is added per pixel, even if it got no entries, because operator[] takes the span
    // between two neighbouring ends.
    lists.FStart.push_back(lists.FEntries.size());
  }
  return lists;
}

namespace {

// Kernels with negative parts can push a sum below 0 or above 255 * 65536, hence the clamp. The
// fraction is cut off, not rounded: 127.5 gives 127.
inline uint8_t ToByte(int64_t sum) { return sum < 0 ? 0 : sum > 0xFF0000 ? 255 : uint8_t(sum >> 16); }

}  // namespace

void ResampleBitmap(gui::TBitmap* Source, gui::TBitmap* Destination, int NewWidth, int NewHeight, int Filter) {
  if (!Source || !Destination || NewWidth <= 0 || NewHeight <= 0) return;
  const int width = Source->Width(), height = Source->Height();
  if (width < 2 || height < 2) throw gui::Exception("Source bitmap is too small");
  if (Filter < 0 || Filter >= ResampleFilterCount) throw gui::Exception("Unknown resampling filter %d", {Filter});
  if (NewWidth == width && NewHeight == height) {
    if (Destination != Source) Destination->Assign(Source);
    return;
  }

  const gui::TPixelFormat format = Source->PixelFormat() == gui::pf32bit ? gui::pf32bit : gui::pf24bit;
  const int bpp = format == gui::pf32bit ? 4 : 3;
  // The source stays as the caller gave it: a converted (or, when it is the destination too, a
  // kept) copy is read instead.
  gui::TBitmap copy;
  gui::TBitmap* source = Source;
  if (Source->PixelFormat() != format || Source == Destination) {
    copy.Assign(Source);
    copy.SetPixelFormat(format);
    source = &copy;
  }

  gui::TBitmap work;
  work.SetPixelFormat(format);
  work.SetSize(NewWidth, height);
  const TContributors columns = BuildContributors(NewWidth, width, bpp, Filter);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = static_cast<const uint8_t*>(source->ScanLine(y));
    uint8_t* out = static_cast<uint8_t*>(work.ScanLine(y));
    for (int x = 0; x < NewWidth; ++x)
      for (int c = 0; c < bpp; ++c) {
        int64_t sum = 0;
        for (const TContributor& t : columns[x]) sum += int64_t(t.Weight) * in[t.Offset + c];
        out[x * bpp + c] = ToByte(sum);
      }
  }

  Destination->SetPixelFormat(format);
  Destination->SetSize(NewWidth, NewHeight);
  const uint8_t* row0 = static_cast<const uint8_t*>(work.ScanLine(0));
  // Measured rather than computed, so it is negative when the rows lie bottom-up in memory. Row 1
  // exists because heights below 2 were refused above.
  const ptrdiff_t stride = static_cast<const uint8_t*>(work.ScanLine(1)) - row0;
  const TContributors rows = BuildContributors(NewHeight, height, stride, Filter);
  // Destination rows are built whole: each reads the work rows its contributors name.
  for (int y = 0; y < NewHeight; ++y) {
    uint8_t* out = static_cast<uint8_t*>(Destination->ScanLine(y));
    const auto taps = rows[y];
    // Runs over bytes, not pixels: a channel sits at the same byte column in every work row.
    for (int x = 0; x < NewWidth * bpp; ++x) {
      int64_t sum = 0;
      for (const TContributor& t : taps) sum += int64_t(t.Weight) * row0[t.Offset + x];
      out[x] = ToByte(sum);
    }
  }
}

}  // namespace graphics
