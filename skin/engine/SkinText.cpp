/*
 * Draws a caption in the colours of a skin section, either straight onto a canvas or into a 32-bit
 * bitmap. Both routes pick a state of the section, let ForEachContour draw the shifted copies, and
 * draw the text itself last so that it covers their overlap. They differ in the fallback: without
 * a section the canvas route draws nothing, while the bitmap route uses the font's colour.
 */
#include "skin/engine/SkinText.h"

#include "graphics/Blending.h"
#include "graphics/TextPrimitives.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/BitmapText.h"
#include "skin/engine/SectionPaint.h"
#include "skin/engine/SkinLookups.h"
#include "skin/engine/SkinManager.h"

namespace skin {

namespace {

// Each contour colour of the state that is not -1, in the order left, top, right, bottom,
// with R moved one pixel towards its side.
template <class Draw>
void ForEachContour(const TsGenState& State, const gui::TRect& R, Draw&& draw) {
  // For R = (10, 10, 50, 30) the left side draws at (9, 10, 49, 30) and the bottom at (10, 11, 50,
  // 31); the size never changes.
  const struct {
    int32_t Color;
    int Dx, Dy;
  } sides[] = {{State.ContourLeft, -1, 0}, {State.ContourTop, 0, -1}, {State.ContourRight, 1, 0},
               {State.ContourBottom, 0, 1}};
  for (const auto& side : sides)
    if (side.Color != -1) draw(gui::TColor(side.Color), gui::Rect(R.left + side.Dx, R.top + side.Dy, R.right + side.Dx,
                                                                  R.bottom + side.Dy));
}

void DrawIn(gui::TCanvas* Canvas, gui::TColor Color, std::string_view Text, gui::TRect R, win::UINT Format) {
  Canvas->Font()->SetColor(Color);
  graphics::DrawTextOnDC(Canvas->Handle(), Text, R, Format);
}

}  // namespace

void WriteTextForSection(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, TsSkinManager* Manager, bool Hot,
                         int SectionIndex, win::UINT Format, const gui::TRect& R) {
  const TsGeneralData* section = SectionOf(Manager, SectionIndex);
  if (!section || !Canvas || Text.empty()) return;
  // The passes overlap, so a filled text background would wipe out the contours drawn before.
  Canvas->Brush()->SetStyle(gui::bsClear);
  win::SetBkMode(Canvas->Handle(), win::TRANSPARENT);
  if (Enabled) {
    const TsGenState& state = section->Props[Hot ? 1 : 0];
    ForEachContour(state, R, [&](gui::TColor c, const gui::TRect& r) { DrawIn(Canvas, c, Text, r, Format); });
    DrawIn(Canvas, state.TextColor, Text, R, Format);
  } else {
    // A channel of 200 in the text colour and 100 in the section colour gives 0.4 x 200 + 0.6 x
    // 100 = 140.
    DrawIn(Canvas, graphics::MixColors(section->Props[0].TextColor, section->Props[0].Color, 0.4), Text, R, Format);
  }
}

void WriteSkinText(gui::TBitmap* Bitmap, std::string_view Text, bool Contour, TsSkinManager* Manager, bool Hot,
                   int SectionIndex, win::UINT Format, const gui::TRect& R) {
  // The default is put in before the nil test, so the test fails only when there is no manager at
  // all.
  Manager = PaintManager(Manager);
  if (!Manager || !Bitmap || Text.empty()) return;
  const TsGeneralData* section = SectionOf(Manager, SectionIndex);
  if (!section) {
    DrawTextToBitmap32(Bitmap, Text, Bitmap->Canvas()->Font()->Color(), Format, R);
    return;
  }
  // A section with a StateCount of 0 has no hot state, so its normal colours serve for hot text
  // too.
  const TsGenState& state = section->Props[Hot && section->StateCount > 0 ? 1 : 0];
  if (Contour)
    ForEachContour(state, R, [&](gui::TColor c, const gui::TRect& r) { DrawTextToBitmap32(Bitmap, Text, c, Format, r); });
  DrawTextToBitmap32(Bitmap, Text, state.TextColor, Format, R);
}

}  // namespace skin
