#pragma once
// The text-drawing flags of the alignments painters pass around as numbers.
#include "shell/drawing/TextDrawing.h"

namespace lv {

// TAlignment order: left, right, centre; other values add nothing.
inline unsigned AlignmentFlags(int Alignment) {
  static constexpr unsigned flags[] = {shell::TextAlignLeft, shell::TextAlignRight, shell::TextAlignCenter};
  return Alignment >= 0 && Alignment < 3 ? flags[Alignment] : 0;
}

// TCommonVAlignment order: top, bottom, centre.
inline unsigned VAlignmentFlags(int VAlignment) {
  static constexpr unsigned flags[] = {shell::TextAlignTop, shell::TextAlignBottom, shell::TextAlignVCenter};
  return VAlignment >= 0 && VAlignment < 3 ? flags[VAlignment] : 0;
}

}  // namespace lv
