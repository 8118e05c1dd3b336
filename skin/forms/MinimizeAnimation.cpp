/*
 * Flies a picture of a form to the taskbar and back. StartMinimizeAnim prepares the provider's
 * TacMinTimer, stores the picture and hides the form; each tick then shrinks and fades one frame
 * until the alpha reaches 0. The timer is kept afterwards, because StartRestoreAnim measures
 * nothing anew: it runs the steps backwards from the rectangle, alpha and picture the minimise
 * left. The bits ffMinimizing and ffRestoring in FFormFlags carry the request and the timer's
 * Minimized the direction, so a flight can be reversed midway. RestoreMainForm also brings back
 * forms that were hidden without this animation.
 */
#include "skin/forms/MinimizeAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/DwmBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/ToolBar.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/AppWindowState.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/engine/paint/IconicBitmaps.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/LayeredAlpha.h"
#include "skin/forms/PictureCopy.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

constexpr win::UINT kStepInterval = 12;
// Position and size arguments are ignored under these flags, which is why the calls pass zeros.
// SWP_NOSENDCHANGING also keeps WM_WINDOWPOSCHANGING from being sent, so the window cannot alter
// the request.
constexpr win::UINT kTopMostFlags =
    win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING;
constexpr win::UINT kRaiseFlags = kTopMostFlags | win::SWP_NOACTIVATE;
constexpr win::UINT kShowRaisedFlags = kRaiseFlags | win::SWP_SHOWWINDOW;
constexpr win::UINT kRedrawWithFrame =
    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int Round(double Value) { return int(std::nearbyint(Value)); }

gui::TPoint CenterOf(const gui::TRect& R) { return {R.left + gui::RectWidth(R) / 2, R.top + gui::RectHeight(R) / 2}; }

// The form keeps painting but shows nothing while the animation window carries its picture.
void HideLayered(win::HWND Wnd) {
  // Alpha applies only to a layered window, so the style has to come first.
  SetLayered(Wnd, true);
  SetAlpha(Wnd, 0);
}

// Null without a manager, which the callers take as the animation being off.
TacMinimizing* MinimizingOf(TsSkinProvider& Provider) {
  TsSkinManager* manager = Provider.Manager();
  return manager ? manager->AnimEffects()->Minimizing() : nullptr;
}

}  // namespace

TacMinTimer::TacMinTimer(TsSkinProvider* AProvider) : TacThreadedTimer(AProvider, true) {
  PrepareAnim();
  SavedImage = graphics::MakeBitmap32(0, 0);
}

TacMinTimer::~TacMinTimer() {
  // No tick may run into a half-destroyed timer.
  SetEnabled(false);
}

TacBorderForm* TacMinTimer::BorderForm() const { return Provider ? Provider->FExtBorder : nullptr; }

gui::TForm* TacMinTimer::AnimationWindow() const {
  if (Cover) return Cover.get();
  TacBorderForm* border = BorderForm();
  return border ? border->BorderWnd : nullptr;
}

void TacMinTimer::PrepareAnim() {
  SetInterval(kStepInterval);
  Provider = static_cast<TsSkinProvider*>(TimerOwner());
  TacBorderForm* border = Provider->FExtBorder;
  gui::TCustomForm* form = Provider->Form();
  StartAlpha = form->AlphaBlend() ? form->AlphaBlendValue() : 255;
  // A time shorter than one step still runs one step.
  const TacMinimizing* minimizing = MinimizingOf(*Provider);
  // A time of 120 gives 120 / 12 = 10 steps; without a manager the time counts as 0 and one step
  // remains.
  StepCount = std::max(1, int(minimizing ? minimizing->Time() : 0) / int(kStepInterval));
  RestingAlpha = StartAlpha;
  // Done on the first call only. Later calls must keep CurrentAlpha, since it tells how far the
  // picture has got.
  if (!FormWnd) {
    FormWnd = form->Handle();
    CurrentAlpha = StartAlpha;
  }
  // A finished minimise starts at the target, and a fully shown form is measured afresh. A picture
  // caught midway matches neither branch and keeps its rectangle, alpha and source, so the flight
  // goes on from where it is.
  if (CurrentAlpha == 0 && Minimized) {
    SetCurrentRect(TargetRect);
  } else if (CurrentAlpha >= StartAlpha) {
    // Fully shown (a restore may end above the form's alpha): the fade starts from the form's alpha.
    CurrentAlpha = StartAlpha;
    if (border && border->BorderWnd)
      SourceRect = border->BorderWnd->BoundsRect();
    else
      win::GetWindowRect(FormWnd, &SourceRect);
    // The source centre must be set before ComputeDeltas, which uses it for the steps and, through
    // GetMinimizeTarget, for the point on the taskbar's edge.
    const gui::TPoint center = CenterOf(SourceRect);
    SourceCenterX = center.x;
    SourceCenterY = center.y;
    ComputeDeltas();
    SetCurrentRect(SourceRect);
  }
  // From 255 in 10 steps this is 255 / 9 = 28.33. As MinimizeTick rounds each result, the alpha
  // runs 227, 199, 171 and so on to 3 on the ninth tick and 0 on the tenth. The inner maximum
  // avoids a division by zero when there is one step.
  AlphaStep = double(StartAlpha - EndAlpha) / std::max(1, StepCount - 1);
  if (!WorkImage) WorkImage = graphics::MakeBitmap32(0, 0);
  // The work image keeps the form's full size for the whole flight; DrawFrame draws the shrinking
  // picture in its middle.
  WorkImage->SetSize(gui::RectWidth(SourceRect), gui::RectHeight(SourceRect));
  Cover.reset();
  if (border) return;
  Cover.reset(MakeCoverForm(FormWnd));
  // A null region lifts any clipping, so the cover can show the whole rectangle.
  win::SetWindowRgn(Cover->Handle(), nullptr, false);
}

void TacMinTimer::ComputeDeltas() {
  TargetRect = GetMinimizeTarget();
  const gui::TPoint center = CenterOf(TargetRect);
  TargetCenterX = center.x;
  TargetCenterY = center.y;
  // DX and DY move the centre, while DW and DH are half of what the size loses per step, as each
  // edge takes one half. Edges 100 and 900 flying to the point 300 in 10 steps give DX = -20 and
  // DW = 40. The first tick then makes them 120 and 840: centre 480, width 720.
  DX = double(TargetCenterX - SourceCenterX) / StepCount;
  DY = double(TargetCenterY - SourceCenterY) / StepCount;
  DW = double(gui::RectWidth(SourceRect) - gui::RectWidth(TargetRect)) / (2.0 * StepCount);
  DH = double(gui::RectHeight(SourceRect) - gui::RectHeight(TargetRect)) / (2.0 * StepCount);
  EndAlpha = 0;
}

gui::TRect GetTaskbarButtonRect() {
  win::HWND list = FindTaskbarWindow();
  // Each window is looked up inside the one found before. The null test matters because
  // FindWindowExA with a null parent searches the desktop's children instead; a missing link thus
  // ends in the empty result below.
  for (const char* name : {"ReBarWindow32", "MSTaskSwWClass", "ToolbarWindow32"})
    if (list) list = win::FindWindowExA(list, nullptr, name, nullptr);
  const win::HWND app = gui::Application ? gui::Application->Handle() : nullptr;
  if (!list || !app) return {};
  const auto count = int64_t(win::SendMessageA(list, win::TB_BUTTONCOUNT, 0, 0));
  for (int64_t i = 0; i < count; ++i) {
    win::TBBUTTON button{};
    if (!win::SendMessageA(list, win::TB_GETBUTTON, win::WPARAM(i), win::LPARAM(&button))) continue;
    if ((button.fsStyle & (win::BTNS_SEP | win::BTNS_GROUP | win::BTNS_DROPDOWN)) ||
        (button.fsState & win::TBSTATE_HIDDEN) || reinterpret_cast<win::HWND>(button.dwData) != app)
      continue;
    win::RECT item{}, place{};
    if (!win::SendMessageA(list, win::TB_GETITEMRECT, win::WPARAM(i), win::LPARAM(&item))) return {};
    win::GetWindowRect(list, &place);
    return {item.left + place.left, item.top + place.top, item.right + place.left, item.bottom + place.top};
  }
  return {};
}

gui::TRect TacMinTimer::GetMinimizeTarget() {
  const win::HWND taskbar = FindTaskbarWindow();
  TaskbarSide = tsNone;
  if (!taskbar) return {};
  // The program's button, where the shell's task list shows one; the taskbar's edge otherwise.
  if (!graphics::DwmCompositionOn())
    if (const gui::TRect button = GetTaskbarButtonRect(); button.left != button.right) return button;
  gui::TRect t{};
  win::GetWindowRect(taskbar, &t);
  // On a 1920 by 1080 screen, (0, 1040, 1920, 1080) is the bottom, (1860, 0, 1920, 1080) the
  // right, (0, 0, 1920, 40) the top and (0, 0, 60, 1080) the left. With a non-zero top, a left
  // edge of -2 still counts as the bottom.
  if (t.top != 0)
    TaskbarSide = t.left >= -4 && t.left <= 0 ? tsBottom : tsRight;
  else if (t.left != 0)
    TaskbarSide = tsRight;
  else
    TaskbarSide = gui::RectWidth(t) > gui::RectHeight(t) ? tsTop : tsLeft;
  // These rectangles have no width or height, so the picture shrinks to nothing. As one coordinate
  // is the form's own centre, the flight runs along one axis: at the left or right DY is 0, at the
  // top or bottom DX is 0.
  switch (TaskbarSide) {
    case tsLeft: return {t.right, SourceCenterY, t.right, SourceCenterY};
    case tsTop: return {SourceCenterX, t.bottom, SourceCenterX, t.bottom};
    case tsRight: return {t.left, SourceCenterY, t.left, SourceCenterY};
    default: return {SourceCenterX, t.top, SourceCenterX, t.top};
  }
}

// The edges are held as doubles so that fractions of a pixel add up over the steps: ten steps of
// 0.4 move an edge by 4 pixels, where whole numbers would lose them.
void TacMinTimer::SetCurrentRect(const gui::TRect& R) {
  CurLeft = R.left;
  CurTop = R.top;
  CurRight = R.right;
  CurBottom = R.bottom;
}

gui::TRect TacMinTimer::CurrentRect() const { return {Round(CurLeft), Round(CurTop), Round(CurRight), Round(CurBottom)}; }

void TacMinTimer::DoTick() {
  // A tick that arrives while another is still running is dropped, so one step is not applied on
  // top of a half-done one.
  if (InTick()) return;
  SetInTick(true);
  // The provider's bits turn the animation round: a restore during a minimise grows back from
  // where the picture is.
  if (Minimized) {
    if (Provider->FFormFlags & ffMinimizing) Minimized = false;
  } else if (Provider->FFormFlags & ffRestoring) {
    Minimized = true;
  }
  // A finished minimise leaves Minimized set and ffMinimizing clear, so once StartRestoreAnim
  // enables the timer again the ticks come straight to RestoreTick.
  if (Minimized)
    RestoreTick();
  else
    MinimizeTick();
  SetInTick(false);
}

void TacMinTimer::MinimizeTick() {
  // Zero pixels are fully transparent. Without this, the rim of the previous, larger frame would
  // stay around the smaller one.
  for (int y = 0; y < WorkImage->Height(); ++y) std::memset(WorkImage->ScanLine(y), 0, size_t(WorkImage->Width()) * 4);
  CurLeft += DX + DW;
  CurRight += DX - DW;
  CurTop += DY + DH;
  CurBottom += DY - DH;
  // Clamped before the cast, because a negative value would wrap: 3 - 28 = -25 would become 231
  // and the fade would start over.
  CurrentAlpha = uint8_t(std::max(0, Round(CurrentAlpha - AlphaStep)));
  if (CurrentAlpha > 0) return DrawFrame();
  SetEnabled(false);
  Provider->SetHotButton(0, true);
  // StartMinimizeAnim returns early while this bit is set, so it must not outlast the flight.
  Provider->FFormFlags &= ~ffMinimizing;
  SetLayered(FormWnd, false);
  // The window is hidden but not freed: a restore flies in the same one, and DrawFrame shows it
  // again.
  if (gui::TForm* anim = AnimationWindow()) win::ShowWindow(anim->Handle(), win::SW_HIDE);
  if (TacBorderForm* border = BorderForm()) border->Updating = false;
  // From here on MinimizedImage hands out the saved picture.
  Minimized = true;
}

void TacMinTimer::RestoreTick() {
  // The exact reverse of MinimizeTick's moves, so the same number of steps leads back to
  // SourceRect.
  CurLeft -= DX + DW;
  CurRight += DW - DX;
  CurTop -= DY + DH;
  CurBottom += DH - DY;
  // The limit of 255 keeps the cast from wrapping. With a step of 28.33 the alpha goes from 0
  // through 28 and 56 to 252 on the ninth tick; the tenth would give 280 and stops at 255.
  CurrentAlpha = uint8_t(std::min(255, Round(CurrentAlpha + AlphaStep)));
  if (CurrentAlpha < StartAlpha) return DrawFrame();
  SetEnabled(false);
  EndRestore();
}

void TacMinTimer::EndRestore() {
  // Without its window (the border form went meanwhile) the picture is skipped, but the form
  // still comes back: it must not stay invisible.
  gui::TForm* window = AnimationWindow();
  const win::HWND anim = window && window->HandleAllocated() ? window->Handle() : nullptr;
  const win::POINT at{SourceRect.left, SourceRect.top};
  // The last frame is the saved picture itself at the form's old place, unscaled, so rounding left
  // over from the steps does not show.
  if (anim) UpdateLayeredBmp(anim, SavedImage.get(), RestingAlpha, &at);
  const int show = win::IsZoomed(FormWnd) ? win::SW_SHOWMAXIMIZED : win::SW_SHOWNOACTIVATE;
  WithoutSysAnimation([&] { win::ShowWindow(FormWnd, show); });
  // The picture stays on top while the form beneath it gets its alpha back and repaints, which
  // hides the switch from one to the other.
  if (anim) win::SetWindowPos(anim, win::HWND_TOP, 0, 0, 0, 0, kRaiseFlags);
  gui::TCustomForm* form = Provider->Form();
  if (form->AlphaBlend())
    SetAlpha(FormWnd, form->AlphaBlendValue());
  else
    SetLayered(FormWnd, false);
  // Cleared before the redraw below, since the form does not paint itself while this is set.
  Provider->FShowAnimating = false;
  Provider->FFormFlags &= ~ffRestoring;
  TacBorderForm* border = BorderForm();
  if (border) border->Updating = false;
  win::SetWindowRgn(FormWnd, nullptr, false);
  win::RedrawWindow(FormWnd, nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_FRAME);
  Minimized = false;
  if (Cover) {
    // The cover first goes behind the form, which has been repainted by now, and is freed there
    // unseen.
    win::SetWindowPos(anim, FormWnd, 0, 0, 0, 0, kRaiseFlags);
    Cover.reset();
  } else if (border) {
    border->UpdateBorderWnd(true, 255);
  }
  win::SetFocus(FormWnd);
}

void TacMinTimer::DrawFrame() {
  gui::TForm* window = AnimationWindow();
  if (!window || !window->HandleAllocated()) return;
  // Edges that have crossed count as an empty picture, as a negative size would make StretchBlt
  // mirror it.
  const double w = std::max(0.0, CurRight - CurLeft), h = std::max(0.0, CurBottom - CurTop);
  const int cx = Round(CurLeft + w / 2), cy = Round(CurTop + h / 2);
  const int workW = WorkImage->Width(), workH = WorkImage->Height();
  // Nearest pixels: a picture averaged by the device's default mode would mix its colours bit by bit.
  const win::HDC dc = WorkImage->Canvas()->Handle();
  win::SetStretchBltMode(dc, win::COLORONCOLOR);
  win::StretchBlt(dc, Round(workW - w) / 2, Round(workH - h) / 2, Round(w), Round(h), SavedImage->Canvas()->Handle(),
                  0, 0, SavedImage->Width(), SavedImage->Height(), win::SRCCOPY);
  // The window keeps its size and only moves. With a work image 800 wide, a picture 720 wide and a
  // centre at 480, the window lies at 480 - 400 = 80 and the picture starts 40 inside it, at 120,
  // which is CurLeft.
  const win::POINT at{cx - workW / 2, cy - workH / 2};
  const win::HWND anim = window->Handle();
  UpdateLayeredBmp(anim, WorkImage.get(), CurrentAlpha, &at);
  // Placed directly below the taskbar in the z-order, so the picture slides behind it. Without a
  // taskbar the null handle equals HWND_TOP.
  win::SetWindowPos(anim, FindTaskbarWindow(), 0, 0, 0, 0, kShowRaisedFlags);
}

gui::TBitmap* MinimizedImage(TsSkinProvider& Provider) {
  // FAnimTimer may hold another kind of timer, such as the one for moving, or null; the cast
  // yields null for both. The picture still belongs to the timer and goes with it.
  auto* timer = dynamic_cast<TacMinTimer*>(Provider.FAnimTimer);
  return timer && timer->Minimized ? timer->SavedImage.get() : nullptr;
}

void TsSkinProvider::StartMinimizeAnim() {
  const TacMinimizing* minimizing = MinimizingOf(*this);
  const win::HWND wnd = FOwnerForm->Handle();
  if (minimizing && minimizing->Active()) {
    FreeButtonAnimations();
    if (FFormFlags & ffMinimizing) return;
    FFormFlags = (FFormFlags & ~ffRestoring) | ffMinimizing;
    auto* timer = dynamic_cast<TacMinTimer*>(FAnimTimer);
    if (timer) {
      timer->PrepareAnim();
    } else {
      // A timer of another kind is replaced. The new one prepares itself in its constructor, so
      // both branches leave a prepared timer.
      delete FAnimTimer;
      FAnimTimer = timer = new TacMinTimer(this);
    }
    // A new picture is taken only of a fully shown form. Midway through a restore the form is
    // still at alpha 0, and the picture already in flight is used on.
    if (timer->CurrentAlpha >= timer->StartAlpha) {
      if (FExtBorder) {
        FExtBorder->UpdateBorderWnd(false, 255);
        timer->SavedImage = CopyOf(FSkinData->Cache());
        FExtBorder->Updating = true;
        if (FExtBorder->BorderWnd) {
          const win::HWND border = FExtBorder->BorderWnd->Handle();
          win::SetWindowPos(border, TopMostZOrder, 0, 0, 0, 0, kTopMostFlags);
          win::SetWindowRgn(border, nullptr, false);
        }
      } else if (const gui::TBitmap* cache = FSkinData->Cache()) {
        // The form as it shows, controls included; the picture covers it whole, opaque.
        timer->SavedImage = OpaqueFormPicture(FOwnerForm, cache->Width(), cache->Height());
      }
    }
    // Only now: the form paints nothing of itself while it is being animated.
    FShowAnimating = true;
    HideLayered(wnd);
    timer->SetEnabled(true);
  }
  // Reached without the animation too, so the iconic bitmaps are switched on in either case.
  SetIconicBitmaps(wnd, true);
  graphics::DwmInvalidateIconics(wnd);
}

bool TsSkinProvider::StartRestoreAnim() {
  auto* timer = dynamic_cast<TacMinTimer*>(FAnimTimer);
  const TacMinimizing* minimizing = MinimizingOf(*this);
  // False leaves showing the form to the caller. Without a timer from an earlier minimise there is
  // no picture or path to run back along.
  if (!timer || !minimizing || !minimizing->Active() || (FFormFlags & ffRestoring)) return false;
  FFormFlags = (FFormFlags & ~ffMinimizing) | ffRestoring;
  FShowAnimating = true;
  const win::HWND wnd = FOwnerForm->Handle();
  if (FExtBorder) {
    FExtBorder->Updating = true;
    const win::HWND border = FExtBorder->BorderWnd ? FExtBorder->BorderWnd->Handle() : nullptr;
    if (border) win::SetWindowPos(border, TopMostZOrder, 0, 0, 0, 0, kTopMostFlags);
    HideLayered(wnd);
    timer->SetEnabled(true);
    FActive = true;
    FSkinData->FBgDirty = true;
    PaintFormCache(*this);
    if (border) win::SetWindowRgn(border, nullptr, false);
  } else {
    HideLayered(wnd);
    timer->SetEnabled(true);
  }
  SetIconicBitmaps(wnd, false);
  return true;
}

void RetargetMinimizeAnim(TsSkinProvider& Provider) {
  auto* timer = dynamic_cast<TacMinTimer*>(Provider.FAnimTimer);
  if (!timer) return;
  // The source and the step count stay as they were, so a restore from the new target still ends
  // at SourceRect.
  timer->ComputeDeltas();
  timer->SetCurrentRect(timer->TargetRect);
}

bool RestoreMainForm(TsSkinProvider& Provider) {
  gui::TCustomForm* form = Provider.Form();
  const win::HWND wnd = form->Handle();
  TsSkinManager* manager = Provider.Manager();
  // The first way back, for a form hidden with an image taken; the bit is cleared so that it is
  // used once per hiding.
  if (Provider.FFormFlags & ffHideImageTaken) {
    Provider.FFormFlags &= ~ffHideImageTaken;
    if (manager && manager->ExtendedBorders() && Provider.AllowExtBorders() && !Provider.FExtBorder &&
        Provider.SkinData()->Cache())
      Provider.SkinData()->Cache()->SetSize(0, 0);
    if (Provider.FExtBorder && BorderFormSlots.ShowImage) BorderFormSlots.ShowImage(Provider.FExtBorder, nullptr);
    RestoreApplication();
    if (graphics::DwmCompositionOn()) {
      Provider.SkinData()->FBgDirty = true;
      win::RedrawWindow(wnd, nullptr, nullptr, kRedrawWithFrame);
      SetLayered(wnd, false);
    }
    return true;
  }
  const TacMinimizing* minimizing = MinimizingOf(Provider);
  if (!minimizing || !minimizing->Active() || !form->Visible()) return false;
  if (!Provider.DrawNonClientArea()) return false;
  if (!Provider.StartRestoreAnim()) {
    if (Provider.FHideCover) {
      // The form is shown directly beneath the cover that hid it, and only then is the cover
      // deleted.
      win::SetWindowPos(wnd, Provider.FHideCover->Handle(), 0, 0, 0, 0, kTopMostFlags | win::SWP_SHOWWINDOW);
      delete Provider.FHideCover;
      Provider.FHideCover = nullptr;
    } else {
      win::ShowWindow(wnd, win::SW_RESTORE);
    }
    win::RedrawWindow(wnd, nullptr, nullptr, kRedrawWithFrame);
  }
  // With composition on the form is already on its way back, yet the answer is false and
  // RestoreApplication is not called here.
  if (graphics::DwmCompositionOn()) return false;
  RestoreApplication();
  return true;
}

}  // namespace skin
