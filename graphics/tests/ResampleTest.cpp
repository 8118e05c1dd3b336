/*
 * Compares ResampleBitmap with a slow reference that is written separately in double precision,
 * and pins down the contributor lists and the edge cases. ReferencePass resizes in one direction
 * by summing Kernel values around each target position; two passes, rows and then columns, give
 * the expected picture. The BuildContributors tests look at the source offsets and weights
 * directly. The remaining tests cover refused input, sizes that do nothing, pixel formats, and a
 * bitmap resampled into itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "graphics/Resample.h"
#include "graphics/tests/DrawTestSupport.h"
#include "platform/gui/rtl/Exceptions.h"

namespace graphics {
namespace {

using testing::TImage32;

// The kernels once more, in double precision, as the filters' textbook formulas.
double Kernel(int filter, double x, double signedDistance) {
  const double pi = std::numbers::pi;
  switch (filter) {
    // Excluding -0.5 makes the box half open, so a centre midway between two samples takes only
    // one of them: at 2.5, sample 2 counts and sample 3 does not.
    case 0: return x <= 0.5 && signedDistance != -0.5;
    case 1: return 1 - x;
    case 2: return 2 * x * x * x - 3 * x * x + 1;
    case 3: return x < 0.5 ? 0.75 - x * x : (x - 1.5) * (x - 1.5) / 2;
    case 4: return x < 1 ? (3 * x * x * x - 6 * x * x + 4) / 6 : std::pow(2 - x, 3) / 6;
    // The formula would divide zero by zero at x = 0; 1 is its limit there.
    case 5: return x == 0 ? 1 : std::sin(pi * x) * std::sin(x) / (pi * x * x);
    default: {  // Mitchell-Netravali with B = C = 1/3
      const double B = 1.0 / 3, C = 1.0 / 3;
      if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
      return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
    }
  }
}
// Half-width of each kernel, indexed by filter number. The box has 0.51 and not 0.5, so that a
// sample at exactly 0.5 passes the range check and Kernel decides on it.
const double kSupport[] = {0.51, 1, 1, 1.5, 2, 3, 2};

// One pass of the reference: `lines` lines of `count` samples, `channels` bytes per sample.
std::vector<uint8_t> ReferencePass(const std::vector<uint8_t>& in, int lines, int oldSize, int newSize,
                                   int channels, int filter, bool alongLines) {
  // Only shrinking stretches the kernel, so that each source sample still contributes: from 13 to
  // 5 the triangle reaches 2.6 samples to either side. Enlarging keeps it at its natural width.
  const double scale = newSize < oldSize ? double(newSize) / oldSize : 1;
  const double width = kSupport[filter] / scale;
  std::vector<uint8_t> out(size_t(lines) * newSize * channels);
  auto at = [&](int line, int index, int c) {
    // One index formula for each direction: a line is either a row of oldSize pixels, or a column
    // in an image that is `lines` pixels wide.
    return alongLines ? size_t(line) * oldSize * channels + size_t(index) * channels + c
                      : size_t(index) * lines * channels + size_t(line) * channels + c;
  };
  auto outAt = [&](int line, int index, int c) {
    return alongLines ? size_t(line) * newSize * channels + size_t(index) * channels + c
                      : size_t(index) * lines * channels + size_t(line) * channels + c;
  };
  for (int line = 0; line < lines; ++line)
    for (int i = 0; i < newSize; ++i)
      for (int c = 0; c < channels; ++c) {
        // Positions are mapped without a half-pixel shift: going from 2 to 4 samples, the centres
        // are 0, 0.5, 1 and 1.5.
        const double centre = double(oldSize) * i / newSize;
        double sum = 0;
        for (int j = int(std::floor(centre - width)); j <= int(std::ceil(centre + width)); ++j) {
          const double d = (centre - j) * scale;
          // The loop bounds are rounded outwards, so samples outside the kernel turn up and must
          // be skipped; the formulas do not hold there.
          if (std::fabs(d) >= kSupport[filter]) continue;
          // The two borders mirror differently: -1 becomes 1, without repeating sample 0, while
          // oldSize becomes oldSize - 1, which repeats the last sample.
          int s = j < 0 ? -j : j >= oldSize ? 2 * oldSize - 1 - j : j;
          // With few samples the mirrored index can leave the other end: with 2 samples, -2
          // becomes 2 and is then held at 1.
          s = std::clamp(s, 0, oldSize - 1);
          // A stretched kernel covers about 1 / scale times as many samples, so the factor brings
          // the weights back to a sum of about one.
          sum += Kernel(filter, std::fabs(d), d) * scale * in[at(line, s, c)];
        }
        // Kernels with negative parts can push the sum below 0 or above 255; without the clamp the
        // byte would wrap around.
        out[outAt(line, i, c)] = uint8_t(std::clamp(std::floor(sum), 0.0, 255.0));
      }
  return out;
}

// Rows of `channels`-byte pixels, top-down.
std::vector<uint8_t> ReadBytes(gui::TBitmap& bitmap, int channels) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < bitmap.Height(); ++y) {
    // Fetches each row by itself and copies only the pixel bytes, so padding at the end of a row
    // stays out of the comparison.
    const uint8_t* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
    bytes.insert(bytes.end(), row, row + bitmap.Width() * channels);
  }
  return bytes;
}

struct ResampleCase {
  int filter;
  gui::TPixelFormat format;
  int width, height, newWidth, newHeight;
};

TEST(ResampleBitmap, EveryFilterMatchesADoublePrecisionReference) {
  std::vector<ResampleCase> cases;
  // The sizes enlarge both ways, shrink both ways, mix the two, and use a source only two rows
  // high. The formats alternate with the filter number.
  for (int filter = 0; filter < ResampleFilterCount; ++filter)
    for (auto [w, h, nw, nh] : {std::array{13, 9, 29, 20}, {13, 9, 5, 4}, {13, 9, 31, 3}, {40, 2, 7, 11}})
      cases.push_back({filter, filter % 2 ? gui::pf24bit : gui::pf32bit, w, h, nw, nh});
  // A fixed seed gives the same pictures on each run, so a failure can be repeated.
  std::mt19937 rng(125);
  for (const ResampleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "filter " << c.filter << ", " << c.width << "x" << c.height << " -> "
                                      << c.newWidth << "x" << c.newHeight);
    auto source = testing::MakeBitmap(testing::RandomImage(c.width, c.height, rng, 0));
    source->SetPixelFormat(c.format);
    const int channels = c.format == gui::pf32bit ? 4 : 3;
    const std::vector<uint8_t> in = ReadBytes(*source, channels);
    const auto rows = ReferencePass(in, c.height, c.width, c.newWidth, channels, c.filter, true);
    // Works on the narrowed or widened rows, hence newWidth lines. The first pass has already
    // rounded to bytes, so swapping the passes could change the result.
    const auto expected = ReferencePass(rows, c.newWidth, c.height, c.newHeight, channels, c.filter, false);

    gui::TBitmap destination;
    ResampleBitmap(source.get(), &destination, c.newWidth, c.newHeight, c.filter);
    ASSERT_EQ(destination.Width(), c.newWidth);
    ASSERT_EQ(destination.Height(), c.newHeight);
    ASSERT_EQ(destination.PixelFormat(), c.format);
    const auto actual = ReadBytes(destination, channels);
    int worst = 0;
    for (size_t k = 0; k < actual.size(); ++k) worst = std::max(worst, std::abs(int(actual[k]) - int(expected[k])));
    // The contributor weights are whole numbers with 65536 for one, so a difference of one step
    // from the double-precision sum is accepted.
    EXPECT_LE(worst, 1);
  }
}

TEST(BuildContributors, TriangleEnlargingTwoToFourMirrorsAtTheBorder) {
  // The arguments are the new size, the old size, the offset step per sample and the filter. At
  // target 3 the centre is 1.5, so samples 1 and 2 weigh half each; 2 lies outside and mirrors to
  // 1, which is why offset 1 is listed twice. Samples of weight zero are not listed.
  const TContributors lists = BuildContributors(4, 2, 1, 1);
  const std::vector<std::vector<std::pair<ptrdiff_t, int32_t>>> expected = {
      {{0, 65536}}, {{0, 32768}, {1, 32768}}, {{1, 65536}}, {{1, 32768}, {1, 32768}}};
  ASSERT_EQ(lists.Size(), 4);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(lists[i].size(), expected[size_t(i)].size()) << i;
    for (size_t k = 0; k < lists[i].size(); ++k) {
      EXPECT_EQ(lists[i][k].Offset, expected[size_t(i)][k].first) << i;
      EXPECT_EQ(lists[i][k].Weight, expected[size_t(i)][k].second) << i;
    }
  }
}

// Shrinking far makes the kernel wider than the source; every offset must still name a source
// sample.
TEST(BuildContributors, StrongShrinkingStaysInsideTheSource) {
  for (int filter = 0; filter < ResampleFilterCount; ++filter)
    for (int newSize : {1, 2, 3}) {
      const TContributors lists = BuildContributors(newSize, 10, 4, filter);
      for (int i = 0; i < lists.Size(); ++i)
        for (const TContributor& t : lists[i]) {
          EXPECT_GE(t.Offset, 0) << filter;
          // Ten samples with a step of 4 end at offset 40.
          EXPECT_LT(t.Offset, 40) << filter;
        }
    }
  auto source = testing::MakeBitmap(TImage32(100, 100, 0xFF336699));
  gui::TBitmap destination;
  ResampleBitmap(source.get(), &destination, 1, 1, 6);
  EXPECT_EQ(destination.Width(), 1);
}

TEST(ResampleBitmap, RefusesSourcesBelowTwoPixels) {
  // Each side is tried alone at one pixel, with the other large enough.
  for (auto [w, h] : {std::pair{1, 50}, {50, 1}}) {
    auto source = testing::MakeBitmap(TImage32(w, h));
    gui::TBitmap destination;
    destination.SetSize(3, 3);
    try {
      ResampleBitmap(source.get(), &destination, 10, 10, 1);
      ADD_FAILURE() << "no exception";
    } catch (const gui::Exception& e) {
      EXPECT_EQ(e.Message(), "Source bitmap is too small");
    }
    // The refusal must come before the destination is touched, so it keeps its old size.
    EXPECT_EQ(destination.Width(), 3);
  }
}

TEST(ResampleBitmap, RefusesUnknownFilters) {
  auto source = testing::MakeBitmap(TImage32(4, 4));
  gui::TBitmap destination;
  // The valid numbers run from 0 to 6; these two lie just outside.
  for (int filter : {-1, 7}) EXPECT_THROW(ResampleBitmap(source.get(), &destination, 8, 8, filter), gui::Exception);
}

TEST(ResampleBitmap, NonPositiveSizesDoNothing) {
  auto source = testing::MakeBitmap(TImage32(4, 4));
  gui::TBitmap destination;
  destination.SetSize(3, 3);
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-5, 5}, {5, -1}}) {
    ResampleBitmap(source.get(), &destination, w, h, 1);
    EXPECT_EQ(destination.Width(), 3);
    EXPECT_EQ(destination.Height(), 3);
  }
}

TEST(ResampleBitmap, SameSizeCopiesTheSource) {
  std::mt19937 rng(3);
  auto source = testing::MakeBitmap(testing::RandomImage(10, 10, rng));
  source->SetPixelFormat(gui::pf24bit);
  const auto before = ReadBytes(*source, 3);
  gui::TBitmap destination;
  // Filter 3 would blur even at the same size, as it weighs the centre 0.75 and each neighbour
  // 0.125, so equal bytes show that the picture was copied and not filtered.
  ResampleBitmap(source.get(), &destination, 10, 10, 3);
  EXPECT_EQ(destination.PixelFormat(), gui::pf24bit);
  EXPECT_EQ(ReadBytes(destination, 3), before);
}

TEST(ResampleBitmap, OtherFormatsGiveTwentyFourBitsAndLeaveTheSource) {
  auto source = testing::MakeBitmap(TImage32(6, 6, 0x00FF8040));
  source->SetPixelFormat(gui::pf16bit);
  gui::TBitmap destination;
  ResampleBitmap(source.get(), &destination, 12, 3, 1);
  // The work is done in 24 bits, but the caller's bitmap must keep its own format.
  EXPECT_EQ(source->PixelFormat(), gui::pf16bit);
  EXPECT_EQ(destination.PixelFormat(), gui::pf24bit);
  EXPECT_EQ(destination.Width(), 12);
}

TEST(ResampleBitmap, ResamplesIntoItself) {
  // A flat colour stays the same under weights that sum to one, so the check holds for any pixel,
  // and a different value would mean that the source was disturbed before it had been read.
  auto bitmap = testing::MakeBitmap(TImage32(4, 4, 0xFF204060));
  ResampleBitmap(bitmap.get(), bitmap.get(), 8, 2, 1);
  ASSERT_EQ(bitmap->Width(), 8);
  ASSERT_EQ(bitmap->Height(), 2);
  EXPECT_EQ(testing::ReadImage(*bitmap).At(5, 1), 0xFF204060u);
}

}  // namespace
}  // namespace graphics
