// Image records and the core operations on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/tests/ImagingTestSupport.h"

using namespace imaging;
using F = TDataFormat;

namespace {

// Sixteen upper-case digits padded with zeros, the form in which DescribeImageData prints
// addresses; a null pointer becomes sixteen zeros.
std::string Hex(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llX", (unsigned long long)reinterpret_cast<uintptr_t>(p));
  return buf;
}

using imaging::testing::Image;

// Runs fn and returns the text of the gui::Exception it raises. An exception of another type
// passes through and fails the calling test.
template <class Fn>
std::string MessageOf(Fn fn) {
  try {
    fn();
  } catch (const gui::Exception& e) {
    return e.Message();
  }
  // A text that matches no expected message, so a missing exception shows up readably in the
  // failed comparison.
  return "(nothing raised)";
}

}  // namespace

// Default is resolved at creation: the record stores A8R8G8B8, so 3 x 2 pixels take 24 bytes.
// Pixels and palette entries start as zero, and a palette exists only for the indexed image.
TEST(ImageData, Create) {
  Image argb(3, 2, F::Default);
  EXPECT_EQ(argb.image.Format, F::A8R8G8B8);
  EXPECT_EQ(argb.image.Size, 24);
  EXPECT_EQ(argb.Bytes(), std::vector<uint8_t>(24, 0));
  EXPECT_EQ(argb.image.Palette, nullptr);

  Image indexed(2, 2, F::Index8);
  ASSERT_NE(indexed.image.Palette, nullptr);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(indexed.image.Palette[i].Color(), 0u);

  Image dxt(5, 5, F::DXT1);
  // Block formats store the rounded dimensions, 8 x 8 for 5 x 5, in the record itself. That is 4
  // blocks of 8 bytes, and the record passes the validity check with these values.
  EXPECT_EQ(dxt.image.Width, 8);
  EXPECT_EQ(dxt.image.Height, 8);
  EXPECT_EQ(dxt.image.Size, 32);
  EXPECT_TRUE(IsImageDataValid(dxt.image));
}

TEST(ImageData, CreateRejectsBadArguments) {
  TImageData image;
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {5, INT32_MIN}}) {
    // The init-captures copy w and h because structured bindings could not be captured directly
    // before C++20.
    const std::string message = MessageOf([&, w = w, h = h] { CreateImageData(w, h, F::R8G8B8, image); });
    // rfind with position 0 is a prefix test. The line number that follows in the message is left
    // unchecked, so it may change freely.
    EXPECT_EQ(message.rfind("Assertion failure (Imaging, line ", 0), 0u) << message;
  }
  // Neither value names a usable format: 2 belongs to no record, and Unknown is not accepted for
  // creation either.
  EXPECT_THROW(CreateImageData(4, 4, F(2), image), gui::EAssertionFailed);
  EXPECT_THROW(CreateImageData(4, 4, F::Unknown, image), gui::EAssertionFailed);
  EXPECT_FALSE(IsImageDataValid(image));
}

TEST(ImageData, CreateFailsCleanlyAboveTheSizeLimit) {
  TImageData image;
  // 100000 x 100000 x 16 bytes: 160 GB, and far beyond 32 bits of size.
  EXPECT_EQ(MessageOf([&] { CreateImageData(100000, 100000, F::A32R32G32B32F, image); }),
            "Error while creating image data with params: Width=100000 Height=100000 Format=A32R32G32B32F. "
            "Exception Message: Image data of 160000000000 bytes exceeds the limit of 2147483647 bytes.");
  // After the failure the record is still empty, so a caller has nothing to free.
  EXPECT_EQ(image.Bits, nullptr);
  EXPECT_EQ(image.Size, 0);
  EXPECT_FALSE(IsImageDataValid(image));
  // Width x height alone overflows 64 bits once multiplied by the pixel size.
  EXPECT_THROW(CreateImageData(INT32_MAX, INT32_MAX, F::A32R32G32B32F, image), EImagingError);
  // At 16 bytes for 16 pixels this is about 2^62 bytes, which still fits 64 bits, so here the size
  // limit itself has to refuse it.
  EXPECT_THROW(CreateImageData(INT32_MAX, INT32_MAX, F::DXT5, image), EImagingError);
}

// Each case spoils one field of a shallow copy. The copies share the buffers of the original
// record and must not be freed.
TEST(ImageData, Validity) {
  TImageData empty;
  EXPECT_FALSE(IsImageDataValid(empty));
  Image image(2, 2, F::Index8);
  EXPECT_TRUE(IsImageDataValid(image.image));
  TImageData copy = image.image;
  // A 2 x 2 indexed image takes 4 bytes; Size has to agree with the dimensions and the format.
  copy.Size = 3;
  EXPECT_FALSE(IsImageDataValid(copy));
  copy = image.image;
  copy.Palette = nullptr;  // an indexed image without its palette cannot be read
  EXPECT_FALSE(IsImageDataValid(copy));
  copy = image.image;
  copy.Bits = nullptr;
  EXPECT_FALSE(IsImageDataValid(copy));
  copy = image.image;
  copy.Format = F(300);
  EXPECT_FALSE(IsImageDataValid(copy));

  TDynImageDataArray array;
  // An array without images counts as invalid, not as trivially valid.
  EXPECT_FALSE(AreImageDataValid(array));
  array.push_back({});
  CreateImageData(1, 1, F::Gray8, array[0]);
  EXPECT_TRUE(AreImageDataValid(array));
  array.push_back({});
  // One empty record among valid ones is enough to make the whole array invalid.
  EXPECT_FALSE(AreImageDataValid(array));
  // The array still holds that empty record, so freeing has to cope with records that own nothing.
  FreeImageDataArray(array);
  EXPECT_TRUE(array.empty());
}

// A clone owns its own pixels and palette. The target starts as an allocated image of another
// format and size, so its earlier contents have to be replaced.
TEST(ImageData, Clone) {
  Image source(2, 1, F::Index8, {1, 2});
  source.image.Palette[2] = TPixel32::FromColor(0xFF112233);
  Image target(1, 1, F::Gray16);
  ASSERT_TRUE(CloneImageData(source.image, target.image));
  EXPECT_NE(target.image.Bits, source.image.Bits);
  EXPECT_NE(target.image.Palette, source.image.Palette);
  EXPECT_EQ(target.Bytes(), source.Bytes());
  EXPECT_EQ(target.image.Palette[2], source.image.Palette[2]);

  // A target that shares the source's pixels is not freed, only replaced.
  TImageData shallow = source.image;
  ASSERT_TRUE(CloneImageData(source.image, shallow));
  EXPECT_NE(shallow.Bits, source.image.Bits);
  EXPECT_TRUE(IsImageDataValid(source.image));
  // The clone gave this plain record buffers of its own, and no Image wrapper looks after them, so
  // they are released by hand.
  ReleaseImageData(shallow);

  // Cloning a record onto itself keeps it.
  ASSERT_TRUE(CloneImageData(source.image, source.image));
  EXPECT_EQ(source.Bytes(), (std::vector<uint8_t>{1, 2}));

  TImageData invalid;
  EXPECT_FALSE(CloneImageData(invalid, target.image));
  // A failed clone leaves the target as it was, which requires the source to be checked before the
  // target is given up.
  EXPECT_TRUE(IsImageDataValid(target.image));
}

TEST(ImageData, ChangeFormatShortcuts) {
  Image image(1, 1, F::A8R8G8B8, {1, 2, 3, 4});
  // Kept to show that no conversion takes place: an unchanged address means the pixels were not
  // reallocated.
  const uint8_t* bits = image.image.Bits;
  EXPECT_TRUE(ChangeImageFormat(image.image, F::A8R8G8B8));
  // Default means A8R8G8B8 here too, so this is again a request for the format the image already
  // has.
  EXPECT_TRUE(ChangeImageFormat(image.image, F::Default));
  EXPECT_EQ(image.image.Bits, bits);
  EXPECT_EQ(image.image.Format, F::A8R8G8B8);

  // Swap twins only exchange red and blue, in place.
  Image rgb16(1, 1, F::R16G16B16, {1, 2, 3, 4, 5, 6});
  bits = rgb16.image.Bits;
  EXPECT_TRUE(ChangeImageFormat(rgb16.image, F::B16G16R16));
  EXPECT_EQ(rgb16.image.Format, F::B16G16R16);
  EXPECT_EQ(rgb16.image.Bits, bits);
  // The swap moves whole 16-bit channels: the pairs 1 2 and 5 6 change places, and the bytes
  // within a pair keep their order.
  EXPECT_EQ(rgb16.Bytes(), (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
  Image floats(1, 1, F::A32R32G32B32F);
  reinterpret_cast<float*>(floats.image.Bits)[0] = 0.25f;
  EXPECT_TRUE(ChangeImageFormat(floats.image, F::A32B32G32R32F));
  // Red moves from the first float to the third. 0.25 is exact in binary, so plain equality is
  // enough.
  EXPECT_EQ(reinterpret_cast<float*>(floats.image.Bits)[2], 0.25f);

  TImageData invalid;
  EXPECT_FALSE(ChangeImageFormat(invalid, F::R8G8B8));
  // An invalid image is reported by returning false, but an unsupported target format is a
  // programming error and raises.
  EXPECT_THROW(ChangeImageFormat(image.image, F(12)), gui::EAssertionFailed);
}

TEST(ImageData, ChangeFormatBeyondTheSizeLimitFails) {
  // A record whose conversion would need more than the limit: nothing is allocated.
  static uint8_t fake;
  // One byte stands in for 100000 x 2000 = 200000000 bytes of pixels. The record passes the
  // validity check, but any read beyond the first byte would leave the variable, so the size must
  // be refused before pixels are touched.
  TImageData huge{100000, 2000, F::Gray8, 200000000, &fake, nullptr};
  ASSERT_TRUE(IsImageDataValid(huge));
  const std::string message = MessageOf([&] { ChangeImageFormat(huge, F::A32R32G32B32F); });
  // At 16 bytes a pixel the result would need 3200000000 bytes. The expected description is made
  // after the failed call, so it matches only if the record is still unchanged.
  EXPECT_EQ(message, "Error while converting image to format \"A32R32G32B32F\". " + DescribeImageData(huge) +
                         " Exception Message: Image data of 3200000000 bytes exceeds the limit of 2147483647 bytes.");
  EXPECT_EQ(huge.Bits, &fake);
  EXPECT_EQ(huge.Format, F::Gray8);
}

TEST(ImageData, FlipAndMirror) {
  Image image(3, 3, F::R8G8B8);
  // Every byte equals its own offset, so the results below show directly where it came from. A row
  // is 9 bytes long.
  for (int i = 0; i < 27; ++i) image.image.Bits[i] = uint8_t(i);
  ASSERT_TRUE(FlipImageData(image.image));
  EXPECT_EQ(image.Bytes()[0], 18);
  // With an odd number of rows the middle one stays where it is.
  EXPECT_EQ(image.Bytes()[9], 9);
  EXPECT_EQ(image.Bytes()[18], 0);
  ASSERT_TRUE(MirrorImageData(image.image));
  // Mirroring works on the flipped image, whose first row holds 18 to 26. Pixels change order, but
  // the three bytes of a pixel stay together.
  EXPECT_EQ((std::vector<uint8_t>(image.image.Bits, image.image.Bits + 9)),
            (std::vector<uint8_t>{24, 25, 26, 21, 22, 23, 18, 19, 20}));
  Image one(1, 1, F::Gray8, {7});
  EXPECT_TRUE(FlipImageData(one.image));
  EXPECT_TRUE(MirrorImageData(one.image));
  EXPECT_EQ(one.Bytes(), std::vector<uint8_t>{7});
  TImageData invalid;
  EXPECT_FALSE(FlipImageData(invalid));
  EXPECT_FALSE(MirrorImageData(invalid));
}

TEST(ImageData, Resize) {
  Image image(2, 1, F::Index8, {1, 2});
  TPixel32* palette = image.image.Palette;
  // The image already has this size: false here means that nothing was done, not that something
  // failed.
  EXPECT_FALSE(ResizeImageData(image.image, 2, 1, TResizeFilter::Nearest));
  // Blending two palette indices would give an index of some unrelated colour, so the requested
  // filter is ignored.
  ASSERT_TRUE(ResizeImageData(image.image, 4, 2, TResizeFilter::Bicubic));  // indexed: always nearest
  EXPECT_EQ(image.Bytes(), (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2}));
  // The test compares addresses: resizing replaces the pixels alone, and the palette is handed on
  // without a copy.
  EXPECT_EQ(image.image.Palette, palette);  // the old palette stays in use
  EXPECT_THROW(ResizeImageData(image.image, 0, 2, TResizeFilter::Nearest), gui::EAssertionFailed);
  TImageData invalid;
  EXPECT_FALSE(ResizeImageData(invalid, 4, 4, TResizeFilter::Nearest));
}

// Channels are named by meaning, and each format family maps them to its own storage: bytes, bit
// fields, palette entries or floats.
TEST(ImageData, SwapChannels) {
  Image rgb(1, 1, F::R8G8B8, {1, 2, 3});
  ASSERT_TRUE(SwapImageChannels(rgb.image, ChannelRed, ChannelBlue));
  EXPECT_EQ(rgb.Bytes(), (std::vector<uint8_t>{3, 2, 1}));
  Image argb(1, 1, F::A8R8G8B8, {1, 2, 3, 4});
  ASSERT_TRUE(SwapImageChannels(argb.image, ChannelBlue, ChannelAlpha));
  // The bytes lie in the order blue, green, red, alpha, so blue 1 and alpha 4 are the outer two.
  EXPECT_EQ(argb.Bytes(), (std::vector<uint8_t>{4, 2, 3, 1}));
  Image packed(1, 1, F::R5G6B5, {0x1F, 0x00});  // blue only
  ASSERT_TRUE(SwapImageChannels(packed.image, ChannelRed, ChannelBlue));
  // 0x001F, full blue, becomes 0xF800, full red, stored with the low byte first.
  EXPECT_EQ(packed.Bytes(), (std::vector<uint8_t>{0x00, 0xF8}));
  Image grey(1, 1, F::A8Gray8, {10, 200});
  // In a grey format with alpha, any colour channel means the grey value, so green selects the 10
  // and exchanges it with the alpha of 200.
  ASSERT_TRUE(SwapImageChannels(grey.image, ChannelAlpha, ChannelGreen));
  EXPECT_EQ(grey.Bytes(), (std::vector<uint8_t>{200, 10}));
  Image greyOnly(1, 1, F::Gray8, {10});
  // Without alpha, red and blue are the same grey value, so the swap succeeds and changes nothing.
  ASSERT_TRUE(SwapImageChannels(greyOnly.image, ChannelRed, ChannelBlue));
  EXPECT_EQ(greyOnly.Bytes(), std::vector<uint8_t>{10});
  Image indexed(1, 1, F::Index8);
  indexed.image.Palette[0] = TPixel32::FromColor(0x04030201);
  ASSERT_TRUE(SwapImageChannels(indexed.image, ChannelGreen, ChannelAlpha));
  // For an indexed image the palette is changed and the indices stay. In 0x04030201 alpha is 4 and
  // green is 2, which gives 0x02030401.
  EXPECT_EQ(indexed.image.Palette[0].Color(), 0x02030401u);
  Image floats(1, 1, F::R32F);
  reinterpret_cast<float*>(floats.image.Bits)[0] = 0.5f;
  ASSERT_TRUE(SwapImageChannels(floats.image, ChannelRed, ChannelGreen));
  // R32F stores red alone. The missing green counts as 0, so after the swap red is 0 and the old
  // value is lost.
  EXPECT_EQ(reinterpret_cast<float*>(floats.image.Bits)[0], 0.0f);

  // Swapping a channel with itself returns false, while a channel number past the last one, 3,
  // raises.
  EXPECT_FALSE(SwapImageChannels(rgb.image, ChannelRed, ChannelRed));
  EXPECT_THROW(SwapImageChannels(rgb.image, 0, 4), gui::EAssertionFailed);
}

TEST(ImageData, CopyRect) {
  Image source(3, 2, F::Gray8, {1, 2, 3, 4, 5, 6});
  Image target(3, 3, F::Gray8);
  // Source and destination move together when clipped.
  ASSERT_TRUE(CopyImageRect(source.image, -1, 0, 3, 2, target.image, 1, 1));
  // Cutting off source column -1 moves the destination from x 1 to x 2, and the target's right
  // edge then leaves one column. Source values 1 and 4 land in rows 1 and 2.
  EXPECT_EQ(target.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 0, 0, 4}));
  EXPECT_FALSE(CopyImageRect(source.image, 0, 0, 3, 2, target.image, 3, 0));  // fully outside
  EXPECT_FALSE(CopyImageRect(source.image, 5, 0, 3, 2, target.image, 0, 0));

  // Another format is converted first; the source itself is left alone.
  Image rgb(3, 3, F::R8G8B8);
  ASSERT_TRUE(CopyImageRect(source.image, 1, 1, 2, 1, rgb.image, 0, 2));
  // Row 2 of the target starts at byte 18. Each grey value becomes three equal bytes, and the
  // third pixel is not covered.
  EXPECT_EQ((std::vector<uint8_t>(rgb.image.Bits + 18, rgb.image.Bits + 27)),
            (std::vector<uint8_t>{5, 5, 5, 6, 6, 6, 0, 0, 0}));
  EXPECT_EQ(source.image.Format, F::Gray8);

  // Overlapping copy within one image.
  Image row(4, 1, F::Gray8, {1, 2, 3, 4});
  // A plain forward copy would overwrite pixels before reading them and spread the first value,
  // giving 1 1 1 1.
  ASSERT_TRUE(CopyImageRect(row.image, 0, 0, 3, 1, row.image, 1, 0));
  EXPECT_EQ(row.Bytes(), (std::vector<uint8_t>{1, 1, 2, 3}));
}

TEST(ImageData, FillRect) {
  const uint32_t value = 0x44332211;
  // The formats cover pixel sizes of 1, 2, 3, 4 and 8 bytes.
  for (F format : {F::Gray8, F::Gray16, F::R8G8B8, F::A8R8G8B8, F::A16R16G16B16}) {
    SCOPED_TRACE(DataFormatName(format));
    Image image(3, 2, format);
    // All eight bytes differ, so a fill that repeats part of a pixel or shifts it by a byte is
    // noticed.
    const uint8_t pixel[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    ASSERT_TRUE(FillImageRect(image.image, 1, -1, 5, 2, pixel));  // clipped to x 1..2, row 0
    const int bytes = FindFormatInfo(format)->BytesPerPixel;
    std::vector<uint8_t> expected(size_t(6 * bytes), 0);
    for (int x = 1; x < 3; ++x) std::memcpy(&expected[size_t(x * bytes)], pixel, size_t(bytes));
    EXPECT_EQ(image.Bytes(), expected);
  }
  Image image(2, 2, F::Gray8);
  // A rectangle wholly outside counts as success here, unlike in CopyImageRect, which returns
  // false when nothing remains to copy.
  EXPECT_TRUE(FillImageRect(image.image, 5, 5, 2, 2, &value));  // nothing to fill
  EXPECT_EQ(image.Bytes(), std::vector<uint8_t>(4, 0));
  TImageData invalid;
  EXPECT_FALSE(FillImageRect(invalid, 0, 0, 1, 1, &value));
}

TEST(ImageData, ReplaceColor) {
  Image image(2, 2, F::R8G8B8, {1, 2, 3, 9, 9, 9, 1, 2, 3, 1, 2, 3});
  const uint8_t from[] = {1, 2, 3}, to[] = {7, 7, 7};
  // The rectangle covers the first row only, so the two matching pixels of the second row keep
  // their colour.
  ASSERT_TRUE(ReplaceImageColor(image.image, 0, 0, 2, 1, from, to));
  EXPECT_EQ(image.Bytes(), (std::vector<uint8_t>{7, 7, 7, 9, 9, 9, 1, 2, 3, 1, 2, 3}));
  EXPECT_THROW(ReplaceImageColor(image.image, 0, 0, 1, 1, nullptr, to), gui::EAssertionFailed);
}

TEST(ImageData, StretchRect) {
  Image source(2, 2, F::Gray8, {1, 2, 3, 4});
  Image target(4, 4, F::Gray8);
  ASSERT_TRUE(StretchImageRect(source.image, 0, 0, 2, 2, target.image, 0, 0, 4, 4, TResizeFilter::Nearest));
  EXPECT_EQ(target.Bytes(), (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));

  // A one-pixel-wide source column fills every target column.
  Image wide(8, 1, F::Gray8, {0, 0, 0, 0, 0, 9, 0, 0});
  Image strip(3, 1, F::Gray8);
  // The neighbours of column 5 are zero, so a step that drifts by one column shows up as a 0.
  ASSERT_TRUE(StretchImageRect(wide.image, 5, 0, 1, 1, strip.image, 0, 0, 3, 1, TResizeFilter::Nearest));
  EXPECT_EQ(strip.Bytes(), (std::vector<uint8_t>{9, 9, 9}));

  // Sources wider than 32767 pixels: the 16.16 steps need more than 32 bits.
  Image huge(40000, 1, F::Gray8);
  // Marks columns 0, 10000, 20000 and 30000 with 1 to 4, exactly where the four target pixels
  // sample. The full width in 16.16 form is 40000 * 65536 = 2621440000, above INT32_MAX.
  for (int x = 0; x < 40000; x += 10000) huge.image.Bits[x] = uint8_t(1 + x / 10000);
  Image four(4, 1, F::Gray8);
  ASSERT_TRUE(StretchImageRect(huge.image, 0, 0, 40000, 1, four.image, 0, 0, 4, 1, TResizeFilter::Nearest));
  EXPECT_EQ(four.Bytes(), (std::vector<uint8_t>{1, 2, 3, 4}));

  // Equal sizes copy; a source in another format is converted.
  Image rgb(2, 2, F::R8G8B8);
  ASSERT_TRUE(StretchImageRect(source.image, 0, 0, 2, 2, rgb.image, 0, 0, 2, 2, TResizeFilter::Bilinear));
  EXPECT_EQ(rgb.Bytes()[9], 4);

  // Clipped against the target: the visible part keeps its scale.
  Image small(2, 2, F::Gray8);
  // Half of the 4 x 4 stretch lies outside in both directions. The 2 x 2 part left over is its
  // lower right quarter, made from source pixel 4 alone.
  ASSERT_TRUE(StretchImageRect(source.image, 0, 0, 2, 2, small.image, -2, -2, 4, 4, TResizeFilter::Nearest));
  EXPECT_EQ(small.Bytes(), (std::vector<uint8_t>{4, 4, 4, 4}));
  EXPECT_FALSE(StretchImageRect(source.image, 0, 0, 2, 2, small.image, 5, 5, 4, 4, TResizeFilter::Nearest));
}

TEST(ImageData, SinglePixels) {
  Image image(2, 2, F::R5G6B5);
  WritePixel32(image.image, 1, 1, TPixel32::FromColor(0xFFFFFFFF));
  // White survives the narrow channels exactly, and the missing alpha is read as fully opaque.
  EXPECT_EQ(ReadPixel32(image.image, 1, 1).Color(), 0xFFFFFFFFu);
  // Pixel 1, 1 starts at byte (1 * 2 + 1) * 2 = 6.
  EXPECT_EQ(image.Bytes()[6], 0xFF);
  WritePixelFP(image.image, 0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(ReadPixelFP(image.image, 0, 0), (TPixelFP{1.0f, 0.0f, 0.0f, 1.0f}));
  // Outside the image: zero, and nothing written.
  const std::vector<uint8_t> before = image.Bytes();
  // Column 2 of row 0 would have the offset of pixel 0, 1, so a check of the final offset alone
  // would miss it. With INT32_MAX even computing the offset overflows, so coordinates have to be
  // checked first.
  for (auto [x, y] : {std::pair{2, 0}, {0, 2}, {-1, 0}, {0, -1}, {INT32_MAX, INT32_MAX}}) {
    WritePixel32(image.image, x, y, TPixel32::FromColor(0x12345678));
    WritePixelFP(image.image, x, y, {1, 1, 1, 1});
    EXPECT_EQ(ReadPixel32(image.image, x, y).Color(), 0u);
    EXPECT_EQ(ReadPixelFP(image.image, x, y), TPixelFP{});
  }
  EXPECT_EQ(image.Bytes(), before);
  Image block(4, 4, F::DXT1);
  // Block formats have no procedures for single pixels, so the read returns zero, alpha included.
  EXPECT_EQ(ReadPixel32(block.image, 0, 0).Color(), 0u);
}

TEST(Palettes, FindColor) {
  // The entries differ in blue only. For 0x1D the distances are 13, 3, 3 and 1; for 0x16 they are
  // 6, 10, 10 and 6, a tie that the lower index wins.
  TPixel32 palette[4] = {TPixel32::FromColor(0xFF000010), TPixel32::FromColor(0xFF000020),
                         TPixel32::FromColor(0xFF000020), TPixel32::FromColor(0xFF00001C)};
  EXPECT_EQ(FindPaletteColor(palette, 4, TPixel32::FromColor(0xFF000020)), 1);  // exact, first
  EXPECT_EQ(FindPaletteColor(palette, 4, TPixel32::FromColor(0xFF00001D)), 3);  // nearest
  EXPECT_EQ(FindPaletteColor(palette, 4, TPixel32::FromColor(0xFF000016)), 0);  // tie: the earlier
  EXPECT_EQ(FindPaletteColor(palette, 0, TPixel32{}), -1);
  TPixel32 white[2] = {TPixel32::FromColor(0xFFFFFFFF), TPixel32::FromColor(0xFFFFFFFF)};
  EXPECT_EQ(FindPaletteColor(white, 2, TPixel32{}), -1);  // distance 1020 is never chosen
  // A null palette raises, whereas an empty one simply finds nothing.
  EXPECT_THROW(FindPaletteColor(nullptr, 2, TPixel32{}), gui::EAssertionFailed);
}

TEST(Palettes, Fills) {
  TPixel32 palette[256];
  FillGrayPalette(palette, 256);
  EXPECT_EQ(palette[0x7F].Color(), 0xFF7F7F7Fu);
  // The last argument becomes the alpha of the filled entries: 255 here, and 7 in the next fill.
  FillBitFieldPalette(palette, 256, 3, 3, 2, 255);
  EXPECT_EQ(palette[0xFF].Color(), 0xFFFFFFFFu);
  EXPECT_EQ(palette[0x20].Color(), 0xFF480000u);  // red 2 * 255 div 7 = 72
  FillBitFieldPalette(palette, 256, 1, 0, 0, 7);
  EXPECT_EQ(palette[1].Color(), 0x07FF0000u);
  EXPECT_EQ(palette[2].Color(), 0u);  // only 2^1 entries are filled, the rest zeroed
  palette[0] = TPixel32::FromColor(0x04030201);
  SwapPaletteChannels(palette, 1, ChannelBlue, ChannelRed);
  // The count of 1 limits the swap to the first entry: red 3 and blue 1 change places while alpha
  // and green stay.
  EXPECT_EQ(palette[0].Color(), 0x04010203u);
  EXPECT_THROW(SwapPaletteChannels(palette, 1, 0, 5), gui::EAssertionFailed);
}

TEST(Messages, DescribeImageData) {
  Image big(256, 256, F::A8R8G8B8);
  // 256 * 256 * 4 bytes are 262144, shown as 256 KiB. The expected text is built from live
  // addresses because these change from run to run.
  EXPECT_EQ(DescribeImageData(big.image),
            "Image @" + Hex(&big.image) + " info: Width = 256px, Height = 256px, Format = A8R8G8B8, Size = 256 KiB, Bits @" +
                Hex(big.image.Bits) + ", Palette @" + Hex(nullptr) + ".");
  Image small(16, 16, F::Index8);
  EXPECT_NE(DescribeImageData(small.image).find("Format = Index8, Size = 256 B, Bits @"), std::string::npos);
  Image medium(16, 16, F::A8R8G8B8);
  // Exactly 1024 bytes are still shown in bytes, with a thousands separator, so the change to KiB
  // comes at a larger size.
  EXPECT_NE(DescribeImageData(medium.image).find("Size = 1,024 B"), std::string::npos);
  TImageData invalid;
  // An invalid record yields a text instead of an exception, so error messages can describe it
  // without failing themselves.
  EXPECT_EQ(DescribeImageData(invalid),
            "Access violation encountered when getting info on image at address " + Hex(&invalid) + ".");
}

TEST(Messages, RaiseImagingError) {
  // Called while no exception is being handled, so no "Exception Message" part is added.
  EXPECT_EQ(MessageOf([] { RaiseImagingError("Error while flipping image. %s", {"x"}); }),
            "Error while flipping image. x");
  // The handled exception's text is appended as it is, never read as a format.
  const std::string message = MessageOf([] {
    // The call must run inside the handler, where the first exception is still current and its
    // text can be picked up. The new exception leaves the handler and reaches MessageOf.
    try {
      throw gui::Exception("100% broken %s %d");
    } catch (...) {
      RaiseImagingError("Error while resizing image.  %s", {"(image)"});
    }
  });
  EXPECT_EQ(message, "Error while resizing image.  (image) Exception Message: 100% broken %s %d");
}
