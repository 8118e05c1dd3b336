#pragma once
// Asking a control for the background beneath its children: the record passed with
// SMC_GETBGINFO, and the question itself.
#include <cstdint>

#include "platform/gui/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
class TControl;
}  // namespace gui

namespace skin {

struct TacBgInfo {
  gui::TBitmap* Bmp = nullptr;  // kind 2: the bitmap holding the background
  int32_t Color = 0;            // kind 1: the background colour, red in the low byte
  gui::TPoint Offset{};         // kind 2: where the answerer's top-left lies in Bmp
  gui::TRect R{};               // with PleaseDraw: the rectangle of DC to draw
  uint8_t BgType = 0;           // 0 no answer, 1 colour, 2 bitmap
  uint8_t PleaseDraw = 0;       // the asker wants the background drawn into DC as well
  win::HDC DC = nullptr;
};

inline constexpr uint8_t btNotReady = 0, btFill = 1, btCache = 2;

// Sends SMC_GETBGINFO to the control and answers whether it answered. Without an answer the
// record gets the control's colour, or, when the record came asking for a drawing, the
// control paints itself into the record's DC.
bool QueryControlBg(TacBgInfo& Info, gui::TControl* Control, bool PleaseDraw);

}  // namespace skin
