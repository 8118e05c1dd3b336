#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gui/graphics/StretchSampling.h"

namespace {

using gui::TStretchSampling;

// Every whole-byte pixel size gathers each target pixel from the column the stretch picks,
// from a source row of exactly its bytes (the sanitizer build sees a read past it), into a
// target of exactly its bytes; narrower sources pick their last column more than once.
TEST(StretchSampling, GathersThePickedColumnsOfWholeBytePixels) {
  struct TCase {
    int SourceWidth, TargetWidth;
  };
  const TCase cases[] = {{800, 200}, {201, 200}, {200, 200}, {64, 200}, {7, 200}, {1, 200}, {100, 300}, {5, 3}, {2, 1}};
  for (const int bytes : {1, 2, 3, 4, 6, 8, 12, 16})
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << bytes << " bytes, " << c.SourceWidth << " to " << c.TargetWidth);
      TStretchSampling sampling(c.TargetWidth, 1, int64_t(1) << 20);
      sampling.SetSource(c.SourceWidth, 1);
      std::vector<uint8_t> source(size_t(c.SourceWidth) * size_t(bytes));
      for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 1);
      std::vector<uint8_t> gathered(size_t(c.TargetWidth) * size_t(bytes));
      sampling.Gather(source.data(), gathered.data(), 8 * bytes);
      std::vector<uint8_t> expected;
      for (const int column : sampling.Columns())
        expected.insert(expected.end(), source.begin() + column * bytes, source.begin() + (column + 1) * bytes);
      EXPECT_EQ(gathered, expected);
    }
}

// One sampling serves picture after picture: what it keeps from one (the columns split into
// blocks, where the processor gathers a block at a time) must not serve the next when its
// width, the target's width or the pixel size differ, and serves it when they are alike.
TEST(StretchSampling, GathersRightAfterPicturesOfOtherSizes) {
  struct TStep {
    int SourceWidth, SourceHeight, Bytes;
  };
  const TStep steps[] = {{800, 600, 3}, {800, 600, 3}, {600, 600, 3}, {800, 600, 4}, {801, 600, 4}, {1000, 600, 4},
                         {800, 100, 3}, {90, 90, 1},   {800, 600, 1}, {30, 30, 2},   {800, 600, 3}};
  TStretchSampling sampling = TStretchSampling::Within(200, 200, int64_t(1) << 24);
  for (const TStep& step : steps) {
    SCOPED_TRACE(testing::Message() << step.SourceWidth << " x " << step.SourceHeight << ", " << step.Bytes);
    sampling.SetSource(step.SourceWidth, step.SourceHeight);
    std::vector<uint8_t> source(size_t(step.SourceWidth) * size_t(step.Bytes));
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 13 + size_t(step.Bytes));
    std::vector<uint8_t> gathered(size_t(sampling.Width()) * size_t(step.Bytes));
    sampling.Gather(source.data(), gathered.data(), 8 * step.Bytes);
    std::vector<uint8_t> expected;
    for (const int column : sampling.Columns())
      expected.insert(expected.end(), source.begin() + column * step.Bytes, source.begin() + (column + 1) * step.Bytes);
    EXPECT_EQ(gathered, expected);
  }
}

}  // namespace
