#pragma once
// THeaderPaintInfo: what OnHeaderDrawQueryElements and OnAdvancedHeaderDraw get about the
// header cell being painted. Skinning code outside the tree reads these fields by their
// names, so their names and their order are part of the tree's outward interface.
#include "platform/gui/graphics/Rect.h"
#include "tree/TreeTypes.h"

namespace gui {
class TCanvas;
}

namespace vt {

class TVirtualTreeColumn;

struct THeaderPaintInfo {
  gui::TCanvas* TargetCanvas = nullptr;  // the header bitmap's canvas, with the header font
  TVirtualTreeColumn* Column = nullptr;  // none while the band background is painted
  gui::TRect PaintRectangle{};           // the cell (or band); deflated by 2 while content is painted
  gui::TRect TextRectangle{};            // where the caption goes
  bool IsHoverIndex = false;
  bool IsDownIndex = false;
  bool IsEnabled = false;
  bool ShowHeaderGlyph = false;
  bool ShowSortGlyph = false;
  bool ShowRightBorder = false;
  TVTDropMarkMode DropMark = dmmNone;
  gui::TPoint GlyphPos{};
  gui::TPoint SortGlyphPos{};
};

}  // namespace vt
