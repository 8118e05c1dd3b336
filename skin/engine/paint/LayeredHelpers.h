#pragma once
// Window-level services of the skinning's own windows: a 32-bit picture shown in a layered
// window with per-pixel alpha, a window's layered state switched for an animation, a cover
// that freezes a window's look while it goes, the window manager's transitions, and the
// windows the animations aim at.
#include <cstdint>

#include "platform/win/Types.h"
#include "platform/win/user/WindowPos.h"

namespace gui {
class TBitmap;
class TForm;
}  // namespace gui

namespace skin {

// Shows Bitmap (32 bits, premultiplied) in the window with the constant Alpha over its own
// alpha, at Position (nil: where the window is), making the window layered when it is not.
// Without a bitmap the window shows nothing (an empty picture of its size). Nothing while the
// layered functions are missing.
void UpdateLayeredBmp(win::HWND Wnd, gui::TBitmap* Bitmap, uint8_t Alpha, const win::POINT* Position);

// On: the window becomes layered at alpha 1 (it still paints but does not show); true only
// when this call made it so, so the caller takes the style off again only then. Off (or the
// layered functions are missing): the window stops being layered and loses WS_VISIBLE without
// a redraw (the caller shows it again as it likes); false.
bool SetLayeredStyle(win::HWND Wnd, bool On);

// A hidden-to-the-mouse-and-keyboard copy of the window's current look and shape, shown right
// on top of it without activation. The caller owns it (and frees it when the window is gone).
gui::TForm* MakeCoverForm(win::HWND Wnd);

// While composition is on, the window manager's own show and hide transitions of the window
// are switched off (Disable) or back on.
void SetDwmTransitions(win::HWND Wnd, bool Disable);

// The insert-after value that puts a window into the topmost band.
inline const win::HWND TopMostZOrder = win::HWND_TOPMOST;

// The taskbar's window, 0 when there is none.
win::HWND FindTaskbarWindow();

}  // namespace skin
