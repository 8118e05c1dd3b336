// Node records from a tree's pool: distinct and zeroed, told apart from records allocated
// elsewhere, of one size while any is out, and all let go with the last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "tree/core/NodePool.h"

namespace vt::testing {
namespace {

TEST(NodePool, RecordsAreDistinctZeroedAndKnownAsTheirs) {
  TNodePool pool;
  constexpr size_t kSize = 136;
  // Enough to take several chunks.
  std::vector<std::byte*> records;
  for (int i = 0; i < 2000; ++i) {
    auto* record = static_cast<std::byte*>(pool.Take(kSize));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(std::all_of(record, record + kSize, [](std::byte b) { return b == std::byte{0}; }));
    std::memset(record, 0xAB, kSize);
    records.push_back(record);
  }
  std::vector<std::byte*> sorted = records;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_GE(sorted[i] - sorted[i - 1], std::ptrdiff_t(kSize));
  EXPECT_EQ(pool.Live(), records.size());

  // Records of another size wait until every record is back; a foreign record is not taken.
  EXPECT_EQ(pool.Take(kSize * 2), nullptr);
  std::byte foreign[kSize];
  EXPECT_FALSE(pool.Give(foreign));
  EXPECT_FALSE(pool.Give(nullptr));

  // A record taken again after it came back is zeroed again.
  ASSERT_TRUE(pool.Give(records.back()));
  auto* again = static_cast<std::byte*>(pool.Take(kSize));
  EXPECT_TRUE(std::all_of(again, again + kSize, [](std::byte b) { return b == std::byte{0}; }));
  records.back() = again;

  for (std::byte* record : records) EXPECT_TRUE(pool.Give(record));
  EXPECT_EQ(pool.Live(), 0u);
  // Empty, the pool lets its chunks go: what it handed out is no longer its own.
  EXPECT_FALSE(pool.Give(records.front()));
  EXPECT_NE(pool.Take(kSize * 2), nullptr);
}

// Random takes and gives: no two records out overlap, and every one comes back.
TEST(NodePool, RandomUseKeepsRecordsApart) {
  TNodePool pool;
  constexpr size_t kSize = 48;
  std::mt19937 random(7);
  std::set<std::byte*> out;
  for (int step = 0; step < 20000; ++step) {
    if (out.empty() || random() % 3 != 0) {
      auto* record = static_cast<std::byte*>(pool.Take(kSize));
      ASSERT_NE(record, nullptr);
      const auto next = out.lower_bound(record);
      if (next != out.end()) {
        ASSERT_GE(*next - record, std::ptrdiff_t(kSize));
      }
      if (next != out.begin()) {
        ASSERT_GE(record - *std::prev(next), std::ptrdiff_t(kSize));
      }
      out.insert(record);
    } else {
      auto it = out.begin();
      std::advance(it, random() % out.size());
      ASSERT_TRUE(pool.Give(*it));
      out.erase(it);
    }
    ASSERT_EQ(pool.Live(), out.size());
  }
}

}  // namespace
}  // namespace vt::testing
