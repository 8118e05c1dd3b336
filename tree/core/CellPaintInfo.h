#pragma once
// What painting hands from step to step: the record of one cell (with its image slots), the
// line type of each indentation level, the options of a paint pass, and the result of a hit
// test. Coordinates of a cell record are those of the row bitmap: x as in the tree's virtual
// area, y from 0 at the row's top.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/Set.h"
#include "tree/TreeEvents.h"
#include "tree/TreeTypes.h"

namespace vt {

using TLineImage = std::vector<TVTLineType>;

QUORVEX_ENUM(TVTCellPaintOption, cpoBackground, cpoColumnColor, cpoFocusRect, cpoSelection, cpoDropMark,
             cpoGridLines, cpoMainColumnOnly, cpoSelectedOnly)
using TVTCellPaintOptions = gui::TSet<TVTCellPaintOption, 8>;
// Window painting and background recapture; printing (no column colours); drag images.
inline constexpr TVTCellPaintOptions WindowPaintOptions{cpoBackground, cpoColumnColor, cpoFocusRect,
                                                        cpoSelection, cpoDropMark, cpoGridLines};
inline constexpr TVTCellPaintOptions PrintPaintOptions{cpoBackground, cpoFocusRect, cpoSelection, cpoDropMark,
                                                       cpoGridLines};

QUORVEX_ENUM(TCellMarginSide, cmsAll, cmsTopLeft, cmsBottomRight)

struct TVTImageInfo {
  int Index = -1;  // -1: no image
  int Left = 0, Top = 0;
  bool Ghosted = false;
  gui::TCustomImageList* ImageList = nullptr;
};
using TCellImageInfo = TVTImageInfo;

// Slot 0 normal or selected image, 1 state image, 2 check image, 3 overlay.
inline constexpr int ImageSlot = 0, StateImageSlot = 1, CheckImageSlot = 2, OverlayImageSlot = 3;

struct TVTPaintInfo {
  gui::TCanvas* TargetCanvas = nullptr;
  TVTCellPaintOptions Options;
  PVirtualNode Node = nullptr;
  TColumnIndex Column = NoColumn;
  TColumnPosition Position = 0;
  TRect CellRect{};
  TRect ContentRect{};
  int ContentWidth = 0;
  gui::TAlignment TextAlignment = gui::taLeftJustify;
  gui::TBiDiMode BiDi = gui::bdLeftToRight;
  TPoint PatternOrigin{};
  std::array<TVTImageInfo, 4> ImageSlots;
};
using TCellPaintInfo = TVTPaintInfo;

QUORVEX_ENUM(TNodeHitPosition, hpAbove, hpBelow, hpNowhere, hpOnItem, hpOnButton, hpOnButtonExact, hpOnCheckBox,
             hpOnIndent, hpOnLabel, hpLeftOfLabel, hpRightOfLabel, hpOnImage, hpOnStateImage, hpToLeft, hpToRight,
             hpUpperEdge, hpLowerEdge)
using TNodeHitPositions = gui::TSet<TNodeHitPosition, 32>;

struct TNodeHitInfo {
  PVirtualNode HitNode = nullptr;
  TNodeHitPositions HitPositions;
  // -1 without columns, -2 right of the last column.
  TColumnIndex HitColumn = NoColumn;
};

// Makes the canvas brush a solid one of Color (a cleared brush stays clear when only its
// colour is set to the one it has).
inline void SolidBrush(gui::TCanvas* Canvas, gui::TColor Color) {
  Canvas->Brush()->SetStyle(gui::bsSolid);
  Canvas->Brush()->SetColor(Color);
}

}  // namespace vt
