/*
 * Exercises the colour manager that turns rows of samples from one scheme, bit depth and sample
 * layout into another. Most tests set options on a manager, pass a Setup to Configure, then run a
 * short row through Convert and compare the target bytes. Configure replaces schemes, depths and
 * sample counts but leaves options and gamma alone, so those carry over to later cases on the same
 * manager. Other tests cover rejected settings, the gamma table and the palettes built for indexed
 * and grey targets.
 */
#include "graphics/ColorManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gui/tests/ExpectRaises.h"

namespace graphics {
namespace {

using gui::testing::ExpectRaises;
using Bytes = std::vector<uint8_t>;

// One conversion in the order source before target: schemes, bits per sample, samples per pixel.
// Cases that omit the sample counts get 1 for both, even for schemes with more channels.
struct Setup {
  TColorScheme source, target;
  uint8_t sourceBits, targetBits, sourceSamples = 1, targetSamples = 1;
};

// Goes through the range-checking setters, so a bad depth or sample count in a Setup raises here
// and not in the conversion.
void Configure(TColorManager& m, const Setup& s) {
  m.SetSourceScheme(s.source);
  m.SetTargetScheme(s.target);
  m.SetSourceDepth(s.sourceBits);
  m.SetTargetDepth(s.targetBits);
  m.SetSourceSamples(s.sourceSamples);
  m.SetTargetSamples(s.targetSamples);
}

// Converts one interleaved row, passed as a single plane pointer. targetSize is in bytes, while
// count is in target pixels, including those the mask skips. The target starts filled with fill,
// so bytes or bits the converter leaves alone can be recognised in the result.
Bytes Convert(TColorManager& m, const Bytes& source, size_t targetSize, int count, uint8_t mask = 0xFF,
              uint8_t fill = 0) {
  Bytes target(targetSize, fill);
  const uint8_t* rows[] = {source.data()};
  m.ConvertPixels(rows, target.data(), count, mask);
  return target;
}

TEST(ColorManager, SettersRejectDepthsAndSampleCountsOutOfRangeAndKeepTheOldValue) {
  TColorManager m;
  const std::string depth = "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
  const std::string samples = "Sample count per pixel does not correspond to the given color scheme.";
  ExpectRaises<EColorConversionError>([&] { m.SetSourceDepth(0); }, depth);
  ExpectRaises<EColorConversionError>([&] { m.SetTargetDepth(17); }, depth);
  ExpectRaises<EColorConversionError>([&] { m.SetSourceSamples(0); }, samples);
  ExpectRaises<EColorConversionError>([&] { m.SetTargetSamples(5); }, samples);
  // These are the values of a new manager, so the rejected calls above changed nothing.
  EXPECT_EQ(m.SourceBitsPerSample(), 8);
  EXPECT_EQ(m.TargetSamplesPerPixel(), 3);
  m.SetSourceDepth(3);  // odd depths pass the check
  EXPECT_EQ(m.SourceBitsPerSample(), 3);
}

TEST(ColorManager, IndexedAndNonIndexedSchemesDoNotMix) {
  TColorManager m;
  Configure(m, {csG, csBGR, 8, 8});
  ExpectRaises<EColorConversionError>([&] { m.PrepareConverter(); },
                                      "Conversion between indexed and non-indexed pixel formats is not supported.");
  // Grey with alpha may feed an indexed target, although plain grey to BGR is refused above.
  Configure(m, {csGA, csIndexed, 8, 8});
  EXPECT_NO_THROW(m.PrepareConverter());
  // This pair fails only for want of a conversion routine. The error is expected from
  // ConvertPixels, with no PrepareConverter call before it.
  Configure(m, {csCMY, csBGR, 8, 8});
  ExpectRaises<EColorConversionError>([&] { Convert(m, {0, 0, 0}, 3, 1); },
                                      "Color conversion failed. Could not find a proper method.");
  // The colour routines read 8- and 16-bit samples only.
  Configure(m, {csRGB, csBGR, 4, 8, 3, 3});
  ExpectRaises<EColorConversionError>([&] { Convert(m, {0, 0, 0}, 3, 1); },
                                      "Color conversion failed. Could not find a proper method.");
}

TEST(ColorManager, GammaTablesNeverOutgrowTheirByteInputs) {
  TColorManager m;
  Configure(m, {csG, csG, 4, 16});  // the table would need 65536 inputs
  m.SetGammaValues(0.5f, 2.2f);
  EXPECT_EQ(m.GammaTable()[0], 0);
  EXPECT_EQ(m.GammaTable()[255], 255);
  Configure(m, {csG, csG, 2, 4});
  m.SetGammaValues(1.0f, 1.0f);  // inputs and outputs 0..15
  EXPECT_EQ(m.GammaTable()[15], 15);
  // Entries past the last input, 15, repeat the top output, so a larger byte used as an index
  // still yields a value that fits 4 bits.
  EXPECT_EQ(m.GammaTable()[200], 15);
}

TEST(ColorManager, GreySamplesAreRescaledToTheTargetDepth) {
  TColorManager m;
  Configure(m, {csG, csG, 2, 4});
  // 2-bit samples 0 1 2 3 become the 4-bit fields 0 5 10 15.
  EXPECT_EQ(Convert(m, {0b00011011}, 2, 4), (Bytes{0x05, 0xAF}));
  // Going from 4 to 8 bits multiplies by 255 / 15 = 17, so sample 7 becomes 119.
  Configure(m, {csG, csG, 4, 8});
  EXPECT_EQ(Convert(m, {0x0F, 0x70}, 4, 4), (Bytes{0, 255, 119, 0}));
  // Ten pixels end two bits into the second byte; its other six bits keep the zero fill.
  Configure(m, {csG, csG, 1, 1});
  EXPECT_EQ(Convert(m, {0xA5, 0xC0}, 2, 10), (Bytes{0xA5, 0xC0}));
  // The scale is v * 255 / 7 rounded down: sample 2 gives 72.86 and is stored as 72.
  Configure(m, {csG, csG, 3, 8});  // samples 0..7 packed across byte borders
  EXPECT_EQ(Convert(m, {0x05, 0x39, 0x77}, 8, 8), (Bytes{0, 36, 72, 109, 145, 182, 218, 255}));
  // Mask bits run from the high bit for pixel 0, so 0x50 selects pixels 1 and 3. Skipped pixels
  // use up no source sample: the first two samples, 3 and 2, become 15 and 10, and the other
  // nibbles keep the fill's 7.
  Configure(m, {csIndexed, csIndexed, 2, 4});
  EXPECT_EQ(Convert(m, {0b11100100}, 2, 4, 0x50, 0x77), (Bytes{0x7F, 0x7A}));  // pixels 1 and 3
}

TEST(ColorManager, ColumnMaskWritesOnlySelectedPixelsAndLeavesTheOtherBits) {
  TColorManager m;
  Configure(m, {csG, csG, 1, 1});
  // Mask 0x55 selects pixels 1, 3, 5, 7 and 9; the five source bits 1 0 1 1 0 go there.
  const Bytes out = Convert(m, {0b10110000}, 2, 10, 0x55, 0xFF);
  EXPECT_EQ(out, (Bytes{0b11101111, 0b10111111}));
  // The mask repeats every eight pixels, so 0x08 selects pixel 4 and next pixel 12. Only the 7 is
  // used within ten pixels; the 9 is never placed.
  Configure(m, {csIndexed, csIndexed, 8, 8});
  EXPECT_EQ(Convert(m, {7, 9}, 10, 10, 0x08, 0xEE), (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(ColorManager, SixteenBitIndexedRows) {
  TColorManager m;
  m.SourceOptions = {coNeedByteSwap};
  Configure(m, {csIndexed, csIndexed, 16, 16});
  EXPECT_EQ(Convert(m, {0x12, 0x34}, 2, 1), (Bytes{0x34, 0x12}));
  // With the swap still on, the samples are 0xFFFF and 0x8000. The second gives 32768 * 15 / 65535
  // = 7.5, cut to 7.
  Configure(m, {csIndexed, csIndexed, 16, 4});
  EXPECT_EQ(Convert(m, {0xFF, 0xFF, 0x80, 0x00}, 1, 2), (Bytes{0xF7}));
  // Sample 1 of 0..3 becomes 65535 / 3 = 0x5555 and sample 2 becomes 0xAAAA. Both bytes are equal,
  // so byte order cannot affect the result.
  Configure(m, {csIndexed, csIndexed, 2, 16});
  EXPECT_EQ(Convert(m, {0b01100000}, 4, 2), (Bytes{0x55, 0x55, 0xAA, 0xAA}));
}

TEST(ColorManager, GreyWithAlphaDropsTheAlphaAndScalesSixteenBits) {
  TColorManager m;
  m.SourceOptions = {coNeedByteSwap};
  // The source sample count stays 1 here, so stepping over the alpha has to follow from the
  // scheme.
  Configure(m, {csGA, csIndexed, 16, 8});
  // Big-endian grey 0x8000 and 0xFFFF, each followed by an alpha sample.
  EXPECT_EQ(Convert(m, {0x80, 0x00, 0x12, 0x34, 0xFF, 0xFF, 0, 0}, 2, 2), (Bytes{127, 255}));
  Configure(m, {csG, csG, 16, 16});
  EXPECT_EQ(Convert(m, {0x01, 0x02}, 2, 1), (Bytes{0x02, 0x01}));
}

TEST(ColorManager, RgbRowsReorderScaleAndCopyAlphaOnlyWhenBothHaveIt) {
  TColorManager m;
  // The target has a fourth sample but the source has no alpha, so that byte keeps the fill.
  Configure(m, {csRGB, csBGR, 8, 8, 3, 4});
  EXPECT_EQ(Convert(m, {1, 2, 3, 4, 5, 6}, 8, 2, 0xFF, 0xEE), (Bytes{3, 2, 1, 0xEE, 6, 5, 4, 0xEE}));
  Configure(m, {csRGBA, csBGRA, 8, 8, 4, 4});
  EXPECT_EQ(Convert(m, {1, 2, 3, 4}, 4, 1), (Bytes{3, 2, 1, 4}));
  // The source alpha is dropped but still stepped over, otherwise the second pixel would start at
  // 4.
  Configure(m, {csRGBA, csRGB, 8, 8, 4, 3});
  EXPECT_EQ(Convert(m, {1, 2, 3, 4, 5, 6, 7, 8}, 6, 2), (Bytes{1, 2, 3, 5, 6, 7}));
  m.SourceOptions = {coNeedByteSwap};
  // Samples are scaled by 255 / 65535 and cut, not reduced to their high byte: 0x8000 gives 127
  // instead of 128, and alpha 0x0100 gives 0 instead of 1.
  Configure(m, {csRGBA, csBGRA, 16, 8, 4, 4});
  EXPECT_EQ(Convert(m, {0xFF, 0xFF, 0x80, 0x00, 0x00, 0xFF, 0x01, 0x00}, 4, 1), (Bytes{0, 127, 255, 0}));
  // Widening multiplies by 257, which repeats the byte: 2 becomes 0x0202 and 255 becomes 0xFFFF.
  Configure(m, {csBGR, csRGB, 8, 16, 3, 3});
  EXPECT_EQ(Convert(m, {1, 2, 255}, 6, 1), (Bytes{0xFF, 0xFF, 0x02, 0x02, 0x01, 0x01}));
}

TEST(ColorManager, GammaGoesThroughTheTableForColourButNotForAlpha) {
  TColorManager m;
  // The two gammas multiply to almost exactly 1, so they cancel and the table is the identity.
  m.SetGammaValues(0.45455f, 2.2f);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(m.GammaTable()[size_t(i)], i);

  m.SetGammaValues(1.0f, 2.2f);
  m.TargetOptions = {coApplyGamma};
  Configure(m, {csRGBA, csBGRA, 8, 8, 4, 4});
  // Red and alpha both start at 64. Red goes through the table and comes out as 136, while alpha
  // must stay 64.
  const Bytes out = Convert(m, {64, 128, 0, 64}, 4, 1);
  const auto expected = [](int v) { return uint8_t(std::nearbyint(std::pow(v / 255.0, 1 / 2.2) * 255)); };
  EXPECT_EQ(out, (Bytes{0, expected(128), expected(64), 64}));
}

TEST(ColorManager, PlanarSourcesAdvanceOneSamplePerPlane) {
  TColorManager m;
  // Nothing here marks the source as planar; three plane pointers are passed instead of one, and
  // each moves on by one sample per pixel.
  Configure(m, {csRGB, csBGR, 8, 8, 3, 3});
  const Bytes r{1, 2}, g{3, 4}, b{5, 6};
  const uint8_t* planes[] = {r.data(), g.data(), b.data()};
  Bytes out(6);
  m.ConvertPixels(planes, out.data(), 2);
  EXPECT_EQ(out, (Bytes{5, 3, 1, 6, 4, 2}));
}

TEST(ColorManager, CmykFollowsTheComplementProduct) {
  TColorManager m;
  Configure(m, {csCMYK, csRGB, 8, 8, 4, 3});
  for (int x : {0, 1, 100, 200, 255})
    for (int k : {0, 60, 255}) {
      const Bytes out = Convert(m, {uint8_t(x), 0, 255, uint8_t(k)}, 3, 1);
      // The product is divided once and cut: x = 100 and k = 60 give 155 * 195 / 255 = 118.
      EXPECT_EQ(out[0], (255 - x) * (255 - k) / 255) << x << " " << k;
      EXPECT_EQ(out[2], 0);
    }
  m.SourceOptions = {coNeedByteSwap};
  Configure(m, {csCMYK, csBGR, 16, 8, 4, 3});
  // Yellow 0x8000 is first reduced to 127 and then complemented, giving blue 128.
  EXPECT_EQ(Convert(m, {0, 0, 0xFF, 0xFF, 0x80, 0x00, 0, 0}, 3, 1), (Bytes{128, 0, 255}));
  Configure(m, {csCMYK, csRGB, 16, 16, 4, 3});
  EXPECT_EQ(Convert(m, {0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, 6, 1), (Bytes{0xFF, 0xFF, 0, 0, 0xFF, 0xFF}));
}

TEST(ColorManager, LabAndLumaChromaRows) {
  TColorManager m;
  // With these options lightness spans 0..255 and a chroma byte of 128 is neutral, as the black
  // and white cases below rely on.
  m.SourceOptions = {coLabByteRange, coLabChromaOffset};
  Configure(m, {csCIELab, csRGB, 8, 8, 3, 3});
  EXPECT_EQ(Convert(m, {0, 128, 128}, 3, 1), (Bytes{0, 0, 0}));
  const Bytes white = Convert(m, {255, 128, 128}, 3, 1);
  // X = Y = Z = 1: red 2.998 - 1.458 - 0.541 = 0.999, green 1.0, blue 1.0.
  EXPECT_EQ(white, (Bytes{255, 255, 255}));

  Configure(m, {csYCbCr, csBGR, 8, 8, 3, 3});
  EXPECT_EQ(Convert(m, {128, 128, 128}, 3, 1), (Bytes{128, 128, 128}));
  // Cr 255: red = 100 + round(1.402 * 127) = 278 -> 255; green = 100 - round(0.714136 * 127) = 9.
  EXPECT_EQ(Convert(m, {100, 128, 255}, 3, 1), (Bytes{100, 9, 255}));
  // Neutral chroma sits at 156 and 137 in this scheme instead of 128, so these bytes leave a plain
  // grey equal to the luma.
  Configure(m, {csPhotoYCC, csRGB, 8, 8, 3, 3});
  EXPECT_EQ(Convert(m, {100, 156, 137}, 3, 1), (Bytes{100, 100, 100}));
}

TEST(ColorManager, PalettesComeInTheDataOrderAndAreSpreadToTheTargetDepth) {
  TColorManager m;
  // Each of the 16 target indexes takes source entry i * 3 / 15 rounded down, so 0..4 share entry
  // 0, 5..9 entry 1 and 10..14 entry 2.
  Configure(m, {csIndexed, csIndexed, 2, 4});
  const Bytes plte{10, 20, 30, 40, 50, 60, 70, 80, 90};  // three entries of four possible
  const uint8_t* data[] = {plte.data()};
  const auto colors = m.MakePaletteColors(data, pdInterleaved8, 3, false);
  ASSERT_EQ(colors.size(), 16u);
  EXPECT_EQ(colors[0], (TPaletteColor{10, 20, 30}));
  EXPECT_EQ(colors[4], (TPaletteColor{10, 20, 30}));
  EXPECT_EQ(colors[5], (TPaletteColor{40, 50, 60}));
  EXPECT_EQ(colors[10], (TPaletteColor{70, 80, 90}));
  EXPECT_EQ(colors[15], (TPaletteColor{0, 0, 0}));  // index 3 was not in the data

  Configure(m, {csIndexed, csIndexed, 8, 8});
  const auto reversed = m.MakePaletteColors(data, pdInterleaved8, 3, true);
  // With equal depths there is nothing to spread, and the palette is only as long as the data.
  ASSERT_EQ(reversed.size(), 3u);
  EXPECT_EQ(reversed[0], (TPaletteColor{30, 20, 10}));
  const Bytes wide{0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x80};  // little-endian 0xFF00, 0xFFFF, 0x8000
  const uint8_t* wideData[] = {wide.data()};
  // Wide samples are scaled down to bytes and cut: 0xFF00 becomes 254 and 0x8000 becomes 127.
  EXPECT_EQ(m.MakePaletteColors(wideData, pdInterleaved16, 1, false)[0], (TPaletteColor{127, 255, 254}));
  const Bytes large(300 * 3, 7);
  const uint8_t* largeData[] = {large.data()};
  // An 8-bit index reaches no more than 256 entries, so the surplus of the 300 is ignored.
  EXPECT_EQ(m.MakePaletteColors(largeData, pdInterleaved8, 300, false).size(), 256u);
}

TEST(ColorManager, GreyRampsSpanTheTargetDepthAndFollowGamma) {
  TColorManager m;
  Configure(m, {csG, csG, 4, 4});
  auto ramp = m.GrayPaletteColors(false);
  ASSERT_EQ(ramp.size(), 16u);
  // Sixteen greys span 0..255 in steps of 255 / 15 = 17.
  EXPECT_EQ(ramp[1], (TPaletteColor{17, 17, 17}));
  EXPECT_EQ(ramp[15], (TPaletteColor{255, 255, 255}));
  // The flag reverses the ramp, so index 0 is white.
  EXPECT_EQ(m.GrayPaletteColors(true)[0], (TPaletteColor{255, 255, 255}));
  Configure(m, {csG, csG, 8, 8});
  m.SetGammaValues(1.0f, 2.2f);
  m.TargetOptions = {coApplyGamma};
  ramp = m.GrayPaletteColors(false);
  ASSERT_EQ(ramp.size(), 256u);
  EXPECT_EQ(ramp[64].Red, m.GammaTable()[64]);
  // Guards the check above, which an identity table would satisfy even if gamma were not applied.
  EXPECT_NE(ramp[64].Red, 64);
}

}  // namespace
}  // namespace graphics
