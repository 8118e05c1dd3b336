#pragma once
// The minimise and restore animation: while a skinned form minimises, a picture of it fades and
// shrinks towards the taskbar's edge in a layered window of its own (the border window, or a
// cover form), one step every 12 ms, and grows back the same way when the form is restored.
// The form itself stays layered at alpha 0 meanwhile. The picture also serves as the form's
// taskbar thumbnail while it is minimised.
#include <cstdint>
#include <memory>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"
#include "skin/engine/animations/ThreadedTimer.h"

namespace gui {
class TBitmap;
}  // namespace gui

namespace skin {

class TacBorderForm;
class TsSkinProvider;

// Which edge of the screen the taskbar lies on.
enum TTaskbarSide : int { tsNone = 0, tsLeft = 1, tsTop = 2, tsRight = 4, tsBottom = 8 };

// The program's button on the shell's task list (the tool bar inside "Shell_TrayWnd",
// "ReBarWindow32", "MSTaskSwWClass"), whose buttons keep their program's application window as
// item data; empty when there is none.
gui::TRect GetTaskbarButtonRect();

class TacMinTimer : public TacThreadedTimer {
  QUORVEX_CLASS(TacMinTimer, TacThreadedTimer)

public:
  // Owned by the provider, ticking into DoTick once enabled; prepared for a minimise.
  explicit TacMinTimer(TsSkinProvider* AProvider);
  ~TacMinTimer() override;

  // Takes the form's place, alpha and the manager's time, and makes the animation window.
  void PrepareAnim();
  // The target and the per-step moves towards it.
  void ComputeDeltas();
  // Where the picture flies: the program's taskbar button when the task list shows one (and
  // the desktop is not composed), else a point on the taskbar's inner edge on the form's
  // centre line; empty at (0, 0) without a taskbar. Sets TaskbarSide for an edge.
  gui::TRect GetMinimizeTarget();
  // The current rectangle becomes R (a restore starts where the minimise ended).
  void SetCurrentRect(const gui::TRect& R);
  gui::TRect CurrentRect() const;

  gui::TRect SourceRect{}, TargetRect{};
  double CurLeft = 0, CurTop = 0, CurRight = 0, CurBottom = 0;
  double DX = 0, DY = 0;
  int SourceCenterX = 0, TargetCenterX = 0, SourceCenterY = 0, TargetCenterY = 0;
  double DW = 0, DH = 0;
  uint8_t RestingAlpha = 255, StartAlpha = 255, EndAlpha = 0, CurrentAlpha = 255;
  double AlphaStep = 0;
  // The window the picture flies in: the cover form the timer made, else the provider's border
  // window (nil when the border form has gone meanwhile).
  gui::TForm* AnimationWindow() const;
  // The provider's border form, read afresh each time: it may be freed while the form is minimised.
  TacBorderForm* BorderForm() const;
  // Made when the form has no border form.
  std::unique_ptr<gui::TForm> Cover;
  int TaskbarSide = tsNone;
  TsSkinProvider* Provider = nullptr;
  win::HWND FormWnd = nullptr;
  // The form's picture, kept while minimised for the taskbar thumbnail.
  std::unique_ptr<gui::TBitmap> SavedImage;
  std::unique_ptr<gui::TBitmap> WorkImage;
  // The form is (or is becoming) minimised: the next ticks restore.
  bool Minimized = false;
  int StepCount = 0;

protected:
  void DoTick() override;

private:
  void MinimizeTick();
  void RestoreTick();
  void EndRestore();
  void DrawFrame();
};

// The picture the minimise timer keeps of a form it minimised; nil otherwise.
gui::TBitmap* MinimizedImage(TsSkinProvider& Provider);

// The work area changed (the taskbar moved): a minimise timer aims at the taskbar's new place,
// and a restore starts there.
void RetargetMinimizeAnim(TsSkinProvider& Provider);

// The application hook's restore of the main form: from the skin's own hiding, or through the
// restore animation; answers whether the command was handled (composition off).
bool RestoreMainForm(TsSkinProvider& Provider);

}  // namespace skin
