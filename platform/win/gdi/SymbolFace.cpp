/*
 * Draws the letters of the symbol face from geometry, as antialiased coverage. ShapeOf turns a
 * letter into a test that says whether a point of the square cell is inked, and SymbolGlyph
 * samples that test sixteen times a pixel to get the glyph's bytes. The tests capture their
 * numbers by value, so a glyph depends on nothing but the letter and the size. SetSymbolMetrics
 * gives the face measures that match these cells, and IsSymbolFace tells by name whether a font is
 * to be drawn this way.
 */
#include "platform/win/gdi/SymbolFace.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace win::gdi {
namespace {

using Shape = std::function<bool(double x, double y)>;  // pixel coordinates in the cell

// Right and bottom are left out, so boxes that touch share no sample, and a box of zeros contains
// nothing.
struct Box {
  double left, top, right, bottom;
  bool Contains(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Shape Boxes(Box a, Box b) {
  return [a, b](double x, double y) { return a.Contains(x, y) || b.Contains(x, y); };
}

// Part of the ring inner <= r < outer on one side of the anti-diagonal through the centre.
Shape Arc(double s, double inner, double outer, bool topLeft) {
  return [=](double x, double y) {
    const double dx = x - s / 2, dy = y - s / 2, r = std::sqrt(dx * dx + dy * dy);
    // Points exactly on the anti-diagonal count as bottom-right, so the two halves of a ring meet
    // without a gap or an overlap.
    return r >= inner && r < outer && ((dx + dy < 0) == topLeft);
  };
}

Shape Disc(double s, double radius) {
  return [=](double x, double y) { return std::hypot(x - s / 2, y - s / 2) < radius; };
}

// Distance from a point to the segment a-b. The projection t is held between 0 and 1, so beyond an
// end the distance is to that end. The ends must differ, or the division is by zero.
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(x - (ax + t * vx), y - (ay + t * vy));
}

// A tick through three points given as fractions of the cell.
Shape Tick(double s, double width, double x0, double y0, double x1, double y1, double x2, double y2) {
  return [=](double x, double y) {
    const double d = std::min(SegmentDistance(x, y, x0 * s, y0 * s, x1 * s, y1 * s),
                              SegmentDistance(x, y, x1 * s, y1 * s, x2 * s, y2 * s));
    // Being within half the width of either segment gives the tick round ends and a round joint.
    return d <= width / 2;
  };
}

Shape ShapeOf(char32_t ch, double s) {
  // The line unit that the edges are built from: 1 up to size 19, 2 from 20 (20 / 13 = 1.54), and
  // never less than a pixel.
  const double t = std::max(1.0, std::round(s / 13));
  switch (ch) {
    case U'a': return Tick(s, 2 * t, 0.15, 0.5, 0.4, 0.75, 0.85, 0.25);
    case U'b': return Tick(s, 2 * t, 0.25, 0.5, 0.42, 0.68, 0.75, 0.32);
    // The top-left edges stop one unit short, leaving the two shared corners to the bottom-right
    // ones. At size 13 the rings nest: c and d take pixel 0 and pixel 12, e and f pixels 1 and 11,
    // and the face g fills 2 to 10, so letters stacked at one point don't cover each other.
    case U'c': return Boxes({0, 0, s - t, t}, {0, 0, t, s - t});
    case U'd': return Boxes({0, s - t, s, s}, {s - t, 0, s, s});
    case U'e': return Boxes({t, t, s - 2 * t, 2 * t}, {t, t, 2 * t, s - 2 * t});
    case U'f': return Boxes({t, s - 2 * t, s - t, s - t}, {s - 2 * t, t, s - t, s - t});
    case U'g': return Boxes({2 * t, 2 * t, s - 2 * t, s - 2 * t}, {0, 0, 0, 0});
    case U'h': return Disc(s, s * 0.15);
    case U'i': return Disc(s, s * 0.17);
    case U'j': return Arc(s, s / 2 - t, s / 2, true);
    case U'k': return Arc(s, s / 2 - t, s / 2, false);
    case U'l': return Arc(s, s / 2 - 2 * t, s / 2 - t, true);
    case U'm': return Arc(s, s / 2 - 2 * t, s / 2 - t, false);
    case U'n': return Disc(s, s / 2);
    // An empty function, which SymbolGlyph tests for before it calls the shape.
    default: return nullptr;
  }
}

}  // namespace

bool IsSymbolFace(std::u16string_view faceName) {
  constexpr std::u16string_view kName = u"marlett";
  // ASCII letters compare without regard to case. The length is compared first because std::equal
  // takes no end for kName and would read past it on a longer name.
  return faceName.size() == kName.size() &&
         std::equal(faceName.begin(), faceName.end(), kName.begin(),
                    [](char16_t a, char16_t b) { return (a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a) == b; });
}

void SetSymbolMetrics(FontFace& face, int size) {
  face.height = face.ascent = face.aveCharWidth = face.maxCharWidth = size;
  face.descent = face.internalLeading = face.externalLeading = 0;
  face.underlinePosition = face.strikePosition = face.underlineThickness = 1;
}

Glyph SymbolGlyph(char32_t ch, int size) {
  Glyph g;
  g.advance = size;
  const Shape shape = ShapeOf(ch, size);
  // An unknown letter still advances by a full cell but has no width and no coverage, so nothing
  // is drawn for it.
  if (!shape) return g;
  g.width = g.height = size;
  // The top lies a full cell above the baseline, which puts the bottom row just on it.
  g.top = size;
  g.coverage.resize(size_t(size) * size);
  constexpr int kSamples = 4;  // per axis: 16 samples a pixel
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          hits += shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
      // Adding 8 before dividing by 16 rounds to the nearest: 8 hits give (2040 + 8) / 16 = 128,
      // and 16 hits give 255.
      g.coverage[size_t(y) * size + x] = uint8_t((hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  return g;
}

}  // namespace win::gdi
