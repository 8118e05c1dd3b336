/*
 * Draws disabled looks and button glyphs. PaintDisabledEffect changes the caller's bitmap in
 * place, while PaintGlyphEffects converts a copy of the glyph and draws that into the target, as a
 * single image or as one image of a strip. Where the glyph's own corner pixel decides what is
 * transparent, it is read as a colour for a paste and as a raw pixel for a blend.
 */
#include "skin/engine/paint/GlyphEffects.h"

#include <algorithm>

#include "graphics/Blending.h"
#include "graphics/ColorAdjust.h"
#include "graphics/Fast32.h"
#include "platform/gui/graphics/Bitmap.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/MaskPixels.h"

namespace skin {

namespace {

// The colour value of the bottom-left pixel of the image starting at column Left.
gui::TColor TransparentColorOf(gui::TBitmap& Glyph, int Left) {
  graphics::TPixelRows rows;
  if (!rows.Bind(&Glyph) || !rows.Contains(Left, rows.Height - 1)) return graphics::SkinKeyColor;
  // Rows hold red in the high colour byte, TColor holds it in the low one: pixel 0x00FF8000
  // becomes colour 0x000080FF.
  return gui::TColor(graphics::ExchangeRedBlue(rows.Row(rows.Height - 1)[Left]) & 0xFFFFFF);
}

// The key of the blending routines: a pixel, alpha included as the glyph holds it.
uint32_t KeyPixelOf(gui::TBitmap& Glyph, int Left) {
  graphics::TPixelRows rows;
  if (!rows.Bind(&Glyph) || !rows.Contains(Left, rows.Height - 1)) return graphics::KeyPixel;
  return rows.Row(rows.Height - 1)[Left];
}

// The image of a multi-image glyph shown in a state; -1 for none.
int ImageFor(int State, bool Down, bool Enabled, int Count, bool FourBit) {
  if (!Enabled || State == 0) return 0;
  if (State == 1) return FourBit ? 0 : 1;
  if (State != 2) return -1;
  // Pressed shows image 2, or 3 with Down, if the strip has it. Three images with Down ask for
  // image 3, which is missing, so image 1 is shown, or image 0 of a 4-bit glyph.
  if (2 + int(Down) < Count) return 2 + int(Down);
  return FourBit ? 0 : std::min(1, Count - 1);
}

}  // namespace

void PaintDisabledEffect(gui::TBitmap* Bitmap, int Effects, gui::TControl* Control, const gui::TPoint& Position,
                         const graphics::TCacheInfo& Background) {
  if (!Bitmap || Bitmap->Empty()) return;
  // Greying comes first so that the background blended in afterwards keeps its colours.
  if (Effects & efGrayDisabled) graphics::GrayscaleBitmap(Bitmap);
  if (!(Effects & efBlendDisabled)) return;
  const int w = Bitmap->Width(), h = Bitmap->Height();
  if (Background.Ready && Background.Bmp) {
    const int x = Background.X + Position.x, y = Background.Y + Position.y;
    graphics::BlendTransparentRect(Bitmap, 0, 0, Background.Bmp, gui::Rect(x, y, x + w - 1, y + h - 1), 0.4,
                                   graphics::KeyPixel);
    return;
  }
  auto unknown = [](gui::TColor c) { return (uint32_t(c) & 0xFFFFFF) == uint32_t(graphics::SkinKeyColor); };
  gui::TColor color = Background.FillColor;
  if (unknown(color)) color = QueryControlBgColor(Control);
  if (unknown(color)) return;  // no colour known: blending the key colour in would tint the image
  BlendColorOverRect(Bitmap, gui::Rect(0, 0, w - 1, h - 1), 50, color);
}

void PaintGlyphEffects(gui::TBitmap* Glyph, gui::TBitmap* Target, const gui::TRect& R, bool Down, int BlendPercent,
                       int State, int Effects, bool Enabled, int GlyphCount) {
  if (!Glyph || Glyph->Empty() || !Target) return;
  // Read from the caller's glyph, because the copy below is converted to 32 bits.
  const bool fourBit = Glyph->PixelFormat() == gui::pf4bit;
  gui::TBitmap glyph;
  glyph.Assign(Glyph);
  glyph.SetPixelFormat(gui::pf32bit);
  // A count below 1 is taken as 1, which also keeps the division valid. A 50 pixel strip of 3
  // gives images of 16 and leaves 2 columns unused.
  const int count = std::max(GlyphCount, 1), width = glyph.Width() / count, height = glyph.Height();
  if (width <= 0) return;

  if (count == 1) {
    if (Enabled) {
      if (State != 0 || BlendPercent < 1)
        graphics::PasteSkippingKey(Target, &glyph, R.left, R.top, TransparentColorOf(glyph, 0));
      else
        graphics::BlendTransparentRect(Target, R.left, R.top, &glyph, gui::Rect(0, 0, width - 1, height - 1),
                                       BlendPercent / 100.0, graphics::KeyPixel);
      return;
    }
    // The copy is greyed before its corner pixel is read, so the key matches the pixels as they
    // then stand.
    if (Effects & efGrayDisabled) graphics::GrayscaleBitmap(&glyph);
    if (Effects & efBlendDisabled)
      graphics::BlendTransparentRect(Target, R.left, R.top, &glyph, gui::Rect(0, 0, width - 1, height - 1), 0.5,
                                     KeyPixelOf(glyph, 0));
    else
      graphics::PasteSkippingKey(Target, &glyph, R.left, R.top, TransparentColorOf(glyph, 0));
    return;
  }

  const int image = ImageFor(State, Down, Enabled, count, fourBit);
  if (image < 0) return;
  // The right and bottom edges are included: image 2 of a 16 pixel wide strip covers columns 32 to
  // 47.
  const gui::TRect source = gui::Rect(image * width, 0, image * width + width - 1, height - 1);
  if (!Enabled && State == 0 && BlendPercent > 0)
    graphics::BlendTransparentRect(Target, R.left, R.top, &glyph, source, BlendPercent / 100.0, graphics::KeyPixel);
  else
    graphics::CopyRectExceptKey(Target, &glyph, R.left, R.top, source, TransparentColorOf(glyph, image * width),
                                graphics::EmptyCacheInfo);
}

}  // namespace skin
