// The XPM codec: files made by netpbm and ImageMagick decode to the pixels ImageMagick
// decodes from them; colour tables, codes and rows of every shape; the colour hash and what
// the writer produces, and that the tools read it; damaged files fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "imaging/raw/ImagingXpm.h"
#include "imaging/tests/FixtureCodecTestSupport.h"

using namespace imaging;
using namespace imaging::testing;
using namespace imaging::testing::fixtures;
using F = TDataFormat;

namespace {

class Xpm : public CodecTest {};

// CodecFixture gets the name with its folder and extension added, so tests pass only the bare
// name; the same bare name is used for the matching .rgba file of expected pixels.
std::string XpmFixture(const std::string& name) { return CodecFixture("xpm/" + name + ".xpm"); }

TImageFileFormat& XpmCodec() { return Codec<TXPMFileFormat>(); }

void DecodeXpm(const std::string& bytes, Image& image) { DecodeOne(XpmCodec(), bytes, image); }

std::string SavedXpm(const TImageData& image) { return SavedAs("xpm", image); }

// A file of the given values line, colour entries and rows.
std::string MakeXpm(const std::string& values, const std::vector<std::string>& colors, const std::vector<std::string>& rows) {
  // The strings go in as given, with no escaping or checks, so callers can build malformed files
  // too. Quoted lines come in the order values, colours, rows, and the values are width, height,
  // colour count and characters per pixel.
  std::string text = "/* XPM */\nstatic char *x[] = {\n\"" + values + "\",\n";
  for (const std::string& color : colors) text += "\"" + color + "\",\n";
  for (const std::string& row : rows) text += "\"" + row + "\",\n";
  return text + "};\n";
}

// Reads Bits as one run of Width * Height 32-bit values, so the image must have four bytes per
// pixel and no padding between rows. Values compare as alpha, red, green, blue from the top byte
// down.
std::vector<uint32_t> Pixels(const TImageData& image) {
  const auto* p = reinterpret_cast<const uint32_t*>(image.Bits);
  return {p, p + image.Width * image.Height};
}

}  // namespace

TEST_F(Xpm, DecodesLikeImageMagick) {
  for (const char* name : {"nb-16", "nb-many", "nb-alpha", "im-16", "im-many", "im-alpha", "rgb4", "rgb16", "crlf"}) {
    SCOPED_TRACE(name);
    Image image;
    DecodeXpm(XpmFixture(name), image);
    EXPECT_EQ(image.image.Format, F::A8R8G8B8);
    ExpectPixelsNear(image.image, ExpectedBytes(std::string("xpm/") + name + ".rgba"), 0, false);
  }
}

// Hexadecimal components of one to four digits are scaled to 0..255 as value * 255 / maximum,
// rounded down. So 8000 gives 32768 * 255 / 65535 = 127 (7F), not its high byte 80, and 40FF gives
// 64 (40). An unknown name yields transparent black instead of an error, unlike a malformed #
// value.
TEST_F(Xpm, ColourValues) {
  struct Case {
    const char* value;
    uint32_t color;
  };
  const Case cases[] = {
      {"#ff0000", 0xFFFF0000},  {"#F00", 0xFFFF0000},        {"#123", 0xFF112233},        {"#FFFF00000000", 0xFFFF0000},
      {"#80FF40FF0000", 0xFF804000}, {"#800080008000", 0xFF7F7F7F}, {"#FFF000800", 0xFFFF007F}, {"None", 0},
      {"none", 0},             {"transparent", 0},         {"Red", 0xFFFF0000},         {"gray", 0xFFC0C0C0},
      {"DkGreen", 0xFF008000}, {"fuchsia", 0xFFFF00FF},    {"navy", 0xFF000080},        {"NoSuchColour", 0},
  };
  for (const Case& c : cases) {
    Image image;
    DecodeXpm(MakeXpm("1 1 1 1", {std::string("a c ") + c.value}, {"a"}), image);
    EXPECT_EQ(Pixels(image.image), std::vector<uint32_t>{c.color}) << c.value;
  }
}

TEST_F(Xpm, CodesAndRows) {
  Image image;
  DecodeXpm(MakeXpm("3 2 3 2", {"aa c #000001", "ab c #000002", "aa c #000003"}, {"aaabzz", "abaaab"}), image);
  // The first entry of a code counts; a code not in the table is transparent black.
  EXPECT_EQ(Pixels(image.image), (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0, 0xFF000002, 0xFF000001, 0xFF000002}));

  Image spaced;
  // In "  c #0000FF" the first blank is the code and the second separates it from the key, so
  // leading blanks must not be trimmed from entries or rows.
  DecodeXpm(MakeXpm("2 1 2 1 0 0 XPMEXT", {"  c #0000FF", ". c black"}, {" ."}), spaced);  // a blank as a code; more values
  EXPECT_EQ(Pixels(spaced.image), (std::vector<uint32_t>{0xFF0000FF, 0xFF000000}));

  Image longer;
  DecodeXpm(MakeXpm("2 1 1 1", {"x c #010203"}, {"xxxx"}), longer);  // rows may be longer
  EXPECT_EQ(Pixels(longer.image), (std::vector<uint32_t>{0xFF010203, 0xFF010203}));

  Image cased;  // codes are case-sensitive
  // The row splits into ab, aB and AB; the last is not in the table, so it becomes 0 rather than
  // matching either of the others.
  DecodeXpm(MakeXpm("3 1 2 2", {"aB c #000001", "ab c #000002"}, {"abaBAB"}), cased);
  EXPECT_EQ(Pixels(cased.image), (std::vector<uint32_t>{0xFF000002, 0xFF000001, 0}));

  Image ending;  // the file ends with the last code's closing quote
  // There is no array declaration, comma or closing brace here, so decoding may depend only on the
  // header comment and the quoted lines.
  DecodeXpm("/* XPM */\n\"1 1 1 3\"\n\"xyz c #0A0B0C\"\n\"xyz\"", ending);
  EXPECT_EQ(Pixels(ending.image), std::vector<uint32_t>{0xFF0A0B0C});
}

// The text is read a block of 64 KB at a time: lines ended by a line feed, a carriage return
// or both, with the two bytes of a pair in different blocks, and rows longer than a block,
// decode alike.
TEST_F(Xpm, LineEndsAndReadBlocks) {
  // The search resumes after the inserted text. Resuming at the same position would find the line
  // feed inside "\r\n" again and never finish.
  const auto withEnds = [](std::string text, const std::string& end) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + end.size()))
      text.replace(at, 1, end);
    return text;
  };
  // At 70000 characters a row cannot fit in one 65536-byte block. The single b at the end shows
  // whether the tail of the first row survives the block change.
  std::string wide(70000, 'a');
  wide[69999] = 'b';
  const std::string file = MakeXpm("70000 2 2 1", {"a c #000001", "b c #000002"}, {wide, std::string(70000, 'b')});
  Image expected;
  DecodeXpm(file, expected);
  // The first row gives 69999 pixels of the first colour and one of the second; the whole second
  // row is the second colour, so only the first 69999 values need replacing.
  std::vector<uint32_t> pixels(140000, 0xFF000002);
  std::fill_n(pixels.begin(), 69999, 0xFF000001);
  ASSERT_EQ(Pixels(expected.image), pixels);
  for (const std::string end : {"\r\n", "\r"})
    for (size_t pad = 65520; pad < 65540; ++pad) {
      SCOPED_TRACE(pad);
      const std::string text = withEnds(file, end);
      Image image;
      // The padding comment holds no quotes, so it moves the text without changing the image. The
      // line end after it starts at offset 10 + 2 + pad + 2. With "\r\n" and pad 65521 the
      // carriage return is byte 65535, the last of the first block, and the line feed opens the
      // next one.
      DecodeXpm(text.substr(0, 10) + "/*" + std::string(pad, 'x') + "*/" + end + text.substr(10), image);
      EXPECT_EQ(Pixels(image.image), pixels);
    }
}

// Tables of a few hundred codes of every length, of any byte a quoted line can hold (high
// bytes, blanks, both cases), some given twice, looked up along with codes the table lacks.
TEST_F(Xpm, CodesOfEveryLength) {
  // A quote would close the string and a carriage return or line feed would end its line, so these
  // cannot be part of a code. Zero is left out as well, which leaves 252 bytes.
  std::string bytes;
  for (int b = 1; b < 256; ++b)
    if (b != '"' && b != '\r' && b != '\n') bytes += char(b);
  uint32_t seed = 1;
  // A fixed seed makes each run draw the same codes. The unsigned product wraps by definition, and
  // the low 8 bits are dropped because they repeat with short periods in such a generator.
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (const size_t cpp : {1, 2, 3, 5, 8, 9, 16}) {
    SCOPED_TRACE(cpp);
    const auto code = [&] {
      std::string c;
      for (size_t i = 0; i < cpp; ++i) c += bytes[next() % bytes.size()];
      return c;
    };
    std::map<std::string, uint32_t> expected;
    std::vector<std::string> entries, rows(3);
    for (uint32_t k = 0; k < 400; ++k) {
      // Every fourth entry repeats the code of an earlier one. The first such k is 3, so the
      // modulus is never zero and the index stays below k. The code is cut out by length because
      // it may itself contain blanks or a c.
      const std::string c = k % 4 == 3 ? entries[next() % k].substr(0, cpp) : code();  // the first entry counts
      // The largest product, 399 * 40503 = 16160697, fits in 24 bits, so all 400 colours differ
      // and a match with the wrong entry shows. Entry 0 is opaque black, which still differs from
      // the 0 of a missing code.
      const uint32_t color = 0xFF000000u | (k * 40503u & 0xFFFFFFu);
      // emplace leaves an existing key alone, which models the first entry winning. The repeated
      // entry is still written, keeping the table at the 400 entries its values line declares.
      expected.emplace(c, color);
      entries.push_back(c + gui::Format(" c #%.6x", {int32_t(color & 0xFFFFFF)}));
    }
    std::vector<uint32_t> pixels;
    for (std::string& row : rows)
      for (int x = 0; x < 200; ++x) {
        // A freshly drawn code may happen to be in the table, above all with one character per
        // pixel, so the expected pixel is looked up in the map instead of being assumed
        // transparent.
        const std::string c = x % 3 == 0 ? code() : entries[next() % entries.size()].substr(0, cpp);
        row += c;
        const auto it = expected.find(c);
        pixels.push_back(it == expected.end() ? 0 : it->second);
      }
    Image image;
    DecodeXpm(MakeXpm(gui::Format("200 3 400 %d", {int32_t(cpp)}), entries, rows), image);
    EXPECT_EQ(Pixels(image.image), pixels);
  }
}

// Each file has to fail with exactly the given message. Rows and colour entries are numbered from
// 0, so "row 1" is the second row. In the last case the only row is also too short for a width of
// 10000, yet the error must be about missing data, so that check has to come before the row's own
// length check.
TEST_F(Xpm, MalformedFilesFailWithTheReason) {
  struct Case {
    const char* what;
    std::string file;
    std::string error;
  };
  const Case cases[] = {
      {"a values line with a word", MakeXpm("2 x 1 1", {"a c red"}, {"aa"}), Refused},
      {"a values line too short", MakeXpm("2 1 1", {"a c red"}, {"aa"}), Refused},
      {"no quoted line at all", "/* XPM */\nnothing here\n", Refused},
      {"width 0", MakeXpm("0 1 1 1", {"a c red"}, {""}), "XPM image of 0 x 1 pixels with 1 colours of 1 characters is not valid."},
      {"no characters per pixel", MakeXpm("1 1 1 0", {"a c red"}, {"a"}), "XPM image of 1 x 1 pixels with 1 colours of 0 characters is not valid."},
      {"a row short", MakeXpm("3 2 1 1", {"a c red"}, {"aaa", "aa"}), "XPM row 1 holds fewer than 3 pixels."},
      {"a row missing", MakeXpm("3 2 1 1", {"a c red"}, {"aaa"}), "XPM data end before the image is complete."},
      {"colour entries missing", MakeXpm("1 1 5 1", {"a c red"}, {"a"}), "XPM data end before the image is complete."},
      {"a colour entry shorter than its code", MakeXpm("1 1 1 3", {"a"}, {"aaa"}), "XPM colour entry 0 is shorter than its code."},
      {"two hexadecimal digits", MakeXpm("1 1 1 1", {"a c #12"}, {"a"}), "XPM colour \"#12\" is not valid."},
      {"digits that are not hexadecimal", MakeXpm("1 1 1 1", {"a c #12345G"}, {"a"}), "XPM colour \"#12345G\" is not valid."},
      {"a huge image in a tiny file", MakeXpm("10000 10000 1 1", {"a c red"}, {"a"}), "XPM data end before the image is complete."},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(XpmCodec(), c.file), c.error) << c.what;
}

TEST_F(Xpm, BucketListEnumeratesInBucketOrderAndCyclesBack) {
  TSimpleBucketList list;
  // Buckets: (A + 11 B + 59 R + 119 G) mod 257.
  const uint32_t colors[] = {0x00000001, 0x00000100, 0x01000000, 0x00000002, 0x00010000};  // buckets 11, 119, 1, 22, 59
  for (uint32_t color : colors) list.Add(color, "x");
  // Adding a colour that is already present changes neither the count nor its data, which is still
  // "x" when read below.
  list.Add(0x00000001, "again");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_TRUE(list.Exists(0x00000100));
  EXPECT_FALSE(list.Exists(0x00000003));
  int32_t bucket, index;
  // FindItem reports the bucket and the position within it; this colour is alone in bucket 119, so
  // its position is 0.
  EXPECT_TRUE(list.FindItem(0x00000100, bucket, index));
  EXPECT_EQ(bucket, 119);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list.GetData(0x00000001), "x");
  // Data is cut to its first 8 characters, so the 11 given here come back as "a long c".
  list.SetData(0x00000001, "a long code");
  EXPECT_EQ(list.GetData(0x00000001), "a long c");
  EXPECT_EQ(list.GetData(0x12345678), "");
  std::vector<uint32_t> order;
  std::string data;
  // The list keeps its own place between calls. Ten calls over five colours must give two
  // identical passes, ordered by buckets 1, 11, 22, 59 and 119 rather than by order of adding.
  for (int i = 0; i < 10; ++i) order.push_back(list.EnumNext(data));
  const std::vector<uint32_t> once = {0x01000000, 0x00000001, 0x00000002, 0x00010000, 0x00000100};
  EXPECT_EQ(std::vector<uint32_t>(order.begin(), order.begin() + 5), once);
  EXPECT_EQ(std::vector<uint32_t>(order.begin() + 5, order.end()), once);
}

TEST_F(Xpm, CrowdedBucketsKeepTheirOrder) {
  TSimpleBucketList list;
  std::vector<uint32_t> crowd;  // 200 colours of bucket 5
  // Counting up from 0 gathers the colours that share one bucket, in ascending order. The list
  // must then hold all 200 in a single bucket and keep them in the order added, with the last at
  // index 199.
  for (uint32_t color = 0; crowd.size() < 200; ++color) {
    const TPixel32 c = TPixel32::FromColor(color);
    if ((c.A + 11 * c.B + 59 * c.R + 119 * c.G) % 257 == 5) crowd.push_back(color);
  }
  for (uint32_t color : crowd) list.Add(color, {});
  int32_t bucket, index;
  ASSERT_TRUE(list.FindItem(crowd.back(), bucket, index));
  EXPECT_EQ(bucket, 5);
  EXPECT_EQ(index, 199);
  std::vector<uint32_t> order;
  std::string data;
  for (int i = 0; i < 200; ++i) order.push_back(list.EnumNext(data));
  EXPECT_EQ(order, crowd);
}

// The comparison is byte for byte, including the blank after the comma of the values line. Codes
// follow bucket order, not first appearance: 0xFF102030 is the first pixel but has the highest
// bucket, so it gets the third code, X. The pixel with alpha 0x7F becomes None and takes the
// blank.
TEST_F(Xpm, WrittenText) {
  Image image(2, 2, F::A8R8G8B8);
  const uint32_t pixels[] = {0xFF102030, 0x7F405060, 0xFF102030, 0xFFA0B0C0};
  std::memcpy(image.image.Bits, pixels, sizeof pixels);
  // Buckets of the three colours: 0x7F405060 -> 87, 0xFFA0B0C0 -> 112, 0xFF102030 -> 138.
  EXPECT_EQ(SavedXpm(image.image),
            "/* XPM */\r\n"
            "static char *graphic[] = {\r\n"
            "/* width height num_colors chars_per_pixel */\r\n"
            "\"2 2 3 1\", \r\n"
            "/* colors */\r\n"
            "\"  c None\",\r\n"
            "\". c #A0B0C0\",\r\n"
            "\"X c #102030\",\r\n"
            "/* pixels */\r\n"
            "\"X \",\r\n"
            "\"X.\"\r\n"
            "};\r\n");
}

TEST_F(Xpm, CharactersPerPixelFollowTheColourCount) {
  // These are the two sides of the limit: 92 colours still fit codes of one character, while 93
  // need two. The pixels are opaque and differ in their low byte, so the table has exactly one
  // entry per pixel and the round trip is exact.
  for (int colors : {92, 93}) {
    Image image(colors, 1, F::A8R8G8B8);
    for (int i = 0; i < colors; ++i) reinterpret_cast<uint32_t*>(image.image.Bits)[i] = 0xFF000000u | uint32_t(i);
    const std::string text = SavedXpm(image.image);
    EXPECT_NE(text.find(gui::Format("\"%d 1 %d %d\"", {colors, colors, colors > 92 ? 2 : 1})), std::string::npos) << colors;
    Image back;
    DecodeXpm(text, back);
    EXPECT_EQ(back.Bytes(), image.Bytes());
  }
}

// Alpha below 128 is written as None, whatever the colour, and any other alpha comes back as 255.
// 0x7F112233 and 0x00445566 therefore share one entry, giving two colours rather than three.
TEST_F(Xpm, LowAlphaIsWrittenAsOneNone) {
  Image image(3, 1, F::A8R8G8B8);
  const uint32_t pixels[] = {0x7F112233, 0x80112233, 0x00445566};
  std::memcpy(image.image.Bits, pixels, sizeof pixels);
  const std::string text = SavedXpm(image.image);
  EXPECT_NE(text.find("\"3 1 2 1\""), std::string::npos);
  EXPECT_EQ(text.find("None"), text.rfind("None"));
  Image back;
  DecodeXpm(text, back);
  EXPECT_EQ(Pixels(back.image), (std::vector<uint32_t>{0, 0xFF112233, 0}));
}

TEST_F(Xpm, ReadsBackWhatItWrites) {
  for (F format : {F::A8R8G8B8, F::R8G8B8, F::Index8, F::Gray8}) {
    SCOPED_TRACE(DataFormatName(format));
    Image image;
    FillTestPattern(image.image, 23, 9, format);
    ASSERT_TRUE(ChangeImageFormat(image.image, F::A8R8G8B8));
    // Alpha is the fourth byte of each pixel. It is set to opaque because the format keeps no
    // partial alpha, and the exact comparison below would otherwise fail. The conversion above
    // must come first, as this step relies on four-byte pixels.
    for (int64_t i = 3; i < image.image.Size; i += 4) image.image.Bits[i] = 255;
    Image back;
    DecodeXpm(SavedXpm(image.image), back);
    EXPECT_EQ(back.Bytes(), image.Bytes());
  }
}

TEST_F(Xpm, ToolsReadWhatItWrites) {
  if (!ToolInstalled("/usr/bin/convert") || !ToolInstalled("/usr/bin/xpmtoppm"))
    GTEST_SKIP() << "ImageMagick (/usr/bin/convert) or netpbm (xpmtoppm) is not installed";
  gui::testing::TempDir dir;
  for (int colors : {16, 200}) {  // one and two characters a pixel
    SCOPED_TRACE(colors);
    Image image(40, 9, F::A8R8G8B8);
    // This points into the image itself, so clearing the low-alpha pixels further down turns the
    // same image into the expected result. That has to wait until the file has been saved.
    auto* pixels = reinterpret_cast<uint32_t*>(image.image.Bits);
    // 37 shares no factor with 16 or 200, so the first 16 or 200 pixels run through every colour
    // number. The largest product, 199 * 0x010203, stays within 24 bits and leaves the alpha byte
    // intact. Every seventh pixel has alpha 0x10 and must be saved as None.
    for (int i = 0; i < 40 * 9; ++i) pixels[i] = (i % 7 == 3 ? 0x10000000u : 0xFF000000u) | uint32_t((i * 37 % colors) * 0x010203);
    const std::string file = dir.Write("saved.xpm", SavedXpm(image.image));
    // Only the exit status of xpmtoppm counts, as its output is discarded; the pixels are compared
    // through convert, which writes raw 8-bit RGBA samples.
    ASSERT_TRUE(ToolSucceeds("/usr/bin/xpmtoppm '" + file + "' >/dev/null")) << file;
    const std::string decoded = dir / "decoded.rgba";
    ASSERT_TRUE(ToolSucceeds("/usr/bin/convert '" + file + "' -depth 8 'RGBA:" + decoded + "'"));
    // What the file holds: transparent black where alpha was low.
    for (int i = 0; i < 40 * 9; ++i)
      if (pixels[i] >> 24 < 128) pixels[i] = 0;
    const std::string bytes = ReadFileBytes(decoded);
    ExpectPixelsNear(image.image, {bytes.begin(), bytes.end()}, 0, false);
  }
}

TEST_F(Xpm, DamagedFilesFailCleanly) {
  for (const char* name : {"nb-16", "nb-alpha", "im-alpha", "rgb4"}) {
    SCOPED_TRACE(name);
    const std::string file = XpmFixture(name);
    // The length passed runs through the last closing quote. What follows it is not needed to
    // decode an image, so losing only that part is not damage that has to fail.
    ExpectDamageFailsCleanly(XpmCodec(), file, file.rfind('"') + 1);
  }
}
