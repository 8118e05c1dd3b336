/*
 * Paints solid areas and frames on device contexts, copies frame strips between contexts and cuts
 * child controls out of the clipping region. Both fill functions go through one helper that owns
 * the brush and restores the context. The strip copy and the clip exclusion work directly on the
 * caller's context, and the narrowed clipping stays in force after the call.
 */
#include "graphics/DCFills.h"

#include "graphics/SkinShared.h"
#include "platform/gui/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"

namespace graphics {
namespace {

// Fills the rectangles with one solid brush; the context's state is restored afterwards.
void FillWithBrush(win::HDC DC, gui::TColor Color, std::initializer_list<gui::TRect> Rects) {
  const int saved = win::SaveDC(DC);
  win::HBRUSH brush = win::CreateSolidBrush(gui::ColorToRGB(Color));
  for (const gui::TRect& r : Rects) win::FillRect(DC, &r, brush);
  win::DeleteObject(brush);
  // SaveDC returns 0 on failure, and then there is no saved state to go back to.
  if (saved) win::RestoreDC(DC, saved);
}

}  // namespace

void FillDCRect(win::HDC DC, const gui::TRect& R, gui::TColor Color) { FillWithBrush(DC, Color, {R}); }

void FillDCFrame(win::HDC DC, const gui::TRect& R, int LeftWidth, int TopWidth, int RightWidth, int BottomWidth,
                 gui::TColor Color) {
  // The strips don't overlap: for R = (0, 0, 10, 10) and widths of 1, the left one is (0, 1, 1,
  // 10) and the bottom one (1, 9, 10, 10).
  FillWithBrush(DC, Color,
                {{R.left, R.top, R.right, R.top + TopWidth},
                 {R.left, R.top + TopWidth, R.left + LeftWidth, R.bottom},
                 {R.left + LeftWidth, R.bottom - BottomWidth, R.right, R.bottom},
                 {R.right - RightWidth, R.top + TopWidth, R.right, R.bottom - BottomWidth}});
}

void CopyFrameStrips(win::HDC Dst, int X, int Y, int Width, int Height, win::HDC Src, int SrcX, int SrcY, int Border) {
  const struct {
    int x, y, w, h;
  } strips[] = {
      {0, 0, Border, Height},                           // left
      {Border, 0, Width - Border, Border},              // top
      {Width - Border, Border, Border, Height - Border},  // right
      {Border, Height - Border, Width - Border, Border},  // bottom
  };
  for (const auto& s : strips) win::BitBlt(Dst, X + s.x, Y + s.y, s.w, s.h, Src, SrcX + s.x, SrcY + s.y, win::SRCCOPY);
}

void ExcludeGraphicChildren(win::HDC DC, const gui::TWinControl* Parent, int, int OffsetX, int OffsetY) {
  if (!Parent || IgnoreGraphicChildren) return;
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    const gui::TControl* child = Parent->Controls(i);
    // Windowed children are recognised by type and skipped.
    if (!child->Visible() || dynamic_cast<const gui::TWinControl*>(child)) continue;
    const gui::TRect r = child->BoundsRect();
    win::ExcludeClipRect(DC, r.left + OffsetX, r.top + OffsetY, r.right + OffsetX, r.bottom + OffsetY);
  }
}

}  // namespace graphics
