/*
 * Tests TPNGReader by decoding PNG bytes into a TMemoryImage, which also records progress calls,
 * and ends with the CRC helpers. Good pictures are compared with libpng's reading or with the
 * decoding of an equivalent file. Other inputs are built chunk by chunk, or by splitting a
 * fixture, changing its chunk list and joining it again. The offsets used to damage files follow
 * the PNG layout: 8 bytes of signature, then chunks of 4 length bytes, 4 type bytes, data and 4
 * CRC bytes, which makes IHDR 25 bytes long.
 */
#include "graphics/PNGReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "graphics/GraphicErrors.h"
#include "graphics/PNGCrc.h"
#include "graphics/tests/PNGTestSupport.h"
#include "platform/gui/rtl/Format.h"
#include "platform/gui/tests/ExpectRaises.h"

namespace graphics {
namespace {

using namespace graphics::testing;
using gui::testing::ExpectRaises;

std::string PNGMessage(const char* format) { return gui::Format(format, {"PNG"}); }

// Rows in memory are Stride bytes apart, while expected.Values is packed at Width values a row, so
// the two offsets are computed differently.
void ExpectMatches(const TMemoryImage& image, const TExpectedImage& expected, const std::string& name) {
  ASSERT_EQ(image.Bits, expected.Bits) << name;
  ASSERT_EQ(image.Width, expected.Width) << name;
  ASSERT_EQ(image.Height, expected.Height) << name;
  EXPECT_EQ(image.Palette, expected.Palette) << name;
  EXPECT_EQ(image.Transparent, expected.Transparent) << name;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      ASSERT_EQ(PixelValue(image.Pixels.data() + size_t(y) * image.Stride, image.Bits, x),
                expected.Values[size_t(y) * image.Width + x])
          << name << " at " << x << "," << y;
}

TEST(PNGReader, EveryFixtureDecodesAsLibpngReadsItThroughTheConversionRules) {
  const auto names = FixtureNames();
  // Without a lower bound, an empty fixture folder would let the loop pass with nothing tested.
  ASSERT_GE(names.size(), 61u);
  for (const std::string& name : names) {
    const std::string png = Fixture(name);
    ExpectMatches(DecodePNG(png), ExpectedFromLibpng(png), name);
  }
}

TEST(PNGReader, OneByteDataChunksDecodeLikeOneChunk) {
  for (const char* name : {"ct2_d08_plain_bare.png", "ct0_d02_adam7_bare.png", "ct6_d16_adam7_bare.png"}) {
    const std::string png = Fixture(name);
    std::vector<TChunkPart> split;
    for (const TChunkPart& c : SplitChunks(png)) {
      // Each IDAT byte becomes a chunk of its own, so inflating has to carry its state across
      // every chunk border.
      if (c.Type != "IDAT") split.push_back(c);
      else
        for (char byte : c.Data) split.push_back({"IDAT", std::string(1, byte)});
    }
    const TMemoryImage a = DecodePNG(png), b = DecodePNG(Join(split));
    EXPECT_EQ(a.Pixels, b.Pixels) << name;
  }
}

TEST(PNGReader, ChunkTypesCompareWithoutRegardToCaseButCriticalityIsTheFirstLetter) {
  auto chunks = SplitChunks(Fixture("ct2_d08_plain_bare.png"));
  chunks[1].Type = "idat";
  EXPECT_EQ(DecodePNG(Join(chunks)).Pixels, DecodePNG(Fixture("ct2_d08_plain_bare.png")).Pixels);
  chunks.insert(chunks.begin() + 1, {"abCD", "x"});
  EXPECT_NO_THROW(DecodePNG(Join(chunks)));
  // Index 1 is now the inserted chunk. Unknown abCD was passed over because its small first letter
  // marks it ancillary; the capital makes it critical and stops the load.
  chunks[1].Type = "AbCD";
  ExpectRaises<gui::EInvalidGraphic>([&] { DecodePNG(Join(chunks)); },
                                     "Cannot load PNG image. Unexpected but critical chunk detected.");
}

struct TBadFile {
  const char* what;
  std::string png;
  std::string message;
};

// The index counts chunks from IHDR as 0. Inserting puts the new chunk in front of that index, so
// 0 places it before IHDR and 1 straight after it.
std::string WithChunk(const std::string& fixture, size_t index, TChunkPart chunk, bool replace) {
  auto chunks = SplitChunks(Fixture(fixture));
  if (replace) chunks[index] = chunk;
  else chunks.insert(chunks.begin() + ptrdiff_t(index), chunk);
  return Join(chunks);
}

std::vector<TBadFile> BadFiles() {
  const std::string good = Fixture("ct2_d08_plain_bare.png");
  std::string badCrc = good;
  // IHDR ends at byte 33 (8 + 25) and the IDAT length and type take 8 more, so the data begin at
  // 41 and this is their fifth byte. The stored CRC no longer fits.
  badCrc[45] ^= 1;  // inside the IDAT data
  std::string badSignature = good;
  badSignature[1] = 'Q';
  // A raw row of 2 RGB pixels with filter type 0, twice.
  const std::string rows = std::string("\0\1\2\3\4\5\6\0\1\2\3\4\5\6", 14);
  const std::string tiny = IHDRData(2, 2, 8, 2);
  std::string corrupt = Deflate(rows);
  // Two bytes of zlib header come first, so this hits the second byte of deflate data. Chunk
  // computes the CRC over the damaged bytes, so the file passes that check and fails in inflating.
  corrupt[3] ^= 0x55;
  // Seven bytes are one full row (1 filter byte + 2 x 3) in a stream that ends properly: valid
  // data, one row short.
  const std::string shortStream = Deflate(rows.substr(0, 7));
  const std::string invalidImage = PNGMessage(gesInvalidImage);
  // In the palette case the six zero bytes are two rows of one filter byte and two 8-bit indexes,
  // so the data fit and just the palette is absent.
  return {
      {"bad CRC", badCrc, PNGMessage(gesInvalidCRC)},
      {"bad signature", badSignature, invalidImage},
      {"first chunk not IHDR", WithChunk("ct2_d08_plain_bare.png", 0, {"tEXt", "a"}, false), invalidImage},
      {"zero width", Signature() + Chunk("IHDR", IHDRData(0, 2, 8, 2)) + Chunk("IDAT", Deflate(rows)) + Chunk("IEND", ""),
       invalidImage},
      {"compression method 1",
       Signature() + Chunk("IHDR", IHDRData(2, 2, 8, 2, 1)) + Chunk("IDAT", Deflate(rows)) + Chunk("IEND", ""),
       gui::Format(gesUnsupportedFeature, {"The compression scheme is", "PNG"})},
      {"PLTE length not a multiple of 3", WithChunk("ct2_d08_plain_bare.png", 1, {"PLTE", "abcd"}, false),
       PNGMessage(gesInvalidPalette)},
      {"RGB at 4 bits", Signature() + Chunk("IHDR", IHDRData(2, 2, 4, 2)) + Chunk("IDAT", Deflate(rows)) + Chunk("IEND", ""),
       PNGMessage(gesInvalidColorFormat)},
      {"palette image without a palette",
       Signature() + Chunk("IHDR", IHDRData(2, 2, 8, 3)) + Chunk("IDAT", Deflate(std::string(6, '\0'))) +
           Chunk("IEND", ""),
       PNGMessage(gesInvalidPalette)},
      {"corrupt deflate data", Signature() + Chunk("IHDR", tiny) + Chunk("IDAT", corrupt) + Chunk("IEND", ""),
       PNGMessage(gesCompression)},
      {"deflate stream ends before the last row",
       Signature() + Chunk("IHDR", tiny) + Chunk("IDAT", shortStream) + Chunk("IEND", ""),
       PNGMessage(gesExtraCompressedData)},
      {"interlace method 2", Signature() + Chunk("IHDR", IHDRData(2, 2, 8, 2, 0, 0, 2)) + Chunk("IDAT", Deflate(rows)) +
                                 Chunk("IEND", ""),
       invalidImage},
  };
}

TEST(PNGReader, BrokenFilesFailWithTheirMessages) {
  for (const TBadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.what);
    ExpectRaises<gui::EInvalidGraphic>([&] { DecodePNG(bad.png); }, bad.message);
  }
}

TEST(PNGReader, ChunkLengthsBeyondTheFileOrTheFormatFailBeforeAllocating) {
  const std::string good = Fixture("ct2_d08_plain_bare.png");
  std::string huge = good;
  // Byte 33 is the high byte of the big-endian IDAT length. 0x7F stays within the format's limit
  // of 2^31 - 1 and fails as a read beyond the stream; 0x80 exceeds the limit and makes the image
  // invalid.
  huge[33] = '\x7F';  // the IDAT length becomes about 2 GB
  ExpectRaises<gui::EReadError>([&] { DecodePNG(huge); }, "Stream read error");
  huge[33] = '\x80';
  ExpectRaises<gui::EInvalidGraphic>([&] { DecodePNG(huge); }, PNGMessage(gesInvalidImage));
  // A header asking for far more pixels than the data could inflate to.
  const std::string giant =
      Signature() + Chunk("IHDR", IHDRData(10000, 10000, 16, 6)) + Chunk("IDAT", Deflate("abc")) + Chunk("IEND", "");
  // The pixels would take 10000 x 10000 x 8 bytes, 800 MB, against three bytes of raw data.
  ExpectRaises<gui::EInvalidGraphic>([&] { DecodePNG(giant); }, PNGMessage(gesCompression));
}

// Refused from the header, whatever the data: a picture above the pixel cap.
TEST(PNGReader, PicturesAboveThePixelCapAreRefused) {
  const auto png = [](uint32_t width, uint32_t height) {
    // At 1 bit a pixel, a row of 16384 takes 2048 bytes and a filter byte, so 1000 zero bytes are
    // less than one row.
    return Signature() + Chunk("IHDR", IHDRData(width, height, 1, 0)) + Chunk("IDAT", Deflate(std::string(1000, '\0'))) +
           Chunk("IEND", "");
  };
  // One column more than 16384 x 8192 = 2^27 pixels, which is the cap.
  ExpectRaises<gui::EInvalidGraphic>([&] { DecodePNG(png(16385, 8192)); },
                                     gui::Format(gesUnsupportedFeature, {gesPictureSize, "PNG"}));
  // At the cap, the data decide: these inflate to too little.
  ExpectRaises<gui::EInvalidGraphic>([&] { DecodePNG(png(16384, 8192)); }, PNGMessage(gesCompression));
}

TEST(PNGReader, EveryTruncationFailsCleanly) {
  for (const char* name : {"ct3_d02_adam7_extras.png", "ct6_d16_plain_extras.png", "ct0_d01_plain_bare.png"}) {
    const std::string png = Fixture(name);
    for (size_t length = 0; length < png.size(); ++length) {
      // A load that succeeds is recorded as a failure, and an exception of another type passes
      // both handlers and fails the test.
      try {
        DecodePNG(png.substr(0, length));
        ADD_FAILURE() << name << " truncated to " << length << " bytes loaded";
      } catch (const gui::EInvalidGraphic&) {
      } catch (const gui::EReadError&) {
      }
    }
  }
}

// Compressed data that stop without ending the deflate stream, as in a file whose writing
// was cut off after the rows so far.
std::string DeflateUnfinished(std::string_view raw) {
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  // deflateBound reckons with a finishing call, so the spare bytes leave room for what the flush
  // adds.
  std::string out(deflateBound(&z, uLong(raw.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = uInt(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  // A sync flush writes out everything taken in and ends on a byte boundary, but marks no block as
  // final. The reader can inflate every raw byte and yet meets no end of stream.
  deflate(&z, Z_SYNC_FLUSH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(PNGReader, ImageDataThatRunOutLeaveTheRemainingRowsToTheirBuffers) {
  // 3 x 5 grey whose data hold two rows; the row buffers alternate, so rows 2 and 4 are
  // row 0 again and row 3 is row 1 with its Sub filter run a second time.
  const std::string rows = std::string("\0\1\2\3\1\4\1\1", 8);
  for (bool split : {false, true}) {
    const std::string data = DeflateUnfinished(rows);
    std::vector<TChunkPart> chunks = {{"IHDR", IHDRData(3, 5, 8, 0)}};
    // Three bytes are the zlib header and the first byte of deflate data, so the cut falls inside
    // the stream.
    if (split) chunks.push_back({"IDAT", data.substr(0, 3)});
    chunks.push_back({"IDAT", split ? data.substr(3) : data});
    chunks.insert(chunks.end(), {{"tEXt", "k\0v"}, {"IEND", ""}});
    const TMemoryImage image = DecodePNG(Join(chunks));
    ASSERT_EQ(image.Height, 5);
    // The second raw row, 4 1 1 under Sub, decodes to 4 5 6. Sub run again on that result gives 4,
    // 5 + 4 = 9 and 6 + 9 = 15.
    const std::vector<uint32_t> expected = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 9, 15, 1, 2, 3};
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(PixelValue(image.Pixels.data() + size_t(y) * image.Stride, 8, x), expected[size_t(y * 3 + x)])
            << "split " << split << " at " << x << "," << y;
    EXPECT_EQ(image.Calls.back().Stage, gui::psEnding);
  }
  // Interlaced data that run out in the first pass still fill every pass.
  const std::string interlaced =
      Signature() + Chunk("IHDR", IHDRData(8, 8, 8, 0, 0, 0, 1)) + Chunk("IDAT", DeflateUnfinished(std::string("\0\7", 2))) +
      Chunk("IEND", "");
  const TMemoryImage image = DecodePNG(interlaced);
  // The first Adam7 pass of an 8 x 8 image is a single pixel, so filter 0 and value 7 complete
  // that pass and set the top left pixel.
  EXPECT_EQ(PixelValue(image.Pixels.data(), 8, 0), 7u);
}

// Image data in one chunk several blocks long, stored (as noise compresses): the chunk is
// read a block at a time as it inflates, after its CRC was checked over it.
TEST(PNGReader, ImageDataInOneLargeChunkDecodeAsInSmallOnes) {
  constexpr uint32_t width = 700, height = 400;
  std::mt19937 random(5);
  std::string raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw += char(y % 5);  // every filter type
    for (uint32_t x = 0; x < width * 3; ++x) raw += char(random());
  }
  std::string stored(compressBound(uLong(raw.size())), '\0');
  uLongf size = uLongf(stored.size());
  // Level 0 stores without compressing, so the stream is a little longer than the raw 400 x (1 +
  // 2100) = 840400 bytes.
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(stored.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                      uLong(raw.size()), 0),
            Z_OK);
  stored.resize(size);
  // Keeps the test meaningful: with a much larger ImageBlockBytes the chunk would no longer span
  // several blocks.
  ASSERT_GT(stored.size(), 3 * size_t(TPNGReader::ImageBlockBytes));
  const auto png = [&](const std::vector<std::string>& data, const std::string& after = "") {
    std::vector<TChunkPart> chunks = {{"IHDR", IHDRData(width, height, 8, 2)}};
    for (const std::string& d : data) chunks.push_back({"IDAT", d});
    if (!after.empty()) chunks.push_back({"IDAT", after});
    chunks.push_back({"IEND", ""});
    return Join(chunks);
  };
  std::vector<std::string> pieces;
  for (size_t at = 0; at < stored.size(); at += 65536) pieces.push_back(stored.substr(at, 65536));
  const std::string whole = png({stored});
  EXPECT_EQ(DecodePNG(whole).Pixels, DecodePNG(png(pieces)).Pixels);
  // Image data after the image, as large, are checked and passed over.
  EXPECT_EQ(DecodePNG(png({stored}, stored)).Pixels, DecodePNG(whole).Pixels);
  std::string damagedAfter = png({stored}, stored);
  // Counted from the end: 12 bytes of IEND, 4 of CRC, then the last data byte.
  damagedAfter[damagedAfter.size() - 12 - 4 - 1] ^= 1;  // the last byte of the second chunk's data
  ExpectRaises<gui::EInvalidGraphic>([&] { DecodePNG(damagedAfter); }, PNGMessage(gesInvalidCRC));
  // Damage that would stop inflating at once is found by the CRC first.
  std::string damaged = whole;
  // After signature, IHDR chunk, IDAT length and type come two bytes of zlib header and one of
  // block header. The changed length no longer matches its complement, which inflating would
  // reject, but the CRC message is expected.
  damaged[8 + 25 + 8 + 3] ^= 0x55;  // the first stored block's length
  ExpectRaises<gui::EInvalidGraphic>([&] { DecodePNG(damaged); }, PNGMessage(gesInvalidCRC));
  // Cut inside the chunk: a truncated file, found before anything is read of it.
  ExpectRaises<gui::EReadError>([&] { DecodePNG(whole.substr(0, whole.size() / 2)); }, "Stream read error");
}

TEST(PNGReader, ChunksThatReachIENDBeforeImageDataLoadAnEmptyPicture) {
  const std::string png = Signature() + Chunk("IHDR", IHDRData(2, 2, 8, 2)) + Chunk("gAMA", std::string("\0\1\206\240", 4)) +
                          Chunk("tEXt", "k\0v") + Chunk("IEND", "");
  const TMemoryImage image = DecodePNG(png);
  // The header's 2 x 2 does not reach the picture without IDAT, yet the load succeeds and still
  // reports psEnding.
  EXPECT_EQ(image.Width, 0);
  EXPECT_EQ(image.Height, 0);
  EXPECT_TRUE(image.Pixels.empty());
  ASSERT_FALSE(image.Calls.empty());
  EXPECT_EQ(image.Calls.back().Stage, gui::psEnding);
}

TEST(PNGReader, UnknownFilterTypesLeaveTheRowAsStoredAndDecodingGoesOn) {
  // Defined filter types run from 0 to 4. The type 5 row keeps 1 2 3, and the row after it still
  // decodes to 7 8 9.
  const std::string rows = std::string("\5\1\2\3\0\7\10\11", 8);  // filter 5, then filter 0
  const std::string png = Signature() + Chunk("IHDR", IHDRData(3, 2, 8, 0)) + Chunk("IDAT", Deflate(rows)) + Chunk("IEND", "");
  const TMemoryImage image = DecodePNG(png);
  EXPECT_EQ(PixelValue(image.Pixels.data(), 8, 2), 3u);
  EXPECT_EQ(PixelValue(image.Pixels.data() + image.Stride, 8, 0), 7u);
}

TEST(PNGReader, AncillaryChunksTooShortForTheirValuesAndPalettesOfOtherImagesChangeNothing) {
  const std::string plain = Fixture("ct2_d08_plain_bare.png");
  auto chunks = SplitChunks(plain);
  // gAMA needs four bytes, and bKGD six for an RGB image, so both are passed over. PLTE has a
  // valid length of two colours, but the RGB picture takes no palette from it.
  chunks.insert(chunks.begin() + 1, {{"gAMA", "\1\2"}, {"bKGD", "\1"}, {"tRNS", "\0\1\0"}, {"PLTE", "abcdef"}});
  const TMemoryImage image = DecodePNG(Join(chunks));
  EXPECT_EQ(image.Pixels, DecodePNG(plain).Pixels);
  EXPECT_EQ(image.Transparent, PNGNoColor);
  EXPECT_EQ(image.Background, 0xFFFFFFu);
  EXPECT_TRUE(image.Palette.empty());
}

TEST(PNGReader, ImageDataAfterTheImageAreIgnored) {
  auto chunks = SplitChunks(Fixture("ct0_d08_plain_bare.png"));
  chunks.insert(chunks.end() - 1, {"tEXt", "k\0v"});
  // These bytes would raise if they were inflated; the image is complete by now, so they are not.
  chunks.insert(chunks.end() - 1, {"IDAT", "garbage"});
  EXPECT_EQ(DecodePNG(Join(chunks)).Pixels, DecodePNG(Fixture("ct0_d08_plain_bare.png")).Pixels);
}

TEST(PNGReader, ReadsFromTheStreamPositionAndStopsAfterIEND) {
  const std::string a = Fixture("ct2_d08_plain_bare.png"), b = Fixture("ct4_d16_adam7_extras.png");
  const std::string both = "xyz" + a + b;
  gui::TCustomMemoryStream stream(both.data(), int64_t(both.size()));
  stream.SetPosition(3);
  TColorManager cm;
  TPNGImageProperties properties;
  TMemoryImage first, second;
  // Both readers share the stream, the colour manager and the properties. The first has to stop
  // right behind its IEND, since the second expects a signature at the current position.
  TPNGReader(stream, cm, properties).Decode(first);
  EXPECT_EQ(stream.Position(), int64_t(3 + a.size()));
  TPNGReader(stream, cm, properties).Decode(second);
  EXPECT_EQ(stream.Position(), int64_t(both.size()));
  EXPECT_EQ(first.Pixels, DecodePNG(a).Pixels);
  EXPECT_EQ(second.Pixels, DecodePNG(b).Pixels);
}

TEST(PNGReader, GammaOfAnEarlierLoadDoesNotCarryOver) {
  TColorManager cm;
  // Leaves its gamma state in cm. The files below are decoded with this used manager and without
  // it, and the results have to agree.
  DecodePNG(Fixture("ct0_d02_plain_extras.png"), &cm);  // gAMA, 2-bit grey
  for (const char* name : {"ct3_d08_plain_bare.png", "ct2_d08_plain_bare.png", "ct0_d08_plain_bare.png"}) {
    const TMemoryImage reused = DecodePNG(Fixture(name), &cm);
    const TMemoryImage fresh = DecodePNG(Fixture(name));
    EXPECT_EQ(reused.Pixels, fresh.Pixels) << name;
    EXPECT_EQ(reused.Palette, fresh.Palette) << name;
  }
  // A gAMA read after a sub-byte image still makes a full table for 8-bit palettes.
  DecodePNG(Fixture("ct0_d02_plain_bare.png"), &cm);
  auto chunks = SplitChunks(Fixture("ct3_d08_plain_bare.png"));
  // The bytes are 0x000186A0, or 100000, and gAMA holds gamma times 100000.
  chunks.insert(chunks.begin() + 1, {"gAMA", std::string("\0\1\206\240", 4)});  // 1.0
  const TMemoryImage withGamma = DecodePNG(Join(chunks), &cm);
  EXPECT_EQ(withGamma.Palette, DecodePNG(Join(chunks)).Palette);
}

TEST(PNGReader, TransparentGreyIsMatchedAtTheImageDepth) {
  // 2-bit grey with tRNS 3: those pixels show 4-bit index 15, white in the grey ramp.
  const std::string rows = std::string("\0\x1B", 2);  // samples 0 1 2 3
  const std::string ihdr = IHDRData(4, 1, 2, 0);
  auto png = [&](std::string trns) {
    return Signature() + Chunk("IHDR", ihdr) + Chunk("tRNS", trns) + Chunk("IDAT", Deflate(rows)) + Chunk("IEND", "");
  };
  const TMemoryImage image = DecodePNG(png(std::string("\0\3", 2)));
  EXPECT_EQ(image.Transparent, 0xFFFFFFu);
  EXPECT_EQ(PixelValue(image.Pixels.data(), 4, 3), 15u);
  // Grey 1 of 2 bits becomes index 5 of 4 bits, shown as 5 x 17 = 85 or 0x55.
  EXPECT_EQ(DecodePNG(png(std::string("\0\1", 2))).Transparent, 0x555555u);
  // Bits above the depth do not count.
  EXPECT_EQ(DecodePNG(png(std::string("\1\1", 2))).Transparent, 0x555555u);
}

TEST(PNGReader, ProgressIsReportedPerRowAndPerRowOfTheLastPass) {
  const TMemoryImage plain = DecodePNG(Fixture("ct2_d08_plain_bare.png"));
  // Two calls for preparing, one to start transferring, one for each of 13 rows and one to end.
  ASSERT_EQ(plain.Calls.size(), 2u + 1 + 13 + 1);
  EXPECT_EQ(plain.Calls[0].Message, "Preparing...");
  EXPECT_EQ(plain.Calls[0].Stage, gui::psStarting);
  EXPECT_EQ(plain.Calls[2].Message, "Transfering...");
  EXPECT_EQ(plain.Calls[3].Stage, gui::psRunning);
  EXPECT_EQ(plain.Calls[3].Rect, (win::RECT{0, 0, 16, 1}));
  // Percent is the row number times 100 over the height, rounded down: 1200 / 13 gives 92, and 300
  // / 13 gives the 23 below.
  EXPECT_EQ(plain.Calls[3 + 12].Percent, 92);  // row 12 of 13
  EXPECT_EQ(plain.Calls.back().Stage, gui::psEnding);

  const TMemoryImage interlaced = DecodePNG(Fixture("ct2_d08_adam7_bare.png"));
  ASSERT_EQ(interlaced.Calls.size(), 2u + 1 + 6 + 1);  // pass 7 has rows 1, 3, ..., 11
  EXPECT_EQ(interlaced.Calls[3].Percent, 23);          // row 3 of 13: the row after the first one
}

TEST(PNGCrc, MatchesZlibsCrc32) {
  std::mt19937 random(7);
  std::vector<uint8_t> data(1000);
  for (uint8_t& b : data) b = uint8_t(random());
  for (size_t length : {0, 1, 7, 8, 9, 63, 1000}) {
    const uint32_t expected = uint32_t(crc32(0, data.data(), uInt(length)));
    EXPECT_EQ(ChunkCrc32(0, data.data(), length), expected) << length;
    // The CRC of the first part is the start value for the second, so data can be summed in
    // pieces. Length 7 splits into 3 and 4.
    const uint32_t half = ChunkCrc32(0, data.data(), length / 2);
    EXPECT_EQ(ChunkCrc32(half, data.data() + length / 2, length - length / 2), expected) << length;
  }
  EXPECT_EQ(BuildCrcTable()[1], 0x77073096u);
  uint32_t values[] = {0x11223344, 0xAABBCCDD};
  // Works in place and swaps bytes within each value; the order of the values stays.
  ReverseBytes32Array(values, 2);
  EXPECT_EQ(values[0], 0x44332211u);
  EXPECT_EQ(values[1], 0xDDCCBBAAu);
}

}  // namespace
}  // namespace graphics
