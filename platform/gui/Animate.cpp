/*
 * Fills the control with its own colour and tracks clip and play state, where choosing a different
 * clip leaves it stopped until it is activated again.
 */
#include "platform/gui/Animate.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Colors.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {

using namespace win;

TAnimate::TAnimate(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csOpaque);
  SetBounds(0, 0, 100, 80);
}

void TAnimate::SetCommonAVI(TCommonAVI Value) {
  if (Value == FCommonAVI) return;
  FActive = false;
  FCommonAVI = Value;
  Invalidate();
}

// With aviNone chosen, a request to play stores false.
void TAnimate::SetActive(bool Value) { FActive = Value && FCommonAVI != aviNone; }

void TAnimate::Paint() {
  RECT r{0, 0, Width(), Height()};
  HBRUSH face = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(Canvas()->Handle(), &r, face);
  DeleteObject(face);
}

}  // namespace gui
