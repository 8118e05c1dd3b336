/*
 * Checks the drawing canvases: construction, class lookup, pixels, spans, lines, shapes, blending,
 * filters and what happens when the image changes underneath. Most shape tests draw on a fresh
 * Gray8 image and compare the set pixels with a picture made of strings, so an expected result can
 * be read directly. Others compare two routes that must agree, such as a small canvas with a cut
 * from a large one, or the general canvas with the fast 32-bit one. A canvas works on an image
 * record owned by the caller, so the tests keep the image alive beside it and read the results
 * from the image.
 */
#include "imaging/ImagingCanvases.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingResampling.h"
#include "imaging/tests/ImagingTestImages.h"

namespace imaging {
namespace {

using testing::TestImage;

// Takes the colour as 0xAARRGGBB, alpha in the top byte.
constexpr TPixel32 Argb(uint32_t value) { return TPixel32::FromColor(value); }

// Which pixels of a Gray8 image are set, one string per row ('#' set, '.' zero).
std::vector<std::string> Drawn(const TImageData& image) {
  // Indexes the bytes as y * width + x, so it fits images with one byte a pixel and no padding
  // between rows. Any nonzero grey counts as set; the exact level is lost.
  std::vector<std::string> rows;
  for (int32_t y = 0; y < image.Height; ++y) {
    std::string row;
    for (int32_t x = 0; x < image.Width; ++x) row += image.Bits[y * image.Width + x] ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Draws on a fresh w x h Gray8 canvas with a white pen and fill and returns the pattern.
std::vector<std::string> Draw(int32_t w, int32_t h, const std::function<void(TImagingCanvas&)>& draw) {
  TestImage image(w, h, TDataFormat::Gray8);
  TImagingCanvas canvas(&image.image);
  // The fill colour starts as opaque black, which would write zeros and be invisible in the
  // pattern. The pen needs no such step since it starts white.
  canvas.SetFillColor(Argb(0xFFFFFFFF));
  draw(canvas);
  return Drawn(image.image);
}

// Each try block reports a failure if the constructor returns, because a missing exception would
// otherwise pass unnoticed.
TEST(CanvasConstruction, RejectsNilInvalidAndUnsupportedImages) {
  try {
    TImagingCanvas canvas(nullptr);
    ADD_FAILURE();
  } catch (const EImagingCanvasError& e) {
    // The pointer is expected as sixteen hexadecimal digits, the width of a 64-bit address.
    EXPECT_EQ(e.Message(), "Invalid pointer (0000000000000000) to TImageData passed to TImagingCanvas constructor.");
  }
  TImageData empty;
  try {
    TImagingCanvas canvas(&empty);
    ADD_FAILURE();
  } catch (const EImagingCanvasError& e) {
    // rfind with position 0 can match only at the start, so this tests for a prefix. The rest of
    // the message varies from run to run and is not compared.
    EXPECT_EQ(e.Message().rfind("Invalid image data passed to TImagingCanvas constructor (Access violation", 0), 0u)
        << e.Message();
  }
  TestImage dxt(8, 8, TDataFormat::DXT1), rgb(4, 4, TDataFormat::R8G8B8);
  EXPECT_THROW(TImagingCanvas canvas(&dxt.image), EImagingCanvasError);
  try {
    TFastARGB32Canvas canvas(&rgb.image);
    ADD_FAILURE();
  } catch (const EImagingCanvasError& e) {
    EXPECT_EQ(e.Message().rfind("Image passed to TImagingCanvas constructor is in unsupported format (Image @", 0), 0u)
        << e.Message();
  }
  // The same R8G8B8 image that the 32-bit canvas refused is accepted by the general one.
  TImagingCanvas generic(&rgb.image);
  EXPECT_EQ(generic.Image(), &rgb.image);
}

// Right and bottom of the clip lie one past the last pixel, so a 7 x 5 image gives {0, 0, 7, 5}.
TEST(CanvasConstruction, StartsWithWhitePenBlackFillAndTheWholeImageAsClip) {
  TestImage image(7, 5, TDataFormat::A8R8G8B8), other(3, 2, TDataFormat::Gray8);
  TFastARGB32Canvas canvas(&image.image);
  EXPECT_EQ(canvas.PenColor(), Argb(0xFFFFFFFF));
  EXPECT_EQ(canvas.PenColorFP(), (TPixelFP{1, 1, 1, 1}));
  EXPECT_EQ(canvas.FillColor(), Argb(0xFF000000));
  EXPECT_EQ(canvas.FillColorFP(), (TPixelFP{0, 0, 0, 1}));
  EXPECT_EQ(canvas.PenThickness(), 1);
  EXPECT_EQ(canvas.PenStyle(), TPenStyle::Solid);
  EXPECT_EQ(canvas.FillStyle(), TFillStyle::Solid);
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 7, 5}));

  TImagingCanvas generic(&image.image);
  generic.SetPenThickness(4);
  generic.SetPenColor(Argb(0xFF123456));
  // Attaching to another image starts afresh: pen width and colour return to their defaults and
  // the clip takes the size of the new image.
  generic.CreateForImage(&other.image);
  EXPECT_EQ(generic.Image(), &other.image);
  EXPECT_EQ(generic.PenThickness(), 1);
  EXPECT_EQ(generic.PenColor(), Argb(0xFFFFFFFF));
  EXPECT_EQ(generic.ClipRect(), (TRect{0, 0, 3, 2}));
}

// When several classes claim a format the one registered last wins. A format that no class claims
// still gets TImagingCanvas, even DXT1, which its constructor rejects, so finding a class does not
// mean that a canvas can be made.
TEST(CanvasRegistry, FindsTheNewestClassForAFormat) {
  EXPECT_EQ(&FindCanvasClass(TDataFormat::A8R8G8B8), &TFastARGB32Canvas::Class);
  EXPECT_EQ(&FindCanvasClass(TDataFormat::R8G8B8), &TImagingCanvas::Class);
  EXPECT_EQ(&FindCanvasClass(TDataFormat::DXT1), &TImagingCanvas::Class);
  EXPECT_EQ(&FindCanvasClass(TDataFormat(5000)), &TImagingCanvas::Class);
  TestImage image(2, 2, TDataFormat::A8R8G8B8);
  EXPECT_EQ(&FindCanvasClassFor(image.image), &TFastARGB32Canvas::Class);
  // Create returns a base class pointer; the cast checks that the object behind it is the fast
  // canvas.
  std::unique_ptr<TImagingCanvas> canvas = FindCanvasClassFor(image.image).Create(&image.image);
  EXPECT_NE(dynamic_cast<TFastARGB32Canvas*>(canvas.get()), nullptr);

  // Two classes for values no real format uses, so other tests see no change.
  static const TImagingCanvasClass first{"First", [] { return TCanvasFormatSet().set(230); }, nullptr};
  // Static, because the registry is handed their addresses and other tests may search it later.
  // Their Create entry is null, which is fine as long as they are looked up and not asked for a
  // canvas.
  static const TImagingCanvasClass second{"Second", [] { return TCanvasFormatSet().set(230).set(231); }, nullptr};
  RegisterCanvasClass(&first);
  EXPECT_EQ(&FindCanvasClass(TDataFormat(230)), &first);
  RegisterCanvasClass(&second);
  RegisterCanvasClass(&first);  // already there: stays older than second
  EXPECT_EQ(&FindCanvasClass(TDataFormat(230)), &second);
  try {
    RegisterCanvasClass(nullptr);
    ADD_FAILURE();
  } catch (const gui::EAssertionFailed& e) {
    EXPECT_NE(e.Message().find("ImagingCanvases"), std::string::npos) << e.Message();
  }
}

// Runs the same writes and reads through both canvas kinds, so a difference in their clipping
// would show.
TEST(CanvasPixels, WritesClipReadsOutsideGiveZero) {
  TestImage argb(3, 2, TDataFormat::A8R8G8B8), gray(3, 2, TDataFormat::Gray8);
  TFastARGB32Canvas fast(&argb.image);
  TImagingCanvas generic(&gray.image);
  // The cast gives both list elements the same type, without which the list's element type could
  // not be deduced.
  for (TImagingCanvas* canvas : {static_cast<TImagingCanvas*>(&fast), &generic}) {
    canvas->PutPixel32(2, 1, Argb(0xFF808080));
    canvas->PutPixel32(3, 1, Argb(0xFFFFFFFF));
    canvas->PutPixel32(-1, 0, Argb(0xFFFFFFFF));
    canvas->PutPixel32(0, 2, Argb(0xFFFFFFFF));
    canvas->PutPixelFP(0, 0, TPixelFP{1, 1, 1, 1});
    canvas->PutPixelFP(0, -1, TPixelFP{1, 1, 1, 1});
    EXPECT_EQ(canvas->PixelAt32(2, 1), Argb(0xFF808080));
    EXPECT_EQ(canvas->PixelAt32(0, 0), Argb(0xFFFFFFFF));
    // Two pixels inside the image that no write touched; they must still agree.
    EXPECT_EQ(canvas->PixelAt32(1, 0), canvas->PixelAt32(1, 1));
    // Outside the image the result is zero in all four channels, alpha included, which is
    // different from opaque black.
    EXPECT_EQ(canvas->PixelAt32(3, 0), TPixel32{});
    EXPECT_EQ(canvas->PixelAt32(0, -7), TPixel32{});
    EXPECT_FLOAT_EQ(canvas->PixelAtFP(2, 1).R, 128.0f / 255.0f);
  }
  // The two writes inside the image are there and nothing else changed; a write at (3, 1) or (-1,
  // 0) that slipped through could land outside the buffer or in a neighbouring row.
  EXPECT_EQ(gray.Bytes(), (std::vector<uint8_t>{255, 0, 0, 0, 0, 128}));
}

// The arguments are two x ends, the row, the pixel and its size in bytes. The ends may come in
// either order and the larger is left out: 4 and 1 fill columns 1 to 3.
TEST(CanvasSpans, FillSpanOrdersAndClipsItsEnds) {
  const uint8_t white = 255;
  EXPECT_EQ(Draw(6, 2, [&](TImagingCanvas& c) { c.FillSpan(4, 1, 0, &white, 1); }),
            (std::vector<std::string>{".###..", "......"}));
  EXPECT_EQ(Draw(6, 2, [&](TImagingCanvas& c) { c.FillSpan(-9, 99, 1, &white, 1); }),
            (std::vector<std::string>{"......", "######"}));
  EXPECT_EQ(Draw(6, 2, [&](TImagingCanvas& c) { c.FillSpan(0, 6, 2, &white, 1); }),
            (std::vector<std::string>{"......", "......"}));
  TestImage image(4, 4, TDataFormat::Gray8);
  TImagingCanvas canvas(&image.image);
  // A 4-byte pixel for an image with one byte a pixel is a caller's mistake and must be stopped by
  // the assertion before anything is written.
  EXPECT_THROW(canvas.FillSpan(0, 2, 0, &white, 4), gui::EAssertionFailed);
}

// A band of thickness t starts at y - t div 2 and is t rows high: around row 3, thickness 2 covers
// rows 2 and 3, and thickness 4 covers rows 1 to 4. The far end is left out, so 0 to 10 sets
// columns 0 to 9 and equal ends set nothing.
TEST(CanvasLines, HorizontalAndVerticalLinesCoverTheirBandsOfPenWidth) {
  const struct { int32_t thickness, x1, x2, y; std::vector<std::string> expected; } cases[] = {
      {1, 5, 5, 3, {"............", "............", "............", "............", "............", "............"}},
      {1, 0, 10, 3, {"............", "............", "............", "##########..", "............", "............"}},
      {1, 10, 0, 3, {"............", "............", "............", "##########..", "............", "............"}},
      {2, 0, 10, 3, {"............", "............", "##########..", "##########..", "............", "............"}},
      {3, 0, 10, 3, {"............", "............", "##########..", "##########..", "##########..", "............"}},
      {4, 2, 5, 3, {"............", "..###.......", "..###.......", "..###.......", "..###.......", "............"}},
      {0, 0, 10, 3, {"............", "............", "............", "............", "............", "............"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Draw(12, 6, [&](TImagingCanvas& canvas) {
                canvas.SetPenThickness(c.thickness);
                canvas.DrawHorzLine(c.x1, c.x2, c.y);
              }),
              c.expected)
        << "thickness " << c.thickness << " from " << c.x1 << " to " << c.x2;
    // The vertical line is the same band transposed.
    const std::vector<std::string> vertical = Draw(6, 12, [&](TImagingCanvas& canvas) {
      canvas.SetPenThickness(c.thickness);
      canvas.DrawVertLine(c.y, c.x1, c.x2);
    });
    // Rows and columns trade places: pixel (x, y) of the vertical drawing is compared with row x,
    // column y of the expected picture.
    for (size_t y = 0; y < 12; ++y)
      for (size_t x = 0; x < 6; ++x) EXPECT_EQ(vertical[y][x], c.expected[x][y]) << "transposed " << c.thickness;
  }
}

// Unlike DrawHorzLine, DrawLine includes its last point. On a slope of one half each odd column
// falls midway between two rows, and the tie goes to the row further on from the left end: from
// (0, 0) to (4, 2), column 1 lies at 0.5 and takes row 1. Drawing from the other end must make the
// same choice.
TEST(CanvasLines, DiagonalLinesIncludeBothEndsInEitherDirection) {
  const std::vector<std::string> expected = {"#....", ".##..", "...##"};
  EXPECT_EQ(Draw(5, 3, [](TImagingCanvas& c) { c.DrawLine(0, 0, 4, 2); }), expected);
  EXPECT_EQ(Draw(5, 3, [](TImagingCanvas& c) { c.DrawLine(4, 2, 0, 0); }), expected);
  EXPECT_EQ(Draw(3, 5, [](TImagingCanvas& c) { c.DrawLine(0, 0, 2, 4); }),
            (std::vector<std::string>{"#..", ".#.", ".#.", "..#", "..#"}));
  EXPECT_EQ(Draw(5, 3, [](TImagingCanvas& c) { c.DrawLine(0, 2, 4, 0); }),
            (std::vector<std::string>{"...##", ".##..", "#...."}));
}

// A line of thickness t is the union of t thin lines starting at offset -(t div 2), so 4 gives
// offsets -2 to 1. Shallow lines are shifted in y and steep ones in x.
TEST(CanvasLines, ThickLinesAddParallelLinesAcrossTheirMainDirection) {
  // Builds the expected picture from separate lines of pen width 1, which the test above has
  // checked on their own.
  const auto thin = [](std::initializer_list<int32_t> offsets, bool steep) {
    return Draw(12, 12, [&](TImagingCanvas& c) {
      for (int32_t d : offsets) steep ? c.DrawLine(3 + d, 1, 7 + d, 10) : c.DrawLine(1, 3 + d, 10, 7 + d);
    });
  };
  const auto thick = [](int32_t thickness, bool steep) {
    return Draw(12, 12, [&](TImagingCanvas& c) {
      c.SetPenThickness(thickness);
      steep ? c.DrawLine(3, 1, 7, 10) : c.DrawLine(1, 3, 10, 7);
    });
  };
  for (bool steep : {false, true}) {
    EXPECT_EQ(thick(2, steep), thin({-1, 0}, steep));
    EXPECT_EQ(thick(3, steep), thin({-1, 0, 1}, steep));
    EXPECT_EQ(thick(4, steep), thin({-2, -1, 0, 1}, steep));
  }
}

// The ellipse outline belongs to the pen too, so it disappears along with the lines; the filled
// shapes depend on the fill style instead.
TEST(CanvasLines, ClearPenDrawsNothing) {
  EXPECT_EQ(Draw(4, 2, [](TImagingCanvas& c) {
              c.SetPenStyle(TPenStyle::Clear);
              c.DrawLine(0, 0, 3, 1);
              c.DrawHorzLine(0, 4, 0);
              c.DrawVertLine(0, 0, 2);
              c.FrameEllipse({0, 0, 4, 2});
            }),
            (std::vector<std::string>{"....", "...."}));
}

// Lines from far outside cost only the pixels inside and stay exact.
TEST(CanvasLines, HugeCoordinatesAreWalkedOnlyInsideTheClip) {
  std::vector<std::string> diagonal(10, std::string(10, '.'));
  for (size_t i = 0; i < 10; ++i) diagonal[i][i] = '#';
  // Walking two thousand million steps would show as a very slow test; the pixels alone could not
  // tell the difference.
  EXPECT_EQ(Draw(10, 10, [](TImagingCanvas& c) { c.DrawLine(-1000000000, -1000000000, 1000000000, 1000000000); }), diagonal);
  // The extent here is 2^32 - 1 on each axis, more than a 32-bit integer can hold, so the line
  // arithmetic has to be done in a wider type.
  EXPECT_EQ(Draw(10, 10, [](TImagingCanvas& c) { c.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }), diagonal);
  // The walk started inside the clip agrees with the walk from the far end.
  TestImage big(60, 20, TDataFormat::Gray8), small(20, 20, TDataFormat::Gray8);
  // The small canvas shows columns 40 to 59 of the large one: the line from (0, 3) to (59, 17),
  // moved left by 40, runs from (-40, 3) to (19, 17). Entering at the clip edge must restore the
  // rounding error the full walk would have there, or single pixels shift by a row.
  TImagingCanvas bigCanvas(&big.image), smallCanvas(&small.image);
  bigCanvas.DrawLine(0, 3, 59, 17);
  smallCanvas.DrawLine(-40, 3, 19, 17);
  for (int32_t y = 0; y < 20; ++y)
    EXPECT_EQ(Drawn(small.image)[size_t(y)], Drawn(big.image)[size_t(y)].substr(40)) << y;
  EXPECT_EQ(Draw(4, 3, [](TImagingCanvas& c) {
              // With the largest thickness the one sloping line covers the whole canvas. The
              // horizontal line adds nothing visible, as its band starts far below, but computing
              // that band from two extreme values must not overflow.
              c.SetPenThickness(INT_MAX);
              c.DrawLine(0, 0, 3, 1);
              c.DrawHorzLine(INT_MIN, INT_MAX, INT_MAX);
            }),
            (std::vector<std::string>{"####", "####", "####"}));
}

// Rectangles leave out their right and bottom edges, so {1, 1, 4, 3} fills columns 1 to 3 of rows
// 1 and 2. Reversed corners mean an empty rectangle here, whereas FillSpan puts its ends in order.
TEST(CanvasShapes, RectanglesFillAndClearImageFillsEverything) {
  EXPECT_EQ(Draw(5, 4, [](TImagingCanvas& c) { c.FillRectangle({1, 1, 4, 3}); }),
            (std::vector<std::string>{".....", ".###.", ".###.", "....."}));
  EXPECT_EQ(Draw(5, 4, [](TImagingCanvas& c) { c.FillRectangle({4, 3, 1, 1}); }),  // not normalised: empty
            (std::vector<std::string>{".....", ".....", ".....", "....."}));
  EXPECT_EQ(Draw(3, 2, [](TImagingCanvas& c) {
              c.SetFillStyle(TFillStyle::Clear);
              c.FillRectangle({0, 0, 3, 2});
              c.FillEllipse({0, 0, 3, 2});
            }),
            (std::vector<std::string>{"...", "..."}));
  // ClearImage uses the fill colour but pays no attention to the fill style, so a clear style does
  // not stop it.
  EXPECT_EQ(Draw(3, 2, [](TImagingCanvas& c) {
              c.SetFillStyle(TFillStyle::Clear);
              c.ClearImage();
            }),
            (std::vector<std::string>{"###", "###"}));
}

// Radius 4.5 around (4.5, 4.5): row 0 has |x + 0.5 - 4.5| <= sqrt(4.5^2 - 4^2) = 2.06, so
// columns 2..6; the outline leaves out what lies inside radius 3.5 (3.5 and 2.5 for
// thickness 2).
TEST(CanvasShapes, EllipsesTakeThePixelsWhoseCentresLieInside) {
  // The radii are 2.5 and 1.5. The centres of row 0 lie 1 above the middle, which leaves |x| <=
  // 2.5 * sqrt(1 - 1 / 2.25) = 1.86 and so the middle three columns.
  EXPECT_EQ(Draw(5, 3, [](TImagingCanvas& c) { c.FillEllipse({0, 0, 5, 3}); }),
            (std::vector<std::string>{".###.", "#####", ".###."}));
  // The inner ellipse has radii 1.5 and 0.5. It reaches only the middle row, where it takes out
  // columns 1 to 3.
  EXPECT_EQ(Draw(5, 3, [](TImagingCanvas& c) { c.FrameEllipse({0, 0, 5, 3}); }),
            (std::vector<std::string>{".###.", "#...#", ".###."}));
  EXPECT_EQ(Draw(9, 9, [](TImagingCanvas& c) { c.FrameEllipse({0, 0, 9, 9}); }),
            (std::vector<std::string>{"..#####..", ".##...##.", "##.....##", "#.......#", "#.......#",
                                      "#.......#", "##.....##", ".##...##.", "..#####.."}));
  // Thickness 2 takes out radius 4.5 - 2 = 2.5. In row 2, at distance 2 from the middle, that is
  // |x| <= sqrt(6.25 - 4) = 1.5, columns 3 to 5; in row 1, at distance 3, it takes out nothing.
  EXPECT_EQ(Draw(9, 9, [](TImagingCanvas& c) {
              c.SetPenThickness(2);
              c.FrameEllipse({0, 0, 9, 9});
            }),
            (std::vector<std::string>{"..#####..", ".#######.", "###...###", "##.....##", "##.....##",
                                      "##.....##", "###...###", ".#######.", "..#####.."}));
  // A circle is symmetric about both axes and its diagonal.
  const std::vector<std::string> circle = Draw(15, 15, [](TImagingCanvas& c) { c.FillEllipse({0, 0, 15, 15}); });
  for (size_t y = 0; y < 15; ++y)
    for (size_t x = 0; x < 15; ++x) {
      EXPECT_EQ(circle[y][x], circle[14 - y][x]);
      EXPECT_EQ(circle[y][x], circle[y][14 - x]);
      EXPECT_EQ(circle[y][x], circle[x][y]);
    }
}

// Every primitive drawn across every edge of a small canvas equals the same drawing on a
// large canvas, cut to the small one's place.
TEST(CanvasClipping, EveryPrimitiveIsCutAtEveryEdge) {
  // Each drawing is placed relative to an origin o and reaches beyond the square from o to o + 12,
  // so the same code serves both canvases with nothing but o changed.
  const std::vector<std::function<void(TImagingCanvas&, int32_t)>> drawings = {
      [](TImagingCanvas& c, int32_t o) { c.DrawLine(o - 5, o + 2, o + 15, o + 9); },
      [](TImagingCanvas& c, int32_t o) { c.DrawLine(o + 3, o - 6, o + 8, o + 17); },
      [](TImagingCanvas& c, int32_t o) { c.DrawLine(o + 14, o - 3, o - 4, o + 13); },
      [](TImagingCanvas& c, int32_t o) {
        c.SetPenThickness(3);
        c.DrawLine(o - 7, o + 11, o + 18, o - 2);
      },
      [](TImagingCanvas& c, int32_t o) {
        c.SetPenThickness(4);
        c.DrawHorzLine(o - 3, o + 20, o);
        c.DrawVertLine(o + 11, o - 8, o + 5);
        c.DrawHorzLine(o + 4, o + 8, o + 12);
        c.DrawVertLine(o - 1, o + 2, o + 30);
      },
      [](TImagingCanvas& c, int32_t o) { c.FillRectangle({o - 4, o - 4, o + 3, o + 20}); },
      [](TImagingCanvas& c, int32_t o) { c.FillRectangle({o + 6, o + 9, o + 30, o + 30}); },
      [](TImagingCanvas& c, int32_t o) { c.FillEllipse({o - 6, o - 3, o + 7, o + 8}); },
      [](TImagingCanvas& c, int32_t o) { c.FillEllipse({o + 5, o + 4, o + 19, o + 16}); },
      [](TImagingCanvas& c, int32_t o) {
        c.SetPenThickness(2);
        c.FrameEllipse({o - 3, o - 5, o + 16, o + 15});
      },
      [](TImagingCanvas& c, int32_t o) {
        const uint8_t white = 255;
        // The ends cross as y passes 0: at y = -3 the span runs from o + 6 down to o - 9, at y = 0
        // it is empty, and at larger y it grows past both sides.
        for (int32_t y = -3; y < 14; ++y) c.FillSpan(o - 2 * y, o + 3 * y, o + y, &white, 1);
      },
  };
  // The small canvas corresponds to columns and rows 20 to 31 of the large one, which leaves a
  // margin of 20 on each side, as 20 + 12 + 20 = 52.
  const int32_t offset = 20;
  for (size_t i = 0; i < drawings.size(); ++i) {
    // New images and canvases for each drawing, since several of them change the pen width and
    // would affect the next.
    TestImage big(52, 52, TDataFormat::Gray8), small(12, 12, TDataFormat::Gray8);
    TImagingCanvas bigCanvas(&big.image), smallCanvas(&small.image);
    for (TImagingCanvas* c : {&bigCanvas, &smallCanvas}) c->SetFillColor(Argb(0xFFFFFFFF));
    drawings[i](bigCanvas, offset);
    drawings[i](smallCanvas, 0);
    const std::vector<std::string> whole = Drawn(big.image), cut = Drawn(small.image);
    // Guards the test itself: a drawing that stayed inside would compare equal without exercising
    // any clipping. The rows and columns just outside the small area, 19 and 32, are searched, and
    // one set pixel on one side is enough.
    bool touchesEveryEdge = false;
    for (int32_t y = 0; y < 12; ++y) {
      EXPECT_EQ(cut[size_t(y)], whole[size_t(y + offset)].substr(offset, 12)) << "drawing " << i << " row " << y;
      touchesEveryEdge |= whole[size_t(offset - 1)][size_t(offset + y)] == '#' || whole[size_t(offset + 12)][size_t(offset + y)] == '#' ||
                          whole[size_t(offset + y)][size_t(offset - 1)] == '#' || whole[size_t(offset + y)][size_t(offset + 12)] == '#';
    }
    EXPECT_TRUE(touchesEveryEdge) << "drawing " << i << " never leaves the small canvas";
  }
}

// A Gray8 or 32-bit pixel is written as a colour, but here an index must be chosen: 0xFF10F010 is
// closest to the pure green of entry 2, so the filled bytes are 2 and not a colour value.
TEST(CanvasShapes, IndexedImagesDrawTheNearestPaletteEntry) {
  TestImage image(3, 1, TDataFormat::Index8);
  image.image.Palette[0] = Argb(0xFF000000);
  image.image.Palette[1] = Argb(0xFFFF0000);
  image.image.Palette[2] = Argb(0xFF00FF00);
  // Fills up the palette with black so that no other entry can come closer to the colour drawn.
  for (int i = 3; i < 256; ++i) image.image.Palette[i] = Argb(0xFF000000);
  TImagingCanvas canvas(&image.image);
  canvas.SetFillColor(Argb(0xFF10F010));
  canvas.FillRectangle({1, 0, 3, 1});
  EXPECT_EQ(image.Bytes(), (std::vector<uint8_t>{0, 2, 2}));
}

// The blending formulas, table-driven.
TEST(CanvasBlending, FloatingPointOverFormula) {
  // Values are in the order blue, green, red, alpha. In the last case alpha is 0.5 + 0.5 * (1 -
  // 0.5) = 0.75 and the source weighs 0.5 / 0.75 = 2/3, so blue becomes 0.9 * 2/3 = 0.6 and green
  // 0.6 / 3 = 0.2. With both alphas 0 that weight would be 0 / 0, so the destination has to be
  // kept without dividing.
  const struct { TPixelFP src, dst, expected; } cases[] = {
      {{0.2f, 0.4f, 0.6f, 1.0f}, {0.9f, 0.9f, 0.9f, 0.3f}, {0.2f, 0.4f, 0.6f, 1.0f}},   // opaque copies
      {{0.2f, 0.4f, 0.6f, 0.0f}, {0.9f, 0.8f, 0.7f, 0.3f}, {0.9f, 0.8f, 0.7f, 0.3f}},   // transparent keeps
      {{0.2f, 0.4f, 0.6f, 0.0f}, {0.9f, 0.8f, 0.7f, 0.0f}, {0.9f, 0.8f, 0.7f, 0.0f}},   // nothing at all
      {{1.0f, 0.0f, 0.5f, 0.25f}, {0.0f, 1.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.5f, 0.25f}},  // over transparent
      // out alpha 0.75, w 2/3
      {{0.9f, 0.0f, 0.3f, 0.5f}, {0.0f, 0.6f, 0.3f, 0.5f}, {0.6f, 0.2f, 0.3f, 0.75f}},
  };
  for (const auto& c : cases) {
    const TPixelFP got = BlendPixelFP(c.src, c.dst);
    EXPECT_NEAR(got.B, c.expected.B, 1e-6f);
    EXPECT_NEAR(got.G, c.expected.G, 1e-6f);
    EXPECT_NEAR(got.R, c.expected.R, 1e-6f);
    EXPECT_NEAR(got.A, c.expected.A, 1e-6f);
  }
}

// Traced for 0x40FF0000 over 0x80000000: t = (192 * 128 shr 8) + 64 + 1 = 161, which is alpha
// 0xA1; c = 64 * 256 div 161 = 101; red is 101 * 255 shr 8 = 100, which is 0x64. The added 1 keeps
// t above 0. The results differ slightly from the floating-point formula, so the expected values
// are exact to this integer version.
TEST(CanvasBlending, IntegerFormulaOfTheFastCanvas) {
  // t = ((256 - sA) * dA shr 8) + sA + 1, alpha min(t, 255), c = sA * 256 div t,
  // channel (c * s + (256 - c) * d) shr 8; an opaque source copies, a transparent one keeps.
  const struct { uint32_t src, dst, expected; } cases[] = {
      {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, {0xFF102030, 0x00FFFFFF, 0xFF102030},
      {0x00FFFFFF, 0x64102030, 0x64102030}, {0x80FF00FF, 0x00000000, 0x81FD00FD},
      {0x80C8C8C8, 0xFF646464, 0xFF969696}, {0x40FF0000, 0x80000000, 0xA1640000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendPixel32(Argb(c.src), Argb(c.dst)).Color(), c.expected) << std::hex << c.src << " over " << c.dst;
}

// Both destinations start with the same noise and receive the same blend, so they may differ only
// through the formula: integers for the fast canvas, floating point for the general one.
TEST(CanvasBlending, BlendOntoClipsAndPicksTheFormulaOfTheDestination) {
  TestImage src(4, 4, TDataFormat::A8R8G8B8), fastDst(6, 6, TDataFormat::A8R8G8B8), genericDst(6, 6, TDataFormat::A8R8G8B8);
  src.FillNoise(21);
  fastDst.FillNoise(22);
  CloneImageData(fastDst.image, genericDst.image);
  const TestImage* before = &fastDst;
  // Taken before the blends, as these overwrite the destination and the expected pixels need its
  // former values.
  const std::vector<uint8_t> original = before->Bytes();
  TFastARGB32Canvas source(&src.image), fast(&fastDst.image);
  TImagingCanvas generic(&genericDst.image);
  source.BlendOnto({1, 0, 4, 4}, fast, -1, 3);  // columns 1..3 of which column 1 falls off the left
  source.BlendOnto({1, 0, 4, 4}, generic, -1, 3);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      TPixel32 d;
      std::memcpy(&d, original.data() + (y * 6 + x) * 4, 4);
      TPixel32 fastWant = d, genericWant = d;
      // The source column s lands at -1 + (s - 1), hence s = x + 2 for a visible x. Source row 3
      // would land in row 6, below the destination, so three rows are left.
      if (x < 2 && y >= 3) {  // source column x + 2, row y - 3
        TPixel32 s;
        std::memcpy(&s, src.Pixel(x + 2, y - 3), 4);
        fastWant = BlendPixel32(s, d);
        // Repeats the steps of the general canvas: channels to 0..1, blended, scaled back by 255
        // and limited to a byte.
        const auto fp = [](TPixel32 p) { return TPixelFP{p.B / 255.0f, p.G / 255.0f, p.R / 255.0f, p.A / 255.0f}; };
        const TPixelFP b = BlendPixelFP(fp(s), fp(d));
        genericWant = {ClampToByte(b.B * 255), ClampToByte(b.G * 255), ClampToByte(b.R * 255), ClampToByte(b.A * 255)};
      }
      TPixel32 gotFast, gotGeneric;
      std::memcpy(&gotFast, fastDst.Pixel(x, y), 4);
      std::memcpy(&gotGeneric, genericDst.Pixel(x, y), 4);
      EXPECT_EQ(gotFast, fastWant) << x << "," << y;
      EXPECT_EQ(gotGeneric, genericWant) << x << "," << y;
    }
}

// An indexed destination is refused because a blended colour need not exist in its palette. The
// direct and the stretching blend must both refuse it.
TEST(CanvasBlending, TheCheckRejectsIndexedDestinationsAndInvalidFactors) {
  TestImage src(2, 2, TDataFormat::A8R8G8B8), indexed(2, 2, TDataFormat::Index8), gray(2, 2, TDataFormat::Gray8);
  TFastARGB32Canvas source(&src.image);
  TImagingCanvas indexedCanvas(&indexed.image), grayCanvas(&gray.image);
  try {
    source.BlendOnto({0, 0, 2, 2}, indexedCanvas, 0, 0);
    ADD_FAILURE();
  } catch (const EImagingCanvasBlendingError& e) {
    EXPECT_EQ(e.Message(), "Blending destination canvas cannot be in indexed mode.");
  }
  EXPECT_THROW(source.StretchBlendOnto({0, 0, 2, 2}, indexedCanvas, {0, 0, 1, 1}, TResizeFilter::Nearest),
               EImagingCanvasBlendingError);
  // The two sides accept different factors: 7 and 8 are refused as source but 7 passes as
  // destination, and 9 the other way round. A null message marks the pair that must be accepted.
  const struct { TBlendingFactor src, dst; const char* message; } cases[] = {
      {7, 0, "Invalid source blending factor. Check the documentation for TBlendingFactor."},
      {8, 0, "Invalid source blending factor. Check the documentation for TBlendingFactor."},
      {0, 9, "Invalid destination blending factor. Check the documentation for TBlendingFactor."},
      {0, 10, "Invalid destination blending factor. Check the documentation for TBlendingFactor."},
      {9, 7, nullptr},
  };
  for (const auto& c : cases) {
    if (!c.message) {
      EXPECT_NO_THROW(CheckBeforeBlending(c.src, c.dst, grayCanvas));
      continue;
    }
    try {
      CheckBeforeBlending(c.src, c.dst, grayCanvas);
      ADD_FAILURE() << c.src << "/" << c.dst;
    } catch (const EImagingCanvasBlendingError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// Row 0 is stretched with the nearest pixel and row 1 bilinearly. The source is opaque, so
// blending copies the filtered colour and the reds show the filter alone.
TEST(CanvasBlending, FastStretchNearestAndBilinearInFixedPoint) {
  TestImage src(2, 1, TDataFormat::A8R8G8B8), dst(4, 2, TDataFormat::A8R8G8B8);
  const TPixel32 pixels[2] = {Argb(0xFF000000), Argb(0xFFC8C8C8)};
  std::memcpy(src.image.Bits, pixels, 8);
  TFastARGB32Canvas source(&src.image), dest(&dst.image);
  source.StretchBlendOnto({0, 0, 2, 1}, dest, {0, 0, 4, 1}, TResizeFilter::Nearest);
  source.StretchBlendOnto({0, 0, 2, 1}, dest, {0, 1, 4, 2}, TResizeFilter::Bilinear);
  std::vector<uint8_t> reds;
  // Byte 2 of a pixel is red, as the bytes run blue, green, red, alpha.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) reds.push_back(dst.Pixel(x, y)[2]);
  // Bilinear: the first column's accumulator is negative (fraction 0), the last one's
  // second column is itself; (200 * 0x4000 + 0x8000) shr 16 = 50.
  EXPECT_EQ(reds, (std::vector<uint8_t>{0, 0, 200, 200, 0, 50, 150, 200}));
  EXPECT_EQ(dst.Pixel(1, 1)[3], 255);
}

// Target pixel x samples the source at (x + 0.5) * 0.5 - 0.5, that is -0.25, 0.25, 0.75 and 1.25.
// Outside the two centres the edge pixel is repeated, which gives 0, 50, 150 and 200, the same as
// the fixed-point version.
TEST(CanvasBlending, GenericStretchFiltersThenComposites) {
  TestImage src(2, 1, TDataFormat::A8R8G8B8), dst(4, 1, TDataFormat::A8R8G8B8), dst2(4, 1, TDataFormat::A8R8G8B8);
  const TPixel32 pixels[2] = {Argb(0xFF000000), Argb(0xFFC8C8C8)};
  std::memcpy(src.image.Bits, pixels, 8);
  TImagingCanvas source(&src.image), dest(&dst.image);
  source.StretchBlendOnto({0, 0, 2, 1}, dest, {0, 0, 4, 1}, TResizeFilter::Bilinear);
  EXPECT_EQ(std::vector<uint8_t>({dst.Pixel(0, 0)[0], dst.Pixel(1, 0)[0], dst.Pixel(2, 0)[0], dst.Pixel(3, 0)[0]}),
            (std::vector<uint8_t>{0, 50, 150, 200}));
  // Bicubic on the fast canvas takes this path too; overshoot is clamped before compositing.
  TestImage edge(4, 1, TDataFormat::A8R8G8B8);
  // A hard step from black to white makes the bicubic kernel swing below 0 and above 1 on either
  // side, so the clamp is really needed here.
  const TPixel32 step[4] = {Argb(0xFF000000), Argb(0xFF000000), Argb(0xFFFFFFFF), Argb(0xFFFFFFFF)};
  std::memcpy(edge.image.Bits, step, 16);
  TFastARGB32Canvas edgeCanvas(&edge.image), dest2(&dst2.image);
  TestImage wide(16, 1, TDataFormat::A8R8G8B8);
  TFastARGB32Canvas wideCanvas(&wide.image);
  edgeCanvas.StretchBlendOnto({0, 0, 4, 1}, wideCanvas, {0, 0, 16, 1}, TResizeFilter::Bicubic);
  TestImage reference(16, 1, TDataFormat::A8R8G8B8);
  // An independent result from the resampler with the kernel that Bicubic has to match. The
  // tolerance of 1 allows for the extra rounding on the way through the blend.
  ResampleWithFilter(edge.image, 0, 0, 4, 1, reference.image, 0, 0, 16, 1, CatmullRomKernelIndex);
  for (int32_t x = 0; x < 16; ++x) {
    EXPECT_EQ(wide.Pixel(x, 0)[3], 255) << x;
    EXPECT_NEAR(wide.Pixel(x, 0)[0], reference.Pixel(x, 0)[0], 1) << x;
  }
}

// Stretches from and to rectangles that stick out of both images, with each filter, because
// nearest, bilinear and bicubic run through different loops or kernels.
TEST(CanvasBlending, StretchedBlendsClipToTheDestination) {
  TestImage src(5, 5, TDataFormat::A8R8G8B8), dst(6, 6, TDataFormat::A8R8G8B8);
  src.FillNoise(4);
  TFastARGB32Canvas source(&src.image), fast(&dst.image);
  // Both canvases draw on the same image, which is harmless as no pixel values are compared.
  TImagingCanvas generic(&dst.image);
  for (TResizeFilter filter : {TResizeFilter::Nearest, TResizeFilter::Bilinear, TResizeFilter::Bicubic}) {
    source.StretchBlendOnto({-3, 1, 9, 4}, fast, {-7, 2, 20, 40}, filter);
    source.StretchBlendOnto({0, 0, 5, 5}, generic, {4, -9, 700, 9}, filter);
    // A target rectangle 2^32 - 1 wide and high: its size does not fit in 32 bits, and clipping
    // has to come before anything is walked.
    source.StretchBlendOnto({0, 0, 5, 5}, fast, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, filter);
    source.StretchBlendOnto({0, 0, 5, 5}, fast, {3, 3, 3, 9}, filter);  // empty
  }
  SUCCEED();  // reaching here without leaving either image is the point (sanitizer build)
}

// Convolve takes the weights, the side of the square kernel, the divisor, a bias on the 0..1 scale
// and whether to clamp. Nine ones over 9 must leave a uniform image as it was, also at the edges,
// where missing neighbours are replaced by the nearest edge pixel.
TEST(CanvasFilters, ConvolutionAveragesRepeatsEdgesAndKeepsAlpha) {
  TestImage uniform(5, 4, TDataFormat::A8R8G8B8);
  const TPixel32 color = Argb(0x80406080);
  FillImageRect(uniform.image, 0, 0, 5, 4, &color);
  const std::vector<uint8_t> before = uniform.Bytes();
  const int32_t box[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  TFastARGB32Canvas(&uniform.image).Convolve(box, 3, 9, 0.0f, true);
  EXPECT_EQ(uniform.Bytes(), before);

  TestImage gray(4, 1, TDataFormat::Gray8);
  gray.FillBytes({10, 20, 30, 40});
  // The single weight is right of the centre, so each pixel takes its right neighbour and the last
  // one, having none, takes itself.
  const int32_t shiftLeft[9] = {0, 0, 0, 0, 0, 1, 0, 0, 0};
  TImagingCanvas canvas(&gray.image);
  canvas.Convolve(shiftLeft, 3, 1, 0.0f, false);
  EXPECT_EQ(gray.Bytes(), (std::vector<uint8_t>{20, 30, 40, 40}));
  // Works on the shifted row 20, 30, 40, 40. The bias 0.1 adds 25.5 levels, so 20 becomes 40 +
  // 25.5 = 65.5, rounded to 66.
  const int32_t twice[1] = {2};
  canvas.Convolve(twice, 1, 0, 0.1f, true);  // divisor 0 means 1
  EXPECT_EQ(gray.Bytes(), (std::vector<uint8_t>{66, 86, 106, 106}));

  // A floating-point format can hold values above 1, so the clamp flag makes a visible difference.
  // Unclamped, 0.75 doubles to 1.5; clamped, the next doubling is limited to 1.0, while the second
  // pixel goes from 0.25 through 0.5 to exactly 1.0.
  TestImage floats(2, 1, TDataFormat::R32F);
  const float values[2] = {0.75f, 0.25f};
  std::memcpy(floats.image.Bits, values, 8);
  TImagingCanvas floatCanvas(&floats.image);
  floatCanvas.Convolve(twice, 1, 1, 0.0f, false);
  EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(floats.image.Bits)[0], 1.5f);
  floatCanvas.Convolve(twice, 1, 1, 0.0f, true);
  EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(floats.image.Bits)[0], 1.0f);
  EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(floats.image.Bits)[1], 1.0f);
}

// The fast and the general version must agree byte for byte on the same noise. Byte 3 of each
// pixel is alpha and stays as it was.
TEST(CanvasFilters, InvertComplementsColoursAndKeepsAlpha) {
  TestImage a(3, 2, TDataFormat::A8R8G8B8), b(3, 2, TDataFormat::A8R8G8B8);
  a.FillNoise(8);
  CloneImageData(a.image, b.image);
  const std::vector<uint8_t> original = a.Bytes();
  TFastARGB32Canvas(&a.image).Invert();
  TImagingCanvas(&b.image).Invert();
  EXPECT_EQ(a.Bytes(), b.Bytes());
  for (size_t i = 0; i < original.size(); ++i)
    EXPECT_EQ(a.Bytes()[i], i % 4 == 3 ? original[i] : uint8_t(255 - original[i])) << i;
}

// Drawing notices that the image was resized or released behind the canvas's back.
TEST(CanvasRefresh, ChangedImagesAreTakenAnewOrLeftAlone) {
  // One canvas is kept through three changes of its image: a new size, a format it cannot handle,
  // and a release.
  TestImage image(4, 4, TDataFormat::A8R8G8B8);
  TFastARGB32Canvas canvas(&image.image);
  ASSERT_TRUE(ResizeImageData(image.image, 40, 30, TResizeFilter::Nearest));
  // The size used must be the new one by the time anything is drawn; with the old pointer or the
  // old 4 x 4 clip the line would write to freed memory or stop early.
  canvas.DrawLine(0, 0, 39, 29);
  canvas.PutPixel32(39, 29, Argb(0xFF010203));
  EXPECT_EQ(canvas.PixelAt32(39, 29), Argb(0xFF010203));
  // The clip grew with the image from 4 x 4 to 40 x 30.
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 40, 30}));
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::R8G8B8));
  canvas.FillRectangle({0, 0, 40, 30});  // no longer its format: nothing happens
  canvas.Invert();
  // Reading follows the same rule as drawing: with a format that is not its own the canvas returns
  // the zero pixel.
  EXPECT_EQ(canvas.PixelAt32(0, 0), TPixel32{});
  ReleaseImageData(image.image);
  // After the release there are no pixels left, so both calls have to return without touching
  // memory and Ready reports false.
  canvas.DrawLine(0, 0, 3, 3);
  canvas.ClearImage();
  EXPECT_FALSE(canvas.Ready());
}

}  // namespace
}  // namespace imaging
