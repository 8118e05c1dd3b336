// The option table and its eight-level stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "imaging/raw/ImagingBitmap.h"
#include "imaging/raw/ImagingDds.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/ImagingTestSupport.h"

using namespace imaging;
using namespace imaging::testing;

namespace {

class ImagingOptions : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeImaging();
    ASSERT_TRUE(PushImagingOptions());
  }
  void TearDown() override { EXPECT_TRUE(PopImagingOptions()); }
};

}  // namespace

TEST_F(ImagingOptions, CoreValuesAreFilteredIntoRange) {
  struct Case {
    int32_t id, value, stored;
  };
  const Case cases[] = {
      {ReductionMaskOption, 300, 255}, {ReductionMaskOption, -4, 0},  {ReductionMaskOption, 17, 17},
      {LoadFormatOption, 2, 0},        {LoadFormatOption, 87, 87},   {SaveFormatOption, 88, 88},
      {SaveFormatOption, 226, 0},      {FilterIndexOption, 20, 9},   {FilterIndexOption, -1, 0},
      {BitmapUseRLEOption, 7, 7},  // codecs clamp their own when they validate
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SetImagingOption(c.id, c.value));
    EXPECT_EQ(GetImagingOption(c.id), c.stored) << c.id << " <- " << c.value;
  }
}

TEST_F(ImagingOptions, DefaultsAndUnboundIds) {
  EXPECT_EQ(GetImagingOption(ReductionMaskOption), 255);
  EXPECT_EQ(GetImagingOption(LoadFormatOption), 0);
  EXPECT_EQ(GetImagingOption(SaveFormatOption), 0);
  EXPECT_EQ(GetImagingOption(FilterIndexOption), 1);
  EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 1);
  for (int32_t id : {0, 99, 255, 100000, -1}) {
    EXPECT_EQ(GetImagingOption(id), InvalidOptionValue) << id;
    EXPECT_FALSE(SetImagingOption(id, 1)) << id;
  }
  static int32_t variable = 0;
  EXPECT_FALSE(AddImagingOption(-5, &variable));
}

TEST_F(ImagingOptions, OptionsReachTheCodecsVariables) {
  auto* bitmap = static_cast<TBitmapFileFormat*>(FileFormatForClass(TBitmapFileFormat::StaticClass()));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(SetImagingOption(BitmapUseRLEOption, 0));
  EXPECT_FALSE(bitmap->UseRLE());
  bitmap->SetUseRLE(true);
  EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 1);
}

TEST_F(ImagingOptions, ALaterBindingReplacesTheEarlierOne) {
  static int32_t first = 1, second = 2;
  ASSERT_TRUE(AddImagingOption(250, &first));
  ASSERT_TRUE(AddImagingOption(250, &second));
  EXPECT_TRUE(SetImagingOption(250, 9));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 9);
}

TEST_F(ImagingOptions, PopRestoresWhatPushSaved) {
  ASSERT_TRUE(PushImagingOptions());
  SetImagingOption(ReductionMaskOption, 7);
  SetImagingOption(BitmapUseRLEOption, 0);
  ASSERT_TRUE(PushImagingOptions());
  SetImagingOption(ReductionMaskOption, 8);
  EXPECT_TRUE(PopImagingOptions());
  EXPECT_EQ(GetImagingOption(ReductionMaskOption), 7);
  EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 0);
  EXPECT_TRUE(PopImagingOptions());
  EXPECT_EQ(GetImagingOption(ReductionMaskOption), 255);
  EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 1);
}

TEST_F(ImagingOptions, TheStackHoldsEightLevels) {
  // The fixture holds one level.
  for (int level = 2; level <= 8; ++level) EXPECT_TRUE(PushImagingOptions()) << level;
  SetImagingOption(ReductionMaskOption, 3);
  EXPECT_FALSE(PushImagingOptions());
  EXPECT_EQ(GetImagingOption(ReductionMaskOption), 3);
  for (int level = 8; level >= 2; --level) EXPECT_TRUE(PopImagingOptions()) << level;
  EXPECT_EQ(GetImagingOption(ReductionMaskOption), 255);
  EXPECT_TRUE(PopImagingOptions());
  EXPECT_FALSE(PopImagingOptions());
  EXPECT_TRUE(PushImagingOptions());  // for the fixture's pop
}

TEST_F(ImagingOptions, IdsBoundBeyondTheTableAfterAPushAreDroppedByThePop) {
  static int32_t far = 5, near = 6;
  ASSERT_TRUE(PushImagingOptions());
  ASSERT_TRUE(AddImagingOption(700, &far));
  ASSERT_TRUE(AddImagingOption(251, &near));
  EXPECT_EQ(GetImagingOption(700), 5);
  SetImagingOption(251, 60);
  ASSERT_TRUE(PopImagingOptions());
  EXPECT_EQ(GetImagingOption(700), InvalidOptionValue);
  // Bound after the push, inside the table: still bound, and given the value saved for
  // its id (none was bound then, so 0).
  EXPECT_EQ(GetImagingOption(251), 0);
}

// A codec made besides the registered one binds its options to itself while it lives; once
// freed, in any order, each id reaches the codec bound before it, the registered one last.
TEST_F(ImagingOptions, AFreedCodecsOptionsGoBackToTheRegisteredCodec) {
  auto* registered = static_cast<TBitmapFileFormat*>(FileFormatForClass(TBitmapFileFormat::StaticClass()));
  ASSERT_NE(registered, nullptr);
  for (const bool firstFreedFirst : {true, false}) {
    SCOPED_TRACE(firstFreedFirst ? "first made freed first" : "last made freed first");
    auto first = std::make_unique<TBitmapFileFormat>(), second = std::make_unique<TBitmapFileFormat>();
    EXPECT_TRUE(SetImagingOption(BitmapUseRLEOption, 0));
    EXPECT_FALSE(second->UseRLE());
    EXPECT_TRUE(first->UseRLE());
    (firstFreedFirst ? first : second).reset();
    TBitmapFileFormat& left = firstFreedFirst ? *second : *first;
    left.SetUseRLE(true);
    EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 1);
    EXPECT_TRUE(SetImagingOption(BitmapUseRLEOption, 0));
    EXPECT_FALSE(left.UseRLE());
    first.reset();
    second.reset();
    EXPECT_TRUE(registered->UseRLE());
    EXPECT_TRUE(SetImagingOption(BitmapUseRLEOption, 0));
    EXPECT_FALSE(registered->UseRLE());
    registered->SetUseRLE(true);
    EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 1);
  }
}

// Codecs made and freed on two threads at once, each binding and unbinding its options while
// the other does: afterwards every id reaches the registered codec again.
TEST_F(ImagingOptions, CodecsMadeOnTwoThreadsLeaveTheTableWhole) {
  const auto make = [] {
    for (int i = 0; i < 200; ++i) {
      const TDDSFileFormat dds;
      const TBitmapFileFormat bitmap;
      GetImagingOption(DDSSaveDepthOption);
    }
  };
  std::thread a(make), b(make);
  a.join();
  b.join();
  auto* dds = static_cast<TDDSFileFormat*>(FileFormatForClass(TDDSFileFormat::StaticClass()));
  auto* bitmap = static_cast<TBitmapFileFormat*>(FileFormatForClass(TBitmapFileFormat::StaticClass()));
  ASSERT_NE(dds, nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(SetImagingOption(DDSSaveMipMapCountOption, 5));
  EXPECT_EQ(dds->SaveMipMapCount(), 5);
  EXPECT_TRUE(SetImagingOption(BitmapUseRLEOption, 0));
  EXPECT_FALSE(bitmap->UseRLE());
}

namespace {
// A program's own codec held by a static of the program, which is made before the library's
// statics and so freed after them at exit.
std::unique_ptr<TBitmapFileFormat> StaticCodec;
}  // namespace

// The table outlives every static: such a codec freed at exit unbinds its options cleanly.
TEST(ImagingOptionsDeathTest, ACodecFreedAtExitAfterTheLibrarysStaticsLeavesCleanly) {
  EXPECT_EXIT(
      {
        InitializeImaging();
        StaticCodec = std::make_unique<TBitmapFileFormat>();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
