// Painting of the owner-drawn scroll bar: the page areas on WM_ERASEBKGND, the arrows and
// the thumb on WM_PAINT, each themed or classic.
#include "explorer/OwnerDrawScrollbar.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"

namespace vet {

using namespace gui;
using namespace win;

namespace {

// The scroll-bar theme's parts and states.
constexpr int SBP_ARROWBTN = 1, SBP_THUMBBTNVERT = 3, SBP_LOWERTRACKVERT = 6, SBP_UPPERTRACKVERT = 7,
              SBP_GRIPPERVERT = 9;
constexpr int ThemeNormal = 1, ThemeHot = 2, ThemePressed = 3, ThemeDisabled = 4;
// The arrow states come in blocks of four per direction, so a pressed down arrow is 3 + 4 = 7.
constexpr int ArrowDownOffset = 4;  // ABS_DOWNNORMAL - ABS_UPNORMAL

void FillSolid(HDC DC, const TRect& Rect, TColor Color) {
  const HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &Rect, brush);
  DeleteObject(brush);
}

}  // namespace

// Returns true only when a handler is assigned and has set Handled; the caller then skips its own
// drawing.
bool TCustomOwnerDrawScrollbar::CustomPaint(TScrollPaintCycle Cycle, const TRect& Rect, bool& Handled) {
  Handled = false;
  if (!OnScrollCustomPaint) return false;
  OnScrollCustomPaint(this, Cycle, psNormal, Rect, Canvas(), Handled);
  return Handled;
}

// Fills the two page areas alone. The arrows and the thumb are left untouched, so they do not
// flash a background colour before PaintPart draws over them.
void TCustomOwnerDrawScrollbar::PaintBackground(HDC DC) {
  bool handled;
  if (CustomPaint(pcBackground, PartRect(spClient), handled)) return;
  const TRect pageUp = PartRect(spPageUp), pageDown = PartRect(spPageDown);
  if (Themed()) {
    DrawThemeBackground(FTheme, DC, SBP_UPPERTRACKVERT, FState & sbsPageUpPressed ? ThemePressed : ThemeNormal,
                        &pageUp, nullptr);
    DrawThemeBackground(FTheme, DC, SBP_LOWERTRACKVERT, FState & sbsPageDownPressed ? ThemePressed : ThemeNormal,
                        &pageDown, nullptr);
    return;
  }
  const auto fill = [&](const TRect& Rect, bool Pressed) {
    if (Pressed) FillSolid(DC, Rect, FColors->PageScrollHot());
    else FillRect(DC, &Rect, FPatternBrush);
  };
  fill(pageUp, FState & sbsPageUpPressed);
  fill(pageDown, FState & sbsPageDownPressed);
}

void TCustomOwnerDrawScrollbar::PaintPart(int Part, HDC DC) {
  // Indexed by part number, so the order must follow spUpArrow, spDownArrow, spThumb. The first
  // entry only fills slot 0, which the check below keeps out.
  static constexpr TScrollPaintCycle cycles[] = {pcBackground, pcScrollUp, pcScrollDown, pcThumb};
  if (Part < spUpArrow || Part > spThumb) return;
  TRect rect = PartRect(Part);
  bool handled;
  if (CustomPaint(cycles[Part], rect, handled)) return;
  const bool disabled = !Enabled();
  if (Part == spThumb) {
    // PartSize gives a length of 0 when the track is too short for a thumb.
    if (RectHeight(rect) < 1) return;
    const bool hot = FState & sbsThumbHot, pressed = FState & sbsThumbPressed;
    if (Themed()) {
      const int state = disabled ? ThemeDisabled : pressed ? ThemePressed : hot ? ThemeHot : ThemeNormal;
      DrawThemeBackground(FTheme, DC, SBP_THUMBBTNVERT, state, &rect, nullptr);
      TRect content{};
      GetThemeBackgroundContentRect(FTheme, DC, SBP_THUMBBTNVERT, state, &rect, &content);
      // The gripper lies inside the button's content rectangle and on top of the button, so it has
      // to be drawn second.
      DrawThemeBackground(FTheme, DC, SBP_GRIPPERVERT, state, &content, nullptr);
      return;
    }
    FillSolid(DC, rect, FColors->ThumbButton());
    if (FFlat) {
      const HBRUSH shadow = CreateSolidBrush(ColorToRGB(clBtnShadow));
      FrameRect(DC, &rect, shadow);
      DeleteObject(shadow);
    } else {
      DrawEdge(DC, &rect, EDGE_RAISED, BF_RECT);
    }
    return;
  }
  const bool up = Part == spUpArrow;
  const bool hot = FState & (up ? sbsUpHot : sbsDownHot), pressed = FState & (up ? sbsUpPressed : sbsDownPressed);
  if (Themed()) {
    const int state = disabled ? ThemeDisabled : pressed ? ThemePressed : hot ? ThemeHot : ThemeNormal;
    DrawThemeBackground(FTheme, DC, SBP_ARROWBTN, state + (up ? 0 : ArrowDownOffset), &rect, nullptr);
    return;
  }
  UINT flags = up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
  if (disabled) flags |= DFCS_INACTIVE;
  else if (FFlat) flags |= DFCS_FLAT;
  // The pressed look depends on the resting one: a flat arrow adds DFCS_PUSHED to its DFCS_FLAT,
  // while a raised arrow turns flat. A disabled arrow is marked inactive and does not get the
  // resting flat flag.
  if (pressed) flags |= FFlat ? DFCS_PUSHED : DFCS_FLAT;
  DrawFrameControl(DC, &rect, DFC_SCROLL, flags);
}

// The track is not painted here, so code that moves the thumb must invalidate with erase, as
// RepaintTrack does, or the old thumb would stay visible.
void TCustomOwnerDrawScrollbar::Paint() {
  const HDC dc = Canvas()->Handle();
  for (int part : {spUpArrow, spDownArrow, spThumb}) PaintPart(part, dc);
}

// An 8 x 8 checkerboard: Background where x + y is odd, BackgroundBlend where it is even.
void TCustomOwnerDrawScrollbar::UpdatePatternBrush() {
  if (!FPatternBitmap) FPatternBitmap = std::make_unique<TBitmap>();
  FPatternBitmap->SetSize(8, 8);
  TCanvas* canvas = FPatternBitmap->Canvas();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      canvas->SetPixels(x, y, (x + y) % 2 ? FColors->Background() : FColors->BackgroundBlend());
  // CreatePatternBrush copies the bitmap's pixels, so redrawing the bitmap does not alter a brush
  // already made. Each colour change therefore needs a new brush, and the old one is deleted first
  // so that it does not leak.
  if (FPatternBrush) DeleteObject(FPatternBrush);
  FPatternBrush = CreatePatternBrush(FPatternBitmap->Handle());
  if (!HandleAllocated()) return;
  InvalidateRect(WindowHandle(), nullptr, TRUE);
  UpdateWindow(WindowHandle());
}

}  // namespace vet
