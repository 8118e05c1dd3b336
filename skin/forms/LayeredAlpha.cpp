/*
 * Switches a window's layered style and sets its constant alpha; SetLayered must come first, since
 * Windows applies the alpha only to a window that is already layered.
 */
#include "skin/forms/LayeredAlpha.h"

#include "graphics/LayeredBinding.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"

namespace skin {

void SetLayered(win::HWND Wnd, bool On) {
  const win::LONG ex = win::GetWindowLongA(Wnd, win::GWL_EXSTYLE);
  if (bool(ex & win::WS_EX_LAYERED) != On)
    win::SetWindowLongA(Wnd, win::GWL_EXSTYLE, On ? ex | win::WS_EX_LAYERED : ex & ~win::LONG(win::WS_EX_LAYERED));
}

void SetAlpha(win::HWND Wnd, uint8_t Alpha) {
  // With LWA_ALPHA alone, Windows ignores the colour key argument.
  if (graphics::SetLayeredWindowAttributesProc)
    graphics::SetLayeredWindowAttributesProc(Wnd, gui::clNone, Alpha, win::LWA_ALPHA);
}

}  // namespace skin
