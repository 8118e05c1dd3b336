/*
 * Computes on rectangles whose right and bottom edges are exclusive, checking pointers before use
 * and reporting failure as FALSE.
 */
#include "platform/win/gdi/RectArithmetic.h"

#include <algorithm>

namespace win {

BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Worked out in full before dst is written, so dst may be the same rectangle as a or b;
  // RectIntersection relies on this.
  const RECT common{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                    std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&common)) {
    *dst = {};
    return FALSE;
  }
  *dst = common;
  return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a) || IsRectEmpty(b)) {
    *dst = !IsRectEmpty(a) ? *a : !IsRectEmpty(b) ? *b : RECT{};
    return !IsRectEmpty(dst);
  }
  *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
          std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  *r = {r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
  return TRUE;
}

// Nothing is reordered when a rectangle shrinks past zero: (0, 0, 10, 10) by -6 gives (6, 6, 4,
// 4), which IsRectEmpty reports as empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  *r = {r->left - dx, r->top - dy, r->right + dx, r->bottom + dy};
  return TRUE;
}

// Compares edges, so two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

}  // namespace win
