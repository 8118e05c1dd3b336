#pragma once
// Rectangle and scalar helpers that the skinning library calls everywhere.
#include <string>
#include <string_view>
#include <utility>

#include "platform/gui/graphics/Rect.h"

namespace graphics {

constexpr gui::TRect BuildRect(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }

// Right - Left (Bottom - Top); with Clip a negative extent is 0.
constexpr int GetRectWidth(const gui::TRect& R, bool Clip = false) {
  const int w = R.right - R.left;
  return Clip && w < 0 ? 0 : w;
}
constexpr int GetRectHeight(const gui::TRect& R, bool Clip = false) {
  const int h = R.bottom - R.top;
  return Clip && h < 0 ? 0 : h;
}

// Whether R is not empty and shares at least one pixel with Outer (a shared edge is not enough).
constexpr bool RectOverlaps(const gui::TRect& Outer, const gui::TRect& R) {
  return R.right > R.left && R.bottom > R.top && R.bottom > Outer.top && R.right > Outer.left &&
         R.left < Outer.right && R.top < Outer.bottom;
}

// Whether Value lies between the bounds, both included, given in either order.
constexpr bool IsBetween(int Value, int Bound1, int Bound2) {
  return Bound1 <= Bound2 ? Value >= Bound1 && Value <= Bound2 : Value >= Bound2 && Value <= Bound1;
}

constexpr int ClampByte(int Value) { return Value < 0 ? 0 : Value > 255 ? 255 : Value; }
constexpr int MaxOf(int A, int B) { return A > B ? A : B; }
constexpr int MinOf(int A, int B) { return A < B ? A : B; }
constexpr void SwapInts(int& A, int& B) { std::swap(A, B); }
inline std::string IfThenStr(bool Condition, std::string_view WhenTrue, std::string_view WhenFalse) {
  return std::string(Condition ? WhenTrue : WhenFalse);
}
constexpr int IfThenInt(bool Condition, int WhenTrue, int WhenFalse) { return Condition ? WhenTrue : WhenFalse; }

}  // namespace graphics
