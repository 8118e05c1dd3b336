#pragma once
// One caption button of a skinned title bar: the system buttons, a user title button, or a
// button of a maximised MDI child in its parent's menu line.
#include "platform/gui/graphics/Rect.h"

namespace skin {

class TacSBAnimation;

// Caption hit codes of the buttons besides the system's HTMINBUTTON, HTMAXBUTTON, HTCLOSE and
// HTHELP: the MDI child buttons in the parent's menu line, and user title button i at
// HitUserButton + i.
inline constexpr int HitChildClose = 101, HitChildMax = 102, HitChildMin = 103, HitUserButton = 1000;

struct TacCaptionButton {
  int State = 0;  // 0 normal, 1 hot, 2 pressed, -1 not shown
  int ImageIndex = -1;
  gui::TRect Rect{};
  bool UseVAlign = false;  // the skin's vertical placement (BIVALIGN, BITOP) applies
  int GlowIndex = -1;
  TacSBAnimation* Animation = nullptr;  // the running fade, owned by the fade unit
  int HitCode = 0;
};

}  // namespace skin
