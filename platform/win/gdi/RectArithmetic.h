#pragma once
// The system's rectangle arithmetic. A rectangle is empty when it has no width or no height
// (right <= left or bottom <= top); points on the right and bottom edges lie outside. As on
// the system, a missing rectangle makes a function fail (FALSE) instead of crashing.
#include "platform/win/Types.h"

namespace win {

// The common part of a and b; when they do not overlap (or either is empty) dst becomes
// (0, 0, 0, 0) and the answer is FALSE.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
// The smallest rectangle holding a and b; an empty one is ignored, so dst is the other one,
// or (0, 0, 0, 0) with FALSE when both are empty.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT p);
BOOL OffsetRect(RECT* r, int dx, int dy);
// Widens each side by dx and dy (negative values shrink).
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL EqualRect(const RECT* a, const RECT* b);
// TRUE also for a missing rectangle.
BOOL IsRectEmpty(const RECT* r);

// The same answers as values, for use inside expressions.
inline RECT RectIntersection(RECT a, const RECT& b) {
  IntersectRect(&a, &a, &b);
  return a;
}
inline RECT RectUnion(RECT a, const RECT& b) {
  UnionRect(&a, &a, &b);
  return a;
}
inline RECT RectOffset(RECT r, int dx, int dy) {
  OffsetRect(&r, dx, dy);
  return r;
}
inline RECT RectInflated(RECT r, int dx, int dy) {
  InflateRect(&r, dx, dy);
  return r;
}
inline bool RectContainsPoint(const RECT& r, POINT p) { return PtInRect(&r, p); }

}  // namespace win
