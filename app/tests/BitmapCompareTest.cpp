#include "app/BitmapCompare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "graphics/PNGGraphic.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/BuildPaths.h"

namespace app {
namespace {

using namespace gui;

// A 24-bit bitmap whose every byte tells where it is: (x, y, channel) -> x * 7 + y * 13 + c.
void Pattern(TBitmap& bitmap, int width, int height, TPixelFormat format = pf24bit) {
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(width, height);
  const int bytes = format == pf32bit ? 4 : 3;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < bytes; ++c) row[x * bytes + c] = uint8_t(x * 7 + y * 13 + c);
  }
}

uint8_t ByteAt(TBitmap& bitmap, int x, int y, int c) { return static_cast<uint8_t*>(bitmap.ScanLine(y))[x * 3 + c]; }

TEST(ScaleBitmap, NearestNeighbourWithCentreSampling) {
  const struct {
    int srcW, srcH, dstW, dstH;
  } cases[] = {{3, 2, 200, 200}, {400, 600, 200, 200}, {200, 200, 200, 200}, {7, 5, 3, 11}};
  for (const auto& c : cases) {
    for (TPixelFormat format : {pf24bit, pf32bit}) {
      TBitmap bitmap;
      Pattern(bitmap, c.srcW, c.srcH, format);
      ASSERT_TRUE(ScaleBitmap(bitmap, c.dstW, c.dstH));
      ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
      ASSERT_EQ(bitmap.Width(), c.dstW);
      ASSERT_EQ(bitmap.Height(), c.dstH);
      for (int y = 0; y < c.dstH; ++y)
        for (int x = 0; x < c.dstW; ++x) {
          const int sx = (2 * x + 1) * c.srcW / (2 * c.dstW), sy = (2 * y + 1) * c.srcH / (2 * c.dstH);
          for (int ch = 0; ch < 3; ++ch)
            ASSERT_EQ(ByteAt(bitmap, x, y, ch), uint8_t(sx * 7 + sy * 13 + ch))
                << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH << " at " << x << "," << y;
        }
    }
  }
}

TEST(CountDifferentBytes, CountsEveryUnequalColourByte) {
  TBitmap reference, candidate;
  Pattern(reference, 200, 200);
  Pattern(candidate, 200, 200);
  EXPECT_EQ(CountDifferentBytes(reference, candidate), 0);
  // Bytes changed by any amount count once each; the last byte of the last row counts too.
  static_cast<uint8_t*>(candidate.ScanLine(0))[0] ^= 1;
  static_cast<uint8_t*>(candidate.ScanLine(5))[3 * 17 + 1] ^= 0xFF;
  static_cast<uint8_t*>(candidate.ScanLine(199))[3 * 200 - 1] += 100;
  EXPECT_EQ(CountDifferentBytes(reference, candidate), 3);
}

// Rows compared in blocks: every width from one pixel to rows longer than the blocks a lane
// can count at once, with changes in every byte, every third byte, only the bytes past the
// last whole block, and none; each against a byte-by-byte count.
TEST(CountDifferentBytes, BlocksAndTheirRemaindersCountAlike) {
  const int widths[] = {1, 5, 6, 11, 200, 1360, 1361, 2730};
  const struct {
    const char* name;
    bool (*changed)(size_t offset, size_t rowBytes);
  } changes[] = {
      {"every byte", [](size_t, size_t) { return true; }},
      {"every third byte", [](size_t i, size_t) { return i % 3 == 1; }},
      {"past the blocks", [](size_t i, size_t row) { return i >= row / 16 * 16; }},
      {"none", [](size_t, size_t) { return false; }},
  };
  for (int width : widths)
    for (const auto& change : changes) {
      TBitmap reference, candidate;
      Pattern(reference, width, 3);
      Pattern(candidate, width, 3);
      const size_t rowBytes = size_t(width) * 3;
      int64_t expected = 0;
      for (int y = 0; y < 3; ++y) {
        auto* row = static_cast<uint8_t*>(candidate.ScanLine(y));
        for (size_t i = 0; i < rowBytes; ++i)
          if (change.changed(i, rowBytes)) row[i] = uint8_t(row[i] + 1 + y), ++expected;
      }
      EXPECT_EQ(CountDifferentBytes(reference, candidate), expected) << width << " wide, " << change.name;
    }
}

// Counting that may stop at Enough: a count below it is whole, one at or past it lies
// between Enough and the whole count, so that a threshold of Enough answers as the whole
// count would. Changed bytes at the top, at the bottom and spread over every row.
TEST(CountDifferentBytes, StopsNoEarlierThanEnough) {
  constexpr int64_t all = 200 * 200 * 3;
  const struct {
    const char* name;
    int64_t (*offset)(int64_t index, int64_t changed);  // of the index-th changed byte
  } layouts[] = {
      {"top", [](int64_t i, int64_t) { return i; }},
      {"bottom", [](int64_t i, int64_t) { return all - 1 - i; }},
      {"spread", [](int64_t i, int64_t changed) { return i * all / changed; }},
  };
  const struct {
    int64_t changed, enough;
  } cases[] = {{0, 0}, {0, 8000}, {7999, 8000}, {8000, 8000}, {8001, 8000}, {all, 8000}, {all, 1}, {79999, 80000}, {all, INT64_MAX}};
  TBitmap reference;
  Pattern(reference, 200, 200);
  for (const auto& layout : layouts)
    for (const auto& c : cases) {
      TBitmap candidate;
      Pattern(candidate, 200, 200);
      for (int64_t i = 0; i < c.changed; ++i) {
        const int64_t at = layout.offset(i, c.changed);
        static_cast<uint8_t*>(candidate.ScanLine(int(at / 600)))[at % 600] ^= 0x55;
      }
      const std::optional<int64_t> count = CountDifferentBytes(reference, candidate, c.enough);
      ASSERT_TRUE(count.has_value());
      const std::string where = std::string(layout.name) + ", " + std::to_string(c.changed) + " changed, enough " +
                                std::to_string(c.enough);
      if (c.changed < c.enough) {
        EXPECT_EQ(*count, c.changed) << where;
      } else {
        EXPECT_GE(*count, c.enough) << where;
        EXPECT_LE(*count, c.changed) << where;
      }
    }
}

TEST(CountDifferentBytes, OnlyBitmapsOfOneSizeAndFormatCompare) {
  TBitmap reference;
  Pattern(reference, 200, 200);
  const struct {
    int width, height;
    TPixelFormat format;
  } others[] = {{199, 200, pf24bit}, {200, 100, pf24bit}, {1, 1, pf24bit}, {200, 200, pf32bit}, {400, 400, pf24bit}};
  for (const auto& o : others) {
    TBitmap candidate;
    Pattern(candidate, o.width, o.height, o.format);
    EXPECT_EQ(CountDifferentBytes(reference, candidate), std::nullopt) << o.width << "x" << o.height;
  }
  TBitmap empty, any;
  empty.SetPixelFormat(pf24bit);
  Pattern(any, 13, 9);
  EXPECT_EQ(CountDifferentBytes(empty, any), std::nullopt);  // nothing opened: nothing to compare with
}

TEST(WithinLevel, ThresholdIsStrict) {
  const int64_t thresholds[] = {8000, 16000, 32000, 48000, 64000, 80000};
  for (int level = 0; level < 6; ++level) {
    EXPECT_TRUE(WithinLevel(0, level));
    EXPECT_TRUE(WithinLevel(thresholds[level] - 1, level)) << level;
    EXPECT_FALSE(WithinLevel(thresholds[level], level)) << level;
  }
  EXPECT_FALSE(WithinLevel(0, -1));
  EXPECT_FALSE(WithinLevel(0, 6));
}

// A 2 x 2 icon, 24 bits, whose mask makes the left column transparent.
std::string TwoByTwoIcon() {
  std::string ico;
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) ico += char((v >> (8 * i)) & 0xFF);
  };
  put(0, 2), put(1, 2), put(1, 2);                             // directory: one icon
  put(2, 1), put(2, 1), put(0, 1), put(0, 1), put(1, 2), put(24, 2);
  const uint32_t imageBytes = 40 + 2 * 8 + 2 * 4;
  put(imageBytes, 4), put(22, 4);
  put(40, 4), put(2, 4), put(4, 4), put(1, 2), put(24, 2);    // header, height doubled
  put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  for (int row = 0; row < 2; ++row) put(0, 3), put(0xFF0000, 3), put(0, 2);  // black, red, padding
  for (int row = 0; row < 2; ++row) put(0x80, 4);            // mask: left pixel transparent
  return ico;
}

TEST(RenderForCompare, TransparentPixelsShowWhiteNotThePreviousPicture) {
  TIcon icon;
  const std::string bytes = TwoByTwoIcon();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  stream.SetPosition(0);
  icon.LoadFromStream(stream);

  // What the previous candidate left: another size, or the comparison size drawn into as it is.
  for (const int previous : {300, CompareSize}) {
    TBitmap bitmap;
    Pattern(bitmap, previous, previous);
    RenderForCompare(icon, bitmap);
    ASSERT_EQ(bitmap.Width(), CompareSize);
    ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ByteAt(bitmap, 10, 50, c), 0xFF) << previous << " " << c;  // white
    EXPECT_EQ(ByteAt(bitmap, 150, 50, 0), 0) << previous;                                          // red
    EXPECT_EQ(ByteAt(bitmap, 150, 50, 2), 0xFF) << previous;
  }
}

// The picture drawn at its own size onto white, stretched to the comparison size: what
// RenderForCompare must give, whatever way it takes.
void ExpectBytesOfDrawingAtFullSizeThenStretching(TGraphic& picture, std::string_view name) {
  TBitmap expected;
  expected.SetPixelFormat(pf24bit);
  expected.SetSize(picture.Width(), picture.Height());
  expected.Canvas()->Draw(0, 0, &picture);
  ASSERT_TRUE(ScaleBitmap(expected, CompareSize, CompareSize));
  for (const int previous : {20, CompareSize}) {
    TBitmap rendered;
    Pattern(rendered, previous, previous);
    RenderForCompare(picture, rendered);
    EXPECT_EQ(CountDifferentBytes(expected, rendered), 0) << name << " over a candidate of " << previous;
  }
}

TEST(RenderForCompare, GivesTheBytesOfDrawingAtFullSizeThenStretching) {
  TBitmap palette, deep, odd;
  Pattern(palette, 300, 300);
  palette.SetPixelFormat(pf8bit);
  Pattern(deep, 640, 480, pf32bit);
  Pattern(odd, 333, 251);
  TJPEGImage jpeg;
  jpeg.Assign(&odd);
  jpeg.Compress();
  for (TGraphic* picture : std::initializer_list<TGraphic*>{&palette, &deep, &odd, &jpeg})
    ExpectBytesOfDrawingAtFullSizeThenStretching(*picture, picture->ClassName());
}

// Every colour type and depth, with and without tRNS, plain and interlaced: pictures
// without alpha are stretched straight, and those with alpha must still be blended onto white.
TEST(RenderForCompare, PngPicturesGiveTheBytesOfDrawingAtFullSizeThenStretching) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(gui::testing::paths::PngFixtures)) {
    if (entry.path().extension() != ".png") continue;
    graphics::TPNGGraphic png;
    png.LoadFromFile(entry.path().string());
    ExpectBytesOfDrawingAtFullSizeThenStretching(png, entry.path().filename().string());
    ++files;
  }
  EXPECT_GT(files, 0);
}

// A picture that only claims a size, and notes whether it was drawn.
class TClaimedSize : public TGraphic {
public:
  TClaimedSize(int width, int height) : FWidth(width), FHeight(height) {}
  bool Drawn = false;
  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream&) override {}
  bool GetEmpty() const override { return false; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}

protected:
  void Draw(TCanvas*, const TRect&) override { Drawn = true; }

private:
  int FWidth, FHeight;
};

TEST(RenderForCompare, RefusesPicturesBeyondThePixelLimit) {
  for (const auto& [width, height] : {std::pair{1 << 15, (1 << 13) + 1}, std::pair{1 << 30, 1 << 30}}) {
    TClaimedSize huge(width, height);
    TBitmap target;
    Pattern(target, 10, 10);
    EXPECT_THROW(RenderForCompare(huge, target), EInvalidGraphic);
    EXPECT_FALSE(huge.Drawn);
    EXPECT_EQ(target.Width(), 10);
  }
}

}  // namespace
}  // namespace app
