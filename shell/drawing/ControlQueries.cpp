/*
 * Gives painters a canvas set up with their control's font and brush, a fixed answer on theming,
 * and a repaint request.
 */
#include "shell/drawing/ControlQueries.h"

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/user/Paint.h"

namespace shell {

bool ThemesActive(gui::TCustomControl*) { return false; }
bool UseThemedPainting(gui::TCustomControl* Control) { return ThemesActive(Control); }

gui::TCanvas* PrepareControlCanvas(gui::TCustomControl* Control) {
  gui::TCanvas* canvas = Control->Canvas();
  canvas->SetFont(Control->Font());
  canvas->SetBrush(Control->Brush());
  return canvas;
}

void InvalidateControlRect(gui::TCustomControl* Control, const win::RECT* Rect, bool Update) {
  if (!Control || !Control->HandleAllocated()) return;
  win::InvalidateRect(Control->WindowHandle(), Rect, win::FALSE);
  // Asks for the paint now instead of leaving the invalidated area to a later paint message.
  if (Update) win::UpdateWindow(Control->WindowHandle());
}

}  // namespace shell
