/*
 * Checks where a glyph and its caption land inside a client rectangle, and which pixels a dotted
 * frame sets. The layout test walks a table of inputs and expected positions; the frame test
 * compares a painted bitmap with a character map.
 */
#include <gtest/gtest.h>

#include "graphics/DottedFrame.h"
#include "graphics/GlyphLayout.h"
#include "graphics/tests/DrawTestSupport.h"
#include "platform/gui/graphics/Canvas.h"

namespace graphics {
namespace {

// The points glyph and caption are sizes, while glyphPos and captionRect are expected results. In
// the rows, layout 0 to 3 puts the glyph left, right, on top or below; alignment 0 to 2 means
// left, right or centred. A margin or spacing of -1 is automatic.
struct LayoutCase {
  const char* name;
  gui::TRect client;
  gui::TPoint glyph, caption;
  int layout, alignment, margin, spacing, bidi;
  gui::TPoint glyphPos;
  gui::TRect captionRect;
};

// Automatic margin and spacing share the free room in three: (60 - 16 - 14) / 3 = 10, so the
// caption starts at 10 + 16 + 10 = 36. In the narrow row, (21 - 16 - 40) / 3 gives -11, not -12.
const LayoutCase kLayoutCases[] = {
    {"glyph left, aligned left", {0, 0, 100, 20}, {16, 16}, {40, 13}, 0, 0, 4, 4, 0, {4, 2}, {24, 4, 64, 17}},
    {"right-to-left puts the glyph right", {0, 0, 100, 20}, {16, 16}, {40, 13}, 0, 0, 4, 4, 2, {48, 2}, {4, 4, 44, 17}},
    {"moved by the client origin", {10, 20, 110, 40}, {16, 16}, {40, 13}, 0, 0, 4, 4, 0, {14, 22}, {34, 24, 74, 37}},
    {"caption cut at the right margin", {0, 0, 50, 20}, {16, 16}, {40, 13}, 0, 0, 4, 4, 0, {4, 2}, {24, 4, 46, 17}},
    {"automatic margin and spacing, glyph on top", {0, 0, 60, 60}, {16, 16}, {30, 14}, 2, 0, -1, -1, 0, {22, 10},
     {15, 36, 45, 50}},
    {"glyph below", {0, 0, 60, 60}, {16, 16}, {30, 14}, 3, 0, 2, 4, 0, {22, 31}, {15, 13, 45, 27}},
    {"centred with automatic margin", {0, 0, 100, 20}, {16, 16}, {40, 13}, 0, 2, -1, 4, 0, {20, 2}, {40, 4, 80, 17}},
    {"glyph right, aligned right, automatic spacing", {0, 0, 100, 20}, {16, 16}, {40, 13}, 1, 1, 4, -1, 0, {80, 2},
     {20, 4, 60, 17}},
    {"no caption: no spacing", {0, 0, 100, 20}, {16, 16}, {0, 0}, 0, 2, -1, 5, 0, {42, 2}, {58, 10, 58, 10}},
    {"negative automatic spacing truncates towards zero", {0, 0, 21, 20}, {16, 16}, {40, 13}, 0, 0, -1, -1, 0,
     {-11, 2}, {-6, 4, 32, 17}},
    {"right-to-left leaves vertical layouts alone", {0, 0, 60, 60}, {16, 16}, {30, 14}, 2, 0, -1, -1, 2, {22, 10},
     {15, 36, 45, 50}},
};

TEST(LayoutGlyphAndText, PlacesGlyphAndCaption) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    // No row expects -1, so a position left unset would fail.
    gui::TPoint glyph{-1, -1};
    gui::TRect caption{};
    EXPECT_TRUE(LayoutGlyphAndText(c.client, c.glyph, c.caption, c.layout, c.alignment, c.margin, c.spacing, glyph,
                                   caption, c.bidi));
    EXPECT_EQ(glyph.x, c.glyphPos.x);
    EXPECT_EQ(glyph.y, c.glyphPos.y);
    EXPECT_EQ(caption.left, c.captionRect.left);
    EXPECT_EQ(caption.top, c.captionRect.top);
    EXPECT_EQ(caption.right, c.captionRect.right);
    EXPECT_EQ(caption.bottom, c.captionRect.bottom);
  }
}

// The frame's dots and the pixels before them; nothing is set outside the rectangle (the left
// dots' "before" pixels and the dots that would land on the right and bottom edges).
TEST(DrawDottedFrame, SetsEveryThirdPixelInsideTheRectangle) {
  // D is a dot and B the background pixel before it. Right and bottom are exclusive: columns 1 to
  // 9, rows 1 to 7.
  const char* expected[] = {
      "............",  //
      ".D.BD.BD.D..",  //
      "............",  //
      ".B.......B..",  //
      ".D.......D..",  //
      "............",  //
      ".B.......B..",  //
      ".D.BD.BD.D..",  //
      "............",
  };
  testing::TImage32 white(12, 9, 0x00FFFFFF);
  auto bitmap = testing::MakeBitmap(white);
  DrawDottedFrame(bitmap->Canvas(), gui::Rect(1, 1, 10, 8), gui::clRed, gui::clBlack);
  const testing::TImage32 image = testing::ReadImage(*bitmap);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      const uint32_t rgb = image.At(x, y) & 0xFFFFFF;
      // A colour other than the three expected becomes '?', which the map never contains.
      const char got = rgb == 0xFFFFFF ? '.' : rgb == 0 ? 'D' : rgb == 0xFF0000 ? 'B' : '?';
      EXPECT_EQ(got, expected[y][x]) << "at " << x << "," << y;
    }
}

}  // namespace
}  // namespace graphics
