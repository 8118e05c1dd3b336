/*
 * Captions are drawn in a skin section's colours, onto a canvas or into a bitmap. SkinTextOut lets
 * CaptionSection choose the section and DrawSectionCaption apply the control's glow and colour
 * shifts, while WriteTextForSection and WriteSkinText take the section by index and use its
 * colours unshifted. Contour copies go down first through ForEachContour and the text last, so the
 * text covers them where they overlap. Props[0] holds the normal look and Props[1] the hot one.
 */
#include "skin/engine/data/SkinText.h"

#include <memory>

#include "graphics/Blending.h"
#include "graphics/ColorAdjust.h"
#include "graphics/GlowText.h"
#include "graphics/TextPrimitives.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/BitmapText.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

namespace {

// Each contour colour of the state that is not -1, in the order left, top, right, bottom,
// with R moved one pixel towards its side.
template <class Draw>
void ForEachContour(const TsGenState& State, const gui::TRect& R, Draw&& draw) {
  // The whole rectangle moves and keeps its size, so each copy is laid out and wrapped like the
  // text itself. For R = (10, 10, 50, 30) the left contour is drawn in (9, 10, 49, 30) and the
  // bottom one in (10, 11, 50, 31).
  const struct {
    int32_t Color;
    int Dx, Dy;
  } sides[] = {{State.ContourLeft, -1, 0}, {State.ContourTop, 0, -1}, {State.ContourRight, 1, 0},
               {State.ContourBottom, 0, 1}};
  for (const auto& side : sides)
    if (side.Color != -1) draw(gui::TColor(side.Color), gui::Rect(R.left + side.Dx, R.top + side.Dy, R.right + side.Dx,
                                                                  R.bottom + side.Dy));
}

// R is a copy, so the caller's rectangle is the same for every contour and for the text. The
// colour is set before the handle is asked for, because the canvas selects its tools at that
// moment. It stays on the canvas font afterwards.
void DrawIn(gui::TCanvas* Canvas, gui::TColor Color, std::string_view Text, gui::TRect R, win::UINT Format) {
  Canvas->Font()->SetColor(Color);
  graphics::DrawTextOnDC(Canvas->Handle(), Text, R, Format);
}

// The section whose font colours a control's caption shows in the state.
int CaptionSection(TsCommonData& Data, int State) {
  // The answer whenever the parents have no say. Data.Section() is read below without a check, so
  // call this only for skinned data, as SkinTextOut does.
  const int own = Data.FSectionIndex;
  gui::TControl* control = Data.FControl;
  if (!control || !control->Parent()) return own;
  // The three kinds count whatever their ParentFont() says. Any other control counts only if it is
  // not a TWinControl and follows its parent's font.
  const bool parentFont = Data.FCtrlKind == 32 || Data.FCtrlKind == 33 || Data.FCtrlKind == 74 ||
                          (!dynamic_cast<gui::TWinControl*>(control) && control->ParentFont());
  if (!parentFont || Data.Section()->Props[State].Transparency <= 0) return own;
  return ParentFontSectionIndex(control, own, Data.SkinManager());
}

// The section's glow into the control's cache, then the disabled text, or the contours and the
// text; every colour shifted by the control's hue and saturation.
void DrawSectionCaption(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, const TsGeneralData& Section,
                        int State, TsCommonData& Data, win::UINT Format, const gui::TRect& R) {
  // Hue is shifted before saturation, and an offset of 0 skips its step, leaving the stored colour
  // exact.
  auto shift = [&Data](gui::TColor c) {
    if (Data.FHueOffset != 0) c = graphics::AdjustHue(Data.FHueOffset, c);
    if (Data.FSaturation != 0) c = gui::TColor(graphics::AdjustSaturation(uint32_t(c), Data.FSaturation));
    return c;
  };
  const TsGenState& look = Section.Props[State];
  // The glow goes into the cache bitmap, not to Canvas, so without a cache there is none. It is
  // drawn before the Enabled test, so disabled text gets it too.
  if (Data.Cache() && look.TextGlowSize != 0) {
    std::unique_ptr<gui::TBitmap> mask;
    graphics::DrawGlowText(Data.Cache(), Text, R, Format, 15, look.TextGlowSize, shift(look.TextGlowColor), mask);
  }
  if (!Enabled) {
    // Mixes from Props[0] even when the state is hot. A font channel of 200 over a global channel
    // of 100 gives 0.4 x 200 + 0.6 x 100 = 140. The shift is applied to the mixed colour, not to
    // its two parts.
    const gui::TColor dimmed = graphics::MixColors(Section.Props[0].TextColor, Data.SkinManager()->GlobalColor(), 0.4);
    DrawIn(Canvas, shift(dimmed), Text, R, Format);
    return;
  }
  ForEachContour(look, R, [&](gui::TColor c, const gui::TRect& at) { DrawIn(Canvas, shift(c), Text, at, Format); });
  // DT_NOCLIP lifts only DrawText's own clipping to R. The clip region that SkinTextOut set on the
  // context still bounds the text.
  DrawIn(Canvas, shift(look.TextColor), Text, R, Format | win::DT_NOCLIP);
}

}  // namespace

void SkinTextOut(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, bool Hot, TsCommonData& Data,
                 win::UINT Format, const gui::TRect& R) {
  if (!Canvas || Text.empty()) return;
  // The style changes before the handle is taken, so that the underlined font is the one selected
  // for drawing.
  if (Hot && Data.SkinSection() == "WEBBUTTON") {
    gui::TFontStyles style = Canvas->Font()->Style();
    style.Include(gui::fsUnderline);
    Canvas->Font()->SetStyle(style);
  }
  const win::HDC dc = Canvas->Handle();
  // IntersectClipRect can only shrink the clip region, so the caller's region comes back only
  // through the RestoreDC at the end. Any return added between the two must restore as well.
  const int saved = win::SaveDC(dc);
  win::IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
  Canvas->Brush()->SetStyle(gui::bsClear);
  const int state = Hot ? 1 : 0;
  // Null for unskinned data, for a custom font or when SectionOf finds no section; each of these
  // ends in the plain drawing below.
  const TsGeneralData* section =
      Data.Skinned() && !Data.CustomFont() ? SectionOf(Data.SkinManager(), CaptionSection(Data, state)) : nullptr;
  if (section) {
    DrawSectionCaption(Canvas, Text, Enabled, *section, state, Data, Format, R);
  } else {
    gui::TRect r = R;
    graphics::DrawTextOnDC(Canvas->Handle(), Text, r, Format);
  }
  win::RestoreDC(dc, saved);
  // The context's tools went back with it: the canvas selects its own again when next asked.
  Canvas->Refresh();
}

void WriteTextForSection(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, TsSkinManager* Manager, bool Hot,
                         int SectionIndex, win::UINT Format, const gui::TRect& R) {
  const TsGeneralData* section = SectionOf(Manager, SectionIndex);
  if (!section || !Canvas || Text.empty()) return;
  Canvas->Brush()->SetStyle(gui::bsClear);
  // In opaque mode each later copy would fill the background of its text and wipe out the contour
  // copies under it.
  win::SetBkMode(Canvas->Handle(), win::TRANSPARENT);
  if (Enabled) {
    const TsGenState& state = section->Props[Hot ? 1 : 0];
    ForEachContour(state, R, [&](gui::TColor c, const gui::TRect& r) { DrawIn(Canvas, c, Text, r, Format); });
    DrawIn(Canvas, state.TextColor, Text, R, Format);
  } else {
    DrawIn(Canvas, graphics::MixColors(section->Props[0].TextColor, section->Props[0].Color, 0.4), Text, R, Format);
  }
}

void WriteSkinText(gui::TBitmap* Bitmap, std::string_view Text, bool Contour, TsSkinManager* Manager, bool Hot,
                   int SectionIndex, win::UINT Format, const gui::TRect& R) {
  Manager = PaintManager(Manager);
  // Tested after PaintManager has replaced a nil manager, so a nil argument alone does not stop
  // the drawing.
  if (!Manager || !Bitmap || Text.empty()) return;
  const TsGeneralData* section = SectionOf(Manager, SectionIndex);
  if (!section) {
    DrawTextToBitmap32(Bitmap, Text, Bitmap->Canvas()->Font()->Color(), Format, R);
    return;
  }
  // The hot look needs a section with at least one state: Hot with a StateCount of 0 still reads
  // Props[0].
  const TsGenState& state = section->Props[Hot && section->StateCount > 0 ? 1 : 0];
  if (Contour)
    ForEachContour(state, R, [&](gui::TColor c, const gui::TRect& r) { DrawTextToBitmap32(Bitmap, Text, c, Format, r); });
  DrawTextToBitmap32(Bitmap, Text, state.TextColor, Format, R);
}

}  // namespace skin
