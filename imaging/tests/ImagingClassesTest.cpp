// Image objects: their default image, loading, assignment and change notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "imaging/core/ImagingClasses.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

// Checks how an image object begins, and what loading, assigning, format changes and saving do to
// its data and notifications. The fixture points both change handlers at one string, so its text
// gives the kind, number and order of the notifications: "data pixels " is a single full round.
// IsDefault recognises the starting state, which some operations return to. Tests whose
// preparation may itself notify clear the string before the step they check.
class SingleImage : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeImaging();
    image.OnDataChanged = [this](gui::TObject* sender) {
      EXPECT_EQ(sender, &image);
      events += "data ";
    };
    image.OnPixelsChanged = [this](gui::TObject*) { events += "pixels "; };
  }
  bool IsDefault() const {
    const TImageData& d = *image.ImageDataRef();
    // Validity comes first, so the scan through Bits is not reached for a released image.
    return image.IsValid() && d.Width == 16 && d.Height == 16 && d.Format == F::A8R8G8B8 &&
           std::all_of(d.Bits, d.Bits + d.Size, [](uint8_t b) { return b == 0; });
  }

  TSingleImage image;
  std::string events;
};

}  // namespace

TEST_F(SingleImage, StartsAsAZeroed16By16Image) { EXPECT_TRUE(IsDefault()); }

TEST_F(SingleImage, LoadingUnknownContentKeepsTheImageAndFiresNothing) {
  gui::TMemoryStream stream;
  Fill(stream, std::string(64, 'q'));
  EXPECT_FALSE(image.LoadFromStream(stream));
  EXPECT_TRUE(IsDefault());
  EXPECT_EQ(events, "");
}

TEST_F(SingleImage, LoadingReplacesTheImageAndNotifies) {
  gui::TMemoryStream stream;
  Fill(stream, ReadFileBytes(DataPath("bmp/rgb24-v3.bmp")));
  EXPECT_TRUE(image.LoadFromStream(stream));
  EXPECT_EQ(image.ImageDataRef()->Width, 37);
  EXPECT_EQ(events, "data pixels ");

  gui::testing::TempDir dir;
  // Emptied so that a second round from the file load cannot be mistaken for the first.
  events.clear();
  EXPECT_TRUE(image.LoadFromFile(dir.Write("x.dib", ReadFileBytes(DataPath("bmp/pal4-v3.bmp")))));
  EXPECT_EQ(image.ImageDataRef()->Format, F::Index8);
  EXPECT_EQ(events, "data pixels ");
}

TEST_F(SingleImage, AFailedDecodeLeavesTheImageReleased) {
  gui::TMemoryStream stream;
  // One row takes 37 * 3 = 111 bytes, padded to 112, so 100 bytes are enough to be recognised but
  // cannot hold the pixels.
  Fill(stream, ReadFileBytes(DataPath("bmp/rgb24-v3.bmp")).substr(0, 100));
  EXPECT_THROW(image.LoadFromStream(stream), EImagingError);
  // Unlike unrecognised content, a failed decode does not keep the old image.
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(events, "");
}

TEST_F(SingleImage, AssigningNothingResets) {
  image.RecreateImageData(100, 100, F::R8G8B8);
  events.clear();
  image.Assign(nullptr);
  EXPECT_TRUE(IsDefault());
  EXPECT_EQ(events, "data pixels ");
}

TEST_F(SingleImage, AssigningAnImageCopiesItDeeply) {
  TSingleImage source;
  source.RecreateImageData(3, 2, F::Gray8);
  // Byte 4 is row 1, column 1 of the 3-wide, one-byte-per-pixel image: 1 * 3 + 1.
  source.ImageDataRef()->Bits[4] = 99;
  image.Assign(&source);
  ASSERT_TRUE(image.IsValid());
  EXPECT_NE(image.ImageDataRef()->Bits, source.ImageDataRef()->Bits);
  EXPECT_EQ(image.ImageDataRef()->Bits[4], 99);
  EXPECT_EQ(events, "data pixels ");

  ReleaseImageData(*source.ImageDataRef());  // an invalid source resets
  image.Assign(&source);
  EXPECT_TRUE(IsDefault());
}

TEST_F(SingleImage, OtherSourcesAreAskedToAssignThemselves) {
  gui::TStringList list;
  gui::testing::ExpectRaises<gui::EConvertError>([&] { image.Assign(&list); },
                                                 "Cannot assign a TStringList to a TSingleImage");
}

TEST_F(SingleImage, CreatedFromData) {
  Image data(5, 4, F::R5G6B5);
  data.image.Bits[0] = 7;
  TSingleImage copy(data.image);
  ASSERT_TRUE(copy.IsValid());
  EXPECT_NE(copy.ImageDataRef()->Bits, data.image.Bits);
  EXPECT_EQ(copy.ImageDataRef()->Bits[0], 7);

  // An empty record gives the default image, not an invalid object.
  TSingleImage fromNothing{TImageData{}};
  EXPECT_EQ(fromNothing.ImageDataRef()->Width, 16);
}

TEST_F(SingleImage, FormatChangesAndSaving) {
  image.SetFormat(F::R8G8B8);
  EXPECT_EQ(image.ImageDataRef()->Format, F::R8G8B8);
  EXPECT_EQ(events, "data pixels ");

  gui::TMemoryStream stream;
  EXPECT_FALSE(image.SaveToStream("apng", stream));
  EXPECT_TRUE(image.SaveToStream("bmp", stream));
  // Loading reads from the current position, which the save left behind the written data.
  stream.SetPosition(0);
  TSingleImage back;
  EXPECT_TRUE(back.LoadFromStream(stream));
  EXPECT_EQ(back.ImageDataRef()->Format, F::R8G8B8);

  // Without valid data a format change does nothing and stays silent, and saving reports false
  // instead of throwing.
  ReleaseImageData(*image.ImageDataRef());
  events.clear();
  image.SetFormat(F::Gray8);
  EXPECT_EQ(events, "");
  EXPECT_FALSE(image.SaveToStream("bmp", stream));
}
