/*
 * Scales a rectangle of one image into a rectangle of another of the same format, either by
 * picking the nearest pixel or by a separable filter. For filtering, a kernel and its radius first
 * become two tables, one for columns and one for rows, giving the source positions and weights to
 * blend for each target pixel. Source rows are then summed by the row table, and the result is
 * blended by the column table. Formats with one byte per channel do this in integers, the others
 * through floating-point pixels. Clipping is left to the caller: rectangles must already lie
 * inside their images.
 */
#include "imaging/ImagingResampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "imaging/canvas/ImagingFilterRows.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingUtility.h"
#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

// Every kernel stores its intermediate results as singles.
namespace {

constexpr double Pi = std::numbers::pi;

float Sinc(float value) {
  // The limit at zero, where the division below would be 0 / 0.
  if (value == 0.0f) return 1.0f;
  const float px = float(Pi * double(value));
  return float(std::sin(double(px))) / px;
}

}  // namespace

// Open at -0.5 and closed at 0.5, so a centre midway between two pixels picks exactly one. With
// the centre at 2.5, pixel 2 lies at distance 0.5 and gets 1, while pixel 3 lies at -0.5 and gets
// 0.
float BoxKernel(float Value) { return Value > -0.5f && Value <= 0.5f ? 1.0f : 0.0f; }

float TriangleKernel(float Value) {
  const float a = std::fabs(Value);
  return a < 1.0f ? 1.0f - a : 0.0f;
}

float CosineKernel(float Value) {
  // Past 1 the cosine would rise again, so the curve has to be cut here, where it reaches zero.
  if (std::fabs(Value) >= 1.0f) return 0.0f;
  const float px = float(Pi * double(Value));
  const float c = float(std::cos(double(px)));
  return (c + 1.0f) / 2.0f;
}

float HermiteKernel(float Value) {
  const float a = std::fabs(Value);
  return a < 1.0f ? a * a * (2.0f * a - 3.0f) + 1.0f : 0.0f;
}

// The two pieces meet at 0.5 with the same value, 0.75 - 0.25 = 0.5 and 0.5 * 1 * 1 = 0.5, and the
// outer one runs out at 1.5, the radius listed for this kernel.
float QuadraticKernel(float Value) {
  const float a = std::fabs(Value);
  if (a < 0.5f) return 0.75f - a * a;
  if (a < 1.5f) {
    const float t = a - 1.5f;
    return 0.5f * t * t;
  }
  return 0.0f;
}

// Has no cut-off of its own: the curve is ended by the window that BuildContributors derives from
// the radius, and the weight lost there is put back by that function's correction of the sum.
float GaussianKernel(float Value) {
  static const float norm = float(std::sqrt(2.0 / Pi));
  const float x2 = Value * Value;
  return float(std::exp(-2.0 * double(x2))) * norm;
}

// Worth 2/3 at 0 and 1/6 at 1, where the pieces join. Neighbours therefore count even when a
// target pixel falls exactly on a source pixel, so this kernel softens an image at any scale.
float BSplineKernel(float Value) {
  const float a = std::fabs(Value);
  if (a < 1.0f) {
    const float a2 = a * a;
    return 0.5f * a2 * a - a2 + 2.0f / 3.0f;
  }
  if (a < 2.0f) {
    const float t = 2.0f - a;
    return t * t * t / 6.0f;
  }
  return 0.0f;
}

// A sinc windowed by a sinc three times as wide. It is negative between 1 and 2, so results can
// overshoot the range of the source.
float Lanczos3Kernel(float Value) {
  const float a = std::fabs(Value);
  return a < 3.0f ? Sinc(a) * Sinc(a / 3.0f) : 0.0f;
}

float MitchellKernel(float Value) {
  const float a = std::fabs(Value);
  const float a2 = a * a, a3 = a2 * a;
  if (a < 1.0f) return (7.0f * a3 - 12.0f * a2 + 16.0f / 3.0f) / 6.0f;
  if (a < 2.0f) return (-7.0f / 3.0f * a3 + 12.0f * a2 - 20.0f * a + 32.0f / 3.0f) / 6.0f;
  return 0.0f;
}

// Worth 1 at 0 and 0 at 1 and 2, so a target pixel that falls exactly on a source pixel keeps its
// value. Between 1 and 2 it is negative, for instance -0.0625 at 1.5.
float CatmullRomKernel(float Value) {
  const float a = std::fabs(Value);
  if (a < 1.0f) return 0.5f * (a * a * (3.0f * a - 5.0f) + 2.0f);
  if (a < 2.0f) return 0.5f * (((5.0f - a) * a - 8.0f) * a + 4.0f);
  return 0.0f;
}

// The position in this list is the KernelIndex of ResampleWithFilter. Callers pass plain numbers,
// so reordering the entries silently changes their filter.
const std::array<TFilterFunction, KernelCount> ResampleKernels = {
    BoxKernel,      TriangleKernel, CosineKernel,   HermiteKernel, QuadraticKernel,
    GaussianKernel, BSplineKernel,  Lanczos3Kernel, MitchellKernel, CatmullRomKernel};
// Runs parallel to ResampleKernels. A radius may exceed the kernel's reach, as for the box,
// because zero weights are dropped; one that is too small would cut the kernel off.
const std::array<float, KernelCount> ResampleRadii = {1.0f, 1.0f, 1.0f,  1.0f, 1.5f,
                                                      1.25f, 2.0f, 3.0f, 2.0f, 2.0f};

void BuildContributors(int32_t TargetLow, int32_t TargetHigh, int32_t SourceLow,
                       TMappingTable& Table, float Radius, TFilterFunction Kernel,
                       int32_t SourceHigh) {
  // Entry i of the table belongs to target pixel TargetLow + i, and both High bounds are
  // exclusive. An empty range on either side leaves the table empty, which callers take as nothing
  // to do.
  Table.clear();
  const int64_t n = int64_t(TargetHigh) - TargetLow, s = int64_t(SourceHigh) - SourceLow;
  if (n <= 0 || s <= 0) return;
  Table.resize(size_t(n));
  if (s == 1) {
    for (TCluster& cluster : Table) cluster.push_back({SourceLow, 1.0f});
    return;
  }
  const float scale = float(double(n) / double(s));
  const bool enlarging = scale >= 1.0f;
  const float reciprocal = float(1.0 / double(scale));
  // When shrinking, the kernel is stretched to cover all the source pixels that fall into one
  // target pixel: halving with radius 1 looks 2 pixels to each side.
  const float width = enlarging ? Radius : float(double(Radius) / double(scale));
  for (int64_t i = 0; i < n; ++i) {
    TCluster& cluster = Table[size_t(i)];
    // Pixel centres are aligned, not edges, hence the two halves. Enlarging 2 pixels to 4 puts the
    // centres at -0.25, 0.25, 0.75 and 1.25.
    const float center = enlarging
        ? float(double(SourceLow) - 0.5 + (double(i) + 0.5) * double(reciprocal))
        : float((double(i) + 0.5) / double(scale) + (double(SourceLow) - 0.5));
    const int32_t first = FloorToInt(float(double(center) - double(width)));
    const int32_t last = CeilToInt(float(double(center) + double(width)));
    float sum = 0.0f;
    for (int64_t p = first; p <= last; ++p) {
      const float distance = float(double(center) - double(p));
      const float weight = enlarging ? Kernel(distance)
                                     : scale * Kernel(float(double(distance) * double(scale)));
      if (weight == 0.0f) continue;
      // Positions beyond the edge repeat the edge pixel, so one position can occur several times
      // in a cluster. In the 2 to 4 case above, the triangle gives target 0 the weights 0.25 for
      // pixel -1, stored as 0, and 0.75 for pixel 0.
      cluster.push_back({int32_t(std::clamp<int64_t>(p, SourceLow, SourceHigh - 1)), weight});
      sum += weight;
    }
    // The kernel was zero at each position tried; one source pixel at full weight keeps the target
    // from turning black.
    if (cluster.empty()) {
      cluster.push_back({std::clamp(FloorToInt(center), SourceLow, SourceHigh - 1), 1.0f});
      continue;
    }
    // The weights must add up to 1, or flat areas would change brightness. The whole error goes to
    // the middle entry, where it matters least relative to the weight.
    if (sum != 1.0f) cluster[(cluster.size() - 1) / 2].Weight -= sum - 1.0f;
  }
}

// Finds the inclusive range of positions used. With no contributors Min and Max stay as they were,
// so the caller has to preset them.
void ContributorRange(const TMappingTable& Table, int32_t& Min, int32_t& Max) {
  bool any = false;
  int32_t lo = 0, hi = 0;
  for (const TCluster& cluster : Table)
    for (const TContributor& c : cluster) {
      lo = any ? std::min(lo, c.Pos) : c.Pos;
      hi = any ? std::max(hi, c.Pos) : c.Pos;
      any = true;
    }
  if (any) Min = lo, Max = hi;
}

namespace {

// The two rectangles of one resampling call.
struct TResampleJob {
  const TImageData& src;
  int32_t srcX, srcY, srcWidth, srcHeight;
  TImageData& dst;
  int32_t dstX, dstY, dstWidth, dstHeight;
  int32_t bytes;  // per pixel, the same in both images

  // Takes absolute image coordinates, while DstRow below counts rows from the target rectangle and
  // starts at its left edge. Both widen to 64 bits before multiplying.
  const uint8_t* SrcPixel(int32_t x, int32_t y) const {
    return src.Bits + (int64_t(y) * src.Width + x) * bytes;
  }
  uint8_t* DstRow(int32_t row) const {
    return dst.Bits + (int64_t(dstY) + row) * dst.Width * bytes + int64_t(dstX) * bytes;
  }
};

// Steps are 64-bit: a 16.16 step of a source wider than 32767 pixels does not fit 32 bits.
// The accumulators stay below size << 16, so every index lies inside the source.
template <int Bytes>
void NearestRows(const TResampleJob& job) {
  // Bytes of 0 means that the size is known only at run time.
  const size_t size = Bytes > 0 ? size_t(Bytes) : size_t(job.bytes);
  // The step is rounded down, and each target pixel takes the source pixel at the start of its
  // step. Going from 5 pixels to 3 gives a step of 109226, so the accumulator reads 0, 109226,
  // 218452 and picks pixels 0, 1 and 3.
  const int64_t xStep = (int64_t(job.srcWidth) << 16) / job.dstWidth;
  const int64_t yStep = (int64_t(job.srcHeight) << 16) / job.dstHeight;
  int64_t yAcc = 0;
  for (int32_t j = 0; j < job.dstHeight; ++j, yAcc += yStep) {
    const uint8_t* srcRow = job.SrcPixel(job.srcX, job.srcY + int32_t(yAcc >> 16));
    uint8_t* out = job.DstRow(j);
    int64_t xAcc = 0;
    for (int32_t i = 0; i < job.dstWidth; ++i, xAcc += xStep, out += size)
      std::memcpy(out, srcRow + (xAcc >> 16) * int64_t(size), size);
  }
}

// Integer weights in 1/65536: each cluster's running sum is rounded, so the weights of a
// cluster add up to exactly 65536 and none is off by more than one unit. Weights of the
// 8-bit precision one might expect vanish when shrinking by more than 512x and drift a
// level or two elsewhere.
constexpr int WeightBits = 16;

// posBase is subtracted from each position, so column positions can index a work row that starts
// at the first column used. Starts gets one closing entry more than there are clusters, to mark
// the end of the last one.
TFlatTable<int32_t> ToFixedPoint(const TMappingTable& table, int32_t posBase) {
  TFlatTable<int32_t> flat;
  flat.Starts.reserve(table.size() + 1);
  for (const TCluster& cluster : table) {
    flat.Starts.push_back(flat.Items.size());
    double running = 0;
    int64_t previous = 0;
    for (size_t k = 0; k < cluster.size(); ++k) {
      running += cluster[k].Weight;
      // The last sum is set to 65536 outright, which absorbs float error. Three weights of 1/3
      // give running sums of 21845, 43691 and 65536, thus weights of 21845, 21846 and 21845.
      const int64_t rounded = k + 1 == cluster.size() ? int64_t(1) << WeightBits
                                                      : int64_t(std::nearbyint(std::ldexp(running, WeightBits)));
      flat.Items.push_back({cluster[k].Pos - posBase, int32_t(rounded - previous)});
      previous = rounded;
    }
  }
  flat.Starts.push_back(flat.Items.size());
  return flat;
}

// work[i] += weight * source[i]; in fixed blocks, which the compiler turns into vector code.
void AccumulateRow(int32_t* __restrict work, const uint8_t* __restrict source, size_t count, int32_t weight) {
  // A full-weight sum of white is 65536 * 255 = 16711680, about 1/128 of what 32 bits hold, which
  // leaves ample room for the overshoot of negative weights. The two rows must not overlap, as
  // __restrict promises.
  constexpr size_t Block = 16;
  size_t i = 0;
  for (; i + Block <= count; i += Block)
    for (size_t k = 0; k < Block; ++k) work[i + k] += weight * int32_t(source[i + k]);
  for (; i < count; ++i) work[i] += weight * int32_t(source[i]);
}

// Formats of one byte per channel: two integer passes over one reused work row of sums
// (source columns x lanes, scaled by 2^16), rounded and clamped to a byte at the end.
template <int Bytes>
void FilterRowsFixed(const TResampleJob& job, const TMappingTable& columns,
                     const TMappingTable& rows, int32_t minColumn, int32_t maxColumn) {
  // Output rows are written while later ones still read the source, so the two rectangles must not
  // share memory.
  const TFlatTable<int32_t> cols = ToFixedPoint(columns, minColumn);
  const TFlatTable<int32_t> rws = ToFixedPoint(rows, 0);
  const size_t lanes = size_t(maxColumn - minColumn + 1) * Bytes;
  std::vector<int32_t> work(lanes);
  // Half of the final divisor 2^32, added before the shift to round to nearest.
  constexpr int64_t Half = int64_t(1) << (2 * WeightBits - 1);
  for (int32_t j = 0; j < job.dstHeight; ++j) {
    std::fill(work.begin(), work.end(), 0);
    for (size_t k = rws.Begin(j); k < rws.End(j); ++k) {
      const uint8_t* s = job.SrcPixel(minColumn, rws.Items[k].Pos);
      const int32_t w = rws.Items[k].W;
      AccumulateRow(work.data(), s, lanes, w);
    }
    uint8_t* out = job.DstRow(j);
    for (int32_t i = 0; i < job.dstWidth; ++i, out += Bytes) {
      // Both passes scale by 2^16, so a white pixel reaches 255 * 2^32 here and needs 64 bits.
      int64_t acc[Bytes] = {};
      for (size_t k = cols.Begin(i); k < cols.End(i); ++k) {
        const int32_t* entry = &work[size_t(cols.Items[k].Pos) * Bytes];
        for (int lane = 0; lane < Bytes; ++lane) acc[lane] += int64_t(cols.Items[k].W) * entry[lane];
      }
      for (int lane = 0; lane < Bytes; ++lane)
        out[lane] = uint8_t(std::clamp<int64_t>((acc[lane] + Half) >> (2 * WeightBits), 0, 255));
    }
  }
}

// Every other format: the same two passes on floating-point pixels; the format's writer
// clamps as that format does.
void FilterRowsFloat(const TResampleJob& job, const TDataFormatInfo& info,
                     const TMappingTable& columns, const TMappingTable& rows, int32_t minColumn,
                     int32_t maxColumn) {
  // Reading uses absolute source coordinates, writing uses positions relative to the target
  // rectangle. The palette argument can be null because ResampleFiltered rules out indexed
  // formats.
  FilterRowsFP(
      columns, rows, minColumn, maxColumn,
      [&](int32_t x, int32_t y) { return info.GetPixelFPProc(job.SrcPixel(x, y), &info, nullptr); },
      [&](int32_t i, int32_t j, const TPixelFP& pixel) {
        info.SetPixelFPProc(job.DstRow(j) + int64_t(i) * job.bytes, &info, nullptr, pixel);
      });
}

// A format belongs here only if each byte of its pixel is a channel of its own, since
// FilterRowsFixed blends byte by byte.
bool HasFixedPointPath(TDataFormat format) {
  switch (format) {
    case TDataFormat::Gray8:
    case TDataFormat::A8Gray8:
    case TDataFormat::R8G8B8:
    case TDataFormat::X8R8G8B8:
    case TDataFormat::A8R8G8B8:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ResampleNearest(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                     int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                     int32_t DstWidth, int32_t DstHeight) {
  const TDataFormatInfo* info = FindFormatInfo(src.Format);
  // Comparing record addresses demands the same format on both sides. Indexed formats are allowed,
  // because pixels are copied whole and never blended.
  gui::Assert(info && info == FindFormatInfo(dst.Format) && !info->IsBlockCompressed);
  if (SrcWidth <= 0 || SrcHeight <= 0 || DstWidth <= 0 || DstHeight <= 0) return;
  const TResampleJob job{src, SrcX, SrcY, SrcWidth, SrcHeight, dst, DstX, DstY, DstWidth, DstHeight,
                         info->BytesPerPixel};
  // Fixed sizes let the pixel copy compile to plain moves.
  switch (job.bytes) {
    case 1: return NearestRows<1>(job);
    case 2: return NearestRows<2>(job);
    case 3: return NearestRows<3>(job);
    case 4: return NearestRows<4>(job);
    case 8: return NearestRows<8>(job);
    default: return NearestRows<0>(job);
  }
}

void ResampleWithFilter(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                        int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                        int32_t DstWidth, int32_t DstHeight, int32_t KernelIndex) {
  gui::Assert(KernelIndex >= 0 && KernelIndex < KernelCount);
  ResampleFiltered(src, SrcX, SrcY, SrcWidth, SrcHeight, dst, DstX, DstY, DstWidth, DstHeight,
                   ResampleKernels[size_t(KernelIndex)], ResampleRadii[size_t(KernelIndex)]);
}

void ResampleFiltered(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                      int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                      int32_t DstWidth, int32_t DstHeight, TFilterFunction Kernel, float Radius) {
  const TDataFormatInfo* info = FindFormatInfo(src.Format);
  // Indexed formats are excluded because a blend of two palette indices is not a blend of their
  // colours.
  gui::Assert(info && info == FindFormatInfo(dst.Format) && !info->IsIndexed &&
              !info->IsBlockCompressed && Kernel != nullptr);
  TMappingTable columns, rows;
  BuildContributors(DstX, DstX + DstWidth, SrcX, columns, Radius, Kernel, SrcX + SrcWidth);
  BuildContributors(DstY, DstY + DstHeight, SrcY, rows, Radius, Kernel, SrcY + SrcHeight);
  if (columns.empty() || rows.empty()) return;
  // Only the columns that some target pixel uses are summed in the row pass, which saves work when
  // the filter skips part of the source.
  int32_t minColumn = SrcX, maxColumn = SrcX;
  ContributorRange(columns, minColumn, maxColumn);
  const TResampleJob job{src, SrcX, SrcY, SrcWidth, SrcHeight, dst, DstX, DstY, DstWidth, DstHeight,
                         info->BytesPerPixel};
  if (!HasFixedPointPath(info->Format))
    return FilterRowsFloat(job, *info, columns, rows, minColumn, maxColumn);
  switch (job.bytes) {
    case 1: return FilterRowsFixed<1>(job, columns, rows, minColumn, maxColumn);
    case 2: return FilterRowsFixed<2>(job, columns, rows, minColumn, maxColumn);
    case 3: return FilterRowsFixed<3>(job, columns, rows, minColumn, maxColumn);
    default: return FilterRowsFixed<4>(job, columns, rows, minColumn, maxColumn);
  }
}

}  // namespace imaging
