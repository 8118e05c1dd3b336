// The Targa codec: files made by netpbm and ImageMagick decode to the pixels ImageMagick
// decodes from them; orientation, colour maps, 16-bit pixels and run-length packets of
// every shape; what it writes, and that the tools read it; damaged files fail cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/ImagingBytes.h"
#include "imaging/raw/ImagingTarga.h"
#include "imaging/raw/ImagingTargaDdsGraphics.h"
#include "imaging/tests/FixtureCodecTestSupport.h"
#include "platform/gui/graphics/Picture.h"

using namespace imaging;
using namespace imaging::testing;
using namespace imaging::testing::fixtures;
using F = TDataFormat;

namespace {

// Inherits the option push before and pop after each test, so tests here may set TargaUseRLEOption
// and leave it changed. The last test below expects that option to be 0 and relies on this.
class Targa : public CodecTest {};

std::string TargaFixture(const std::string& name) { return CodecFixture("tga/" + name + ".tga"); }

TImageFileFormat& TargaCodec() { return Codec<TTargaFileFormat>(); }

void DecodeTarga(const std::string& bytes, Image& image) { DecodeOne(TargaCodec(), bytes, image); }

// Raw or run-length output depends on TargaUseRLEOption at the moment of the call, so a test sets
// the option first.
std::string SavedTarga(const TImageData& image) { return SavedAs("tga", image); }

// A hand-made file: the fields a test varies, the rest consistent.
struct TargaSpec {
  // The defaults make a valid picture once two pixel bytes are added: uncompressed grey, 8 bits,
  // one column of two rows, first stored row on top. A test changes just the fields it is about.
  uint8_t Type = 3;
  uint8_t Bits = 8;
  uint16_t Width = 1, Height = 2;
  uint8_t Descriptor = 0x20;
  uint8_t ColorMapType = 0;
  uint16_t ColorMapFirst = 0, ColorMapLength = 0;
  uint8_t ColorMapBits = 0;
  std::string ColorMap, Pixels, Tail;
};

// Lengths in the header come from the fields, not from the strings, so a test can declare more
// colour map or pixel data than it supplies. The map has to precede the pixels, as the format lays
// them out.
std::string MakeTarga(const TargaSpec& s) {
  // The bytes not listed start as zero. Byte 0, the length of the image ID, stays so, and the
  // colour map or the pixels therefore begin right at byte 18.
  uint8_t h[18] = {0, s.ColorMapType, s.Type};
  StoreValue(h + 3, s.ColorMapFirst);
  StoreValue(h + 5, s.ColorMapLength);
  h[7] = s.ColorMapBits;
  StoreValue(h + 12, s.Width);
  StoreValue(h + 14, s.Height);
  h[16] = s.Bits;
  h[17] = s.Descriptor;
  return std::string(reinterpret_cast<char*>(h), 18) + s.ColorMap + s.Pixels + s.Tail;
}

// Calls check(image, file) for a picture in every format the codec writes, saved raw and
// run-length encoded.
template <class Check>
void ForEachWrittenVariant(Check check) {
  for (F format : {F::Index8, F::Gray8, F::A1R5G5B5, F::R8G8B8, F::A8R8G8B8}) {
    for (int rle : {0, 1}) {
      SCOPED_TRACE(DataFormatName(format) + (rle ? " RLE" : ""));
      // Set before the save below, which reads it. It is left at 1 after the loop, and the fixture
      // undoes that.
      SetImagingOption(TargaUseRLEOption, rle);
      Image image;
      FillTestPattern(image.image, 23, 9, format);
      // Sets the top bit of each pixel's second byte, the attribute bit. The decoder reports
      // 16-bit pixels without a single such bit as X1R5G5B5, so the format would not survive the
      // round trip if the pattern left them all clear.
      if (format == F::A1R5G5B5)
        for (int64_t i = 1; i < image.image.Size; i += 2) image.image.Bits[i] |= 0x80;
      check(image, SavedTarga(image.image));
    }
  }
}

}  // namespace

TEST_F(Targa, DecodesLikeImageMagick) {
  struct Case {
    const char* name;
    F format;
    int tolerance;  // 5-bit map entries widen by shifting here, by scaling there
    bool compareAlpha;
  };
  // The tolerance of 7 for cmap16 is the widest gap between the two ways to widen 5 bits: 31
  // shifted left by 3 is 248, while 31 scaled to the full range is 255.
  const Case cases[] = {
      {"nb-rgb", F::R8G8B8, 0, false},       {"nb-rgb-rle", F::R8G8B8, 0, false},   {"nb-cmap", F::Index8, 0, true},
      {"nb-cmap-rle", F::Index8, 0, true},   {"nb-gray", F::Gray8, 0, false},       {"nb-gray-rle", F::Gray8, 0, false},
      {"im-rgb", F::R8G8B8, 0, false},       {"im-rgb-rle", F::R8G8B8, 0, false},   {"im-argb", F::A8R8G8B8, 0, true},
      {"im-argb-rle", F::A8R8G8B8, 0, true}, {"im-cmap", F::Index8, 0, true},       {"im-cmap-rle", F::Index8, 0, true},
      {"im-gray", F::Gray8, 0, false},       {"im-gray-rle", F::Gray8, 0, false},   {"topdown", F::A8R8G8B8, 0, true},
      {"footer", F::R8G8B8, 0, false},       {"rgb16", F::X1R5G5B5, 1, false},      {"rgb15", F::X1R5G5B5, 1, false},
      {"argb16", F::A1R5G5B5, 1, true},      {"argb16-rle", F::A1R5G5B5, 1, true},  {"cmap16", F::Index8, 7, false},
      {"cmap32", F::Index8, 0, true},        {"cmap-first", F::Index8, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    DecodeTarga(TargaFixture(c.name), image);
    EXPECT_EQ(image.image.Format, c.format);
    ExpectPixelsNear(image.image, AsFullRange(ExpectedBytes(std::string("tga/") + c.name + ".rgba"), c.format), c.tolerance,
                     !c.compareAlpha);
  }
}

// Bit 0x20 alone decides the row order; the low four bits, 0x10 and 0x40 must not affect it. The
// stored rows are 1 then 2, so a bottom-up file yields {2, 1}. With one pixel per row, nothing
// here tests the order of columns.
TEST_F(Targa, RowsRunBottomUpUnlessTheTopLeftBitIsSet) {
  struct Case {
    uint8_t descriptor;
    std::vector<uint8_t> rows;  // top first
  };
  const Case cases[] = {
      {0x00, {2, 1}}, {0x08, {2, 1}}, {0x1F, {2, 1}}, {0x40, {2, 1}}, {0x20, {1, 2}}, {0x28, {1, 2}}, {0x30, {1, 2}},
  };
  for (const Case& c : cases) {
    TargaSpec layout;
    layout.Descriptor = c.descriptor;
    layout.Pixels = Bytes({1, 2});
    Image image;
    DecodeTarga(MakeTarga(layout), image);
    EXPECT_EQ(image.Bytes(), c.rows) << "descriptor " << int(c.descriptor);
  }
}

TEST_F(Targa, ColourMapsStartAtTheirFirstIndex) {
  TargaSpec layout;
  layout.Type = 1;
  layout.ColorMapType = 1;
  layout.ColorMapFirst = 254;
  // Entry i belongs at palette index 254 + i, so the third would be 256, past the last index 255.
  // It must be dropped without a write, though its three bytes still stand before the pixels.
  layout.ColorMapLength = 3;  // the third entry would lie beyond the palette
  layout.ColorMapBits = 24;
  layout.ColorMap = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9});
  layout.Pixels = Bytes({254, 255});
  Image image;
  DecodeTarga(MakeTarga(layout), image);
  // Entries are stored blue, green, red: bytes 1, 2, 3 become 0x030201, and a 24-bit entry, having
  // no alpha, comes out opaque.
  EXPECT_EQ(image.image.Palette[254].Color(), 0xFF030201u);
  EXPECT_EQ(image.image.Palette[255].Color(), 0xFF060504u);
  // Indexes below the first one are not in the file and stay zero, alpha included.
  EXPECT_EQ(image.image.Palette[0].Color(), 0u);
}

TEST_F(Targa, SixteenBitEntriesAndPixels) {
  TargaSpec map;
  map.Type = 1;
  map.ColorMapType = 1;
  map.ColorMapLength = 2;
  map.ColorMapBits = 16;
  // Read low byte first, the entries are 0x801F and 0x03E0. Each has one channel at 31, which
  // widens to 0xF8, and its own attribute bit gives alpha 0xFF or 0.
  map.ColorMap = Bytes({0x1F, 0x80, 0xE0, 0x03});  // blue with the attribute bit; green without
  map.Pixels = Bytes({0, 1});
  Image mapped;
  DecodeTarga(MakeTarga(map), mapped);
  EXPECT_EQ(mapped.image.Palette[0].Color(), 0xFF0000F8u);
  EXPECT_EQ(mapped.image.Palette[1].Color(), 0x0000F800u);

  TargaSpec pixels;
  pixels.Type = 2;
  pixels.Bits = 16;
  pixels.Pixels = Bytes({0x1F, 0x00, 0xE0, 0x03});
  Image opaque;
  DecodeTarga(MakeTarga(pixels), opaque);
  EXPECT_EQ(opaque.image.Format, F::X1R5G5B5);
  // Turns the first pixel from 0x001F into 0x801F. One attribute bit among the pixels is enough to
  // make the whole image A1R5G5B5; the descriptor is the same in both files and declares no alpha
  // bits, so it cannot be what decides.
  pixels.Pixels[1] = char(0x80);
  Image alpha;
  DecodeTarga(MakeTarga(pixels), alpha);
  EXPECT_EQ(alpha.image.Format, F::A1R5G5B5);
}

TEST_F(Targa, TypeZeroIsReadByItsPixelSize) {
  TargaSpec layout;
  // The format defines type 0 as a file without image data, but the codec takes the pixels that
  // follow and picks the format from the bit count, here 24.
  layout.Type = 0;
  layout.Bits = 24;
  layout.Height = 1;
  layout.Pixels = Bytes({1, 2, 3});
  Image image;
  DecodeTarga(MakeTarga(layout), image);
  EXPECT_EQ(image.image.Format, F::R8G8B8);
  EXPECT_EQ(image.Bytes(), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(Targa, RunLengthPackets) {
  struct Case {
    const char* what;
    uint16_t width, height;
    std::string packets;
    std::vector<uint8_t> pixels;
  };
  // A packet's low seven bits hold its count less one, and 0x80 marks a run: 0x82, 7 is three
  // sevens, 0x02 announces three literal pixels. In the cut run, 0x84 means five pixels but only
  // one is still wanted. The cut raw packet announces four and the file holds two, which is no
  // error because the image needs only two. The last case spends 8 bytes on 4 pixels, so an input
  // buffer sized at 1.5 times the pixels, 6 bytes, would fall short.
  const Case cases[] = {
      {"runs and raw packets", 6, 1, Bytes({0x82, 7, 0x02, 1, 2, 3}), {7, 7, 7, 1, 2, 3}},
      {"a run beyond the last pixel is cut", 3, 1, Bytes({0x01, 5, 6, 0x84, 9}), {5, 6, 9}},
      {"a raw packet beyond the last pixel is cut", 2, 1, Bytes({0x03, 1, 2}), {1, 2}},
      {"runs cross rows", 2, 2, Bytes({0x83, 4}), {4, 4, 4, 4}},
      {"one-pixel packets need more input than one and a half times the pixels", 4, 1, Bytes({0, 1, 0, 2, 0, 3, 0, 4}), {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    TargaSpec layout;
    layout.Type = 11;
    layout.Width = c.width;
    layout.Height = c.height;
    layout.Pixels = c.packets;
    Image image;
    DecodeTarga(MakeTarga(layout), image);
    EXPECT_EQ(image.Bytes(), c.pixels) << c.what;
  }
}

TEST_F(Targa, ConcatenatedFilesLeaveTheStreamAtTheNext) {
  const std::string first = TargaFixture("footer");
  const std::string second = TargaFixture("im-argb");
  gui::TMemoryStream stream;
  Fill(stream, first + second);
  Images images;
  ASSERT_TRUE(TargaCodec().LoadImagesFromStream(stream, images.list, false));
  // The first file carries an extension area and a footer after its pixels. Loading must step over
  // those as well, or the next load would take them for a header.
  EXPECT_EQ(stream.Position(), int64_t(first.size()));
  Images next;
  ASSERT_TRUE(TargaCodec().LoadImagesFromStream(stream, next.list, false));
  EXPECT_EQ(next.list[0].Format, F::A8R8G8B8);
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(Targa, MalformedFilesFailWithTheReason) {
  struct Case {
    const char* what;
    TargaSpec layout;
    std::string error;
  };
  // Starts from a file that would decode, with both its pixels present, and then applies the
  // change, so that a case can also shorten or replace the pixels.
  const auto layout = [](auto change) {
    TargaSpec s;
    s.Pixels = Bytes({1, 2});
    change(s);
    return s;
  };
  // The messages are compared whole. For the short data: the huge image would decode to
  // 400,000,000 bytes from 2, the packet 0x80, 1 gives one pixel of two, and 200 map entries of 24
  // bits need 600 bytes.
  const Case cases[] = {
      {"width 0", layout([](TargaSpec& s) { s.Width = 0; }), "Targa dimensions 0 x 2 are not valid."},
      {"indexes of 16 bits", layout([](TargaSpec& s) { s.Type = 1, s.Bits = 16; }), "Targa images of type 1 with 16 bits per pixel are not supported."},
      {"grey of 16 bits", layout([](TargaSpec& s) { s.Type = 11, s.Bits = 16; }), "Targa images of type 11 with 16 bits per pixel are not supported."},
      {"true colour of 1 bit", layout([](TargaSpec& s) { s.Type = 2, s.Bits = 1; }), "Targa images of type 2 with 1 bits per pixel are not supported."},
      {"pixels missing", layout([](TargaSpec& s) { s.Pixels.resize(1); }), "Targa data ends before the image is complete."},
      {"a huge image in a tiny file", layout([](TargaSpec& s) { s.Type = 10, s.Bits = 32, s.Width = s.Height = 10000; }), "Targa data ends before the image is complete."},
      {"packets missing", layout([](TargaSpec& s) { s.Type = 11, s.Pixels = Bytes({0x80, 1}); }), "Targa data ends before the image is complete."},
      {"a colour map cut short", layout([](TargaSpec& s) { s.Type = 1, s.ColorMapType = 1, s.ColorMapLength = 200, s.ColorMapBits = 24; }), "Targa data ends before the image is complete."},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(TargaCodec(), MakeTarga(c.layout)), c.error) << c.what;
}

TEST_F(Targa, RunLengthEncodingOfRows) {
  struct Case {
    std::vector<uint8_t> row;
    std::string packets;
  };
  // A last pixel that does not continue a run gets a raw packet of its own, hence the closing 0,
  // 'C' and the two packets for {'A', 'B'}. Two equal pixels already make a run. A run holds at
  // most 128 pixels, so 130 split into 0xFF for 128 and 0x81 for 2.
  const Case cases[] = {
      {{'A', 'B', 'C'}, Bytes({1, 'A', 'B', 0, 'C'})},
      {{'A', 'A', 'A', 'B'}, Bytes({0x82, 'A', 0, 'B'})},
      {{'A', 'B', 'C', 'C', 'D'}, Bytes({1, 'A', 'B', 0x81, 'C', 0, 'D'})},
      {{'A', 'B'}, Bytes({0, 'A', 0, 'B'})},
      {std::vector<uint8_t>(130, 'X'), Bytes({0xFF, 'X', 0x81, 'X'})},
  };
  SetImagingOption(TargaUseRLEOption, 1);
  for (const Case& c : cases) {
    Image image(int32_t(c.row.size()), 1, F::Gray8);
    std::copy(c.row.begin(), c.row.end(), image.image.Bits);
    const std::string file = SavedTarga(image.image);
    EXPECT_EQ(file[2], 11);
    // A grey file has no colour map, so the packets start straight after the 18-byte header.
    // Comparing up to the end of the file also shows that nothing is written behind them.
    EXPECT_EQ(file.substr(18), c.packets);
    Image back;
    DecodeTarga(file, back);
    EXPECT_EQ(back.Bytes(), image.Bytes());
  }
  std::vector<uint8_t> noise(300);
  // Neighbours differ by 7 modulo 256, so no run can form and the encoder has to use raw packets.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7);
  Image image(300, 1, F::Gray8);
  std::copy(noise.begin(), noise.end(), image.image.Bits);
  const std::string file = SavedTarga(image.image);
  EXPECT_EQ(uint8_t(file[18]), 127);  // raw packets of at most 128 pixels
  // The first packet takes one header byte and 128 pixels, which puts the second header 129 bytes
  // further on.
  EXPECT_EQ(uint8_t(file[18 + 129]), 127);
}

TEST_F(Targa, HeadersOfWrittenFiles) {
  struct Case {
    F format;
    uint8_t type, bits, descriptor;
  };
  // The descriptor is the top-left bit 0x20 plus the number of alpha bits: 1 for A1R5G5B5, 8 for
  // A8R8G8B8, none for the others.
  const Case cases[] = {
      {F::Index8, 1, 8, 0x20},    {F::Gray8, 3, 8, 0x20},     {F::A1R5G5B5, 2, 16, 0x21},
      {F::R8G8B8, 2, 24, 0x20},   {F::A8R8G8B8, 2, 32, 0x28},
  };
  for (int rle : {0, 1}) {
    SetImagingOption(TargaUseRLEOption, rle);
    for (const Case& c : cases) {
      SCOPED_TRACE(DataFormatName(c.format));
      Image image(3, 2, c.format);
      const std::string file = SavedTarga(image.image);
      EXPECT_EQ(file[0], 0);
      // Run-length encoding adds 8 to the type: 1, 2 and 3 become 9, 10 and 11.
      EXPECT_EQ(uint8_t(file[2]), c.type + 8 * rle);
      EXPECT_EQ(uint8_t(file[16]), c.bits);
      EXPECT_EQ(uint8_t(file[17]), c.descriptor);
      const bool mapped = c.format == F::Index8;
      EXPECT_EQ(file[1], mapped ? 1 : 0);
      EXPECT_EQ(LoadValue<uint16_t>(reinterpret_cast<const uint8_t*>(file.data()) + 5), mapped ? 256 : 0);
      EXPECT_EQ(file[7], mapped ? 24 : 0);
    }
  }
}

TEST_F(Targa, ReadsBackWhatItWrites) {
  ForEachWrittenVariant([](const Image& image, const std::string& file) {
    Image back;
    DecodeTarga(file, back);
    EXPECT_EQ(back.image.Format, image.image.Format);
    EXPECT_EQ(back.Bytes(), image.Bytes());
    if (image.image.Palette) {
      // Alpha is compared too, though the file stores 24-bit entries and they are read back
      // opaque. This holds only while the test pattern's palette is opaque.
      EXPECT_EQ(std::vector<TPixel32>(back.image.Palette, back.image.Palette + 256),
                std::vector<TPixel32>(image.image.Palette, image.image.Palette + 256));
    }
  });
}

TEST_F(Targa, FormatsItCannotWriteAreConverted) {
  struct Case {
    F from, written;
  };
  // The written format is judged by what the decoder reports. For X1R5G5B5 and R5G6B5 the
  // conversion must therefore set attribute bits, since 16-bit pixels with none would come back as
  // X1R5G5B5.
  const Case cases[] = {
      {F::Gray16, F::Gray8},           {F::A8Gray8, F::A8R8G8B8},    {F::X1R5G5B5, F::A1R5G5B5},
      {F::R5G6B5, F::A1R5G5B5},        {F::A4R4G4B4, F::A8R8G8B8},   {F::X8R8G8B8, F::R8G8B8},
      {F::R16G16B16, F::R8G8B8},       {F::A16R16G16B16, F::A8R8G8B8}, {F::A32B32G32R32F, F::A8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.from));
    Image image(4, 3, c.from);
    Image back;
    DecodeTarga(SavedTarga(image.image), back);
    EXPECT_EQ(back.image.Format, c.written);
  }
}

TEST_F(Targa, ToolsReadWhatItWrites) {
  if (!ToolInstalled("/usr/bin/convert") || !ToolInstalled("/usr/bin/tgatoppm"))
    GTEST_SKIP() << "ImageMagick (/usr/bin/convert) or netpbm (tgatoppm) is not installed";
  gui::testing::TempDir dir;
  ForEachWrittenVariant([&](const Image& image, const std::string& saved) {
    const std::string file = dir.Write("saved.tga", saved);
    // A failed ASSERT leaves only this lambda; the remaining variants still run and overwrite the
    // same file.
    ASSERT_TRUE(ToolSucceeds("/usr/bin/tgatoppm '" + file + "' >/dev/null")) << file;
    const std::string decoded = dir / "decoded.rgba";
    ASSERT_TRUE(ToolSucceeds("/usr/bin/convert '" + file + "' -auto-orient -depth 8 'RGBA:" + decoded + "'"));
    const std::string bytes = ReadFileBytes(decoded);
    const F format = image.image.Format;
    // Alpha is left out for formats without it and also for Index8, whose colour map is written
    // without alpha.
    ExpectPixelsNear(image.image, AsFullRange({bytes.begin(), bytes.end()}, format), format == F::A1R5G5B5 ? 1 : 0,
                     !FindFormatInfo(format)->WithAlpha || format == F::Index8);
  });
}

TEST_F(Targa, DamagedFilesFailCleanly) {
  for (const char* name : {"nb-rgb-rle", "nb-cmap", "im-argb-rle", "im-gray", "argb16-rle", "cmap16", "footer"}) {
    SCOPED_TRACE(name);
    const std::string file = TargaFixture(name);
    // The extension area and footer may go.
    const size_t trailing = std::string(name) == "footer" ? 495 + 26 : 0;
    // The last argument is the length up to which the picture's own data reach. For the footer
    // file that is 521 bytes short of its end, because a cut within those bytes loses no pixels.
    ExpectDamageFailsCleanly(TargaCodec(), file, file.size() - trailing);
  }
}

// Starts the components module besides the codecs, for the tests that go through TPicture and
// TImagingTarga. Unlike the codec fixture it saves no options, so a test here must not leave one
// changed.
class TargaPicture : public ::testing::Test {
protected:
  void SetUp() override {
    const gui::TModule modules[] = {ImagingModule, ImagingComponentsModule};
    gui::InitializeModules(modules);
  }
  gui::testing::TempDir dir;
};

TEST_F(TargaPicture, APictureOpensTargaFilesWithTheTargaClass) {
  gui::TPicture picture;
  picture.LoadFromFile(dir.Write("in.tga", TargaFixture("im-argb")));
  ASSERT_NE(dynamic_cast<TImagingTarga*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 13);
  EXPECT_EQ(picture.Height(), 7);
}

// The file is named .tga but holds a bitmap, so loading has to go by the content. Decoding the
// saved file with the Targa codec itself proves that real Targa data were written, not the bitmap
// copied.
TEST_F(TargaPicture, OtherDataInATargaFileLoadsAndSavesAsTarga) {
  gui::TPicture picture;
  picture.LoadFromFile(dir.Write("bitmap.tga", ReadFileBytes(DataPath("bmp/rgb24-v3.bmp"))));
  const std::string out = dir / "out.tga";
  picture.SaveToFile(out);
  Image image;
  DecodeTarga(ReadFileBytes(out), image);
  EXPECT_EQ(image.image.Width, 37);
  EXPECT_EQ(image.image.Format, F::R8G8B8);
}

TEST_F(TargaPicture, SavesWithItsOwnRunLengthOptionAndRestoresTheCodecs) {
  TImagingTarga graphic;
  EXPECT_EQ(graphic.DefaultExtension(), "tga");
  EXPECT_FALSE(graphic.UseRLE());
  graphic.SetSize(20, 3);
  graphic.SetUseRLE(true);
  gui::TMemoryStream stream;
  graphic.SaveToStream(stream);
  const std::string file = Contents(stream);
  EXPECT_EQ(file[2], 10);  // true colour, run-length encoded
  // The graphic's own setting applies only during its save. The shared option must be back at 0
  // afterwards, or later saves by other code would be run-length encoded as well.
  EXPECT_EQ(GetImagingOption(TargaUseRLEOption), 0);
  Image back;
  DecodeTarga(file, back);
  EXPECT_EQ(back.image.Width, 20);
}
