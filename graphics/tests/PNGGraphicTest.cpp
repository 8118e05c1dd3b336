/*
 * Tests TPNGGraphic from the outside: loading files and strings, reading the header alone,
 * assigning, progress events and failed loads. Whole pictures go through ExpectPicture, which
 * compares the bitmap pixel by pixel with what libpng makes of the same bytes. Some tests load
 * twice into one object, because bitmap and properties live on between loads and the second load
 * has to replace them.
 */
#include "graphics/PNGGraphic.h"

#include <gtest/gtest.h>

#include "graphics/GraphicErrors.h"
#include "graphics/tests/PNGTestSupport.h"
#include "platform/gui/rtl/Format.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/gdi/Gdi.h"

namespace graphics {
namespace {

using namespace graphics::testing;

// Starts with 256 entries, the most an 8-bit image can index, and cuts them to the count
// GetPaletteEntries returns. A graphic without a palette gives an empty vector.
std::vector<TPaletteColor> PaletteOf(TPNGGraphic& g) {
  std::vector<win::PALETTEENTRY> entries(256);
  if (!g.Palette()) return {};
  entries.resize(win::GetPaletteEntries(g.Palette(), 0, 256, entries.data()));
  std::vector<TPaletteColor> colors;
  for (const win::PALETTEENTRY& e : entries) colors.push_back({e.peRed, e.peGreen, e.peBlue});
  return colors;
}

// The ASSERT macros return from this helper only, so a caller's loop goes on with the next
// fixture. Size and depth are checked first because the pixel loop indexes expected.Values by the
// bitmap's own width and height.
void ExpectPicture(TPNGGraphic& g, const TExpectedImage& expected, const std::string& name) {
  ASSERT_EQ(gui::BitsPerPixel(g.PixelFormat()), expected.Bits) << name;
  ASSERT_EQ(g.Width(), expected.Width) << name;
  ASSERT_EQ(g.Height(), expected.Height) << name;
  if (expected.Bits <= 8) {
    const auto palette = PaletteOf(g);
    // The bitmap may hold more colours than expected, but not fewer: std::equal would read past a
    // shorter palette.
    ASSERT_GE(palette.size(), expected.Palette.size()) << name;
    EXPECT_TRUE(std::equal(expected.Palette.begin(), expected.Palette.end(), palette.begin())) << name;
  }
  if (expected.Transparent == PNGNoColor) {
    EXPECT_FALSE(g.Transparent()) << name;
  } else {
    EXPECT_TRUE(g.Transparent()) << name;
    EXPECT_EQ(uint32_t(g.TransparentColor()), expected.Transparent) << name;
  }
  for (int y = 0; y < g.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(g.ScanLine(y));
    for (int x = 0; x < g.Width(); ++x)
      ASSERT_EQ(PixelValue(row, expected.Bits, x), expected.Values[size_t(y) * expected.Width + x])
          << name << " at " << x << "," << y;
  }
}

TEST(PNGGraphic, EveryFixtureLoadsIntoTheBitmapAsLibpngReadsIt) {
  for (const std::string& name : FixtureNames()) {
    TPNGGraphic g;
    g.LoadFromFile(std::string(gui::testing::paths::TestData) + "/" + name);
    ExpectPicture(g, ExpectedFromLibpng(Fixture(name)), name);
  }
}

TEST(PNGGraphic, ALoadKeepsNothingOfThePreviousPicture) {
  TPNGGraphic g;
  for (const char* before : {"ct2_d16_plain_extras.png", "ct0_d02_adam7_extras.png", "ct3_d04_plain_extras.png"})
    for (const char* name : {"ct0_d08_plain_bare.png", "ct3_d08_adam7_bare.png", "ct6_d08_plain_bare.png"}) {
      LoadPNG(g, Fixture(before));
      LoadPNG(g, Fixture(name));
      ExpectPicture(g, ExpectedFromLibpng(Fixture(name)), std::string(before) + " then " + name);
      // Has to be off after the second load, even if the first file turned it on.
      EXPECT_FALSE(g.ImageProperties().Options.Contains(ioGamma));
    }
}

TEST(PNGGraphic, ReadsTheHeaderWithoutDecoding) {
  TPNGGraphic g;
  const std::string png = Fixture("ct4_d16_adam7_extras.png");
  gui::TCustomMemoryStream stream(png.data(), int64_t(png.size()));
  ASSERT_TRUE(g.ReadHeaderInfo(stream));
  const TPNGImageProperties& p = g.ImageProperties();
  EXPECT_EQ(p.Width, 16);
  EXPECT_EQ(p.Height, 13);
  EXPECT_EQ(p.ColorScheme, csGA);
  EXPECT_EQ(p.BitsPerSample, 16);
  EXPECT_EQ(p.SamplesPerPixel, 1);
  EXPECT_EQ(p.Compression, ctLZ77);
  EXPECT_FLOAT_EQ(p.FileGamma, 0.7f);
  EXPECT_TRUE(p.Interlaced);
  EXPECT_TRUE(p.HasAlpha);
  EXPECT_TRUE(g.Empty());
  std::string hugeHeader = png;
  hugeHeader[8] = '\x80';  // IHDR length 0x8000000D
  // Thirty bytes end inside the IHDR chunk: 8 of signature, 4 of length, 4 of type and 13 of data
  // make 29, leaving one byte of the CRC.
  for (const std::string& bad : {std::string("not a png at all"), png.substr(0, 30), hugeHeader}) {
    gui::TCustomMemoryStream other(bad.data(), int64_t(bad.size()));
    EXPECT_FALSE(g.ReadHeaderInfo(other));
  }
}

TEST(PNGGraphic, AssignCopiesTheImageAndItsProperties) {
  TPNGGraphic source, copy;
  LoadPNG(source, Fixture("ct6_d08_adam7_extras.png"));
  copy.Assign(&source);
  EXPECT_EQ(copy.PixelFormat(), gui::pf32bit);
  EXPECT_EQ(copy.ImageProperties().ColorScheme, csRGBA);
  EXPECT_TRUE(copy.ImageProperties().Interlaced);
  EXPECT_EQ(std::memcmp(copy.ScanLine(5), source.ScanLine(5), 16 * 4), 0);
  gui::TBitmap plain;
  plain.Assign(&source);
  EXPECT_EQ(plain.PixelFormat(), gui::pf32bit);
  EXPECT_EQ(std::memcmp(plain.ScanLine(12), source.ScanLine(12), 16 * 4), 0);
}

TEST(PNGGraphic, ReportsProgressThroughItsEvent) {
  TPNGGraphic g;
  std::vector<std::string> messages;
  int rows = 0;
  g.OnProgress = [&](gui::TObject* sender, gui::TProgressStage stage, uint8_t, bool, const gui::TRect&,
                     const std::string& message) {
    EXPECT_EQ(sender, &g);
    if (stage == gui::psRunning) ++rows;
    else messages.push_back(message);
  };
  LoadPNG(g, Fixture("ct0_d04_plain_bare.png"));
  EXPECT_EQ(rows, 13);
  // Both stages send a starting call with a text and an ending call with an empty one.
  EXPECT_EQ(messages, (std::vector<std::string>{"Preparing...", "", "Transfering...", ""}));
}

TEST(PNGGraphic, RowsNotDecodedShowTheBackgroundColour) {
  // 2 x 2 RGB whose image data hold the first row only; bKGD is red.
  const std::string png = Signature() + Chunk("IHDR", IHDRData(2, 2, 8, 2)) +
                          Chunk("bKGD", std::string("\0\xFF\0\0\0\0", 6)) +
                          Chunk("IDAT", Deflate(std::string("\0\1\2\3\4\5\6", 7))) + Chunk("IEND", "");
  TPNGGraphic g;
  // The load raises, yet the bitmap keeps its size, the decoded first row and a second row in the
  // background colour.
  EXPECT_THROW(LoadPNG(g, png), gui::EInvalidGraphic);
  ASSERT_EQ(g.Height(), 2);
  EXPECT_EQ(PixelValue(static_cast<uint8_t*>(g.ScanLine(0)), 24, 0), 0x010203u);
  EXPECT_EQ(PixelValue(static_cast<uint8_t*>(g.ScanLine(1)), 24, 1), 0xFF0000u);  // B G R bytes 0 0 255
  // PixelValue gives red in the high byte and BackgroundColor in the low one, so the same red is
  // 0xFF0000 above and 0x0000FF here.
  EXPECT_EQ(g.BackgroundColor(), 0x0000FFu);
}

TEST(PNGGraphic, AFileWithoutImageDataLeavesAnEmptyPicture) {
  TPNGGraphic g;
  // Loaded first so that the emptiness below is the doing of the second load.
  LoadPNG(g, Fixture("ct2_d08_plain_bare.png"));
  LoadPNG(g, Signature() + Chunk("IHDR", IHDRData(4, 4, 8, 6)) + Chunk("IEND", ""));
  EXPECT_TRUE(g.Empty());
  EXPECT_EQ(g.Width(), 0);
  EXPECT_EQ(g.Height(), 0);
  EXPECT_EQ(g.ImageProperties().Width, 4);  // what the header says
}

TEST(PNGGraphic, AFailedLoadRaisesAndTheNextLoadWorks) {
  TPNGGraphic g;
  std::string broken = Fixture("ct2_d08_plain_bare.png");
  // Takes away the 12 bytes of IEND and the 18 bytes before them.
  broken.resize(broken.size() - 30);
  EXPECT_THROW(LoadPNG(g, broken), gui::Exception);
  LoadPNG(g, Fixture("ct2_d08_plain_bare.png"));
  ExpectPicture(g, ExpectedFromLibpng(Fixture("ct2_d08_plain_bare.png")), "after a failure");
}

}  // namespace
}  // namespace graphics
