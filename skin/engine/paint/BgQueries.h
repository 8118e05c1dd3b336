#pragma once
// Asking a control for the background beneath its children: the record passed with
// SMC_GETBGINFO, and the question itself.
#include <cstdint>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
class TControl;
}  // namespace gui

namespace skin {

class TsSkinManager;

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
// The same for a window. Without an answer the record gets the default manager's global
// colour (the button face without one); the window is not asked for its colour.
bool QueryWindowBg(TacBgInfo& Info, win::HWND Wnd, bool PleaseDraw);

// A bitmap answer becomes a ready cache info at the answer's offset; anything else a plain
// colour (in RGB) that is not ready.
graphics::TCacheInfo BgInfoToCacheInfo(const TacBgInfo& Info);
// The background beneath a window that has no skin data of its own: its parent window's
// answer, the empty cache info without a parent.
graphics::TCacheInfo GetWindowParentCache(win::HWND Wnd);

// The section whose font a control takes from its parents: the parent's section when it gives
// its own font, looked for further up while the parents are mostly transparent; Default when
// no parent answers with such a section.
int ParentFontSectionIndex(gui::TControl* Control, int Default, TsSkinManager* Manager);

}  // namespace skin
