/*
 * Fades forms in and out through layered windows and paints the pictures those fades use. A show
 * loops inside RunShowSteps, sleeping between passes, while a hide keeps its state in the one
 * HideTimer and moves on by a Tick at a time. Both compose a work bitmap from an untouched source
 * and hand it to ShowLayeredImage. StartHideAnimation must fill in the timer's size, mode, alpha
 * and step count before InitSteps derives the increments from them. The pictures come from
 * PaintFormImage, which walks down the tree of controls and restores the device context after each
 * one.
 */
#include "skin/engine/animations/FormAnimations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/LayeredBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/MaskPixels.h"

namespace skin {

// A plain pointer that does not own the timer. The destructor clears it only if it still points to
// the timer being destroyed, so an older timer that dies late leaves a newer one in place.
TacHideTimer* HideTimer = nullptr;

namespace {

constexpr win::DWORD kStepMs = 12;

// Rounds to the nearest integer, ties to even.
int Round(double Value) { return int(std::nearbyint(Value)); }

// Copies without scaling, so pixels of Target beyond the size of Source keep what they had.
void CopyWhole(gui::TBitmap* Target, gui::TBitmap* Source) {
  win::BitBlt(Target->Canvas()->Handle(), 0, 0, Source->Width(), Source->Height(), Source->Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
}

// Source whole into the rectangle of Target, or whole at (0, 0) once the rectangle left it.
void StretchInto(gui::TBitmap* Target, gui::TBitmap* Source, double L, double T, double R, double B) {
  // In a growing show the last left edge should be 0, but summed fractions can land just below it.
  // The whole picture is then the right result.
  if (L < 0 || T < 0) return CopyWhole(Target, Source);
  const win::HDC dc = Target->Canvas()->Handle();
  // COLORONCOLOR drops surplus rows and columns instead of mixing neighbouring pixels.
  win::SetStretchBltMode(dc, win::COLORONCOLOR);
  // The size is the rounded difference, not the difference of rounded edges. With L = 12.5 and R =
  // 87.5 the picture starts at 12 and is 75 wide, where rounding both edges would give 88 - 12 =
  // 76.
  win::StretchBlt(dc, Round(L), Round(T), Round(R - L), Round(B - T), Source->Canvas()->Handle(), 0, 0,
                  Source->Width(), Source->Height(), win::SRCCOPY);
}

// Transparent black: nothing of it shows in a premultiplied picture.
void Clear(gui::TBitmap* Bitmap) {
  // Four bytes a pixel, so the bitmap has to be 32 bits deep.
  for (int y = 0; y < Bitmap->Height(); ++y) std::memset(Bitmap->ScanLine(y), 0, size_t(Bitmap->Width()) * 4);
}

}  // namespace

void ShowLayeredImage(win::HWND Wnd, gui::TBitmap* Image, int Alpha) {
  // Without the layered-window function, or without a picture, the window stays as it is.
  if (!graphics::UpdateLayeredWindowProc || !Image) return;
  const win::WindowDc screen(nullptr);
  const win::SIZE size{Image->Width(), Image->Height()};
  const win::POINT origin{0, 0};
  // The constant alpha multiplies the alpha of each pixel: a pixel of 128 shown with Alpha 128
  // ends near 64. The clamp keeps the cast to a byte from wrapping around.
  const win::BLENDFUNCTION blend{win::AC_SRC_OVER, 0, win::BYTE(std::clamp(Alpha, 0, 255)), win::AC_SRC_ALPHA};
  // The null position leaves the window where it is, while the size makes it as large as the
  // picture.
  graphics::UpdateLayeredWindowProc(Wnd, screen, nullptr, &size, Image->Canvas()->Handle(), &origin, gui::clNone,
                                    &blend, win::ULW_ALPHA);
}

void RunShowSteps(win::HWND Wnd, gui::TBitmap* Source, uint8_t FinalAlpha, int Steps, TacAnimType Mode, bool DialogStep,
                  const std::function<void(double Alpha)>& AfterPass) {
  if (Steps <= 0 || !Source) return;
  const double w = Source->Width(), h = Source->Height();
  auto work = graphics::MakeBitmap32(Source->Width(), Source->Height());
  Clear(work.get());
  // With FinalAlpha 255 and Steps 5 the passes show 51, 102, 153, 204, 255 and 255, the last one
  // held by the min below. DialogStep divides by 6 instead, giving 42.5 a pass, so full alpha
  // comes only with the last pass.
  const double step = double(FinalAlpha) / (DialogStep ? Steps + 1 : Steps);
  const bool aero = Mode == atAero;
  double l = 0, t = 0, r = 0, b = 0, dx = 0, dy = 0;
  if (aero) {
    // For a width of 800 and 10 steps the left edge starts at 100 and moves by 10, so pass 10
    // draws from 0 to 800. The rectangle only grows and covers its predecessor, which is why one
    // Clear before the loop is enough.
    l = w / 8, t = h / 8, r = w - w / 8, b = h - h / 8;
    dx = w / (8.0 * Steps), dy = h / (8.0 * Steps);
  }
  double alpha = 0;
  for (int i = 0; i <= Steps; ++i) {
    alpha = std::min(double(FinalAlpha), alpha + step);
    if (aero)
      StretchInto(work.get(), Source, l, t, r, b);
    else if (i == 0)
      CopyWhole(work.get(), Source);
    ShowLayeredImage(Wnd, work.get(), Round(alpha));
    // The callback gets the unrounded alpha, after the window already shows the pass.
    if (AfterPass) AfterPass(alpha);
    if (aero) l -= dx, t -= dy, r += dx, b += dy;
    win::Sleep(kStepMs);
  }
}

TacHideTimer::TacHideTimer(gui::TComponent* AOwner) : TacThreadedTimer(AOwner) {}

TacHideTimer::~TacHideTimer() {
  // No tick reaches this object while its thread ends.
  SetOnTimer(nullptr);
  FreeAnimation();
  if (HideTimer == this) HideTimer = nullptr;
}

// A null FWindow is the sign that no hide is under way; Tick and StartHideAnimation both test it.
// OnTimer stays assigned here, so ticks may still arrive afterwards.
void TacHideTimer::FreeAnimation() {
  delete FWindow;
  FWindow = nullptr;
  FSource.reset();
  FWork.reset();
}

// Divides by FStepCount, which must not be 0; StartHideAnimation returns earlier in that case.
void TacHideTimer::InitSteps() {
  FAlpha = FStartAlpha;
  FAlphaStep = double(FStartAlpha) / FStepCount;
  if (FMode == atAero) {
    // Negative on purpose: ShrinkStep subtracts it from the left and adds it to the right, so both
    // edges move inwards. A width of 800 in 10 steps gives -10, and the left edge goes 0, 10, 20
    // and on to 100.
    FDx = -double(FWidth) / (8.0 * FStepCount);
    FDy = -double(FHeight) / (8.0 * FStepCount);
    FLeft = 0, FTop = 0, FRight = FWidth, FBottom = FHeight;
  } else {
    FDx = FDy = FLeft = FTop = FRight = FBottom = 0;
  }
}

void TacHideTimer::Step() {
  // The alpha drops before the picture is shown. From 255 in 5 steps the ticks show 204, 153, 102,
  // 51, 0 and 0; the start alpha itself was shown by StartHideAnimation.
  FAlpha = std::max(0.0, FAlpha - FAlphaStep);
  FShownAlpha = Round(FAlpha);
  if (FMode == atAero) {
    // Each rectangle is smaller than the last, so without clearing, the rim of the previous
    // picture would remain around it.
    if (FLeft >= 0 && FTop >= 0) Clear(FWork.get());
    StretchInto(FWork.get(), FSource.get(), FLeft, FTop, FRight, FBottom);
  } else if (FLeft == 0) {
    // A fade changes only the constant alpha, so one copy serves all its ticks. FLeft, not needed
    // as an edge in this mode, records that the copy was made.
    CopyWhole(FWork.get(), FSource.get());
    FLeft = 1;
  }
}

void TacHideTimer::ShrinkStep() {
  if (FMode != atAero) return;
  FLeft -= FDx, FTop -= FDy, FRight += FDx, FBottom += FDy;
}

void TacHideTimer::Tick(gui::TObject*) {
  // Ticks can still come after FreeAnimation ended a hide early.
  if (!FWindow) return;
  if (FStepIndex > FStepCount) {
    SetInterval(65535);
    // Leaves the timer without a handler, so its thread waits without time-out until the next hide
    // assigns one.
    SetOnTimer(nullptr);
    FreeAnimation();
    return;
  }
  Step();
  ShowLayeredImage(FWindow->Handle(), FWork.get(), FShownAlpha);
  ShrinkStep();
  ++FStepIndex;
}

void StartHideAnimation(gui::TForm* Window, std::unique_ptr<gui::TBitmap> Image, int Time, TacAnimType Mode,
                        uint8_t StartAlpha) {
  if (HideTimer && HideTimer->FWindow) HideTimer->FreeAnimation();
  // Whole steps only: 11 ms gives 0, 60 ms gives 5 and 200 ms gives 16.
  const int n = Time / int(kStepMs);
  // Too short for one step: the window showing the picture goes at once, and with it the picture.
  if (n == 0 || !Window || !Image) {
    delete Window;
    return;
  }
  if (!HideTimer) HideTimer = new TacHideTimer(gui::Application);
  TacHideTimer& timer = *HideTimer;
  timer.FStepIndex = 0;
  timer.FSource = std::move(Image);
  timer.FStartAlpha = StartAlpha;
  timer.FWindow = Window;
  timer.FMode = Mode;
  timer.SetInterval(kStepMs);
  timer.FStepCount = n;
  timer.FWidth = timer.FSource->Width();
  timer.FHeight = timer.FSource->Height();
  const win::HWND wnd = Window->Handle();
  // UpdateLayeredWindow works only on a window with the layered style, so the style goes on before
  // the first picture.
  win::SetWindowLongA(wnd, win::GWL_EXSTYLE,
                      win::GetWindowLongA(wnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED | win::WS_EX_NOACTIVATE);
  // The picture is in place before the window is shown, so it appears with its content. Neither
  // this nor the calls below take the activation from the user's window.
  ShowLayeredImage(wnd, timer.FSource.get(), StartAlpha);
  win::ShowWindow(wnd, win::SW_SHOWNOACTIVATE);
  win::SetWindowPos(wnd, win::HWND_TOPMOST, Window->Left(), Window->Top(), timer.FWidth, timer.FHeight,
                    win::SWP_NOREDRAW | win::SWP_NOACTIVATE | win::SWP_NOCOPYBITS | win::SWP_NOOWNERZORDER);
  timer.FWork = graphics::MakeBitmap32(timer.FWidth, timer.FHeight);
  timer.InitSteps();
  if (gui::Application->Terminated()) {
    // Ticks are made by hand here: a timer created during termination has no thread, and an
    // existing one drops its ticks.
    while (timer.FWindow && timer.FStepIndex <= n) {
      timer.Tick(nullptr);
      win::Sleep(kStepMs);
    }
    return;
  }
  // The first step at once, before the timer runs: its countdown starts after that step.
  timer.FStepIndex = 0;
  timer.Tick(nullptr);
  // Assigning the handler restarts the wait, so the second step comes one interval from here. For
  // a reused timer, which is still enabled, this is what sets it going again.
  timer.SetOnTimer(gui::TNotifyEvent::Bind(&timer, &TacHideTimer::Tick));
  timer.SetEnabled(true);
}

namespace {

// Paints one control at the current origin of DC. Skinned controls get the print between two
// SMC_PRINTING commands, the first carrying the DC and the second 0.
void PaintControl(win::HDC DC, gui::TControl* Control) {
  auto* windowed = dynamic_cast<gui::TWinControl*>(Control);
  const win::LPARAM printing = win::LPARAM(DC);
  if (!windowed) {
    Control->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_PRINTING), printing);
    Control->Perform(win::WM_PRINT, win::WPARAM(DC), 0);
    Control->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_PRINTING), 0);
    return;
  }
  const win::HWND wnd = windowed->Handle();
  if (win::SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_ISSKINNED), 0)) {
    win::SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_PRINTING), printing);
    win::SendMessageA(wnd, win::WM_PRINT, win::WPARAM(DC), 0);
    win::SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_PRINTING), 0);
  } else {
    // The control as the class library paints it: frame, background and client, children
    // following one by one.
    win::SendMessageA(wnd, win::WM_PRINT, win::WPARAM(DC), win::PRF_NONCLIENT | win::PRF_CLIENT | win::PRF_ERASEBKGND);
  }
}

void PaintImage(gui::TBitmap* Bitmap, gui::TControl* Control, int X, int Y, bool ByProvider,
                const std::optional<gui::TRect>& OpaqueClient) {
  const win::HDC dc = Bitmap->Canvas()->Handle();
  // A hidden control leaves only its background in the picture. PaintFormImage passes ByProvider
  // for the outermost control and the child loop skips hidden ones, so only MDI children can get
  // here.
  if (!ByProvider && Control->Parent() && !Control->Visible()) {
    TacBgInfo info;
    QueryControlBg(info, Control, false);
    if (info.BgType == btCache && info.Bmp) {
      win::BitBlt(dc, X, Y, Control->Width(), Control->Height(), info.Bmp->Canvas()->Handle(),
                  Control->Left() + info.Offset.x, Control->Top() + info.Offset.y, win::SRCCOPY);
    } else {
      const win::HBRUSH brush = win::CreateSolidBrush(gui::ColorToRGB(info.Color));
      const win::RECT r{X, Y, X + Control->Width(), Y + Control->Height()};
      win::FillRect(dc, &r, brush);
      win::DeleteObject(brush);
    }
    return;
  }
  // The clip narrows with each level, so a child cannot paint outside its parents. The callers'
  // SaveDC and RestoreDC undo it, which the next sibling depends on.
  if (!OpaqueClient) win::IntersectClipRect(dc, 0, 0, Control->Width(), Control->Height());
  auto* windowed = dynamic_cast<gui::TWinControl*>(Control);
  if (!windowed) return PaintControl(dc, Control);
  auto* form = dynamic_cast<gui::TForm*>(Control);
  if (form && form->FormStyle() == gui::fsMDIForm) {
    for (int i = 0; i < form->MDIChildCount(); ++i) {
      gui::TForm* child = form->MDIChildren(i);
      const int saved = win::SaveDC(dc);
      win::OffsetViewportOrgEx(dc, child->Left(), child->Top(), nullptr);
      PaintImage(Bitmap, child, child->Left(), child->Top(), false, std::nullopt);
      win::RestoreDC(dc, saved);
    }
  }
  PaintControl(dc, Control);
  for (int i = 0; i < windowed->ControlCount(); ++i) {
    auto* child = dynamic_cast<gui::TWinControl*>(windowed->Controls(i));
    if (!child || !child->Visible() || !child->HandleAllocated()) continue;
    const int saved = win::SaveDC(dc);
    const bool ownWindow = dynamic_cast<gui::TCustomForm*>(child) && !child->Parent();
    // Moves the origin so that the child paints from its own (0, 0). A form in the list without a
    // parent keeps the current origin.
    if (!ownWindow) win::OffsetViewportOrgEx(dc, child->Left(), child->Top(), nullptr);
    PaintImage(Bitmap, child, 0, 0, false, std::nullopt);
    win::RestoreDC(dc, saved);
  }
  // Comes after the last child because GDI drawing does not maintain the alpha bytes.
  if (OpaqueClient) {
    gui::TRect r = *OpaqueClient;
    r.bottom = std::min(r.bottom, Bitmap->Height() - 1);
    SetAlphaChannel(Bitmap, r, 255, false);
  }
}

}  // namespace

std::unique_ptr<gui::TBitmap> OpaqueFormPicture(gui::TControl* Form, int Width, int Height) {
  auto picture = graphics::MakeBitmap32(Width, Height);
  PaintFormImage(picture.get(), Form, 0, 0);
  // ShowLayeredImage blends by pixel alpha, so pixels GDI left at 0 would not show properly. At
  // 255 a colour equals its premultiplied form and needs no conversion.
  SetAlphaChannel(picture.get(), {0, 0, Width, Height}, 255, false);
  return picture;
}

void PaintFormImage(gui::TBitmap* Bitmap, gui::TControl* Control, int X, int Y, const std::optional<gui::TRect>& OpaqueClient) {
  if (!Bitmap || !Control) return;
  // Keeps the clipping done by PaintImage from staying on the bitmap's canvas.
  const int saved = win::SaveDC(Bitmap->Canvas()->Handle());
  PaintImage(Bitmap, Control, X, Y, true, OpaqueClient);
  win::RestoreDC(Bitmap->Canvas()->Handle(), saved);
}

}  // namespace skin
