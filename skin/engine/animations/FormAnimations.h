#pragma once
// Show and hide animations of forms and dialogs: a snapshot of the window in a layered window
// fades in or out and, in the aero mode, grows from or shrinks to a rectangle inset by one
// eighth on every side. A duration of Time ms gives Time div 12 steps, one every 12 ms on the
// program's one clock. The show runs to its end inside the call; the hide runs on the global
// HideTimer, so the real window can go at once. The form skinning decides what to show and
// where; here are the steps, the hide timer and the picture of a form with its controls.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"
#include "skin/engine/animations/AnimEffects.h"
#include "skin/engine/animations/ThreadedTimer.h"

namespace gui {
class TBitmap;
class TControl;
class TForm;
}  // namespace gui

namespace skin {

// The window shows Image (32 bits, premultiplied) with constant Alpha, where it is.
void ShowLayeredImage(win::HWND Wnd, gui::TBitmap* Image, int Alpha);

// The passes of a show: Steps + 1 of them, 12 ms apart, each showing the work picture in Wnd
// with the alpha grown by FinalAlpha / Steps (FinalAlpha / (Steps + 1) with DialogStep); aero
// pictures grow from an eighth inside. AfterPass hears each pass's alpha. Nothing for 0 steps.
void RunShowSteps(win::HWND Wnd, gui::TBitmap* Source, uint8_t FinalAlpha, int Steps, TacAnimType Mode, bool DialogStep,
                  const std::function<void(double Alpha)>& AfterPass = {});

// The hide in steps: shows its source in its window fading from the start alpha to 0 (aero:
// shrinking towards an eighth inside), one step a tick; a hide of n steps shows n + 1
// pictures and frees the window and the pictures on the tick after.
class TacHideTimer : public TacThreadedTimer {
  QUORVEX_CLASS(TacHideTimer, TacThreadedTimer)

public:
  explicit TacHideTimer(gui::TComponent* AOwner);
  ~TacHideTimer() override;

  void InitSteps();
  void Step();
  void ShrinkStep();
  void Tick(gui::TObject* Sender);
  // Frees the window and the pictures of the hide under way (it ends at once).
  void FreeAnimation();
  gui::TForm* AnimationWindow() const { return FWindow; }
  int StepIndex() const { return FStepIndex; }

private:
  friend void StartHideAnimation(gui::TForm* Window, std::unique_ptr<gui::TBitmap> Image, int Time, TacAnimType Mode,
                                 uint8_t StartAlpha);
  gui::TForm* FWindow = nullptr;  // owned
  int FWidth = 0, FHeight = 0;
  double FDx = 0, FDy = 0, FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  int FStartAlpha = 255;
  int FStepIndex = 0;
  int FStepCount = 0;
  TacAnimType FMode = atFading;
  double FAlpha = 0, FAlphaStep = 0;
  int FShownAlpha = 255;
  std::unique_ptr<gui::TBitmap> FSource, FWork;
};

// Nil until the first hide; owned by the application. The form's procedure may clear it
// before a hide, which leaves a running hide on its old timer and starts a new one.
extern TacHideTimer* HideTimer;

// Hands Window (showing the picture of what goes) and Image to the hide timer, which owns
// both from now on: an unfinished earlier hide ends at once, and a time of less than 12 ms
// frees both at once. While the application terminates the hide runs through at once.
void StartHideAnimation(gui::TForm* Window, std::unique_ptr<gui::TBitmap> Image, int Time, TacAnimType Mode,
                        uint8_t StartAlpha);

// Paints Control with all its visible children into Bitmap at (X, Y). With OpaqueClient
// (a form with its extended border) nothing is clipped and that rectangle gets alpha 255.
void PaintFormImage(gui::TBitmap* Bitmap, gui::TControl* Control, int X, int Y,
                    const std::optional<gui::TRect>& OpaqueClient = std::nullopt);
// A Width x Height picture of Form as it shows, controls included, opaque all over: what the
// animations fly or fade.
std::unique_ptr<gui::TBitmap> OpaqueFormPicture(gui::TControl* Form, int Width, int Height);

}  // namespace skin
