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
  const TCase cases[] = {{800, 200}, {201, 200}, {200, 200}, {7, 200}, {1, 200}, {5, 3}, {2, 1}};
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

}  // namespace
