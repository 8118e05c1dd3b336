// The DDS codec: files ImageMagick wrote, cube maps and volumes assembled from its surfaces
// and files of known pixels decode to the expected images; what the loads report; sizes,
// pitches and counts checked against the data; what it writes, and that ImageMagick reads
// it; damaged files fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/core/ImagingBytes.h"
#include "imaging/raw/ImagingDds.h"
#include "imaging/raw/ImagingTargaDdsGraphics.h"
#include "imaging/tests/FixtureCodecTestSupport.h"
#include "platform/gui/graphics/Picture.h"

using namespace imaging;
using namespace imaging::testing;
using namespace imaging::testing::fixtures;
using F = TDataFormat;

namespace {

class Dds : public CodecTest {};

// Shared by the truncation cases below, which compare the whole message, so a change in the
// codec's wording must be repeated here.
constexpr const char* DdsTruncated = "DDS data end before the images are complete.";

std::string DdsFixture(const std::string& name) { return CodecFixture("dds/" + name + ".dds"); }

TDDSFileFormat& DdsCodec() { return Codec<TDDSFileFormat>(); }

// Saves the images to memory and returns the file as a string. A failed save is reported with
// EXPECT, because ASSERT cannot be used in a function that returns a value; the caller then goes
// on with whatever reached the stream.
std::string SavedDds(TDynImageDataArray images) {
  gui::TMemoryStream stream;
  EXPECT_TRUE(DdsCodec().SaveImagesToStream(stream, images, false));
  return Contents(stream);
}

std::string SavedDds(const TImageData& image) { return SavedDds(TDynImageDataArray{image}); }

// The header fields as the file holds them.
struct Header {
  // The order of these members must match the brace list in HeaderOf, which fills them by
  // position. As in the file, Height comes before Width.
  uint32_t Flags, Height, Width, PitchOrLinearSize, Depth, MipMapCount;
  uint32_t FormatFlags, FourCC, BitCount, RMask, GMask, BMask, AMask, Caps1, Caps2;
};

// Reads each field at its offset from the start of the file, the 4-byte signature included. The
// last read ends at byte 116, so the string has to be at least that long.
Header HeaderOf(const std::string& file) {
  const auto* p = reinterpret_cast<const uint8_t*>(file.data());
  const auto at = [&](int offset) { return LoadValue<uint32_t>(p + offset); };
  return {at(8),  at(12), at(16), at(20), at(24),  at(28),  at(80), at(84),
          at(88), at(92), at(96), at(100), at(104), at(108), at(112)};
}

// A hand-made file: the header fields a test varies, then the data.
struct DdsSpec {
  // The defaults describe a plain 4 x 4 image of 32-bit pixels without alpha, whose data take 4 *
  // 4 * 4 = 64 bytes. Flags 0x81007 announces size, pixel format and a linear size; the pitch flag
  // would be 0x8 instead.
  uint32_t Flags = 0x81007, Width = 4, Height = 4, PitchOrLinearSize = 0, Depth = 0, MipMapCount = 0;
  uint32_t FormatFlags = 0x40, FourCC = 0, BitCount = 32, RMask = 0xFF0000, GMask = 0xFF00, BMask = 0xFF, AMask = 0;
  uint32_t Caps1 = 0x1000, Caps2 = 0;
  std::string Data;
};

// Builds the 4-byte signature and the 124-byte header, then appends the data unchanged. Nothing is
// checked or corrected, so a test can state sizes that contradict the data.
std::string MakeDds(const DdsSpec& s) {
  uint8_t h[128] = {'D', 'D', 'S', ' '};
  // Pairs of file offset and value. The constants 124 and 32 are the sizes of the header and of
  // the pixel format block inside it; bytes without an entry stay 0.
  const std::pair<int, uint32_t> fields[] = {
      {4, 124},           {8, s.Flags},        {12, s.Height},   {16, s.Width},    {20, s.PitchOrLinearSize},
      {24, s.Depth},      {28, s.MipMapCount}, {76, 32},         {80, s.FormatFlags}, {84, s.FourCC},
      {88, s.BitCount},   {92, s.RMask},       {96, s.GMask},    {100, s.BMask},   {104, s.AMask},
      {108, s.Caps1},     {112, s.Caps2},
  };
  for (const auto& [offset, value] : fields) StoreValue(h + offset, value);
  return std::string(reinterpret_cast<char*>(h), 128) + s.Data;
}

// Packs four letters with the first in the lowest byte, so that a little-endian store puts them in
// the file in reading order: "DXT1" becomes 0x31545844. The array of 5 counts the terminator, so a
// literal of another length does not compile. Going through uint8_t keeps a negative char from
// spreading its sign into the higher bytes.
constexpr uint32_t FourCC(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
         uint32_t(uint8_t(code[3])) << 24;
}

// The top-left width x height of the image (block images are rounded up to whole blocks).
void ExpectCropNear(const TImageData& image, int32_t width, int32_t height, const std::vector<uint8_t>& expected,
                    int tolerance, bool compareAlpha, bool wide) {
  // The conversion works on a clone, so the caller's image keeps its format and pixels. An ASSERT
  // that fails in here leaves just this helper, and the calling loop goes on to its next image.
  Image plain;
  ASSERT_TRUE(CloneImageData(image, plain.image));
  // Everything is compared in one of two layouts. The 16-bit one keeps the low bytes of the wide
  // formats, which a conversion to 8 bits would drop before the comparison.
  ASSERT_TRUE(ChangeImageFormat(plain.image, wide ? F::A16R16G16B16 : F::A8R8G8B8));
  Image crop(width, height, plain.image.Format);
  ASSERT_TRUE(CopyImageRect(plain.image, 0, 0, width, height, crop.image, 0, 0));
  if (wide) ExpectPixelsNear16(crop.image, expected, tolerance, !compareAlpha);
  else ExpectPixelsNear(crop.image, expected, tolerance, !compareAlpha);
}

}  // namespace

// Compares each fixture with expected pixels stored as raw RGBA files beside it, one file for each
// image the load should return.
TEST_F(Dds, DecodesToTheExpectedImages) {
  struct Case {
    const char* name;
    F format;
    int images;
    int tolerance;  // block decoders round interpolated colours differently; narrow channels widen by
                    // scaling; halves hold 8-bit fractions only nearly
    bool compareAlpha;
    bool wide = false;
  };
  // The image counts follow from the layouts: the cube has 6 faces of 2 levels, 12 images, and the
  // volume 4 + 2 + 1 = 7 slices, as its depth halves with each level.
  const Case cases[] = {
      {"rgb24", F::R8G8B8, 1, 0, false},        {"rgb24-mips", F::R8G8B8, 7, 0, false},
      {"argb32", F::A8R8G8B8, 1, 0, true},      {"argb32-mips", F::A8R8G8B8, 7, 0, true},
      {"dxt1", F::DXT1, 1, 3, true},            {"dxt1-mips", F::DXT1, 7, 3, true},
      {"dxt3", F::DXT3, 1, 3, true},            {"dxt5", F::DXT5, 1, 3, true},
      {"dxt5-mips", F::DXT5, 7, 3, true},       {"cube", F::A8R8G8B8, 12, 0, true},
      {"volume", F::R8G8B8, 7, 0, false},       {"r565", F::R5G6B5, 1, 1, false},
      {"x1555", F::X1R5G5B5, 1, 1, false},      {"a1555", F::A1R5G5B5, 1, 1, true},
      {"x4444", F::X4R4G4B4, 1, 0, false},      {"a4444", F::A4R4G4B4, 1, 0, true},
      {"r332", F::R3G3B2, 1, 1, false},         {"bgrx32", F::X8R8G8B8, 1, 0, false},
      {"l8", F::Gray8, 1, 0, false},            {"a8l8", F::A8Gray8, 1, 0, true},
      {"r32f", F::R32F, 1, 0, false},           {"r16f", F::R16F, 1, 1, false},
      {"abgr32f", F::A32B32G32R32F, 1, 0, true}, {"abgr16f", F::A16B16G16R16F, 1, 1, true},
      {"l16", F::Gray16, 1, 0, false, true},    {"abgr16", F::A16B16G16R16, 1, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Images images;
    ASSERT_TRUE(DecodeWith(DdsCodec(), DdsFixture(c.name), images));
    ASSERT_EQ(int(images.list.size()), c.images);
    for (int i = 0; i < c.images; ++i) {
      SCOPED_TRACE(i);
      const TImageData& image = images.list[size_t(i)];
      EXPECT_EQ(image.Format, c.format);
      // Files with several images have an index in the name, as in "dds/cube.3.rgba"; single
      // images have none. The wide cases read files of 16 bits per channel.
      const std::string name = std::string("dds/") + c.name + (c.images > 1 ? "." + std::to_string(i) : "") +
                               (c.wide ? ".rgba16" : ".rgba");
      const std::vector<uint8_t> expected = ExpectedBytes(name);
      // The expected pixels tell the size: chains halve the first image's sides.
      const Header h = HeaderOf(DdsFixture(c.name));
      int32_t width = int32_t(h.Width), height = int32_t(h.Height);
      if (c.images > 1) {
        // The order of the images differs by kind. A cube map stores each face with its own chain,
        // so the level alternates 0, 1, 0, 1. A volume stores all slices of a level together:
        // images 0 to 3 are level 0, 4 and 5 level 1, 6 level 2. A plain chain has one image per
        // level.
        const int level = std::string(c.name) == "cube" ? i % 2 : std::string(c.name) == "volume" ? (i < 4 ? 0 : i < 6 ? 1 : 2) : i;
        // The shorter side reaches 0 before the longer one reaches 1, hence the lower bound: 64 x
        // 32 at level 6 shifts to 1 and 0 and must give 1 x 1.
        width = std::max(1, width >> level), height = std::max(1, height >> level);
      }
      // Confirms the size worked out above before the comparison relies on it: 4 channels take 4
      // bytes a pixel, or 8 in the wide files.
      ASSERT_EQ(int64_t(expected.size()), int64_t(width) * height * (c.wide ? 8 : 4));
      ExpectCropNear(image, width, height, expected, c.tolerance, c.compareAlpha, c.wide);
    }
  }
}

// The reported counts describe the layout and not the length of the list: the cube gives 12 images
// but reports 2 levels and a depth of 6, its faces.
TEST_F(Dds, LoadsReportWhatTheFileHeld) {
  struct Case {
    const char* name;
    bool cube, volume;
    int32_t mipMaps, depth;
  };
  const Case cases[] = {
      {"rgb24", false, false, 1, 1}, {"dxt1-mips", false, false, 7, 1}, {"cube", true, false, 2, 6}, {"volume", false, true, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Images images;
    ASSERT_TRUE(DecodeWith(DdsCodec(), DdsFixture(c.name), images));
    // A loaded flag that is set reads as -1 through the integer options, not as 1.
    EXPECT_EQ(GetImagingOption(DDSLoadedCubeMapOption), c.cube ? -1 : 0);
    EXPECT_EQ(GetImagingOption(DDSLoadedVolumeOption), c.volume ? -1 : 0);
    EXPECT_EQ(GetImagingOption(DDSLoadedMipMapCountOption), c.mipMaps);
    EXPECT_EQ(GetImagingOption(DDSLoadedDepthOption), c.depth);
  }
}

TEST_F(Dds, OnlyTheFirstImageWhenAsked) {
  Images images;
  ASSERT_TRUE(DecodeWith(DdsCodec(), DdsFixture("cube"), images, true));
  ASSERT_EQ(images.list.size(), 1u);
  EXPECT_EQ(images.list[0].Width, 16);
  // The depth still tells of all six faces although one image was decoded, so it comes from the
  // header and not from the images returned.
  EXPECT_EQ(DdsCodec().LoadedDepth(), 6);
}

TEST_F(Dds, ChainsOfEveryShape) {
  struct Case {
    const char* what;
    DdsSpec layout;
    std::vector<std::pair<int32_t, int32_t>> sizes;
  };
  // Makes 8-bit greyscale files, one byte per pixel. The data are set after the change and are far
  // longer than needed: the largest chain here takes less than 22000 bytes. Surplus bytes at the
  // end must therefore not make a load fail.
  const auto layout = [](uint32_t width, uint32_t height, auto change) {
    DdsSpec s;
    s.Width = width, s.Height = height;
    s.FormatFlags = 0x20000, s.BitCount = 8, s.RMask = 0xFF, s.GMask = s.BMask = 0;
    change(s);
    s.Data = std::string(100000, '\0');
    return s;
  };
  // These headers do not set the mipmap flag 0x20000, yet a count above 1 must give a chain: the
  // count itself decides. Depth is different, and without its flag 0x800000 a volume is read as
  // one flat image. Three face bits with three levels give 9 images, and depth 3 gives 3 slices,
  // then 3 / 2 = 1.
  const Case cases[] = {
      {"a chain to 1 x 1", layout(256, 64, [](DdsSpec& s) { s.MipMapCount = 9; }),
       {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {"a mipmap count of 1", layout(8, 8, [](DdsSpec& s) { s.MipMapCount = 1; }), {{8, 8}}},
      {"a cube map of three faces and three levels", layout(8, 8, [](DdsSpec& s) { s.MipMapCount = 3, s.Caps2 = 0x200 | 0x400 | 0x1000 | 0x8000; }),
       {{8, 8}, {4, 4}, {2, 2}, {8, 8}, {4, 4}, {2, 2}, {8, 8}, {4, 4}, {2, 2}}},
      {"a volume flag without the depth flag", layout(4, 4, [](DdsSpec& s) { s.Depth = 5, s.Caps2 = 0x200000; }), {{4, 4}}},
      {"a volume of depth 3 and two levels", layout(4, 2, [](DdsSpec& s) { s.Flags |= 0x800000, s.Depth = 3, s.MipMapCount = 2, s.Caps2 = 0x200000; }),
       {{4, 2}, {4, 2}, {4, 2}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Images images;
    ASSERT_TRUE(DecodeWith(DdsCodec(), MakeDds(c.layout), images));
    // Comparing the whole list checks the number, the order and the sizes of the images at once.
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (const TImageData& image : images.list) sizes.emplace_back(image.Width, image.Height);
    EXPECT_EQ(sizes, c.sizes);
  }
  // 0xFE00 is the cube map bit 0x200 together with all six face bits, so three levels give 6 * 3 =
  // 18 images.
  DdsSpec cube = layout(4, 4, [](DdsSpec& s) { s.MipMapCount = 3, s.Caps2 = 0xFE00; });
  Images images;
  ASSERT_TRUE(DecodeWith(DdsCodec(), MakeDds(cube), images));
  EXPECT_EQ(images.list.size(), 18u);
  EXPECT_EQ(DdsCodec().LoadedDepth(), 6);
}

TEST_F(Dds, PixelFormatsFromTheHeader) {
  struct Case {
    const char* what;
    uint32_t flags, fourCC, bits, r, g, b, a;
    F format;
  };
  // Unknown stands for a file that must be refused. The alpha flag with an alpha mask of 0 is
  // among those, as are colour masks that fit no format. Bump map pixels have no format of their
  // own and load as the ordinary format of the same bit count.
  const Case cases[] = {
      {"DXT1", 0x4, FourCC("DXT1"), 0, 0, 0, 0, 0, F::DXT1},
      {"ATI1", 0x4, FourCC("ATI1"), 0, 0, 0, 0, 0, F::ATI1N},
      {"ATI2", 0x4, FourCC("ATI2"), 0, 0, 0, 0, 0, F::ATI2N},
      {"code 36", 0x4, 36, 0, 0, 0, 0, 0, F::A16B16G16R16},
      {"16 bits with alpha, other masks", 0x41, 0, 16, 0xF800, 0x7E0, 0x1F, 0, F::Unknown},
      {"32 bits with alpha", 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, F::A8R8G8B8},
      {"24 bits", 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, F::R8G8B8},
      {"16 bits of unknown masks", 0x40, 0, 16, 0x1, 0x2, 0x4, 0, F::Unknown},
      {"bump luminance", 0x40000, 0, 32, 0, 0, 0xFF0000, 0, F::X8R8G8B8},
      {"bump du dv of 16 bits", 0x80000, 0, 16, 0, 0, 0, 0, F::A8Gray8},
      {"bump du dv of 32 bits", 0x80000, 0, 32, 0, 0, 0, 0xFF000000, F::A8R8G8B8},
      {"bump du dv of 64 bits", 0x80000, 0, 64, 0, 0, 0, 0, F::A16B16G16R16},
      {"an unknown code", 0x4, FourCC("DXT2"), 0, 0, 0, 0, 0, F::Unknown},
      {"no kind of pixels", 0, 0, 32, 0, 0, 0, 0, F::Unknown},
  };
  for (const Case& c : cases) {
    DdsSpec layout;
    // Neither the pitch nor the linear size flag is set, so the size of the data has to come from
    // the format the codec recognised.
    layout.Flags = 0x1007;
    layout.FormatFlags = c.flags, layout.FourCC = c.fourCC, layout.BitCount = c.bits;
    layout.RMask = c.r, layout.GMask = c.g, layout.BMask = c.b, layout.AMask = c.a;
    // 128 bytes suffice for 4 x 4 pixels of 64 bits, the widest format in the table, so no case
    // fails for want of data.
    layout.Data = std::string(4 * 4 * 8, '\x11');
    Images images;
    const bool loaded = DecodeWith(DdsCodec(), MakeDds(layout), images);
    EXPECT_EQ(loaded, c.format != F::Unknown) << c.what;
    if (loaded) {
      EXPECT_EQ(images.list[0].Format, c.format) << c.what;
    }
  }
}

// The linear size is only a hint: a value far too large or too small must not disturb the load. A
// pitch is taken seriously, except that 0 counts as not given.
TEST_F(Dds, SizesAndPitchesComeFromTheImage) {
  const std::string pixels = "\x01\x02\x03\x04\x05\x06\x07\x08\x09";  // one row of three 24-bit pixels
  struct Case {
    const char* what;
    uint32_t flags, pitch;
    std::string data;
  };
  // Flags 0x100F adds the pitch flag 0x8 to 0x1007. The row needs 3 * 3 = 9 bytes, so a pitch of
  // 12 leaves 3 bytes of padding, which must not show up in the pixels.
  const Case cases[] = {
      {"neither pitch nor linear size", 0x1007, 0, pixels},
      {"a linear size beyond the data", 0x81007, 1000000000, pixels},
      {"a linear size below the image", 0x81007, 2, pixels},
      {"a pitch of the row", 0x100F, 9, pixels},
      {"a pitch with padding", 0x100F, 12, pixels + "pad"},
      {"a pitch of 0", 0x100F, 0, pixels + "pad"},
  };
  for (const Case& c : cases) {
    DdsSpec layout;
    layout.Flags = c.flags, layout.PitchOrLinearSize = c.pitch;
    layout.Width = 3, layout.Height = 1, layout.BitCount = 24;
    layout.Data = c.data;
    Images images;
    ASSERT_TRUE(DecodeWith(DdsCodec(), MakeDds(layout), images)) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(images.list[0].Bits), 9), pixels) << c.what;
  }
}

// Rows of blocks have no pitch in pixels, so the flag with a value of 0 must not shrink what is
// read. 8 x 8 in DXT1 is 4 blocks of 8 bytes, and all 32 bytes have to arrive.
TEST_F(Dds, BlockFormatsAlwaysReadTheirLinearSize) {
  Image source;
  FillTestPattern(source.image, 8, 8, F::A8R8G8B8);
  ASSERT_TRUE(ChangeImageFormat(source.image, F::DXT1));
  DdsSpec layout;
  layout.Flags = 0x100F;  // pitch flag, pitch 0
  layout.Width = layout.Height = 8;
  layout.FormatFlags = 0x4, layout.FourCC = FourCC("DXT1"), layout.BitCount = 0;
  layout.Data = std::string(reinterpret_cast<char*>(source.image.Bits), size_t(source.image.Size));
  Images images;
  ASSERT_TRUE(DecodeWith(DdsCodec(), MakeDds(layout), images));
  EXPECT_EQ(std::vector<uint8_t>(images.list[0].Bits, images.list[0].Bits + images.list[0].Size), source.Bytes());
}

TEST_F(Dds, RowsOfFurtherLevelsPaddedOrNot) {
  // 3 x 2 of 24 bits, two levels: rows of 9 and 3 bytes, or 12 and 4 when padded.
  const std::string level0 = "abcdefghiABCDEFGHI", level1 = "xyz";
  for (bool padded : {false, true}) {
    DdsSpec layout;
    layout.Flags = 0x2100F, layout.PitchOrLinearSize = 9, layout.MipMapCount = 2;
    layout.Width = 3, layout.Height = 2, layout.BitCount = 24;
    layout.Data = level0 + (padded ? level1 + "!" : level1);
    Images images;
    ASSERT_TRUE(DecodeWith(DdsCodec(), MakeDds(layout), images)) << padded;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(images.list[1].Bits), 3), level1) << padded;
  }
}

// Each case spoils one thing in a file that would otherwise load and expects the exact message, so
// that a file refused for another reason does not pass.
TEST_F(Dds, MalformedFilesFailWithTheReason) {
  struct Case {
    const char* what;
    DdsSpec layout;
    std::string error;
  };
  // The data are set before the change, the reverse of the chain test, because a case may shorten
  // them. 64 bytes is exactly what the default header needs, so one byte less is already too few.
  const auto layout = [](auto change) {
    DdsSpec s;
    s.Data = std::string(64, '\1');
    change(s);
    return s;
  };
  // A 4 x 4 image has 3 levels: 4, 2 and 1. The height is reported unsigned, while the mipmap
  // count 0xFFFFFFFF is reported as 2147483647, limited to the signed range. A second level needs
  // 64 + 16 = 80 bytes and six faces 384, so both run out at 64. The pitch of 15 fails because a
  // row takes 4 * 4 = 16 bytes.
  const Case cases[] = {
      {"width 0", layout([](DdsSpec& s) { s.Width = 0; }), "DDS dimensions 0 x 4 are not valid."},
      {"height beyond 2^31", layout([](DdsSpec& s) { s.Height = 0x80000000u; }), "DDS dimensions 4 x 2147483648 are not valid."},
      {"more mipmaps than halvings", layout([](DdsSpec& s) { s.MipMapCount = 4; }), "DDS mipmap count 4 exceeds the 3 levels of the image."},
      {"billions of mipmaps", layout([](DdsSpec& s) { s.MipMapCount = 0xFFFFFFFFu; }), "DDS mipmap count 2147483647 exceeds the 3 levels of the image."},
      {"a volume of depth 0", layout([](DdsSpec& s) { s.Flags |= 0x800000, s.Caps2 = 0x200000; }), "DDS volume of depth 0 is not valid."},
      {"a deep volume in a small file", layout([](DdsSpec& s) { s.Flags |= 0x800000, s.Caps2 = 0x200000, s.Depth = 0xFFFFFFFFu; }), DdsTruncated},
      {"a cube map without faces", layout([](DdsSpec& s) { s.Caps2 = 0x200; }), "DDS cube map without faces is not valid."},
      {"a cube map short of faces", layout([](DdsSpec& s) { s.Caps2 = 0xFE00; }), DdsTruncated},
      {"a pitch below the row", layout([](DdsSpec& s) { s.Flags = 0x100F, s.PitchOrLinearSize = 15; }), "DDS pitch of 15 bytes does not fit rows of 16 bytes."},
      {"a pitch beyond the data", layout([](DdsSpec& s) { s.Flags = 0x100F, s.PitchOrLinearSize = 400000; }), DdsTruncated},
      {"pixels missing", layout([](DdsSpec& s) { s.Data.resize(63); }), DdsTruncated},
      {"a huge image in a small file", layout([](DdsSpec& s) { s.Width = s.Height = 10000; }), DdsTruncated},
      {"a mip level missing", layout([](DdsSpec& s) { s.MipMapCount = 2; }), DdsTruncated},
      {"an unknown four-character code", layout([](DdsSpec& s) { s.FormatFlags = 4, s.FourCC = FourCC("XYZW"); }), Refused},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(DdsCodec(), MakeDds(c.layout)), c.error) << c.what;
}

// Pins the header of each format the codec can store without conversion; the formats it has to
// convert are tested separately below.
TEST_F(Dds, WrittenHeaders) {
  struct Case {
    F format;
    uint32_t formatFlags, fourCC, bits, r, g, b, a;
  };
  // The formats from 8 to 32 bits are described by masks. The 64-bit and floating-point formats
  // have a plain number in the four-character field, and the block formats their letters; both
  // kinds leave the bit count and the masks at 0.
  const Case cases[] = {
      {F::Gray8, 0x20000, 0, 8, 0xFF, 0, 0, 0},
      {F::A8Gray8, 0x20001, 0, 16, 0xFF, 0, 0, 0xFF00},
      {F::Gray16, 0x20000, 0, 16, 0xFFFF, 0, 0, 0},
      {F::R3G3B2, 0x40, 0, 8, 0xE0, 0x1C, 0x3, 0},
      {F::R5G6B5, 0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
      {F::A1R5G5B5, 0x41, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
      {F::A4R4G4B4, 0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
      {F::X1R5G5B5, 0x40, 0, 16, 0x7C00, 0x3E0, 0x1F, 0},
      {F::X4R4G4B4, 0x40, 0, 16, 0xF00, 0xF0, 0xF, 0},
      {F::R8G8B8, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
      {F::A8R8G8B8, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
      {F::X8R8G8B8, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
      {F::A16B16G16R16, 0x4, 36, 0, 0, 0, 0, 0},
      {F::R16F, 0x4, 111, 0, 0, 0, 0, 0},
      {F::A16B16G16R16F, 0x4, 113, 0, 0, 0, 0, 0},
      {F::R32F, 0x4, 114, 0, 0, 0, 0, 0},
      {F::A32B32G32R32F, 0x4, 116, 0, 0, 0, 0, 0},
      {F::DXT1, 0x4, FourCC("DXT1"), 0, 0, 0, 0, 0},
      {F::DXT3, 0x4, FourCC("DXT3"), 0, 0, 0, 0, 0},
      {F::DXT5, 0x4, FourCC("DXT5"), 0, 0, 0, 0, 0},
      {F::ATI1N, 0x4, FourCC("ATI1"), 0, 0, 0, 0, 0},
      {F::ATI2N, 0x4, FourCC("ATI2"), 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.format));
    // 8 x 4 is two whole 4 x 4 blocks, so the size holds for block formats without rounding up.
    Image image(8, 4, c.format);
    const std::string file = SavedDds(image.image);
    // Header and pixels are the entire file, without row padding: R8G8B8 gives 128 + 8 * 4 * 3 =
    // 224 bytes.
    ASSERT_EQ(file.size(), 128 + size_t(image.image.Size));
    const Header h = HeaderOf(file);
    EXPECT_EQ(file.substr(0, 4), "DDS ");
    EXPECT_EQ(LoadValue<uint32_t>(reinterpret_cast<const uint8_t*>(file.data()) + 4), 124u);
    EXPECT_EQ(h.Flags, 0x81007u);
    EXPECT_EQ(h.Width, 8u);
    EXPECT_EQ(h.Height, 4u);
    // The field holds the bytes of the whole image, also for formats without blocks, and matches
    // the linear size flag 0x80000 checked above.
    EXPECT_EQ(h.PitchOrLinearSize, uint32_t(image.image.Size));
    EXPECT_EQ(h.Caps1, 0x1000u);
    EXPECT_EQ(h.Caps2, 0u);
    EXPECT_EQ(h.FormatFlags, c.formatFlags);
    EXPECT_EQ(h.FourCC, c.fourCC);
    EXPECT_EQ(h.BitCount, c.bits);
    EXPECT_EQ(std::vector<uint32_t>({h.RMask, h.GMask, h.BMask, h.AMask}), std::vector<uint32_t>({c.r, c.g, c.b, c.a}));
  }
}

TEST_F(Dds, ReadsBackWhatItWrites) {
  for (F format : {F::Gray8, F::A8Gray8, F::Gray16, F::R3G3B2, F::R5G6B5, F::A1R5G5B5, F::A4R4G4B4, F::X1R5G5B5,
                   F::X4R4G4B4, F::R8G8B8, F::A8R8G8B8, F::X8R8G8B8, F::A16B16G16R16, F::R16F, F::A16B16G16R16F,
                   F::R32F, F::A32B32G32R32F, F::DXT1, F::DXT3, F::DXT5, F::ATI1N, F::ATI2N}) {
    SCOPED_TRACE(DataFormatName(format));
    Image image;
    const TDataFormatInfo& info = *FindFormatInfo(format);
    // Block formats are filled as A8R8G8B8 and then compressed, at a size of whole blocks. The
    // others get odd sides, where padding added to the rows would show: 13 pixels of 24 bits make
    // rows of 39 bytes.
    if (info.IsBlockCompressed) {
      FillTestPattern(image.image, 12, 8, F::A8R8G8B8);
      ASSERT_TRUE(ChangeImageFormat(image.image, format));
    } else {
      FillTestPattern(image.image, 13, 7, format);
    }
    Images back;
    ASSERT_TRUE(DecodeWith(DdsCodec(), SavedDds(image.image), back));
    ASSERT_EQ(back.list.size(), 1u);
    EXPECT_EQ(back.list[0].Format, format);
    // For block formats this compares the compressed bytes, so the loss from compressing does not
    // matter: saving and loading must pass the blocks on untouched.
    EXPECT_EQ(std::vector<uint8_t>(back.list[0].Bits, back.list[0].Bits + back.list[0].Size), image.Bytes());
  }
}

// Checks which format is chosen, not the pixels. The 16-bit and floating-point colour formats
// change to the reversed channel order, and A16Gray16 drops to 8 bits a channel.
TEST_F(Dds, FormatsItCannotWriteAreConverted) {
  struct Case {
    F from, written;
  };
  const Case cases[] = {
      {F::Index8, F::A8R8G8B8},         {F::BTC, F::A8R8G8B8},           {F::A16R16G16B16F, F::A16B16G16R16F},
      {F::A32R32G32B32F, F::A32B32G32R32F}, {F::A16Gray16, F::A8Gray8},   {F::Gray32, F::Gray16},
      {F::R16G16B16, F::A16B16G16R16},  {F::A16R16G16B16, F::A16B16G16R16}, {F::X5R1G1B1, F::X8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.from));
    Image image(8, 4, c.from);
    Images back;
    ASSERT_TRUE(DecodeWith(DdsCodec(), SavedDds(image.image), back));
    EXPECT_EQ(back.list[0].Format, c.written);
  }
}

TEST_F(Dds, ChainsAreWrittenFromTheImagesGiven) {
  // Three images of 64, 32 and 16: a chain of three, whatever the mipmap count asked.
  Images images;
  for (int32_t side : {64, 32, 16}) {
    images.list.emplace_back();
    FillTestPattern(images.list.back(), side, side, F::R8G8B8);
  }
  const std::string file = SavedDds(images.list);
  const Header h = HeaderOf(file);
  // Compared with a single image, the flags gain the mipmap bit 0x20000 and the caps gain 0x400000
  // and 0x8, which mark a chain.
  EXPECT_EQ(h.Flags, 0xA1007u);
  EXPECT_EQ(h.Caps1, 0x401008u);
  EXPECT_EQ(h.MipMapCount, 3u);
  Images back;
  ASSERT_TRUE(DecodeWith(DdsCodec(), file, back));
  ASSERT_EQ(back.list.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(std::vector<uint8_t>(back.list[i].Bits, back.list[i].Bits + back.list[i].Size),
              std::vector<uint8_t>(images.list[i].Bits, images.list[i].Bits + images.list[i].Size));

  // Further images are converted to the first one's format and sized to their level.
  Images mixed;
  mixed.list.resize(2);
  FillTestPattern(mixed.list[0], 8, 8, F::A8R8G8B8);
  // Wrong in both respects on purpose: level 1 of an 8 x 8 image is 4 x 4, and the first image is
  // A8R8G8B8.
  FillTestPattern(mixed.list[1], 10, 3, F::R8G8B8);
  Images chain;
  ASSERT_TRUE(DecodeWith(DdsCodec(), SavedDds(mixed.list), chain));
  ASSERT_EQ(chain.list.size(), 2u);
  EXPECT_EQ(chain.list[1].Format, F::A8R8G8B8);
  EXPECT_EQ(chain.list[1].Width, 4);
  EXPECT_EQ(chain.list[1].Height, 4);
}

// The list carries no sign of what it means, so the save options say whether it is a cube map or a
// volume, and how many levels and slices it has.
TEST_F(Dds, CubeMapsAndVolumesAreWrittenByTheOptions) {
  Images images;
  // Six faces, each an 8 x 8 image followed by its 4 x 4 level, in the order a cube map is stored.
  for (int i = 0; i < 12; ++i) {
    images.list.emplace_back();
    FillTestPattern(images.list.back(), i % 2 ? 4 : 8, i % 2 ? 4 : 8, F::A8R8G8B8);
    // The first byte carries the image's index, so the check after loading notices faces or levels
    // that changed places.
    images.list.back().Bits[0] = uint8_t(i);
  }
  SetImagingOption(DDSSaveCubeMapOption, 1);
  SetImagingOption(DDSSaveMipMapCountOption, 2);
  SetImagingOption(DDSSaveDepthOption, 6);
  const std::string cube = SavedDds(images.list);
  Header h = HeaderOf(cube);
  EXPECT_EQ(h.Caps1, 0x401008u);
  EXPECT_EQ(h.Caps2, 0xFE00u);
  EXPECT_EQ(h.MipMapCount, 2u);
  Images back;
  ASSERT_TRUE(DecodeWith(DdsCodec(), cube, back));
  ASSERT_EQ(back.list.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(back.list[size_t(i)].Bits[0], i);
  EXPECT_TRUE(DdsCodec().LoadedCubeMap());

  // The cube map option has to be cleared first, since it wins when both are set, as the test of
  // the option ranges shows.
  SetImagingOption(DDSSaveCubeMapOption, 0);
  SetImagingOption(DDSSaveVolumeOption, 1);
  SetImagingOption(DDSSaveDepthOption, 4);
  Images slices;
  // Four slices of 8 x 8, two of 4 x 4 and one of 2 x 2: depth 4 over three levels.
  for (int i = 0; i < 7; ++i) {
    slices.list.emplace_back();
    FillTestPattern(slices.list.back(), i < 4 ? 8 : i < 6 ? 4 : 2, i < 4 ? 8 : i < 6 ? 4 : 2, F::R8G8B8);
  }
  SetImagingOption(DDSSaveMipMapCountOption, 3);
  const std::string volume = SavedDds(slices.list);
  h = HeaderOf(volume);
  EXPECT_EQ(h.Flags, 0xA1007u | 0x800000u);
  EXPECT_EQ(h.Caps2, 0x200000u);
  EXPECT_EQ(h.Depth, 4u);
  Images volumeBack;
  ASSERT_TRUE(DecodeWith(DdsCodec(), volume, volumeBack));
  EXPECT_EQ(volumeBack.list.size(), 7u);
  EXPECT_TRUE(DdsCodec().LoadedVolume());

  // Too few images for the mode asked: a plain chain.
  SetImagingOption(DDSSaveDepthOption, 5);
  h = HeaderOf(SavedDds(slices.list));
  EXPECT_EQ(h.Caps2, 0u);
  EXPECT_EQ(h.MipMapCount, 4u);  // seven images, and 8 x 8 has four levels
}

// Contradictory or impossible settings are corrected, not refused: the cube map wins over the
// volume, and a depth of 0 and a negative mipmap count both become 1.
TEST_F(Dds, OptionsAreBroughtIntoRange) {
  TDDSFileFormat& codec = DdsCodec();
  codec.SetSaveCubeMap(true);
  codec.SetSaveVolume(true);
  codec.SetSaveDepth(0);
  codec.SetSaveMipMapCount(-3);
  codec.ValidateOptions();
  EXPECT_TRUE(codec.SaveCubeMap());
  EXPECT_FALSE(codec.SaveVolume());
  EXPECT_EQ(codec.SaveDepth(), 1);
  EXPECT_EQ(codec.SaveMipMapCount(), 1);
}

TEST_F(Dds, ImageMagickReadsWhatItWrites) {
  if (!ToolInstalled("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed";
  gui::testing::TempDir dir;
  struct Case {
    F format;
    int tolerance;
  };
  const Case cases[] = {
      {F::R8G8B8, 0}, {F::A8R8G8B8, 0}, {F::X8R8G8B8, 0}, {F::R5G6B5, 1}, {F::Gray8, 0}, {F::DXT1, 3}, {F::DXT3, 3}, {F::DXT5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.format));
    Image image;
    // 16 x 8 is made of whole blocks, so the compressed image has exactly the size ImageMagick
    // writes out.
    FillTestPattern(image.image, 16, 8, FindFormatInfo(c.format)->IsBlockCompressed ? F::A8R8G8B8 : c.format);
    if (FindFormatInfo(c.format)->IsBlockCompressed) {
      // Transparent DXT1 texels keep a colour here and are black there: none are made.
      if (c.format == F::DXT1)
        for (int64_t i = 3; i < image.image.Size; i += 4) image.image.Bits[i] = 255;
      ASSERT_TRUE(ChangeImageFormat(image.image, c.format));
    }
    const std::string file = dir.Write("saved.dds", SavedDds(image.image));
    const std::string decoded = dir / "decoded.rgba";
    // The RGBA prefix with a depth of 8 makes the tool write bare pixels, 4 bytes each without a
    // header, which can be compared directly.
    ASSERT_TRUE(ToolSucceeds("/usr/bin/convert '" + file + "' -depth 8 'RGBA:" + decoded + "'"));
    const std::string bytes = ReadFileBytes(decoded);
    ExpectPixelsNear(image.image, {bytes.begin(), bytes.end()}, c.tolerance, !FindFormatInfo(c.format)->WithAlpha);
  }
}

// The files cover the main layouts: a mipmap chain, compressed blocks, cube faces, volume slices,
// half floats and 16-bit pixels read through masks.
TEST_F(Dds, DamagedFilesFailCleanly) {
  for (const char* name : {"rgb24-mips", "dxt5", "cube", "volume", "abgr16f", "a4444"}) {
    SCOPED_TRACE(name);
    const std::string file = DdsFixture(name);
    ExpectDamageFailsCleanly(DdsCodec(), file, file.size());
  }
}

// For tests that go through the picture classes. SetUp pushes the imaging options and TearDown
// pops them, so settings a test makes do not carry over into the next one.
class DdsPicture : public ::testing::Test {
protected:
  void SetUp() override {
    const gui::TModule modules[] = {ImagingModule, ImagingComponentsModule};
    gui::InitializeModules(modules);
    ASSERT_TRUE(PushImagingOptions());
  }
  void TearDown() override { EXPECT_TRUE(PopImagingOptions()); }
  gui::testing::TempDir dir;
};

TEST_F(DdsPicture, APictureOpensDdsFilesWithTheDdsClass) {
  gui::TPicture picture;
  picture.LoadFromFile(dir.Write("in.dds", DdsFixture("dxt1-mips")));
  ASSERT_NE(dynamic_cast<TImagingDDS*>(picture.Graphic()), nullptr);
  // The picture takes its size from the first and largest image of the chain, not from one of the
  // smaller levels.
  EXPECT_EQ(picture.Width(), 64);
  EXPECT_EQ(picture.Height(), 32);
}

TEST_F(DdsPicture, CompressionChoosesTheFormatOfOnePlainImage) {
  // These two options would ask for a cube map with a chain. The graphic has to write one plain
  // image in spite of them and leave both as they were, which the last two checks confirm.
  SetImagingOption(DDSSaveCubeMapOption, 1);
  SetImagingOption(DDSSaveMipMapCountOption, 4);
  struct Case {
    int32_t compression;
    uint32_t fourCC;
  };
  // Compression 0 means no block format, so the four-character field stays 0. Only the first entry
  // names Case, which is enough for the compiler to deduce the type of the list.
  for (const Case& c : {Case{0, 0}, {1, FourCC("DXT1")}, {2, FourCC("DXT3")}, {3, FourCC("DXT5")}}) {
    TImagingDDS graphic;
    EXPECT_EQ(graphic.DefaultExtension(), "dds");
    EXPECT_EQ(graphic.Compression(), 0);
    graphic.SetSize(8, 8);
    graphic.SetCompression(c.compression);
    gui::TMemoryStream stream;
    graphic.SaveToStream(stream);
    const Header h = HeaderOf(Contents(stream));
    EXPECT_EQ(h.FourCC, c.fourCC) << c.compression;
    EXPECT_EQ(h.Caps2, 0u);
    // A single image is written with a count of 0, not 1.
    EXPECT_EQ(h.MipMapCount, 0u);
  }
  EXPECT_EQ(GetImagingOption(DDSSaveCubeMapOption), 1);
  EXPECT_EQ(GetImagingOption(DDSSaveMipMapCountOption), 4);
}
