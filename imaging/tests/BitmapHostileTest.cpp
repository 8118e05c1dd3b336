// The BMP reader on run-length data of every shape, on malformed headers and on truncated
// files: decoded where the data allow, a clean error otherwise, never an access outside
// the image or the data.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "imaging/ImagingFileFormat.h"
#include "imaging/tests/BitmapTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

// The expected text for each truncation case in the table of malformed files. It is compared for
// equality, so a change of wording in the codec has to be repeated here.
constexpr const char* BmpTruncated = "Bitmap data ends before the image is complete.";

class BitmapHostile : public ::testing::Test {
protected:
  // googletest calls this before each test body on a new fixture object, so the initialisation is
  // requested once per test and not once per process.
  void SetUp() override { InitializeImaging(); }
};

// Rows of the decoded Index8 image, top first, as text of hex digits per pixel.
std::vector<std::string> IndexRows(const TImageData& image) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < image.Height; ++y) {
    std::string row;
    // Rows lie end to end without padding, one byte per pixel, so pixel (x, y) is at y * Width +
    // x. The mask keeps the low four bits: index 16 would print as 0, which is why the test data
    // stay within 0 to 15.
    for (int32_t x = 0; x < image.Width; ++x) row += "0123456789ABCDEF"[image.Bits[y * image.Width + x] & 15];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST_F(BitmapHostile, RunLengthDataDecodesAsWritten) {
  struct Case {
    const char* what;
    int32_t width, height;
    uint16_t bits;
    std::string data;
    std::vector<std::string> rows;  // top first
  };
  // Encoded rows run from the bottom up, so the first one in the data is the last string in
  // `rows`, and pixels that no run writes read as 0. In the delta case, 1,5 puts a 5 at x 0 of the
  // bottom row and leaves x at 1; 0,2,2,1 moves two right and one row up to x 3, where 1,6 gives
  // "0006"; 0,0 then starts the top row, "7000".
  const Case cases[] = {
      {"runs, end of line, end of bitmap", 4, 2, 8, Bytes({2, 5, 2, 6, 0, 0, 4, 7, 0, 0, 0, 1}), {"7777", "5566"}},
      {"absolute runs keep to 16-bit words", 5, 1, 8, Bytes({0, 3, 1, 2, 3, 0, 2, 9, 0, 1}), {"12399"}},
      {"a delta skips pixels and rows", 4, 3, 8, Bytes({1, 5, 0, 2, 2, 1, 1, 6, 0, 0, 1, 7, 0, 1}), {"7000", "0006", "5000"}},
      {"runs past the row's end are cut", 3, 2, 8, Bytes({255, 4, 9, 5, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}), {"123", "444"}},
      {"a delta past the right edge", 3, 2, 8, Bytes({0, 2, 200, 0, 2, 1, 0, 0, 3, 8, 0, 1}), {"888", "000"}},
      {"a delta past the last row ends the image", 2, 2, 8, Bytes({2, 3, 0, 2, 0, 9, 2, 4}), {"00", "33"}},
      {"all rows done without an end of bitmap", 2, 2, 8, Bytes({2, 1, 0, 0, 2, 2, 0, 0}), {"22", "11"}},
      {"RLE4 runs alternate the nibbles", 5, 1, 4, Bytes({5, 0xAB, 0, 1}), {"ABABA"}},
      {"RLE4 absolute runs", 7, 1, 4, Bytes({0, 5, 0x12, 0x34, 0x50, 0, 2, 0xCC, 0, 1}), {"12345CC"}},
      {"RLE4 absolute runs cut at the row's end", 3, 1, 4, Bytes({0, 6, 0x12, 0x34, 0x56, 0, 0, 1}), {"123"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitmapSpec layout;
    layout.Width = c.width;
    layout.Height = c.height;
    layout.BitCount = c.bits;
    // Compression 1 goes with 8 bits per pixel and 2 with 4; the malformed table below expects
    // other pairings to be refused.
    layout.Compression = c.bits == 8 ? 1 : 2;
    layout.PaletteEntries = 1u << c.bits;
    layout.Data = c.data;
    Image image;
    // A failed decode ends the whole test, since there would be no pixels to read, while a
    // mismatch in the rows lets the remaining cases run.
    ASSERT_TRUE(DecodeBitmap(MakeBitmap(layout), image.image));
    EXPECT_EQ(IndexRows(image.image), c.rows);
  }
}

TEST_F(BitmapHostile, TopDownRunLengthData) {
  BitmapSpec layout;
  layout.Width = 2;
  // The negative height marks the rows as stored top first, so the first encoded row, "11", must
  // also come out first.
  layout.Height = -2;
  layout.Compression = 1;
  layout.PaletteEntries = 256;
  layout.Data = Bytes({2, 1, 0, 0, 2, 2, 0, 1});
  Image image;
  ASSERT_TRUE(DecodeBitmap(MakeBitmap(layout), image.image));
  EXPECT_EQ(IndexRows(image.image), (std::vector<std::string>{"11", "22"}));
}

TEST_F(BitmapHostile, MalformedFilesFailWithTheReason) {
  const int32_t big = 1000000000;
  struct Case {
    const char* what;
    BitmapSpec layout;
    std::string error;  // the codec's message; "" when the file loads
  };
  // Starts each case from a file that loads and changes only what the case is about. The default 4
  // x 2 image at 8 bits needs 8 of the 16 data bytes, so cutting the data to 7 is already too
  // short.
  const auto layout = [](auto change) {
    BitmapSpec s;
    s.PaletteEntries = 256;
    s.Data = std::string(16, '\1');
    change(s);
    return s;
  };
  // Some cases sit right at a boundary. A 16-byte header ends just after the bit count, so
  // compression and the later fields are absent and the file still loads. 10000 x 10000 is
  // 100000000 pixels, below the limit of 134217728, so the missing data is what gets reported. An
  // RLE size of 9 over 8 bytes fails although the data hold an end of bitmap, while a size of 0
  // loads. The lowest height has no positive counterpart in 32 bits.
  const std::vector<Case> cases = {
      {"header of 0 bytes", layout([](BitmapSpec& s) { s.HeaderSize = 0; }), "Bitmap information header of 0 bytes is not supported."},
      {"header of 8 bytes", layout([](BitmapSpec& s) { s.HeaderSize = 8; }), "Bitmap information header of 8 bytes is not supported."},
      {"header of 15 bytes", layout([](BitmapSpec& s) { s.HeaderSize = 15; }), "Bitmap information header of 15 bytes is not supported."},
      {"header of 16 bytes", layout([](BitmapSpec& s) { s.HeaderSize = 16; }), ""},
      {"header of 200 bytes", layout([](BitmapSpec& s) { s.HeaderSize = 200; }), ""},
      {"7 bits", layout([](BitmapSpec& s) { s.BitCount = 7; }), "Bitmaps of 7 bits per pixel with compression 0 are not supported."},
      {"2 bits", layout([](BitmapSpec& s) { s.BitCount = 2; }), "Bitmaps of 2 bits per pixel with compression 0 are not supported."},
      {"RLE8 at 24 bits", layout([](BitmapSpec& s) { s.BitCount = 24, s.Compression = 1; }), "Bitmaps of 24 bits per pixel with compression 1 are not supported."},
      {"RLE4 at 8 bits", layout([](BitmapSpec& s) { s.Compression = 2; }), "Bitmaps of 8 bits per pixel with compression 2 are not supported."},
      {"embedded JPEG", layout([](BitmapSpec& s) { s.BitCount = 24, s.Compression = 4; }), "Bitmaps of 24 bits per pixel with compression 4 are not supported."},
      {"width 0", layout([](BitmapSpec& s) { s.Width = 0; }), "Bitmap dimensions 0 x 2 are not valid."},
      {"negative width", layout([](BitmapSpec& s) { s.Width = -4; }), "Bitmap dimensions -4 x 2 are not valid."},
      {"height 0", layout([](BitmapSpec& s) { s.Height = 0; }), "Bitmap dimensions 4 x 0 are not valid."},
      {"lowest height", layout([](BitmapSpec& s) { s.Height = std::numeric_limits<int32_t>::min(); }), "Bitmap dimensions 4 x -2147483648 are not valid."},
      {"core header of width 0", layout([](BitmapSpec& s) { s.HeaderSize = 12, s.Width = 0; }), "Bitmap dimensions 0 x 2 are not valid."},
      {"a huge image in a small file", layout([](BitmapSpec& s) { s.Width = 10000, s.Height = 10000, s.BitCount = 32; }), BmpTruncated},
      {"an image above the pixel cap", layout([&](BitmapSpec& s) { s.Width = big, s.Height = big, s.BitCount = 32; }),
       "Image of 1000000000 x 1000000000 pixels exceeds the limit of 134217728 pixels."},
      {"a row short", layout([](BitmapSpec& s) { s.Data.resize(7); }), BmpTruncated},
      {"pixels beyond the end", layout([](BitmapSpec& s) { s.Offset = 5000; }), BmpTruncated},
      {"a colour table of 100000 entries", layout([](BitmapSpec& s) { s.ColorsUsed = 100000; }), ""},
      {"a colour table of 300 entries", layout([](BitmapSpec& s) { s.ColorsUsed = 300, s.PaletteEntries = 300; }), ""},
      {"colour table cut short", layout([](BitmapSpec& s) { s.PaletteEntries = 0, s.Offset = 54; }), BmpTruncated},
      {"RLE data size beyond the file", layout([](BitmapSpec& s) { s.Compression = 1, s.Data = Bytes({4, 1, 0, 0, 4, 2, 0, 1}), s.ImageSize = 9; }), BmpTruncated},
      {"RLE data ending early", layout([](BitmapSpec& s) { s.Compression = 1, s.Data = Bytes({4, 1, 0, 0, 4, 2}); }), BmpTruncated},
      {"RLE absolute run beyond the data", layout([](BitmapSpec& s) { s.Compression = 1, s.Data = Bytes({4, 1, 0, 0, 0, 200, 1, 2}); }), BmpTruncated},
      {"RLE delta beyond the data", layout([](BitmapSpec& s) { s.Compression = 1, s.Data = Bytes({4, 1, 0, 0, 0, 2, 1}); }), BmpTruncated},
      {"RLE4 absolute run beyond the data", layout([](BitmapSpec& s) { s.BitCount = 4, s.Compression = 2, s.PaletteEntries = 16, s.Data = Bytes({0, 9, 0x12, 0x34}); }), BmpTruncated},
      {"RLE with sizes from nowhere", layout([](BitmapSpec& s) { s.Compression = 1, s.ImageSize = 0, s.Data = Bytes({4, 1, 0, 0, 4, 2, 0, 1}); }), ""},
  };
  for (const Case& c : cases) {
    // The whole message is compared, after DecodeError has removed the text up to "Exception
    // Message: ". A decode that returns false without raising is also recorded as a failure there,
    // so it cannot pass for a file that loads.
    EXPECT_EQ(DecodeError(MakeBitmap(c.layout)), c.error) << c.what;
  }
}

TEST_F(BitmapHostile, ImagesTooLargeForMemoryAreRefused) {
  BitmapSpec layout;
  layout.Width = 100000;
  layout.Height = 100000;
  layout.Compression = 1;
  layout.PaletteEntries = 256;
  // An end of bitmap alone is complete run-length data for an image of any size, so a short file
  // proves nothing about the dimensions here. The pixel limit has to refuse the 10000000000
  // pixels.
  layout.Data = Bytes({0, 1});
  EXPECT_EQ(DecodeError(MakeBitmap(layout)), "Image of 100000 x 100000 pixels exceeds the limit of 134217728 pixels.");
}

TEST_F(BitmapHostile, OversizedColourTablesFillThePaletteAndNoMore) {
  BitmapSpec layout;
  // Both counts are 300, so the header announces as many entries as the file holds and the pixels
  // start at 14 + 40 + 300 * 4 = 1254. The 44 entries beyond the 256th must be stepped over.
  layout.ColorsUsed = layout.PaletteEntries = 300;
  layout.Data = Bytes({0, 1, 254, 255, 255, 255, 255, 255});
  Image image;
  ASSERT_TRUE(DecodeBitmap(MakeBitmap(layout), image.image));
  // Entry i is written as i * 0x010101 with a fourth byte of 0, yet the colour is expected to be
  // opaque. Entry 255 also shows that the last slot was filled from its own entry and not from a
  // later one.
  EXPECT_EQ(image.image.Palette[255].Color(), 0xFFFFFFFFu);
  EXPECT_EQ(image.image.Palette[1].Color(), 0xFF010101u);
  EXPECT_EQ(image.image.Bits[4 + 2], 254);  // the stored first row is the bottom one
}

TEST_F(BitmapHostile, EveryTruncationFailsCleanly) {
  for (const char* name : {"rgb24-v3", "rle8-v3", "rle4-v3", "pbm1-core", "pal4-v3", "rgb565-v3", "argb32-v5", "rgb24-topdown"}) {
    const std::string file = ReadFileBytes(DataPath(std::string("bmp/") + name + ".bmp"));
    // The complete file has to load first; otherwise a fixture that never decodes would satisfy
    // all the checks on its prefixes.
    ASSERT_EQ(DecodeError(file), "") << name;
    // The longest prefix lacks just one byte and must still fail, so a fixture for this list
    // cannot end in bytes that the codec does not need.
    for (size_t length = 0; length < file.size(); ++length) {
      const std::string prefix = file.substr(0, length);
      ASSERT_NE(DecodeError(prefix), "") << name << " cut to " << length;
      // Through the registry: refused by detection, or a load error.
      gui::TMemoryStream stream;
      Fill(stream, prefix);
      Image image;
      // Both a false return and EImagingError are accepted. Any other exception leaves the loop
      // and fails the test.
      try {
        ASSERT_FALSE(ReadImageStream(stream, image.image)) << name << " cut to " << length;
      } catch (const EImagingError&) {
      }
      // However the load failed, it must not leave a partly decoded image that passes as valid.
      // The image is declared inside the loop, so nothing carries over from a shorter prefix.
      ASSERT_FALSE(IsImageDataValid(image.image));
    }
  }
}
