#pragma once
// Pen strokes shared by the line and shape functions.
#include "platform/win/gdi/DcSurface.h"

namespace win::gdi {

struct Stroke {
  explicit Stroke(const Canvas& c);
  const Canvas& canvas;
  bool none = false;
  int width = 1;  // device pixels
  Paint paint;
  std::vector<int> dashes;  // on/off run lengths of a styled one-pixel pen, empty for solid
  int dashPos = 0;          // where the pattern stands; continues across joined segments

  // The segment a..b in surface coordinates; b itself is left for the next segment.
  void Segment(POINT a, POINT b);
  // A connected path, all in one go so that wide joins are painted once.
  void Path(const POINT* points, int count);
};

}  // namespace win::gdi
