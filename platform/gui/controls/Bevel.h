#pragma once
// TBevel: an etched box, frame or line that separates parts of a form. It draws in the
// system's button shadow and highlight colours, sunken (bsLowered) or standing out (bsRaised);
// bsSpacer draws nothing and only takes room.
#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Published.h"

namespace gui {

QUORVEX_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer)
QUORVEX_ENUM(TBevelStyle, bsLowered, bsRaised)

class TBevel : public TGraphicControl {
  QUORVEX_CLASS(TBevel, TGraphicControl)

public:
  explicit TBevel(TComponent* AOwner = nullptr);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

  QUORVEX_PUBLISHED_DECL

protected:
  void Paint() override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

}  // namespace gui
