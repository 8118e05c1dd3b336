#pragma once
// The drop-down button of a combo adapter as the adapter paints it, for comparison with the
// screen.
#include <memory>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ComboBoxWnd.h"

namespace skin::testing {

// A bitmap of the window's size holding the button where the adapter paints it; its other
// pixels are the key colour.
inline std::unique_ptr<gui::TBitmap> ComboButtonImage(TacComboBoxWnd* Adapter) {
  win::RECT r{};
  win::GetWindowRect(Adapter->Handle, &r);
  auto bmp = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
  bmp->Canvas()->Brush()->SetColor(0xFF00FF);
  bmp->Canvas()->FillRect(gui::Rect(0, 0, bmp->Width(), bmp->Height()));
  Adapter->PaintComboButton(bmp->Canvas()->Handle());
  return bmp;
}

}  // namespace skin::testing
