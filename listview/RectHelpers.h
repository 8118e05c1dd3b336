#pragma once
// Rectangle arithmetic the model needs; an empty rectangle has no width or no height.
#include <algorithm>

#include "platform/gui/graphics/Rect.h"

namespace lv {

inline bool RectEmpty(const gui::TRect& R) { return R.right <= R.left || R.bottom <= R.top; }
// The common part of A and B; false (and an empty Result) when they do not overlap.
inline bool IntersectRects(gui::TRect& Result, const gui::TRect& A, const gui::TRect& B) {
  Result = {std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right), std::min(A.bottom, B.bottom)};
  if (!RectEmpty(Result)) return true;
  Result = {};
  return false;
}
// The smallest rectangle holding both; an empty one adds nothing.
inline gui::TRect UnionRects(const gui::TRect& A, const gui::TRect& B) {
  if (RectEmpty(A)) return B;
  if (RectEmpty(B)) return A;
  return {std::min(A.left, B.left), std::min(A.top, B.top), std::max(A.right, B.right), std::max(A.bottom, B.bottom)};
}
inline bool PointInRect(const gui::TRect& R, gui::TPoint P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}
inline gui::TRect OffsetRectBy(gui::TRect R, int DX, int DY) { return {R.left + DX, R.top + DY, R.right + DX, R.bottom + DY}; }

}  // namespace lv
