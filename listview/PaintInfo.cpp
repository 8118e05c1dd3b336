#include "listview/PaintInfo.h"

#include "listview/Header.h"
#include "shell/ControlHelpers.h"

namespace lv {

TBriskPaintInfoBaseGroup::TBriskPaintInfoBaseGroup(TCustomBriskListview* AOwner)
    : TBriskPaintInfoBasic(AOwner),
      FFooterMargin(std::make_unique<TBriskFooterMargin>(AOwner)),
      FLeftMargin(std::make_unique<TBriskMargin>(AOwner)),
      FRightMargin(std::make_unique<TBriskMargin>(AOwner)),
      FHeaderMargin(std::make_unique<TBriskHeaderMargin>(AOwner)) {}

TBriskPaintInfoBaseGroup::~TBriskPaintInfoBaseGroup() = default;

void TBriskPaintInfoColumn::SetColor(gui::TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  TCustomBriskListview* owner = OwnerListview();
  if (!owner || !owner->WindowHandle()) return;
  const gui::TRect strip{0, 0, owner->ClientWidth(), owner->Header()->RuntimeHeight()};
  shell::InvalidateControlRect(owner, &strip, false);
}

}  // namespace lv
