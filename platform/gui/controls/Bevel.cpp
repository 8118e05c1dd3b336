#include "platform/gui/controls/Bevel.h"

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"

namespace gui {

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  // Sunken: the shadow comes first (top, left), the highlight after it; raised swaps them.
  const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = Width(), h = Height();
  const auto line = [canvas](TColor color, int x1, int y1, int x2, int y2) {
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  // A rectangle's top and left edges in one colour, its bottom and right edges in the other.
  const auto box = [&](TColor topLeft, TColor bottomRight, int x1, int y1, int x2, int y2) {
    line(topLeft, x1, y2, x1, y1);
    line(topLeft, x1, y1, x2, y1);
    line(bottomRight, x2, y1, x2, y2);
    line(bottomRight, x2, y2, x1 - 1, y2);
  };
  canvas->Pen()->SetWidth(1);
  switch (FShape) {
    case bsBox: box(first, second, 0, 0, w - 1, h - 1); break;
    case bsFrame:
      // Etched: two rectangles one pixel apart, the second seen through the first.
      box(first, first, 0, 0, w - 2, h - 2);
      box(second, second, 1, 1, w - 1, h - 1);
      break;
    case bsTopLine:
      line(first, 0, 0, w, 0);
      line(second, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(first, 0, h - 2, w, h - 2);
      line(second, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(first, 0, 0, 0, h);
      line(second, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(first, w - 2, 0, w - 2, h);
      line(second, w - 1, 0, w - 1, h);
      break;
    case bsSpacer: break;
  }
}

QUORVEX_PUBLISHED_DEF(TBevel,
    QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}),
    QUORVEX_PROPERTY(Shape).Default(bsBox), QUORVEX_PROPERTY(Style).Default(bsLowered),
    QUORVEX_PROPERTY(Visible).Default(true))

}  // namespace gui
