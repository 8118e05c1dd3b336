// The PCX reader: files made by netpbm and ImageMagick decode to the pixels their makers
// decode from them; run-length data, palettes and line layouts of every shape; unsupported
// and damaged files fail cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/ImagingBytes.h"
#include "imaging/raw/ImagingPcx.h"
#include "imaging/tests/FixtureCodecTestSupport.h"

using namespace imaging;
using namespace imaging::testing;
using namespace imaging::testing::fixtures;
using F = TDataFormat;

namespace {

// Checks what the PCX reader makes of whole files: formats, pixels, palettes and error texts.
// Stored files are compared with reference pixels, while MakePcx builds small pictures from a
// PcxSpec so that a test names only the header fields it is about. Either kind travels as a byte
// string, to DecodePcx when it should load and to LoadError when the message matters.
class Pcx : public CodecTest {};

constexpr const char* PcxTruncated = "PCX data ends before the image is complete.";

std::string PcxFixture(const std::string& name) { return CodecFixture("pcx/" + name + ".pcx"); }

TImageFileFormat& PcxCodec() { return Codec<TPCXFileFormat>(); }

void DecodePcx(const std::string& bytes, Image& image) { DecodeOne(PcxCodec(), bytes, image); }

// A hand-made file: the fields a test varies, the rest consistent.
struct PcxSpec {
  // 1 stands for run-length data, 0 for plain bytes.
  uint8_t Encoding = 1;
  uint8_t Bits = 8;
  uint8_t Planes = 1;
  // Both ends belong to the picture, so the width is XMax - XMin + 1 and the defaults give 4 x 2
  // pixels.
  uint16_t XMin = 0, YMin = 0, XMax = 3, YMax = 1;
  // Counts one line of one plane; the default picture takes 4 * 2 = 8 decoded bytes.
  uint16_t BytesPerLine = 4;
  // At most 48 bytes, 16 colours of three: it goes to offset 16, and a longer one would run into
  // the header fields behind.
  std::string Palette16;
  std::string Data;
};

std::string MakePcx(const PcxSpec& s) {
  uint8_t h[128] = {10, 5, s.Encoding, s.Bits};
  StoreValue(h + 4, s.XMin);
  StoreValue(h + 6, s.YMin);
  StoreValue(h + 8, s.XMax);
  StoreValue(h + 10, s.YMax);
  std::copy(s.Palette16.begin(), s.Palette16.end(), h + 16);
  h[65] = s.Planes;
  StoreValue(h + 66, s.BytesPerLine);
  h[68] = 1;
  // The length is given because the header is full of zero bytes, at the first of which a plain C
  // string would end.
  return std::string(reinterpret_cast<char*>(h), 128) + s.Data;
}

}  // namespace

TEST_F(Pcx, DecodesLikeTheTools) {
  struct Case {
    const char* name;
    F format;
  };
  const Case cases[] = {
      {"nb-mono", F::Index8},      {"nb-2bit", F::Index8},  {"nb-4bit", F::Index8}, {"nb-planar16", F::Index8},
      {"nb-8bit", F::Index8},      {"nb-24bit", F::R8G8B8}, {"im-8bit", F::Index8}, {"im-24bit", F::R8G8B8},
      {"im-32bit", F::A8R8G8B8},   {"raw", F::R8G8B8},      {"padded", F::Index8},  {"offset", F::Index8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    DecodePcx(PcxFixture(c.name), image);
    EXPECT_EQ(image.image.Format, c.format);
    ExpectPixelsNear(image.image, ExpectedBytes(std::string("pcx/") + c.name + ".rgba"), 0, c.format != F::A8R8G8B8);
  }
}

TEST_F(Pcx, FourPlanesAreRedGreenBlueAlpha) {
  PcxSpec layout;
  layout.Planes = 4;
  layout.XMax = 1, layout.YMax = 0, layout.BytesPerLine = 2;
  // Each line holds its planes one after another, two bytes each: red 1 2, green 3 4, blue 5 6,
  // alpha 7 8. All are below 0xC0, so the run-length decoder takes them as literals.
  layout.Data = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
  Image image;
  DecodePcx(MakePcx(layout), image);
  EXPECT_EQ(image.Bytes(), (std::vector<uint8_t>{5, 3, 1, 7, 6, 4, 2, 8}));  // blue, green, red, alpha
}

TEST_F(Pcx, RunLengthData) {
  struct Case {
    const char* what;
    std::string data;
    std::vector<uint8_t> pixels;
  };
  // A byte with its two top bits set is a run whose low six bits count the copies of the next
  // byte: 0xC3 2 gives three 2s. Each case must fill the 8 bytes of the default picture, so the 63
  // copies of 0xFF 3 shrink to 8.
  const Case cases[] = {
      {"literals and runs", Bytes({1, 0xC3, 2, 3, 0xC2, 4, 5}), {1, 2, 2, 2, 3, 4, 4, 5}},
      {"a run crosses into the next line", Bytes({0xC6, 9, 1, 2}), {9, 9, 9, 9, 9, 9, 1, 2}},
      {"a count of 0 writes nothing and takes its value", Bytes({0xC0, 7, 0xC8, 6}), {6, 6, 6, 6, 6, 6, 6, 6}},
      {"a run beyond the last line is cut", Bytes({0xFF, 3}), {3, 3, 3, 3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    PcxSpec layout;
    layout.Data = c.data;
    Image image;
    DecodePcx(MakePcx(layout), image);
    EXPECT_EQ(image.Bytes(), c.pixels) << c.what;
  }
}

TEST_F(Pcx, EightBitsWithoutTheTrailingPaletteStayBlack) {
  PcxSpec layout;
  layout.Encoding = 0;
  layout.Data = std::string(8, '\x05') + "next";
  gui::TMemoryStream stream;
  Fill(stream, MakePcx(layout));
  Images images;
  ASSERT_TRUE(PcxCodec().LoadImagesFromStream(stream, images.list, true));
  // The four bytes after the pixels are no palette, so the stream must stand right behind the
  // picture, as if they had not been looked at.
  EXPECT_EQ(stream.Position(), 128 + 8);
  EXPECT_EQ(images.list[0].Palette[5].Color(), 0u);

  std::string palette(768, '\0');
  // Entry 5 starts at 5 * 3 = 15; red 10, green 20, blue 30 become 0x0A141E under an opaque alpha.
  palette[15] = 10, palette[16] = 20, palette[17] = 30;
  layout.Data = std::string(8, '\x05') + "\x0C" + palette;
  Image image;
  DecodePcx(MakePcx(layout), image);
  EXPECT_EQ(image.image.Palette[5].Color(), 0xFF0A141Eu);
}

TEST_F(Pcx, NarrowPicturesUseTheHeaderPalette) {
  std::string palette16;
  for (int i = 0; i < 48; ++i) palette16 += char(i * 5);
  PcxSpec layout;
  layout.Bits = 2;
  layout.XMax = 4, layout.YMax = 0, layout.BytesPerLine = 2;
  layout.Palette16 = palette16;
  layout.Encoding = 0;
  // 0x1B is 00 01 10 11 in bits, pixels 0 to 3, and the top bits of 0xC0 give the fifth. With run
  // lengths on, 0xC0 would be read as an empty run.
  layout.Data = Bytes({0x1B, 0xC0});
  Image image;
  DecodePcx(MakePcx(layout), image);
  EXPECT_EQ(image.Bytes(), (std::vector<uint8_t>{0, 1, 2, 3, 3}));
  EXPECT_EQ(image.image.Palette[3].Color(), 0xFF2D3237u);  // red 45, green 50, blue 55
}

TEST_F(Pcx, PicturesMayStartAnywhere) {
  PcxSpec layout;
  layout.XMin = 10, layout.XMax = 19, layout.YMin = 7, layout.YMax = 7;
  layout.BytesPerLine = 10;
  layout.Data = Bytes({0xCA, 1});
  Image image;
  DecodePcx(MakePcx(layout), image);
  EXPECT_EQ(image.image.Width, 10);
  EXPECT_EQ(image.image.Height, 1);
}

TEST_F(Pcx, UnsupportedAndMalformedFilesFail) {
  struct Case {
    const char* what;
    PcxSpec layout;
    std::string error;
  };
  const auto layout = [](auto change) {
    PcxSpec s;
    // 32 bytes of literals suffice even for four planes of the default size, 4 * 4 * 2, so a case
    // fails by its changed field and not for want of data.
    s.Data = std::string(32, '\1');
    change(s);
    return s;
  };
  // The numbers in the messages follow from the fields: 17 pixels of 1 bit need 3 bytes, and edges
  // 5 and 2 give a width of 2 - 5 + 1 = -2. A palette that begins with its 0x0C marker must be
  // complete, though one missing altogether is accepted.
  const Case cases[] = {
      {"4 bits in four planes", layout([](PcxSpec& s) { s.Bits = 4, s.Planes = 4; }), Refused},
      {"2 bits in four planes", layout([](PcxSpec& s) { s.Bits = 2, s.Planes = 4; }), Refused},
      {"1 bit in three planes", layout([](PcxSpec& s) { s.Bits = 1, s.Planes = 3; }), Refused},
      {"4 bits in three planes", layout([](PcxSpec& s) { s.Bits = 4, s.Planes = 3; }), Refused},
      {"lines too short for the width", layout([](PcxSpec& s) { s.BytesPerLine = 3; }), "PCX lines of 3 bytes cannot hold 4 pixels of 8 bits."},
      {"1-bit lines too short", layout([](PcxSpec& s) { s.Bits = 1, s.XMax = 16, s.BytesPerLine = 2; }), "PCX lines of 2 bytes cannot hold 17 pixels of 1 bits."},
      {"no bytes per line", layout([](PcxSpec& s) { s.BytesPerLine = 0; }), "PCX lines of 0 bytes cannot hold 4 pixels of 8 bits."},
      {"right edge left of the left edge", layout([](PcxSpec& s) { s.XMin = 5, s.XMax = 2; }), "PCX dimensions -2 x 2 are not valid."},
      {"raw lines cut short", layout([](PcxSpec& s) { s.Encoding = 0, s.Data.resize(7); }), PcxTruncated},
      {"run-length data cut short", layout([](PcxSpec& s) { s.Data = Bytes({0xC5, 1}); }), PcxTruncated},
      {"a run without its value", layout([](PcxSpec& s) { s.Data = Bytes({0xC7, 1, 0xC2}); }), PcxTruncated},
      {"a trailing palette cut short", layout([](PcxSpec& s) { s.Encoding = 0, s.Data = std::string(8, '\1') + "\x0C" + std::string(100, '\0'); }), PcxTruncated},
      {"a huge picture in a tiny file", layout([](PcxSpec& s) { s.XMax = s.YMax = 9999, s.BytesPerLine = 10000, s.Planes = 3; }), PcxTruncated},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(PcxCodec(), MakePcx(c.layout)), c.error) << c.what;
  EXPECT_NE(LoadError(PcxCodec(), PcxFixture("nb-planar4")), "");  // 1 bit in two planes
}

TEST_F(Pcx, DamagedFilesFailCleanly) {
  struct Case {
    const char* name;
    size_t trailingPalette;  // the file still loads when the palette is cut off whole
  };
  for (const Case& c : {Case{"nb-mono", 0}, {"nb-2bit", 0}, {"nb-planar16", 0}, {"nb-8bit", 769}, {"im-24bit", 0},
                        {"im-32bit", 0}, {"raw", 0}}) {
    SCOPED_TRACE(c.name);
    const std::string file = PcxFixture(c.name);
    // For nb-8bit the limit leaves out 769 bytes, the marker and 256 colours of three, since a
    // file cut exactly there is a valid picture with a black palette.
    ExpectDamageFailsCleanly(PcxCodec(), file, file.size() - c.trailingPalette);
  }
}

TEST_F(Pcx, ItDoesNotWrite) {
  Image image(4, 3, F::Index8);
  gui::TMemoryStream stream;
  EXPECT_FALSE(WriteImageStream("pcx", stream, image.image));
}
