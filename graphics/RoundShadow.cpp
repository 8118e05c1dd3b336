/*
 * Blends a colour into a rectangle of a bitmap through a mask of nested rounded rectangles.
 * PaintRoundShadow copies the background into a work bitmap, draws the mask from the outside
 * inwards in ever darker greys, lets ShadeByMask mix in the colour and copies the result back.
 * Work and mask are made alike in size and depth, since ShadeByMask does nothing otherwise.
 */
#include "graphics/RoundShadow.h"

#include <algorithm>
#include <cmath>

#include "graphics/Fast32.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace graphics {

void ShadeByMask(gui::TBitmap* Bitmap, gui::TBitmap* Mask, gui::TColor Color) {
  TPixelRows pixels, mask;
  if (!pixels.Bind(Bitmap) || !mask.Bind(Mask) || pixels.Width != mask.Width || pixels.Height != mask.Height) return;
  const uint32_t c = ExchangeRedBlue(gui::ColorToRGB(Color));  // as a pixel: blue in the low byte
  for (int y = 0; y < pixels.Height; ++y) {
    uint32_t* p = pixels.Row(y);
    const uint32_t* m = mask.Row(y);
    for (int x = 0; x < pixels.Width; ++x) {
      uint32_t out = p[x] & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const int pc = int(p[x] >> shift & 0xFF), cc = int(c >> shift & 0xFF), mc = int(m[x] >> shift & 0xFF);
        // Equals pc * mc + cc * (256 - mc), so after the shift it stays within 0..255 and cannot
        // spill into the next channel. With pc 200, cc 0 and mc 128 the result is 100.
        out |= uint32_t(((pc - cc) * mc + cc * 256) >> 8) << shift;
      }
      p[x] = out;
    }
  }
}

void PaintRoundShadow(gui::TBitmap* Bitmap, const gui::TRect& R, int Transparency, gui::TColor Color,
                      int SizeLimit, int RadiusLimit) {
  const int W = gui::RectWidth(R), H = gui::RectHeight(R);
  if (!Bitmap || Bitmap->Empty() || W <= 0 || H <= 0) return;
  Transparency = std::clamp(Transparency, 0, 100);
  // Half of each side is the limit so that the innermost inset cannot turn the rectangle inside
  // out; a negative limit counts as 0.
  const int size = std::max(0, std::min({W / 2, H / 2, SizeLimit}));
  const int radius = std::max(0, std::min({W / 2, H / 2, RadiusLimit}));
  const int base = Transparency * 255 / 100;

  auto work = MakeBitmap32(W, H), mask = MakeBitmap32(W, H);
  win::BitBlt(work->Canvas()->Handle(), 0, 0, W, H, Bitmap->Canvas()->Handle(), R.left, R.top, win::SRCCOPY);

  gui::TCanvas* canvas = mask->Canvas();
  canvas->Pen()->SetStyle(gui::psClear);
  canvas->Brush()->SetStyle(gui::bsSolid);
  canvas->Brush()->SetColor(0xFFFFFF);
  // Without a pen GDI leaves out a rounded rectangle's last column and row; one more on the
  // right and bottom fills exactly (i, i, W - i, H - i), so the shadow fades alike on all sides.
  auto fill = [&](int inset, int corner) { canvas->RoundRect(inset, inset, W - inset + 1, H - inset + 1, corner, corner); };
  // With Transparency 50 and size 3, base is 127 and step 32: the rings get 255, 223, 191 and the
  // inside 127.
  const double step = double(255 - base) / (size + 1);
  for (int i = 0; i <= size; ++i) {
    fill(i, radius);
    const int grey = int(std::lround((size - i) * step)) + base;
    // Sets the grey for the next, smaller fill; the first fill used the white set above.
    canvas->Brush()->SetColor(gui::TColor(grey * 0x010101));
  }
  // Covers the last ring's area with the base grey, this time with the corner taken from the
  // shadow size.
  fill(size, size);

  ShadeByMask(work.get(), mask.get(), Color);
  win::BitBlt(Bitmap->Canvas()->Handle(), R.left, R.top, W, H, work->Canvas()->Handle(), 0, 0, win::SRCCOPY);
}

}  // namespace graphics
