// The portable map codecs: files made by netpbm and ImageMagick decode to the pixels
// ImageMagick decodes from them; headers, samples and maximum values of every shape; what
// the writer produces, and that the tools read it; damaged files fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/ImagingPortableMaps.h"
#include "imaging/tests/FixtureCodecTestSupport.h"

using namespace imaging;
using namespace imaging::testing;
using namespace imaging::testing::fixtures;
using F = TDataFormat;

namespace {

class PortableMaps : public CodecTest {};

std::string PnmFixture(const std::string& name) { return CodecFixture("pnm/" + name); }

// Loads through the registry's detection, as the picture bridge does.
void Load(const std::string& bytes, Image& image) {
  gui::TMemoryStream stream;
  Fill(stream, bytes);
  // A failed ASSERT leaves only this helper; the calling test goes on with whatever the image
  // holds.
  ASSERT_TRUE(ReadImageStream(stream, image.image));
}

// The class whose magic the file has.
TImageFileFormat& CodecFor(const std::string& file) {
  // The second byte is the digit of the magic. A file shorter than two bytes, and a letter such as
  // the f of "Pf", both end at the default.
  switch (file.size() > 1 ? file[1] : 0) {
    case '1': case '4': return Codec<TPBMFileFormat>();
    case '2': case '5': return Codec<TPGMFileFormat>();
    case '3': case '6': return Codec<TPPMFileFormat>();
    case '7': return Codec<TPAMFileFormat>();
    default: return Codec<TPFMFileFormat>();
  }
}

std::string Error(const std::string& file) { return LoadError(CodecFor(file), file); }

// A header followed by binary samples.
std::string With(std::string header, std::initializer_list<int> bytes) {
  // Appending one char at a time keeps zero bytes, which a string literal without a stated length
  // would end at.
  for (int b : bytes) header += char(b);
  return header;
}

// Grey float samples live in the red channel of R32F.
std::vector<uint8_t> AsRedOnly(std::vector<uint8_t> rgba16, F format) {
  // A pixel is 8 bytes here, two for each of R, G, B and A. Bytes 2 to 5 are green and blue and
  // are cleared; red and alpha stay. Without this, the grey that ImageMagick repeats in all three
  // colours would differ from an R32F image.
  if (format == F::R32F)
    for (size_t i = 0; i < rgba16.size(); i += 8) std::fill(&rgba16[i + 2], &rgba16[i + 6], 0);
  return rgba16;
}

std::vector<uint16_t> Words(const TImageData& image) {
  // Size counts bytes, so half of it is the number of 16-bit words.
  const auto* w = reinterpret_cast<const uint16_t*>(image.Bits);
  return {w, w + image.Size / 2};
}

}  // namespace

TEST_F(PortableMaps, DecodeLikeImageMagick) {
  struct Case {
    const char* name;
    F format;
    int tolerance;  // rescaled and float samples: truncated here, rounded there
  };
  const Case cases[] = {
      {"plain.pbm", F::Gray8, 0},        {"raw.pbm", F::Gray8, 0},           {"plain.pgm", F::Gray8, 0},
      {"raw.pgm", F::Gray8, 0},          {"comments.pgm", F::Gray8, 0},      {"maxval15.pgm", F::Gray8, 0},
      {"raw16.pgm", F::Gray16, 0},       {"plain16.pgm", F::Gray16, 0},      {"crlf16.pgm", F::Gray16, 0},
      {"raw.ppm", F::R8G8B8, 0},         {"plain.ppm", F::R8G8B8, 0},        {"oneline.ppm", F::R8G8B8, 0},
      {"raw16.ppm", F::R16G16B16, 0},    {"maxval1000.ppm", F::R16G16B16, 1}, {"plain1000.ppm", F::R16G16B16, 1},
      {"bw.pam", F::Gray8, 0},           {"gray.pam", F::Gray8, 0},          {"graya.pam", F::A8Gray8, 0},
      {"rgb.pam", F::R8G8B8, 0},         {"rgba.pam", F::A8R8G8B8, 0},       {"rgba16.pam", F::A16R16G16B16, 0},
      {"little.pfm", F::A32B32G32R32F, 1}, {"big.pfm", F::A32B32G32R32F, 1},  {"gray.pfm", F::R32F, 1},
      {"magick.pfm", F::A32B32G32R32F, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    Load(PnmFixture(c.name), image);
    EXPECT_EQ(image.image.Format, c.format);
    const TDataFormatInfo& info = *FindFormatInfo(c.format);
    // Two bytes per channel, as in 6 / 3 for R16G16B16, or floats are compared with the 16-bit
    // reference file; 4 / 4 = 1 for A8R8G8B8 selects the 8-bit one.
    const bool wide = info.IsFloat || info.BytesPerPixel / info.ChannelCount == 2;
    if (wide)
      ExpectPixelsNear16(image.image, AsRedOnly(ExpectedBytes(std::string("pnm/") + c.name + ".rgba16"), c.format),
                         c.tolerance, !info.WithAlpha);
    else ExpectPixelsNear(image.image, ExpectedBytes(std::string("pnm/") + c.name + ".rgba"), c.tolerance, !info.WithAlpha);
  }
}

TEST_F(PortableMaps, MaximumValuesDecideDepthAndScale) {
  struct Case {
    const char* what;
    std::string file;
    F format;
    std::vector<uint16_t> samples;
  };
  // For a maximum of 15 the factor is 255 div 15 = 17, so 7 becomes 119. For 256 the words are
  // scaled to 65535 and cut: 128 * 65535 / 256 = 32767.5 gives 32767. For 50000, the bytes 0x9C
  // 0x40 are 40000, and 40000 * 65535 / 50000 is 52428 exactly.
  const Case cases[] = {
      {"255: bytes as they are", With("P5\n3 1\n255\n", {0x00, 0x80, 0xFF}), F::Gray8, {}},
      {"15: scaled by 255 div 15", With("P5\n3 1\n15\n", {0x00, 0x07, 0x0F}), F::Gray8, {}},
      {"256: words", With("P5\n2 1\n256\n", {0x01, 0x00, 0x00, 0x80}), F::Gray16, {65535, 32767}},
      {"50000: 40000 becomes 52428", With("P5\n1 1\n50000\n", {0x9C, 0x40}), F::Gray16, {52428}},
      {"samples above the maximum are clamped", With("P5\n2 1\n100\n", {0x64, 0xC8}), F::Gray8, {}},
      {"16-bit samples above the maximum are clamped", With("P5\n1 1\n1000\n", {0xFF, 0xFF}), F::Gray16, {65535}},
      {"text samples above the maximum are clamped", "P2\n2 1\n100\n150 -3\n", F::Gray8, {}},
  };
  // Runs parallel to cases, with empty entries where the words in the case are compared instead; a
  // new case needs an entry at the same index. The fifth entry shows that a maximum of 100 must
  // still reach 255, where a whole factor of 255 div 100 = 2 would stop at 200. In the last one,
  // 150 is clamped to the maximum and -3 to 0.
  const std::vector<std::vector<uint8_t>> bytes = {{0, 0x80, 0xFF}, {0, 119, 255}, {}, {}, {255, 255}, {}, {255, 0}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    Image image;
    Load(c.file, image);
    EXPECT_EQ(image.image.Format, c.format);
    if (c.format == F::Gray8) EXPECT_EQ(image.Bytes(), bytes[i]);
    else EXPECT_EQ(Words(image.image), c.samples);
  }
}

TEST_F(PortableMaps, HeadersAcceptedAndRefused) {
  struct Case {
    const char* what;
    std::string file;
    std::string error;  // "" loads, Refused declined
  };
  // Three kinds of outcome are kept apart: files that load, headers that are declined without a
  // message, and files whose contents raise one. Numbers out of range, such as a maximum of 0 or
  // 65536, are declined, while text that is no number raises. The 10000 x 10000 case has one
  // sample for a hundred million pixels and must give the same message as a single missing sample.
  const Case cases[] = {
      {"comments between the tokens", "P2\n# c\n2 # w\n1\n#\n255\n1 2\n", ""},
      {"a comment where a sample starts", "P2\n2 1\n255\n1\n# three\n3\n", ""},
      {"all of the header on the magic line", "P2 2 1 255 1 2\n", ""},
      {"tokens separated by tabs and CR LF", "P2\t2\r\n1\t255\r\n1\t2\r\n", ""},
      {"tuple type in lower case", With("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE rgb_alpha\nENDHDR\n", {0x01, 0x02, 0x03, 0x04}), ""},
      {"keywords in another order", With("P7\nHEIGHT 1\nWIDTH 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n", {0x01}), Refused},
      {"an unknown tuple type", With("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n", {0x01}), Refused},
      {"a depth that does not fit the tuple type", With("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n", {0x01, 0x02, 0x03}), Refused},
      {"black and white with a maximum above 1", With("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE BLACKANDWHITE\nENDHDR\n", {0x01}), Refused},
      {"maximum value 0", "P2\n1 1\n0\n0\n", Refused},
      {"maximum value 65536", "P2\n1 1\n65536\n0\n", Refused},
      {"width 0", "P2\n0 1\n255\n", Refused},
      {"negative height", "P2\n1 -1\n255\n0\n", Refused},
      {"a width that is no number", "P2\nx 1\n255\n0\n", "'x' is not a valid integer value"},
      {"a sample that is no number", "P2\n2 1\n255\n1 z\n", "'z' is not a valid integer value"},
      {"a plain bit that is neither 0 nor 1", "P1\n3 1\n012\n", "Portable bit map sample \"2\" is not 0 or 1."},
      {"a sample missing", "P2\n2 1\n255\n1\n", "Portable map data end before the image is complete."},
      {"binary samples missing", With("P5\n2 2\n255\n", {0x01, 0x02, 0x03}), "Portable map data end before the image is complete."},
      {"a huge image in a tiny file", "P2\n10000 10000\n255\n1\n", "Portable map data end before the image is complete."},
      {"a header token without end", "P2\n" + std::string(300, '7'), "Portable map header token is longer than 256 characters."},
  };
  for (const Case& c : cases) {
    const std::string error = Error(c.file);
    // Loading and declining are compared exactly. A message is only searched for, because the text
    // that arrives may have more around it.
    if (c.error.empty() || c.error == Refused) EXPECT_EQ(error, c.error) << c.what;
    else EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(PortableMaps, TupleTypesGiveTheirFormats) {
  const std::string pam = "P7\nWIDTH 2\nHEIGHT 1\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n";
  struct Case {
    int depth, maxval;
    const char* type;
    F format;
  };
  const Case cases[] = {
      {1, 1, "BLACKANDWHITE", F::Gray8},        {1, 255, "GRAYSCALE", F::Gray8},
      {1, 65535, "GRAYSCALE", F::Gray16},       {3, 255, "RGB", F::R8G8B8},
      {3, 65535, "RGB", F::R16G16B16},          {2, 1, "BLACKANDWHITE_ALPHA", F::A8Gray8},
      {2, 255, "GRAYSCALE_ALPHA", F::A8Gray8},  {2, 65535, "GRAYSCALE_ALPHA", F::A16Gray16},
      {4, 255, "RGB_ALPHA", F::A8R8G8B8},       {4, 65535, "RGB_ALPHA", F::A16R16G16B16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Two pixels of depth samples, each one byte, or two when the maximum is above 255: depth 4
    // with 65535 needs 2 * 4 * 2 = 16 bytes.
    const int bytes = 2 * c.depth * (c.maxval > 255 ? 2 : 1);
    Image image;
    // The byte 1 is a valid sample even for a maximum of 1, so the same filler serves the whole
    // table.
    Load(gui::Format(pam, {c.depth, c.maxval, c.type}) + std::string(size_t(bytes), '\x01'), image);
    EXPECT_EQ(image.image.Format, c.format);
  }
}

TEST_F(PortableMaps, BlackAndWhiteSamplesBecomeGreyBytes) {
  Image bits;
  // In P4 a set bit is black. 0xA0 0x40 starts with the bits 1010000001, which give 0, 255, 0, six
  // times 255, and 0; the last six bits only fill up the byte.
  Load(With("P4\n10 1\n", {0xA0, 0x40}), bits);
  EXPECT_EQ(bits.Bytes(), (std::vector<uint8_t>{0, 255, 0, 255, 255, 255, 255, 255, 255, 0}));
  Image plain;
  // Plain bits need no blanks between them: "0 1" and "10" are the four samples 0, 1, 1, 0.
  Load("P1\n4 1\n0 1\n10\n", plain);
  EXPECT_EQ(plain.Bytes(), (std::vector<uint8_t>{255, 0, 0, 255}));
  Image pam;
  // PAM has the opposite sense, 1 being white. The samples 1, 0 and 0, 1 are pairs of grey and
  // alpha, so they become 255, 0 and 0, 255.
  Load(With("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 2\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE_ALPHA\nENDHDR\n", {0x01, 0x00, 0x00, 0x01}), pam);
  EXPECT_EQ(pam.Bytes(), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(PortableMaps, BinarySamplesThatLookLikeBlanksAreSamples) {
  Image grey;
  // Exactly one blank ends the header. A reader that skipped all white space after the maximum
  // would lose these three samples, which are a line feed, a space and a tab.
  Load(With("P5\n3 1\n255\n", {0x0A, 0x20, 0x09}), grey);
  EXPECT_EQ(grey.Bytes(), (std::vector<uint8_t>{10, 32, 9}));
  Image rgb;
  // The first line feed ends the header; the CR and LF after it are red 13 and green 10, and 0x20
  // is blue 32.
  Load(With("P6 1 1 255\n\r\n", {0x20}), rgb);
  EXPECT_EQ(rgb.Bytes(), (std::vector<uint8_t>{32, 10, 13}));  // blue, green, red
}

TEST_F(PortableMaps, FloatMapsStoreTheBottomRowFirst) {
  const float rows[2] = {0.25f, 0.75f};  // bottom, then top
  // The negative scale announces little-endian samples, and the floats are appended as they lie in
  // memory, so the test relies on a little-endian machine.
  std::string file = "Pf\n1 2\n-1.0\n";
  file.append(reinterpret_cast<const char*>(rows), sizeof rows);
  Image image;
  Load(file, image);
  const auto* values = reinterpret_cast<const float*>(image.image.Bits);
  // Image rows run from the top, so the second row of the file comes first in memory.
  EXPECT_EQ(values[0], 0.75f);
  EXPECT_EQ(values[1], 0.25f);
  const std::string saved = SavedAs("pfm", image.image);
  // The writer puts each header token on its own line and shortens the scale to -1. The first 3
  // bytes of the file are the magic and its line feed, and the samples start at byte 12, after "1
  // 2\n" and "-1.0\n"; they must come back in the same order and bytes.
  EXPECT_EQ(saved, file.substr(0, 3) + "1\n2\n-1\n" + file.substr(12));
}

TEST_F(PortableMaps, TheScaleSignTellsTheByteOrder) {
  // 0.25 is 0x3E800000 as a float, so both files hold the same value with their bytes reversed.
  const std::string big = With("Pf\n1 1\n1.0\n", {0x3E, 0x80, 0x00, 0x00});
  const std::string little = With("Pf\n1 1\n-1.0\n", {0x00, 0x00, 0x80, 0x3E});
  for (const std::string& file : {big, little}) {
    Image image;
    Load(file, image);
    float value;
    std::memcpy(&value, image.image.Bits, 4);
    EXPECT_EQ(value, 0.25f);
  }
}

TEST_F(PortableMaps, TextGreyMapsBreakLinesAfter65Characters) {
  // 0 selects text samples, 1 binary ones.
  SetImagingOption(PGMSaveBinaryOption, 0);
  Image image(30, 1, F::Gray8);
  for (int i = 0; i < 30; ++i) image.image.Bits[i] = uint8_t(100 + i);
  const std::string saved = SavedAs("pgm", image.image);
  std::string samples;
  // Each sample takes four characters with its blank. Sixteen make 64, still within 65; the
  // seventeenth, at i = 16, brings the line to 68 and the break follows it. The other 13 samples
  // stay below the limit, so the file ends in a blank and not in a line feed.
  for (int i = 0; i < 30; ++i) samples += std::to_string(100 + i) + " " + (i == 16 ? "\n" : "");
  EXPECT_EQ(saved, "P2\n30\n1\n255\n" + samples);
}

TEST_F(PortableMaps, WrittenHeaders) {
  Image grey(3, 2, F::Gray16);
  // The substr lengths here and below are those of the expected headers, so the comparison stops
  // where the samples begin.
  EXPECT_EQ(SavedAs("pgm", grey.image).substr(0, 13), "P5\n3\n2\n65535\n");
  Image rgba(3, 2, F::A8R8G8B8);
  EXPECT_EQ(SavedAs("pam", rgba.image).substr(0, 65),
            "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
  Image floats(3, 2, F::R32F);
  EXPECT_EQ(SavedAs("pfm", floats.image).substr(0, 10), "Pf\n3\n2\n-1\n");
  // An 8-bit colour image is converted to float first; its capital PF tells colour from the grey
  // Pf above.
  Image color(3, 2, F::R8G8B8);
  EXPECT_EQ(SavedAs("pfm", color.image).substr(0, 10), "PF\n3\n2\n-1\n");
}

TEST_F(PortableMaps, SamplesAreWrittenRedFirstAndBigEndian) {
  Image rgb16(1, 1, F::A16R16G16B16);
  const uint16_t pixel[4] = {0x0102, 0x0304, 0x0506, 0x0708};  // blue, green, red, alpha
  std::memcpy(rgb16.image.Bits, pixel, 8);
  const std::string pam = SavedAs("pam", rgb16.image);
  // Red 0x0506 comes first with its high byte leading, then green, blue and alpha. The image holds
  // the words in the order blue, green, red, alpha, so both the channel order and the byte order
  // change on the way.
  EXPECT_EQ(pam.substr(pam.size() - 8), std::string("\x05\x06\x03\x04\x01\x02\x07\x08", 8));
  SetImagingOption(PPMSaveBinaryOption, 0);
  Image rgb(1, 1, F::R8G8B8);
  // Memory holds blue 1, green 2, red 3, so the text lists 3 2 1, with a blank after the last
  // sample too.
  rgb.image.Bits[0] = 1, rgb.image.Bits[1] = 2, rgb.image.Bits[2] = 3;
  EXPECT_EQ(SavedAs("ppm", rgb.image), "P3\n1\n1\n255\n3 2 1 ");
}

TEST_F(PortableMaps, ReadBackWhatTheyWrite) {
  struct Case {
    const char* extension;
    std::vector<F> formats;
  };
  const Case cases[] = {
      {"pgm", {F::Gray8, F::Gray16}},
      {"ppm", {F::R8G8B8, F::R16G16B16}},
      {"pam", {F::Gray8, F::A8Gray8, F::Gray16, F::A16Gray16, F::R8G8B8, F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16}},
      {"pfm", {F::R32F, F::A32B32G32R32F}},
  };
  for (const Case& c : cases)
    for (F format : c.formats)
      for (int binary : {1, 0}) {
        SCOPED_TRACE(std::string(c.extension) + " " + DataFormatName(format) + (binary ? "" : " text"));
        // Both options are set on each pass, so no pass depends on what an earlier one left. The
        // pam and pfm cases run with either setting as well.
        SetImagingOption(PGMSaveBinaryOption, binary);
        SetImagingOption(PPMSaveBinaryOption, binary);
        Image image;
        FillTestPattern(image.image, 23, 9, format);
        // The general pattern is replaced by values from 0 to 1 in steps of 1/96. Bytes are
        // compared afterwards, so floats have to survive exactly.
        if (FindFormatInfo(format)->IsFloat)
          for (int64_t i = 0; i < image.image.Size / 4; ++i) reinterpret_cast<float*>(image.image.Bits)[i] = float(i % 97) / 96.0f;
        // A float map has no alpha channel, and reading gives 1. Any other alpha in the source
        // would make the comparison fail.
        if (format == F::A32B32G32R32F)
          for (int64_t i = 3; i < image.image.Size / 4; i += 4) reinterpret_cast<float*>(image.image.Bits)[i] = 1.0f;
        Image back;
        Load(SavedAs(c.extension, image.image), back);
        EXPECT_EQ(back.image.Format, format);
        EXPECT_EQ(back.Bytes(), image.Bytes());
      }
}

TEST_F(PortableMaps, FormatsTheyCannotWriteAreConverted) {
  struct Case {
    const char* extension;
    F from, written;
  };
  // Where the extension has no match for the source, the written format keeps what it can:
  // A32B32G32R32F becomes 16-bit colour with alpha in a pam, while a pgm drops the alpha of
  // A8Gray8 and turns A8R8G8B8 into grey.
  const Case cases[] = {
      {"pgm", F::R32F, F::Gray16},         {"pgm", F::Gray32, F::Gray16},        {"pgm", F::A8Gray8, F::Gray8},
      {"pgm", F::A8R8G8B8, F::Gray8},      {"pgm", F::R16G16B16, F::Gray16},     {"ppm", F::R32F, F::R16G16B16},
      {"ppm", F::Gray16, F::R16G16B16},    {"ppm", F::Gray8, F::R8G8B8},         {"ppm", F::Index8, F::R8G8B8},
      {"ppm", F::A16R16G16B16, F::R16G16B16}, {"pam", F::A32B32G32R32F, F::A16R16G16B16}, {"pam", F::R32F, F::R16G16B16},
      {"pam", F::Gray32, F::Gray16},       {"pam", F::R5G6B5, F::R8G8B8},        {"pam", F::A1R5G5B5, F::A8R8G8B8},
      {"pam", F::B16G16R16, F::R16G16B16}, {"pfm", F::Index8, F::A32B32G32R32F}, {"pfm", F::R8G8B8, F::A32B32G32R32F},
      {"pfm", F::Gray8, F::R32F},          {"pfm", F::Gray16, F::R32F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + " " + DataFormatName(c.from));
    // No pixels are filled in, because only the format that comes back is checked.
    Image image(4, 3, c.from);
    Image back;
    Load(SavedAs(c.extension, image.image), back);
    EXPECT_EQ(back.image.Format, c.written);
  }
}

TEST_F(PortableMaps, BitMapsAreNotWritten) {
  Image image(4, 3, F::Gray8);
  gui::TMemoryStream stream;
  EXPECT_FALSE(WriteImageStream("pbm", stream, image.image));
  // The refusal has to come before the first byte is written.
  EXPECT_EQ(stream.Size(), 0);
}

TEST_F(PortableMaps, ToolsReadWhatTheyWrite) {
  if (!ToolInstalled("/usr/bin/convert") || !ToolInstalled("/usr/bin/pamfile"))
    GTEST_SKIP() << "ImageMagick (/usr/bin/convert) or netpbm (pamfile) is not installed";
  gui::testing::TempDir dir;
  struct Case {
    const char* extension;
    F format;
    int binary;
  };
  const Case cases[] = {
      {"pgm", F::Gray8, 1},      {"pgm", F::Gray8, 0},      {"pgm", F::Gray16, 1},        {"pgm", F::Gray16, 0},
      {"ppm", F::R8G8B8, 1},     {"ppm", F::R8G8B8, 0},     {"ppm", F::R16G16B16, 1},     {"ppm", F::R16G16B16, 0},
      {"pam", F::Gray8, 1},      {"pam", F::A8Gray8, 1},    {"pam", F::Gray16, 1},        {"pam", F::A16Gray16, 1},
      {"pam", F::R8G8B8, 1},     {"pam", F::A8R8G8B8, 1},   {"pam", F::R16G16B16, 1},     {"pam", F::A16R16G16B16, 1},
      {"pfm", F::R32F, 1},       {"pfm", F::A32B32G32R32F, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + " " + DataFormatName(c.format) + (c.binary ? "" : " text"));
    SetImagingOption(PGMSaveBinaryOption, c.binary);
    SetImagingOption(PPMSaveBinaryOption, c.binary);
    Image image;
    FillTestPattern(image.image, 23, 9, c.format);
    const TDataFormatInfo& info = *FindFormatInfo(c.format);
    if (info.IsFloat) {
      auto* values = reinterpret_cast<float*>(image.image.Bits);
      // Every fourth float is alpha in the four-channel format and is set to 1, since the file
      // cannot hold it. R32F has no alpha, so its values all take part in the ramp.
      for (int64_t i = 0; i < image.image.Size / 4; ++i) values[i] = (i % 4 == 3 && info.WithAlpha) ? 1.0f : float(i % 61) / 60.0f;
    }
    const std::string file = dir.Write(std::string("saved.") + c.extension, SavedAs(c.extension, image.image));
    // The netpbm tool must accept the file on its own: pamfile for the integer maps, pfmtopam for
    // the float ones. ImageMagick then supplies the pixels.
    if (c.format != F::R32F && c.format != F::A32B32G32R32F) ASSERT_TRUE(ToolSucceeds("/usr/bin/pamfile '" + file + "' >/dev/null")) << file;
    else ASSERT_TRUE(ToolSucceeds("/usr/bin/pfmtopam '" + file + "' >/dev/null")) << file;
    const std::string decoded = dir / "decoded.rgba";
    // 16-bit RGBA with the high byte first, the layout in which AsRedOnly counts its bytes.
    ASSERT_TRUE(ToolSucceeds("/usr/bin/convert '" + file + "' -depth 16 -endian MSB 'RGBA:" + decoded + "'"));
    const std::string bytes = ReadFileBytes(decoded);
    ExpectPixelsNear16(image.image, AsRedOnly({bytes.begin(), bytes.end()}, c.format), info.IsFloat ? 1 : 0, !info.WithAlpha);
  }
}

TEST_F(PortableMaps, DamagedFilesFailCleanly) {
  for (const char* name : {"plain.pbm", "raw.pbm", "plain16.pgm", "raw16.pgm", "maxval15.pgm", "raw16.ppm", "oneline.ppm",
                           "graya.pam", "rgba16.pam", "bw.pam", "little.pfm", "gray.pfm"}) {
    SCOPED_TRACE(name);
    const std::string file = PnmFixture(name);
    // The magics P1, P2 and P3 have text samples; the other digits and the letter of a float map
    // are followed by binary data.
    const bool text = file[1] >= '1' && file[1] <= '3';
    // Text may lose the end of its last sample and still read as numbers.
    const size_t lastToken = file.find_last_of(" \t\r\n", file.find_last_not_of(" \t\r\n")) + 1;
    // For a file ending in "12 34\n", a cut after the 3 still gives a full set of numbers. The
    // bound therefore stops at lastToken + 1 bytes, the first length that has a part of the last
    // sample. Binary data must be complete to the last byte.
    ExpectDamageFailsCleanly(CodecFor(file), file, text ? lastToken + 1 : file.size());
  }
}
