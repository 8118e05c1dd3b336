#pragma once
// The class library's rectangle, point and size: the Windows records themselves, so they
// pass to GDI unchanged, plus the helpers that build and measure them.
#include "platform/win/Types.h"

namespace gui {

using TRect = win::RECT;
using TPoint = win::POINT;
using TSize = win::SIZE;

constexpr TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}
constexpr TPoint Point(int x, int y) { return TPoint{x, y}; }
constexpr int RectWidth(const TRect& r) { return r.right - r.left; }
constexpr int RectHeight(const TRect& r) { return r.bottom - r.top; }

}  // namespace gui
