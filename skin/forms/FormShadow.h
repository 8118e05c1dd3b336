#pragma once
// The shadow and extended frame around a window image shown by a border window (a form's or a
// dialog's): the skin manager's shadow template laid nine-slice around the window, its inner
// part over the window's frame, or, in the extended draw mode, the title painted over it.
#include <functional>

#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace skin {

class TacBorderForm;
class TsSkinManager;

struct TShadowFrame {
  gui::TBitmap* Image = nullptr;
  gui::TRect Shadow{};  // shadow margins around the window in the image
  bool Active = false;
  int TitleHeight = 0;  // the caption height with the extended title
  int FullBorder = 0;   // the frame width with the extended border
};

// Nothing without the manager's shadow template for the state. In the extended draw mode the
// title is painted (PaintTitle) over the template laid around the extended frame. Border, the
// window's border window, tells where the window's client area lies inside the shadow.
void PaintShadowFrame(TsSkinManager& Manager, const TacBorderForm& Border, const TShadowFrame& Frame,
                      const std::function<void()>& PaintTitle);

}  // namespace skin
