/*
 * Measures and draws check box and radio button glyphs through the shell's drawing code, choosing
 * colours by state and placing the glyph at Rect's top left corner, whatever Rect's width and
 * height.
 */
#include "listview/CheckGlyph.h"

#include "shell/drawing/CheckBounds.h"
#include "shell/drawing/MarlettGlyphs.h"

namespace lv {

gui::TSize CheckGlyphSize(int Size) {
  // Without a bounds manager the glyph counts as a square of side Size.
  if (!shell::CheckBoundManager) return {Size, Size};
  const win::RECT r = shell::CheckBoundManager->GetCheckBounds(Size);
  return {r.right - r.left, r.bottom - r.top};
}

void PaintCheckGlyph(int Kind, gui::TCanvas* Canvas, const gui::TRect& Rect, bool Enabled,
                     bool Checked, bool IsHotCheck, bool Flat, int Size) {
  if (Kind != ectCheckBox && Kind != ectRadioButton) return;
  using namespace gui;
  struct Colors {
    TColor back, altBack, edges[4];
  };
  // By Enabled, then Flat.
  static const Colors table[2][2] = {
      {{clBtnFace, clBtnFace, {clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight}},
       {clBtnFace, clBtnFace, {clBtnShadow, clBtnShadow, clBtnShadow, clBtnShadow}}},
      {{clWhite, clBtnFace, {clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight}},
       {clWhite, clBtnFace, {clBlack, clBlack, clBlack, clBlack}}},
  };
  // The flags index as 0 or 1: enabled and not flat picks table[1][0], a white back with four
  // different edge colours.
  const Colors& c = table[Enabled][Flat];
  const auto draw = Kind == ectCheckBox ? shell::DrawCheckBoxGlyph : shell::DrawRadioButtonGlyph;
  draw(Canvas, {Rect.left, Rect.top}, Size, c.back, c.altBack, c.edges[0], c.edges[1], c.edges[2], c.edges[3], Checked,
       Enabled, IsHotCheck);
}

}  // namespace lv
