#pragma once
// Small rectangle routines of the painters.
#include "platform/win/Types.h"

namespace shell {

inline int RectWidth(const win::RECT& R) { return R.right - R.left; }
inline int RectHeight(const win::RECT& R) { return R.bottom - R.top; }
inline bool RectIsNormal(const win::RECT& R) { return R.right >= R.left && R.bottom >= R.top; }
inline bool RectContainsRect(const win::RECT& Outer, const win::RECT& Inner) {
  return Inner.left >= Outer.left && Inner.right <= Outer.right && Inner.top >= Outer.top &&
         Inner.bottom <= Outer.bottom;
}
// Per axis: Outer's extent when Outer is smaller than Inner, otherwise Inner's size centred
// in Outer (the offset rounded toward zero).
void CenterRectInRect(const win::RECT& Outer, const win::RECT& Inner, win::RECT& Result);

}  // namespace shell
