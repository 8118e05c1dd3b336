/*
 * Sizes and centres one caption button in its slot and lets the system draw it as a frame control.
 */
#include "skin/forms/SystemCaptionButton.h"

#include <algorithm>

#include "platform/win/gdi/EdgeDrawing.h"

namespace skin {

void DrawSystemCaptionButton(win::HDC DC, const gui::TRect& Slot, win::UINT Kind, int BandHeight, int Middle, int State,
                             bool Inactive) {
  // A 30 by 20 slot with a 24 pixel band gives h = 16 and w = 18.
  const int h = std::max(4, std::min(gui::RectHeight(Slot), BandHeight) - 4);
  const int w = std::min(gui::RectWidth(Slot) - 2, h + 2);
  win::RECT face{Slot.left + (gui::RectWidth(Slot) - w) / 2, Middle - h / 2, 0, 0};
  face.right = face.left + w;
  face.bottom = face.top + h;
  win::DrawFrameControl(DC, &face, win::DFC_CAPTION,
                        Kind | (State == 2 ? win::DFCS_PUSHED : 0) | (Inactive ? win::DFCS_INACTIVE : 0));
}

}  // namespace skin
