/*
 * Checks the resampling code in two ways: against results worked out by hand, and against a slow
 * reference filter in double precision. ReferenceContributors turns the kernels of ReferenceKernel
 * into weighted source positions for each target column or row, and ReferenceResize applies both
 * tables at once to one image. The tests climb from kernels and contributor tables, through
 * resampling of rectangles, to ResizeImageData, so the first failing layer points at the cause.
 * The reference reads its radii from ResampleRadii, the table under test, so those are compared
 * with literals separately.
 */
#include "imaging/ImagingResampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/tests/ImagingTestImages.h"

namespace imaging {
namespace {

using testing::TestImage;

// The kernels as the filter defines them, in double precision.
double ReferenceKernel(int32_t index, double x) {
  // x is a distance in source steps, already scaled by the caller when shrinking. An index without
  // a case of its own gets the last kernel instead of an error, so a kernel added to the table
  // needs a case here too.
  const double a = std::fabs(x), pi = std::numbers::pi;
  // The quotient is 0/0 at zero, which would give NaN for a target centred exactly on a source
  // position; the limit there is 1.
  const auto sinc = [pi](double v) { return v == 0 ? 1.0 : std::sin(pi * v) / (pi * v); };
  switch (index) {
    // The interval is open at one end so that a centre halfway between two source positions takes
    // exactly one of them, not both or neither.
    case 0: return x > -0.5 && x <= 0.5 ? 1 : 0;
    case 1: return a < 1 ? 1 - a : 0;
    case 2: return a < 1 ? (std::cos(pi * x) + 1) / 2 : 0;
    case 3: return a < 1 ? a * a * (2 * a - 3) + 1 : 0;
    case 4: return a < 0.5 ? 0.75 - a * a : a < 1.5 ? 0.5 * (a - 1.5) * (a - 1.5) : 0;
    // This kernel has no cut-off of its own and stays positive outside its radius. How many
    // contributors it gets is therefore decided by the loop bounds in ReferenceContributors, not
    // by a zero weight.
    case 5: return std::exp(-2 * x * x) * std::sqrt(2 / pi);
    case 6: return a < 1 ? 0.5 * a * a * a - a * a + 2.0 / 3 : a < 2 ? (2 - a) * (2 - a) * (2 - a) / 6 : 0;
    case 7: return a < 3 ? sinc(a) * sinc(a / 3) : 0;
    case 8:
      return a < 1 ? (7 * a * a * a - 12 * a * a + 16.0 / 3) / 6
           : a < 2 ? (-7.0 / 3 * a * a * a + 12 * a * a - 20 * a + 32.0 / 3) / 6
                   : 0;
    default: return a < 1 ? 0.5 * (a * a * (3 * a - 5) + 2) : a < 2 ? 0.5 * (((5 - a) * a - 8) * a + 4) : 0;
  }
}

using RefCluster = std::vector<std::pair<int32_t, double>>;

// Contributors of n targets over s sources starting at 0: kernel window around each
// target's centre, positions clamped to the source, weights made to add up to 1 at the
// middle contributor.
std::vector<RefCluster> ReferenceContributors(int32_t n, int32_t s, int32_t kernel) {
  // scale is target over source: above 1 enlarges, below 1 shrinks.
  const double radius = ResampleRadii[size_t(kernel)], scale = double(n) / s;
  std::vector<RefCluster> table{size_t(n), RefCluster{}};
  for (int32_t i = 0; i < n; ++i) {
    RefCluster& cluster = table[size_t(i)];
    // With a single source position every contributor would be clamped to it and the weights
    // corrected to 1, so one entry of weight 1 says the same.
    if (s == 1) {
      cluster.push_back({0, 1.0});
      continue;
    }
    // Pixel centres lie at half steps, hence the two halves. For 2 -> 4, target 1 maps to 1.5 / 2
    // - 0.5 = 0.25, a quarter of the way from source 0 to source 1.
    const double center = (i + 0.5) / scale - 0.5;
    // Shrinking stretches the window so that every source position is covered, and factor scales
    // both the distance and the weight to match. For 4 -> 2 with radius 1 the width is 2 and the
    // factor 0.5, which keeps the sum of the weights near 1.
    const double width = scale >= 1 ? radius : radius / scale, factor = scale >= 1 ? 1 : scale;
    double sum = 0;
    // Rounding outwards takes in positions just beyond the window. Most kernels are zero there,
    // but index 5 is not: at scale 1 with centre 0 and width 1.25 the loop runs from -2 to 2, and
    // the outer two still weigh about 0.0003 each. Tighter bounds would change its results.
    for (int64_t p = int64_t(std::floor(center - width)); p <= int64_t(std::ceil(center + width)); ++p) {
      const double w = factor * ReferenceKernel(kernel, (center - double(p)) * factor);
      if (w == 0) continue;
      // The weight comes from the unclamped position and only the stored position is clamped, so
      // edge pixels stand in for those outside. The same position can then appear several times in
      // a cluster; the entries are not merged.
      cluster.push_back({int32_t(std::clamp<int64_t>(p, 0, s - 1)), w});
      sum += w;
    }
    // The error of the sum goes to one entry instead of being spread by division. For index 5 at
    // scale 1 and centre 0 the five weights add up to about 1.0144, so entry (5 - 1) / 2 = 2 drops
    // from 0.7979 to 0.7835. An empty cluster must be caught first, because size() - 1 would wrap
    // around.
    if (cluster.empty()) cluster.push_back({int32_t(std::floor(center)), 1.0});
    else cluster[(cluster.size() - 1) / 2].second -= sum - 1;
  }
  return table;
}

// A whole-image resize of one lane of `lanes` lanes per pixel (bytes or 16-bit words).
template <class Lane>
std::vector<double> ReferenceResize(const Lane* src, int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t lanes,
                                    int32_t kernel) {
  // Columns and rows get independent tables, so one side may shrink while the other grows.
  const auto cols = ReferenceContributors(dw, sw, kernel), rows = ReferenceContributors(dh, sh, kernel);
  std::vector<double> out(size_t(dw) * dh * lanes);
  for (int32_t y = 0; y < dh; ++y)
    for (int32_t x = 0; x < dw; ++x)
      for (int32_t l = 0; l < lanes; ++l) {
        double v = 0;
        // Both directions are summed in one go with the product of their weights, so no
        // intermediate row is rounded or clamped. The result is not clamped either; the caller has
        // to do that. Rows are taken to follow one another without padding.
        for (const auto& [py, wy] : rows[size_t(y)])
          for (const auto& [px, wx] : cols[size_t(x)]) v += wy * wx * src[(int64_t(py) * sw + px) * lanes + l];
        out[(size_t(y) * dw + x) * lanes + l] = v;
      }
  return out;
}

// The sample points go past most radii on purpose, where the kernels must be zero. Index 5 must
// not be: at -1.9 it is still about 0.0006, far above the tolerance. The point -0.5 tests the open
// end of index 0.
TEST(ResampleKernels, TableHoldsTheKernelsInOrderWithTheirRadii) {
  // Indexed by kernel number, so a new kernel needs an entry here as well.
  const float radii[] = {1, 1, 1, 1, 1.5f, 1.25f, 2, 3, 2, 2};
  for (int32_t k = 0; k < KernelCount; ++k) {
    EXPECT_EQ(ResampleRadii[size_t(k)], radii[k]) << k;
    for (float x : {0.0f, 0.25f, -0.5f, 0.75f, 1.3f, -1.9f, 2.5f})
      EXPECT_NEAR(ResampleKernels[size_t(k)](x), ReferenceKernel(k, x), 2e-6) << "kernel " << k << " at " << x;
  }
}

// The arguments are target start and end, source start, table, radius, kernel and, last, source
// end. Starting at 3 and 5 instead of 0 shows that positions are absolute source positions. The
// sides are listed as target, then source, and the tolerance grows with the number of
// single-precision weights added.
TEST(BuildContributors, WeightsOfEveryListAddUpToOneForEveryKernel) {
  const std::pair<int32_t, int32_t> sides[] = {{4, 2}, {2, 4}, {7, 3}, {3, 7}, {10, 10}, {1, 9}, {9, 1},
                                               {5, 1}, {1000, 1}, {1, 1000}, {333, 1000}, {1000, 333}};
  for (int32_t k = 0; k < KernelCount; ++k)
    for (const auto& [n, s] : sides) {
      TMappingTable table;
      BuildContributors(3, 3 + n, 5, table, ResampleRadii[size_t(k)], ResampleKernels[size_t(k)], 5 + s);
      ASSERT_EQ(table.size(), size_t(n));
      for (const TCluster& cluster : table) {
        ASSERT_FALSE(cluster.empty());
        double sum = 0;
        for (const TContributor& c : cluster) {
          sum += c.Weight;
          ASSERT_GE(c.Pos, 5);
          ASSERT_LT(c.Pos, 5 + s);
        }
        EXPECT_NEAR(sum, 1.0, 1e-6 * double(cluster.size())) << "kernel " << k << ", " << s << " -> " << n;
      }
    }
}

// Target 0 has its centre at -0.25: source -1 is 0.75 away and weighs 0.25, source 0 is 0.25 away
// and weighs 0.75. Position -1 is clamped to 0, which gives two entries for the same column, in
// order of their unclamped positions.
TEST(BuildContributors, EnlargingTwoToFourWithTheTriangle) {
  TMappingTable table;
  BuildContributors(0, 4, 0, table, 1.0f, TriangleKernel, 2);
  // Centres -0.25, 0.25, 0.75, 1.25; the outer ones take only the clamped edge column.
  const std::vector<std::vector<std::pair<int32_t, float>>> expected = {
      {{0, 0.25f}, {0, 0.75f}}, {{0, 0.75f}, {1, 0.25f}}, {{0, 0.25f}, {1, 0.75f}}, {{1, 0.75f}, {1, 0.25f}}};
  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < table.size(); ++i) {
    ASSERT_EQ(table[i].size(), expected[i].size()) << i;
    for (size_t k = 0; k < table[i].size(); ++k) {
      EXPECT_EQ(table[i][k].Pos, expected[i][k].first) << i << "/" << k;
      EXPECT_FLOAT_EQ(table[i][k].Weight, expected[i][k].second) << i << "/" << k;
    }
  }
}

TEST(BuildContributors, ShrinkingFourToTwoWithTheTriangle) {
  TMappingTable table;
  BuildContributors(0, 2, 0, table, 1.0f, TriangleKernel, 4);
  // Width 2 around centres 0.5 and 2.5, weights 0.5 * triangle(distance / 2).
  const std::vector<std::vector<std::pair<int32_t, float>>> expected = {
      {{0, 0.125f}, {0, 0.375f}, {1, 0.375f}, {2, 0.125f}}, {{1, 0.125f}, {2, 0.375f}, {3, 0.375f}, {3, 0.125f}}};
  ASSERT_EQ(table.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(table[i].size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(table[i][k].Pos, expected[i][k].first);
      EXPECT_FLOAT_EQ(table[i][k].Weight, expected[i][k].second);
    }
  }
}

TEST(BuildContributors, EmptySidesGiveAnEmptyTableAndOneSourceGivesWeightOne) {
  // The table starts with three clusters so that the first call must also discard old content.
  TMappingTable table(3);
  BuildContributors(0, 0, 0, table, 1.0f, TriangleKernel, 5);
  EXPECT_TRUE(table.empty());
  BuildContributors(0, 5, 4, table, 1.0f, TriangleKernel, 4);
  EXPECT_TRUE(table.empty());
  BuildContributors(0, 5, 7, table, 1.0f, TriangleKernel, 3);  // reversed source
  EXPECT_TRUE(table.empty());
  // One source position gives exactly one contributor even for the widest kernel, and its weight
  // is compared without tolerance.
  BuildContributors(2, 6, 9, table, 3.0f, Lanczos3Kernel, 10);
  ASSERT_EQ(table.size(), 4u);
  for (const TCluster& cluster : table) {
    ASSERT_EQ(cluster.size(), 1u);
    EXPECT_EQ(cluster[0].Pos, 9);
    EXPECT_EQ(cluster[0].Weight, 1.0f);
  }
}

TEST(ContributorRange, SpansEveryClusterAndLeavesAnEmptyTableAlone) {
  TMappingTable table;
  // The value -7 cannot come from the tables here, so it shows whether the outputs were written.
  int32_t lo = -7, hi = -7;
  ContributorRange(table, lo, hi);
  EXPECT_EQ(lo, -7);
  EXPECT_EQ(hi, -7);
  BuildContributors(0, 3, 10, table, 2.0f, CatmullRomKernel, 16);
  ContributorRange(table, lo, hi);
  EXPECT_EQ(lo, 10);
  // The upper bound is inclusive: the source ends before 16 and the last position used is 15.
  EXPECT_EQ(hi, 15);
}

TEST(ResampleNearest, TwoToFourRepeatsEachColumnAndOneColumnFillsAll) {
  TestImage src(8, 1, TDataFormat::Gray8), dst(4, 2, TDataFormat::Gray8);
  src.FillBytes({10, 20, 30, 40, 50, 60, 70, 80});
  ResampleNearest(src.image, 0, 0, 2, 1, dst.image, 0, 0, 4, 1);
  // Starts at column 5, so the second row must hold its value 60 throughout, whatever the
  // neighbours are.
  ResampleNearest(src.image, 5, 0, 1, 1, dst.image, 0, 1, 4, 1);
  EXPECT_EQ(dst.Bytes(), (std::vector<uint8_t>{10, 10, 20, 20, 60, 60, 60, 60}));
}

TEST(ResampleNearest, CopiesWholePixelsOfEverySize) {
  for (TDataFormat format : {TDataFormat::R8G8B8, TDataFormat::A16R16G16B16, TDataFormat::A32R32G32B32F}) {
    TestImage src(3, 2, format), dst(6, 4, format);
    src.FillNoise(7);
    ResampleNearest(src.image, 0, 0, 3, 2, dst.image, 0, 0, 6, 4);
    const int32_t bytes = src.BytesPerPixel();
    // Both sides are exactly doubled, so target (x, y) comes from source (x / 2, y / 2).
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(std::memcmp(dst.Pixel(x, y), src.Pixel(x / 2, y / 2), size_t(bytes)), 0) << DataFormatName(format);
  }
}

// Filtered results of the integer (8-bit) and floating-point (16-bit) paths by hand.
TEST(ResampleWithFilter, TriangleTwoToFourAndFourToTwo) {
  // Only columns 0 and 1 of the four belong to the source rectangle. The last target has its
  // centre at 1.25 and must take column 1 twice, giving 200; reading the 0 in column 2 would give
  // 0.75 * 200 = 150.
  TestImage gray(4, 1, TDataFormat::Gray8), wide(4, 1, TDataFormat::Gray8), narrow(2, 1, TDataFormat::Gray8);
  gray.FillBytes({0, 200, 0, 0});
  ResampleWithFilter(gray.image, 0, 0, 2, 1, wide.image, 0, 0, 4, 1, TriangleKernelIndex);
  EXPECT_EQ(wide.Bytes(), (std::vector<uint8_t>{0, 50, 150, 200}));
  gray.FillBytes({0, 80, 160, 240});
  ResampleWithFilter(gray.image, 0, 0, 4, 1, narrow.image, 0, 0, 2, 1, TriangleKernelIndex);
  EXPECT_EQ(narrow.Bytes(), (std::vector<uint8_t>{50, 190}));  // 0.5 0 + .375 80 + .125 160; .125 80 + .375 160 + .5 240

  TestImage floats(4, 1, TDataFormat::R32F), floatsWide(4, 1, TDataFormat::R32F), floatsNarrow(2, 1, TDataFormat::R32F);
  const float values[] = {0.0f, 1.0f, 0.0f, 0.0f};
  std::memcpy(floats.image.Bits, values, sizeof(values));
  ResampleWithFilter(floats.image, 0, 0, 2, 1, floatsWide.image, 0, 0, 4, 1, TriangleKernelIndex);
  const auto* out = reinterpret_cast<const float*>(floatsWide.image.Bits);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.0f, 0.25f, 0.75f, 1.0f}));
  // Weights and values are exact binary fractions: 0.375 * 0.25 + 0.125 * 0.5 = 0.15625, and 0.125
  // * 0.25 + 0.375 * 0.5 + 0.5 * 0.75 = 0.59375.
  const float ramp[] = {0.0f, 0.25f, 0.5f, 0.75f};
  std::memcpy(floats.image.Bits, ramp, sizeof(ramp));
  ResampleWithFilter(floats.image, 0, 0, 4, 1, floatsNarrow.image, 0, 0, 2, 1, TriangleKernelIndex);
  out = reinterpret_cast<const float*>(floatsNarrow.image.Bits);
  EXPECT_FLOAT_EQ(out[0], 0.15625f);
  EXPECT_FLOAT_EQ(out[1], 0.59375f);
}

// lanes is the step from pixel to pixel and laneBytes selects the type the lanes are read as, so
// both must match the memory layout of the format. X8R8G8B8 counts four lanes, so its X byte has
// to be filtered like the others.
struct FormatCase {
  TDataFormat format;
  int32_t lanes;
  int32_t laneBytes;
};

// Noise is the hardest input: every kernel on every path stays within one level of the
// filter computed in double precision, enlarging and shrinking, including 1000 -> 1.
// Where a window edge or a zero of the kernel falls exactly on a source position, single
// and double precision may disagree about a contributor of weight ~0, which moves the
// weight correction to another contributor; the sides are chosen so that this cannot
// happen for any of the radii: an odd target side, and an even source side (a multiple of
// 4 when shrinking).
TEST(ResampleWithFilter, EveryKernelMatchesADoublePrecisionReferenceWithinOneLevel) {
  const FormatCase formats[] = {{TDataFormat::Gray8, 1, 1},        {TDataFormat::A8Gray8, 2, 1},
                                {TDataFormat::R8G8B8, 3, 1},       {TDataFormat::A8R8G8B8, 4, 1},
                                {TDataFormat::X8R8G8B8, 4, 1},     {TDataFormat::A16R16G16B16, 4, 2},
                                {TDataFormat::A16Gray16, 2, 2}};
  // Some entries shrink one side and enlarge the other. New ones must keep to the parity rule
  // above.
  const struct { int32_t sw, sh, dw, dh; } sizes[] = {
      {16, 24, 5, 7}, {4, 6, 9, 13}, {16, 6, 5, 13}, {8, 8, 9, 9}, {1000, 2, 1, 9}, {2, 4, 1001, 1}};
  for (const FormatCase& f : formats)
    for (const auto& size : sizes)
      for (int32_t k = 0; k < KernelCount; ++k) {
        TestImage src(size.sw, size.sh, f.format), dst(size.dw, size.dh, f.format);
        src.FillNoise(uint32_t(k * 31 + size.sw));
        ResampleWithFilter(src.image, 0, 0, size.sw, size.sh, dst.image, 0, 0, size.dw, size.dh, k);
        const std::vector<double> expected =
            f.laneBytes == 1
                ? ReferenceResize(src.image.Bits, size.sw, size.sh, size.dw, size.dh, f.lanes, k)
                : ReferenceResize(reinterpret_cast<const uint16_t*>(src.image.Bits), size.sw, size.sh, size.dw,
                                  size.dh, f.lanes, k);
        const double max = f.laneBytes == 1 ? 255 : 65535;
        int failures = 0;
        // At most three mismatches are reported per combination, to keep the output readable when
        // a whole path is off.
        for (size_t i = 0; i < expected.size() && failures < 3; ++i) {
          const double got = f.laneBytes == 1 ? dst.image.Bits[i] : reinterpret_cast<const uint16_t*>(dst.image.Bits)[i];
          // Kernels with negative weights overshoot at sharp edges; the last one, for instance, is
          // -0.0625 at distance 1.5. The reference keeps such values, while a stored lane cannot,
          // so the limit is applied before comparing.
          const double want = std::clamp(expected[i], 0.0, max);
          if (std::fabs(got - want) > 1.0) {
            ++failures;
            ADD_FAILURE() << DataFormatName(f.format) << " kernel " << k << " " << size.sw << "x" << size.sh << " -> "
                          << size.dw << "x" << size.dh << " lane " << i << ": got " << got << ", want " << want;
          }
        }
      }
}

// The integer path's weights add up to exactly one, so a constant stays exact; the
// floating-point path sums in singles, which over a thousand contributors may move a
// 16-bit value by one.
TEST(ResampleWithFilter, ConstantImagesStayConstantAtExtremeScales) {
  const struct { int32_t sw, sh, dw, dh; } sizes[] = {{1000, 1000, 1, 1}, {1, 1, 1000, 1000}, {1000, 3, 1, 1000}};
  for (const auto& size : sizes)
    for (int32_t k : {0, 5, 7, 9}) {
      TestImage bytes(size.sw, size.sh, TDataFormat::A8R8G8B8), bytesOut(size.dw, size.dh, TDataFormat::A8R8G8B8);
      // Four different values, so that swapped lanes are noticed.
      const TPixel32 color{0x5A, 0x01, 0xFE, 0x80};
      FillImageRect(bytes.image, 0, 0, size.sw, size.sh, &color);
      ResampleWithFilter(bytes.image, 0, 0, size.sw, size.sh, bytesOut.image, 0, 0, size.dw, size.dh, k);
      for (int64_t i = 0; i < int64_t(size.dw) * size.dh; ++i)
        ASSERT_EQ(std::memcmp(bytesOut.image.Bits + i * 4, &color, 4), 0) << "kernel " << k << " pixel " << i;

      TestImage words(size.sw, size.sh, TDataFormat::R16G16B16), wordsOut(size.dw, size.dh, TDataFormat::R16G16B16);
      // Includes both ends of the range, where a sum slightly outside must saturate: wrapping
      // around would miss by 65535, not by 1.
      const uint16_t value[3] = {0x5B5A, 0, 0xFFFF};
      FillImageRect(words.image, 0, 0, size.sw, size.sh, value);
      ResampleWithFilter(words.image, 0, 0, size.sw, size.sh, wordsOut.image, 0, 0, size.dw, size.dh, k);
      const auto* out = reinterpret_cast<const uint16_t*>(wordsOut.image.Bits);
      for (int64_t i = 0; i < int64_t(size.dw) * size.dh * 3; ++i)
        ASSERT_NEAR(out[i], value[i % 3], 1) << "kernel " << k << " word " << i;
    }
}

TEST(ResampleWithFilter, WritesOnlyTheTargetRectangle) {
  TestImage src(5, 5, TDataFormat::Gray8), dst(9, 9, TDataFormat::Gray8);
  src.FillNoise(3);
  const uint8_t mark = 0xEE;
  FillImageRect(dst.image, 0, 0, 9, 9, &mark);
  // The target covers columns 2 to 7 and rows 3 to 6. Kernel 7 has the largest radius, so its
  // window reaches well past the source rectangle.
  ResampleWithFilter(src.image, 1, 1, 3, 3, dst.image, 2, 3, 6, 4, 7);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x)
      if (x < 2 || x >= 8 || y < 3 || y >= 7) {
        EXPECT_EQ(*dst.Pixel(x, y), mark) << x << "," << y;
      }
}

// Each call breaks one rule: differing formats, an indexed format even when both sides agree, a
// kernel index one past the last, and differing formats again for the nearest path.
TEST(ResampleWithFilter, PreconditionsAreAssertions) {
  TestImage rgb(4, 4, TDataFormat::R8G8B8), argb(4, 4, TDataFormat::A8R8G8B8), indexed(4, 4, TDataFormat::Index8);
  EXPECT_THROW(ResampleWithFilter(rgb.image, 0, 0, 4, 4, argb.image, 0, 0, 2, 2, 1), gui::EAssertionFailed);
  EXPECT_THROW(ResampleWithFilter(indexed.image, 0, 0, 4, 4, indexed.image, 0, 0, 2, 2, 1), gui::EAssertionFailed);
  EXPECT_THROW(ResampleWithFilter(argb.image, 0, 0, 4, 4, argb.image, 0, 0, 2, 2, 10), gui::EAssertionFailed);
  EXPECT_THROW(ResampleNearest(rgb.image, 0, 0, 4, 4, argb.image, 0, 0, 2, 2), gui::EAssertionFailed);
}

// The core's resizing reaches the filters: bilinear is the triangle, bicubic Catmull-Rom,
// and indexed images stay nearest.
TEST(ResizeImageData, UsesTheFilterOfItsArgument) {
  TestImage gray(2, 1, TDataFormat::Gray8);
  gray.FillBytes({0, 200});
  ASSERT_TRUE(ResizeImageData(gray.image, 4, 1, TResizeFilter::Bilinear));
  EXPECT_EQ(gray.Bytes(), (std::vector<uint8_t>{0, 50, 150, 200}));

  TestImage cubic(4, 1, TDataFormat::Gray8), expected(8, 1, TDataFormat::Gray8);
  cubic.FillBytes({0, 255, 0, 255});
  // The expected result has to be computed first, because ResizeImageData replaces the image it is
  // given.
  ResampleWithFilter(cubic.image, 0, 0, 4, 1, expected.image, 0, 0, 8, 1, CatmullRomKernelIndex);
  ASSERT_TRUE(ResizeImageData(cubic.image, 8, 1, TResizeFilter::Bicubic));
  EXPECT_EQ(cubic.Bytes(), expected.Bytes());

  // Index values are not amounts: a blend of 3 and 9 would name an unrelated palette entry, so
  // only the original values may appear.
  TestImage indexed(2, 1, TDataFormat::Index8);
  indexed.FillBytes({3, 9});
  ASSERT_TRUE(ResizeImageData(indexed.image, 4, 1, TResizeFilter::Bicubic));
  EXPECT_EQ(indexed.Bytes(), (std::vector<uint8_t>{3, 3, 9, 9}));
}

TEST(ResizeImageData, ExtremeShrinkAndEnlargeStayInBounds) {
  for (TResizeFilter filter : {TResizeFilter::Nearest, TResizeFilter::Bilinear, TResizeFilter::Bicubic})
    for (TDataFormat format : {TDataFormat::R8G8B8, TDataFormat::Gray16}) {
      // Each resize works on the result of the one before: 1000x1, 1x1, 1x1000, 1000x1000 and back
      // to 1x1. A failed step ends the test, since the later ones depend on its size.
      TestImage wide(1000, 1, format);
      wide.FillNoise(11);
      ASSERT_TRUE(ResizeImageData(wide.image, 1, 1, filter));
      ASSERT_TRUE(ResizeImageData(wide.image, 1, 1000, filter));
      ASSERT_TRUE(ResizeImageData(wide.image, 1000, 1000, filter));
      ASSERT_TRUE(ResizeImageData(wide.image, 1, 1, filter));
      EXPECT_EQ(wide.image.Width, 1);
    }
}

}  // namespace
}  // namespace imaging
