// Lines, shapes, brushes, frames and pixels.
#include <gtest/gtest.h>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/GdiTestSupport.h"

using namespace win;
using win::testing::Dib;

namespace {

// White doubles as the untouched background, so the tests clear to it and avoid it where a drawn
// pixel must be told apart.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// The picture as text: '#' where the pixel differs from white.
std::string PictureText(const Dib& dib) {
  // Rows run from the top, each ending in a newline, so an expected picture can be read straight
  // from the string in a test.
  std::string out;
  for (int y = 0; y < dib.height; ++y) {
    for (int x = 0; x < dib.width; ++x) out += GetPixel(dib.dc, x, y) == kWhite ? '.' : '#';
    out += '\n';
  }
  return out;
}

// Counts exact colour matches by adding each comparison as 0 or 1.
int Count(const Dib& dib, COLORREF c) {
  int n = 0;
  for (int y = 0; y < dib.height; ++y)
    for (int x = 0; x < dib.width; ++x) n += GetPixel(dib.dc, x, y) == c;
  return n;
}

}  // namespace

TEST(GdiShapes, LinesLeaveOutTheirEndPoint) {
  Dib dib(6, 4, 32);
  dib.Fill(kWhite);
  MoveToEx(dib.dc, 0, 0, nullptr);
  LineTo(dib.dc, 5, 0);
  EXPECT_EQ(GetPixel(dib.dc, 4, 0), kBlack);
  EXPECT_EQ(GetPixel(dib.dc, 5, 0), kWhite);
  POINT pos;
  GetCurrentPositionEx(dib.dc, &pos);
  // The current position moves to the end point even though that pixel is not drawn, which lets
  // joined lines share the point without drawing it twice.
  EXPECT_EQ(pos, (POINT{5, 0}));
  const POINT diagonal[2] = {{0, 1}, {3, 4}};  // (3, 4) itself stays white
  Polyline(dib.dc, diagonal, 2);
  EXPECT_EQ(PictureText(dib), "#####.\n#.....\n.#....\n..#...\n");
  Dib dot(2, 2, 32);
  dot.Fill(kWhite);
  MoveToEx(dot.dc, 1, 1, nullptr);
  LineTo(dot.dc, 1, 1);  // zero length: nothing
  EXPECT_EQ(Count(dot, kBlack), 0);
}

TEST(GdiShapes, StyledPensAndRop2) {
  Dib dib(24, 1, 32);
  dib.Fill(kWhite);
  HPEN dot = CreatePen(PS_DOT, 1, kBlack);
  HGDIOBJ old = SelectObject(dib.dc, dot);
  SetBkMode(dib.dc, TRANSPARENT);
  MoveToEx(dib.dc, 0, 0, nullptr);
  LineTo(dib.dc, 24, 0);
  // A dotted pen of width 1 draws three pixels and skips three; with a transparent background the
  // gaps keep the white.
  EXPECT_EQ(PictureText(dib), "###...###...###...###...\n");
  SelectObject(dib.dc, GetStockObject(BLACK_PEN));
  // R2_NOT ignores the pen colour and inverts what is there, so over columns 0 to 5 the dots turn
  // white and the gap turns black, joining the next dot.
  SetROP2(dib.dc, R2_NOT);
  MoveToEx(dib.dc, 0, 0, nullptr);
  LineTo(dib.dc, 6, 0);
  EXPECT_EQ(PictureText(dib), "...######...###...###...\n");
  SelectObject(dib.dc, old);
  DeleteObject(dot);
}

// Lines drawn either way: the rows a shallow line steps through, and a dotted line whose gaps
// are painted in the background colour, come out pixel for pixel.
TEST(GdiShapes, LinesEitherWayAndOpaqueGaps) {
  // The same slope is drawn in both directions. Forwards, y is 2x / 9 rounded, so columns 0 to 2
  // fall in row 0, 3 to 6 in row 1 and the rest in row 2. Backwards, the steps agree and only the
  // omitted end pixel differs.
  struct Case {
    POINT from, to;
    const char* picture;
  };
  const Case cases[] = {
      {{0, 0}, {9, 2}, "###.......\n...####...\n.......##.\n"},
      {{9, 2}, {0, 0}, ".##.......\n...####...\n.......###\n"},
      {{2, 0}, {2, 3}, "..#.......\n..#.......\n..#.......\n"},
  };
  for (const Case& c : cases) {
    Dib dib(10, 3, 32);
    dib.Fill(kWhite);
    MoveToEx(dib.dc, c.from.x, c.from.y, nullptr);
    LineTo(dib.dc, c.to.x, c.to.y);
    EXPECT_EQ(PictureText(dib), c.picture) << c.from.x << "," << c.from.y;
  }
  Dib dib(24, 1, 32);
  dib.Fill(kWhite);
  HPEN dot = CreatePen(PS_DOT, 1, kBlack);
  HGDIOBJ old = SelectObject(dib.dc, dot);
  SetBkMode(dib.dc, OPAQUE);
  // Grey is neither the pen colour nor the cleared background, so painted gaps can be told from
  // pixels the line did not touch.
  const COLORREF grey = RGB(128, 128, 128);
  SetBkColor(dib.dc, grey);
  // The pattern starts at the first point, column 23, and runs left: three black, three grey and
  // so on. Column 0 is the end point and stays white, which cuts the last gap to two pixels.
  MoveToEx(dib.dc, 23, 0, nullptr);
  LineTo(dib.dc, 0, 0);
  std::string kinds;
  for (int x = 0; x < 24; ++x) {
    const COLORREF c = GetPixel(dib.dc, x, 0);
    kinds += c == kBlack ? '#' : c == grey ? '-' : c == kWhite ? '.' : '?';
  }
  EXPECT_EQ(kinds, ".--###---###---###---###");
  SelectObject(dib.dc, old);
  DeleteObject(dot);
}

TEST(GdiShapes, RectangleKeepsItsPenInsideAndExcludesRightAndBottom) {
  Dib dib(6, 5, 32);
  dib.Fill(kWhite);
  Rectangle(dib.dc, 0, 0, 5, 4);
  EXPECT_EQ(PictureText(dib), "#####.\n#...#.\n#...#.\n#####.\n......\n");
  // A colour other than the pen's lets Count measure the filled interior alone.
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  SelectObject(dib.dc, grey);
  Rectangle(dib.dc, 0, 0, 5, 4);
  // The box is 5 by 4 pixels; a one-pixel pen on each side leaves 3 by 2.
  EXPECT_EQ(Count(dib, RGB(128, 128, 128)), 3 * 2);
  // Without a pen the fill leaves out the right column and the bottom row.
  dib.Fill(kWhite);
  SelectObject(dib.dc, GetStockObject(NULL_PEN));
  Rectangle(dib.dc, 0, 0, 5, 4);
  EXPECT_EQ(Count(dib, RGB(128, 128, 128)), 4 * 3);
  HPEN wide = CreatePen(PS_SOLID, 2, kBlack);
  SelectObject(dib.dc, wide);
  dib.Fill(kWhite);
  Rectangle(dib.dc, 0, 0, 6, 5);
  // The two-pixel pen lies wholly inside the 6 by 5 box and takes four from each dimension,
  // leaving 2 by 1.
  EXPECT_EQ(Count(dib, RGB(128, 128, 128)), 2 * 1);
  // Both objects are still selected, so stock ones replace them before they are deleted.
  SelectObject(dib.dc, GetStockObject(BLACK_PEN));
  SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(wide);
  DeleteObject(grey);
}

TEST(GdiShapes, EllipsesAndRoundRectsAreSymmetric) {
  Dib dib(11, 9, 32);
  // Pass 0 draws the ellipse and pass 1 the rounded rectangle, each filling the whole bitmap and
  // held to the same checks.
  for (int mode = 0; mode < 2; ++mode) {
    dib.Fill(kWhite);
    SelectObject(dib.dc, GetStockObject(BLACK_BRUSH));
    if (mode == 0) Ellipse(dib.dc, 0, 0, 11, 9);
    else RoundRect(dib.dc, 0, 0, 11, 9, 6, 6);
    const std::string pic = PictureText(dib);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 11; ++x) {
        // The bitmap is 11 by 9, so column x mirrors to 10 - x and row y to 8 - y. A rounding slip
        // on one side only would break this.
        EXPECT_EQ(GetPixel(dib.dc, x, y), GetPixel(dib.dc, 10 - x, y)) << pic;
        EXPECT_EQ(GetPixel(dib.dc, x, y), GetPixel(dib.dc, x, 8 - y)) << pic;
      }
    EXPECT_EQ(GetPixel(dib.dc, 0, 0), kWhite);  // corners cut
    EXPECT_EQ(GetPixel(dib.dc, 5, 4), kBlack);
    // With the centre filled, the top and left midpoints must be black as well, which shows that
    // the shape reaches the edges of its box.
    EXPECT_EQ(GetPixel(dib.dc, 5, 0), kBlack);
    EXPECT_EQ(GetPixel(dib.dc, 0, 4), kBlack);
  }
  SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, PolygonFillModes) {
  // A pentagram: its middle is outside with ALTERNATE and inside with WINDING.
  const POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  Dib dib(21, 20, 32);
  // Without a pen no outline can colour the sampled points, so the fill rule alone decides them.
  SelectObject(dib.dc, GetStockObject(NULL_PEN));
  SelectObject(dib.dc, GetStockObject(BLACK_BRUSH));
  for (int mode : {ALTERNATE, WINDING}) {
    dib.Fill(kWhite);
    SetPolyFillMode(dib.dc, mode);
    Polygon(dib.dc, star, 5);
    // The outline winds around the middle twice: an even count is outside for ALTERNATE, a
    // non-zero one is inside for WINDING. The tip sampled next is enclosed once and is filled in
    // both modes.
    EXPECT_EQ(GetPixel(dib.dc, 10, 10), mode == WINDING ? kBlack : kWhite);
    EXPECT_EQ(GetPixel(dib.dc, 10, 3), kBlack);
  }
  SelectObject(dib.dc, GetStockObject(BLACK_PEN));
  SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, PatternBrushesFollowTheBrushOrigin) {
  // 8x8 monochrome pattern with one set bit at (0, 0): 1 bits take the bk colour.
  uint8_t bits[16] = {};
  // The highest bit of a byte is the leftmost pixel. Rows are padded to two bytes, so the eight
  // rows take 16 bytes.
  bits[0] = 0x80;
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy
  Dib dib(16, 16, 32);
  SetTextColor(dib.dc, RGB(0, 0, 0));
  SetBkColor(dib.dc, RGB(255, 0, 0));
  RECT r{0, 0, 16, 16};
  for (POINT origin : {POINT{0, 0}, POINT{3, 5}}) {
    SetBrushOrgEx(dib.dc, origin.x, origin.y, nullptr);
    FillRect(dib.dc, &r, brush);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The origin moves the whole grid: with (3, 5) the red pixels lie at columns 3 and 11 and
        // rows 5 and 13. Left of the origin the remainder is negative, but it is still zero
        // exactly on the grid.
        const bool set = (x - origin.x) % 8 == 0 && (y - origin.y) % 8 == 0;
        EXPECT_EQ(GetPixel(dib.dc, x, y), set ? RGB(255, 0, 0) : RGB(0, 0, 0)) << x << "," << y;
      }
  }
  DeleteObject(brush);
}

TEST(GdiShapes, HatchBrushesRespectTheBackgroundMode) {
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  Dib dib(8, 8, 32);
  SelectObject(dib.dc, GetStockObject(NULL_PEN));
  SelectObject(dib.dc, hatch);
  SetBkColor(dib.dc, RGB(0, 255, 0));
  dib.Fill(kWhite);
  // Without a pen the fill leaves out the right column and bottom row, so a box of 9 covers all
  // eight pixels each way.
  Rectangle(dib.dc, 0, 0, 9, 9);
  // One horizontal and one vertical line of eight pixels cross at a shared pixel: 8 + 8 - 1 = 15,
  // which leaves 49 for the gaps.
  EXPECT_EQ(Count(dib, RGB(0, 0, 255)), 15);
  EXPECT_EQ(Count(dib, RGB(0, 255, 0)), 49);
  dib.Fill(kWhite);
  SetBkMode(dib.dc, TRANSPARENT);
  Rectangle(dib.dc, 0, 0, 9, 9);
  // In transparent mode the gaps are not painted, so the same 49 pixels keep the white they were
  // cleared to.
  EXPECT_EQ(Count(dib, kWhite), 49);
  SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
}

TEST(GdiShapes, RectangleHelpersAndFocusRect) {
  Dib dib(6, 5, 32);
  dib.Fill(kWhite);
  RECT r{1, 1, 5, 4};
  FrameRect(dib.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(PictureText(dib), "......\n.####.\n.#..#.\n.####.\n......\n");
  // A system colour index plus one may stand in for a brush handle; the one added keeps index 0
  // from looking like a null handle.
  FillRect(dib.dc, &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
  EXPECT_EQ(GetPixel(dib.dc, 1, 1), GetSysColor(COLOR_BTNFACE));
  InvertRect(dib.dc, &r);
  EXPECT_EQ(GetPixel(dib.dc, 2, 2), RGB(255 - 212, 255 - 208, 255 - 200));
  dib.Fill(kWhite);
  RECT all{0, 0, 6, 5};
  DrawFocusRect(dib.dc, &all);
  // A border pixel is drawn where x + y is even: columns 0, 2 and 4 of the top row, then column 5
  // in row 1 and column 0 in row 2.
  EXPECT_EQ(PictureText(dib), "#.#.#.\n.....#\n#.....\n.....#\n#.#.#.\n");
  DrawFocusRect(dib.dc, &all);  // XOR: the second call removes it
  EXPECT_EQ(Count(dib, kWhite), 30);
}

TEST(GdiShapes, TheFocusRectDotsFollowTheBrushOrigin) {
  // Pieces of one frame painted apart (e.g. a partial repaint) join up when their origins match.
  struct Case {
    POINT Origin;
    const char* Picture;
  };
  const Case cases[] = {
      {{0, 0}, "#.#.#.\n.....#\n#.....\n.....#\n#.#.#.\n"},
      {{1, 0}, ".#.#.#\n#.....\n.....#\n#.....\n.#.#.#\n"},
      {{3, 1}, "#.#.#.\n.....#\n#.....\n.....#\n#.#.#.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Origin.x * 10 + c.Origin.y);
    Dib dib(6, 5, 32);
    dib.Fill(kWhite);
    SetBrushOrgEx(dib.dc, c.Origin.x, c.Origin.y, nullptr);
    RECT all{0, 0, 6, 5};
    DrawFocusRect(dib.dc, &all);
    EXPECT_EQ(PictureText(dib), c.Picture);
  }
}

TEST(GdiShapes, DrawEdgeUsesTheClassicColoursAndAdjusts) {
  Dib dib(6, 6, 32);
  RECT r{0, 0, 6, 6};
  ASSERT_EQ(DrawEdge(dib.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE), TRUE);
  // The edge is two pixels thick on each side, and BF_ADJUST shrinks the caller's rectangle to
  // what is left inside it.
  EXPECT_EQ(r, (RECT{2, 2, 4, 4}));
  EXPECT_EQ(GetPixel(dib.dc, 0, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(GetPixel(dib.dc, 5, 5), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(GetPixel(dib.dc, 5, 0), GetSysColor(COLOR_3DDKSHADOW));  // bottom-right owns the corner
  EXPECT_EQ(GetPixel(dib.dc, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetPixel(dib.dc, 4, 4), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dib.dc, 2, 2), GetSysColor(COLOR_BTNFACE));
  RECT s{0, 0, 6, 6};
  DrawEdge(dib.dc, &s, EDGE_SUNKEN, BF_RECT);
  // A sunken edge turns the lighting round: shadow colours at the top left, highlight at the
  // bottom right.
  EXPECT_EQ(GetPixel(dib.dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dib.dc, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(GetPixel(dib.dc, 5, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  dib.Fill(RGB(1, 2, 3));
  RECT d{0, 0, 4, 4};
  DrawEdge(dib.dc, &d, EDGE_RAISED, BF_DIAGONAL | BF_TOP | BF_RIGHT);  // bottom-left up to top-right
  // The line starts at (0, 3) and rises one row per column to (3, 0).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(dib.dc, i, 3 - i), GetSysColor(COLOR_BTNHIGHLIGHT)) << i;
  EXPECT_EQ(Count(dib, RGB(1, 2, 3)), 36 - 4);  // nothing else changed
  RECT f{0, 0, 6, 6};
  DrawEdge(dib.dc, &f, EDGE_SUNKEN, BF_RECT | BF_FLAT);
  // BF_FLAT drops the lighting, so both opposite corners have the same shadow colour.
  EXPECT_EQ(GetPixel(dib.dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dib.dc, 5, 5), GetSysColor(COLOR_BTNSHADOW));
}

TEST(GdiShapes, FrameControlsDrawTheirStates) {
  Dib dib(13, 13, 32);
  dib.Fill(kWhite);
  RECT r{0, 0, 13, 13};
  ASSERT_EQ(DrawFrameControl(dib.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED), TRUE);
  EXPECT_EQ(GetPixel(dib.dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  // A lower bound is enough to show that a mark was drawn, without fixing its exact shape.
  EXPECT_GT(Count(dib, GetSysColor(COLOR_WINDOWTEXT)), 15);  // the check mark
  DrawFrameControl(dib.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK);
  // Drawing the unchecked box over the checked one must repaint the inside, or remains of the old
  // mark would be counted.
  EXPECT_EQ(Count(dib, GetSysColor(COLOR_WINDOWTEXT)), 0);
  dib.Fill(kWhite);
  DrawFrameControl(dib.dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  // The radio button is round, so the corner keeps the background it was drawn over.
  EXPECT_EQ(GetPixel(dib.dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(dib.dc, 6, 6), GetSysColor(COLOR_WINDOWTEXT));
  DrawFrameControl(dib.dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN);
  // The first point lies in the arrow and the second above it on the button face, so the glyph
  // must be placed correctly, not merely present.
  EXPECT_EQ(GetPixel(dib.dc, 6, 7), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(GetPixel(dib.dc, 6, 3), GetSysColor(COLOR_BTNFACE));
  DrawFrameControl(dib.dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  EXPECT_GT(Count(dib, GetSysColor(COLOR_BTNTEXT)), 10);
  DrawFrameControl(dib.dc, &r, DFC_MENU, DFCS_MENUCHECK);
  EXPECT_EQ(Count(dib, kBlack), 21);
  // An unknown control type is refused.
  EXPECT_EQ(DrawFrameControl(dib.dc, &r, 77, 0), FALSE);
}

TEST(GdiShapes, SetPixelReportsTheColourSetAndRespectsBounds) {
  Dib dib(2, 2, 16, {}, nullptr);  // 555
  // SetPixel returns the colour as stored. With five bits, 7 drops to 0, and 200 becomes 25, which
  // widens to 25 * 8 + 25 / 4 = 206.
  EXPECT_EQ(SetPixel(dib.dc, 0, 0, RGB(255, 7, 200)), RGB(255, 0, 206));  // 5-bit channels
  // A point outside the bitmap is reported as CLR_INVALID for writing and for reading.
  EXPECT_EQ(SetPixel(dib.dc, 5, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dib.dc, -1, 0), CLR_INVALID);
  EXPECT_EQ(SetPixelV(dib.dc, 1, 1, 0), TRUE);
}

TEST(GdiShapes, PieChordAndArcStayInsideTheirBox) {
  Dib dib(21, 21, 32);
  // The brush matches the black pen, so the point inside the right half shows whether that shape
  // was filled.
  SelectObject(dib.dc, GetStockObject(BLACK_BRUSH));
  for (int kind = 0; kind < 3; ++kind) {
    dib.Fill(kWhite);
    // The right half: from the bottom point counter-clockwise to the top point.
    if (kind == 0) Pie(dib.dc, 0, 0, 21, 21, 10, 21, 10, 0);
    if (kind == 1) Chord(dib.dc, 0, 0, 21, 21, 10, 21, 10, 0);
    if (kind == 2) Arc(dib.dc, 0, 0, 21, 21, 10, 21, 10, 0);
    EXPECT_EQ(GetPixel(dib.dc, 3, 10), kWhite) << kind;
    EXPECT_EQ(GetPixel(dib.dc, 20, 10), kBlack) << kind;
    // The outline alone passes the two checks above; this point is well inside, so Pie and Chord
    // fill it and Arc leaves it white.
    EXPECT_EQ(GetPixel(dib.dc, 16, 10), kind == 2 ? kWhite : kBlack) << kind;
  }
  SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, HugeCoordinatesCostOnlyWhatIsVisible) {
  // The smallest int is built by subtraction because its magnitude does not fit in an int literal.
  constexpr int kBig = 0x7FFFFFFF, kSmall = -0x7FFFFFFF - 1;
  Dib dib(8, 8, 32);
  dib.Fill(kWhite);
  // Both ends lie on the line x = y, so clipping must keep the exact slope for the line to pass
  // through (3, 3).
  MoveToEx(dib.dc, kSmall, kSmall, nullptr);
  EXPECT_EQ(LineTo(dib.dc, kBig, kBig), TRUE);
  EXPECT_EQ(GetPixel(dib.dc, 3, 3), kBlack);  // the diagonal crosses the bitmap
  EXPECT_EQ(Ellipse(dib.dc, kSmall, kSmall, kBig, kBig), TRUE);
  // The width of this box does not fit in 32 bits, so a plain int subtraction of its sides would
  // overflow.
  EXPECT_EQ(Rectangle(dib.dc, kSmall, 0, kBig, 4), TRUE);
  const POINT tri[3] = {{kSmall, kSmall}, {kBig, 0}, {0, kBig}};
  EXPECT_EQ(Polygon(dib.dc, tri, 3), TRUE);
  EXPECT_EQ(PatBlt(dib.dc, kSmall, kSmall, kBig, kBig, BLACKNESS), TRUE);
  // Here the position plus the extent passes the int range. The call must find that nothing is
  // visible and still succeed.
  EXPECT_EQ(BitBlt(dib.dc, kBig, kBig, kBig, kBig, dib.dc, kSmall, kSmall, SRCCOPY), TRUE);
  EXPECT_EQ(StretchBlt(dib.dc, kSmall, kSmall, kBig, kBig, dib.dc, 0, 0, 8, 8, SRCCOPY), TRUE);
  TRIVERTEX v[2] = {{kSmall, kSmall, 0, 0, 0, 0}, {kBig, kBig, 0xFF00, 0xFF00, 0xFF00, 0}};
  GRADIENT_RECT r{0, 1};
  EXPECT_EQ(GradientFill(dib.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H), TRUE);
  // This origin is added to the text position of the next call, so the sum leaves the 32-bit range
  // before anything is drawn.
  EXPECT_EQ(SetViewportOrgEx(dib.dc, kBig, kBig, nullptr), TRUE);
  EXPECT_EQ(TextOutA(dib.dc, kBig, kBig, "x", 1), TRUE);
  HRGN rgn = CreateRectRgn(0, 0, 10, 10);
  // Moving the right edge from 10 by the largest int cannot be represented, so the region call
  // reports ERROR instead of wrapping round.
  EXPECT_EQ(OffsetRgn(rgn, kBig, 0), ERROR);
  DeleteObject(rgn);
  HPEN wide = CreatePen(PS_SOLID, 5, kBlack);
  SelectObject(dib.dc, wide);
  // The origin has to return to zero first, or the wide line would lie far outside the bitmap and
  // its clipping would not be exercised.
  SetViewportOrgEx(dib.dc, 0, 0, nullptr);
  MoveToEx(dib.dc, kSmall, 4, nullptr);
  EXPECT_EQ(LineTo(dib.dc, kBig, 4), TRUE);
  SelectObject(dib.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}
