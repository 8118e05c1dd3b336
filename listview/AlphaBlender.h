#pragma once
// The process's one blender: washes a rectangle of a canvas toward a colour, and draws an
// image centred in a rectangle, tinted like the selection while its item is selected,
// highlighted or (with the focus) disabled.
#include <cstdint>

#include "listview/ModelPersistent.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
class TCanvas;
}  // namespace gui

namespace lv {

class TBriskItem;

class TBriskAlphaBlender : public TBriskPersistent {
  QUORVEX_CLASS(TBriskAlphaBlender, TBriskPersistent)

public:
  // Every byte of every pixel of Rect becomes (d × (256 − Alpha) + c × Alpha) >> 8. Rect is in
  // content coordinates when InContent (and is then cut to what the canvas shows), else in
  // window coordinates (cut to the client area). Nothing without a control or a canvas, for
  // an empty rectangle or a canvas without a bitmap. The canvas's bitmap must be 32-bit.
  virtual void BlendColorRect(TCustomBriskListview* Listview, gui::TCanvas* Canvas, const gui::TRect& Rect,
                              gui::TColor Color, uint8_t Alpha, bool InContent);
  // Draws Bitmap centred in Rect. Tinted, with its transparent colour kept out, when Item is
  // selected or highlighted, or disabled while the control has the focus.
  virtual void BlendBitmapRect(TCustomBriskListview* Listview, TBriskItem* Item, gui::TCanvas* Canvas,
                               const gui::TRect& Rect, gui::TBitmap* Bitmap);
};

}  // namespace lv
