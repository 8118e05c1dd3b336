#pragma once
// TVTColors: the tree's 15 named colours, one indexed accessor pair behind every property.
#include <array>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace vt {

class TBaseVirtualTree;

class TVTColors : public gui::TPersistent {
  QUORVEX_CLASS(TVTColors, gui::TPersistent)

public:
  static constexpr int Count = 15;
  explicit TVTColors(TBaseVirtualTree* AOwner);

  gui::TColor GetColorByIndex(int Index) const { return FColors[size_t(Index)]; }
  // Stores a changed colour and shows it: tree lines rebuild the button bitmaps, the border
  // redraws only the frame, every other colour repaints the tree.
  void SetColorByIndex(int Index, gui::TColor Value);
  // From another TVTColors all colours at once (the tree repaints unless updating).
  void Assign(const gui::TPersistent* Source) override;

#define QUORVEX_VT_COLOR(Name, Index)                                  \
  gui::TColor Name() const { return GetColorByIndex(Index); }          \
  void Set##Name(gui::TColor Value) { SetColorByIndex(Index, Value); }
  QUORVEX_VT_COLOR(DisabledColor, 0)
  QUORVEX_VT_COLOR(DropMarkColor, 1)
  QUORVEX_VT_COLOR(DropTargetColor, 2)
  QUORVEX_VT_COLOR(FocusedSelectionColor, 3)
  QUORVEX_VT_COLOR(GridLineColor, 4)
  QUORVEX_VT_COLOR(TreeLineColor, 5)
  QUORVEX_VT_COLOR(UnfocusedSelectionColor, 6)
  QUORVEX_VT_COLOR(BorderColor, 7)
  QUORVEX_VT_COLOR(HotColor, 8)
  QUORVEX_VT_COLOR(FocusedSelectionBorderColor, 9)
  QUORVEX_VT_COLOR(UnfocusedSelectionBorderColor, 10)
  QUORVEX_VT_COLOR(DropTargetBorderColor, 11)
  QUORVEX_VT_COLOR(SelectionRectangleBlendColor, 12)
  QUORVEX_VT_COLOR(SelectionRectangleBorderColor, 13)
  QUORVEX_VT_COLOR(HeaderHotColor, 14)
#undef QUORVEX_VT_COLOR

  QUORVEX_PUBLISHED_DECL

protected:
  const gui::TPersistent* GetOwner() const override;

private:
  TBaseVirtualTree* FOwner;
  std::array<gui::TColor, Count> FColors;
};

}  // namespace vt
