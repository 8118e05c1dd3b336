/*
 * Resolves a TColor: negative values name a system colour in their low byte, others already are a
 * COLORREF.
 */
#include "platform/gui/Colors.h"

#include "platform/win/gdi/Gdi.h"

namespace gui {

win::COLORREF ColorToRGB(TColor color) {
  if (color < 0) return win::GetSysColor(color & 0xFF);
  return win::COLORREF(color);
}

}  // namespace gui
