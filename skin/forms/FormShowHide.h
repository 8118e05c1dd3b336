#pragma once
// The show and hide animations of a skinned form: what the picture is, which window shows it
// and where, around the steps and the hide timer of the skin engine.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win/Types.h"
#include "skin/engine/animations/AnimEffects.h"

namespace gui {
class TBitmap;
class TForm;
}  // namespace gui

namespace skin {

class TsSkinProvider;

// The window an animation shows its picture in: borderless, never activated, marked as the
// library's own; its window is made, not shown.
std::unique_ptr<gui::TForm> MakeAnimationForm();
// Fades (aero: grows) Image in over Time ms in an animation window laid right above Wnd,
// then calls ShowTarget (which makes the window itself show and paint), puts the animation
// window behind Wnd and frees it. DialogStep: the alpha steps of a dialog's show.
void ShowPictureAbove(win::HWND Wnd, gui::TBitmap& Image, int Time, uint8_t FinalAlpha, TacAnimType Mode,
                      bool DialogStep, const std::function<void()>& ShowTarget);
// Fades (aero: grows) the form's picture in over Time ms in a window laid above it, then shows
// the form itself. The form's redraw was switched off by its caller: whatever happens, it is
// on again and the form redrawn when this returns.
void AnimateProviderShow(TsSkinProvider& Provider, int Time, uint8_t FinalAlpha, TacAnimType Mode);
// Hands the picture of a form that has just been hidden, in its cover, to the hide timer.
void AnimateProviderHide(TsSkinProvider& Provider);

}  // namespace skin
