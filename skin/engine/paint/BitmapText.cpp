/*
 * Gives text a proper alpha channel by drawing it twice over: first black on white with GDI in a
 * scratch bitmap, then as a blend into the target, with the scratch pixels' brightness as the
 * measure of coverage. The scratch bitmap is only as large as the visible part of the rectangle.
 */
#include "skin/engine/paint/BitmapText.h"

#include <algorithm>

#include "graphics/Fast32.h"
#include "graphics/PixelBlend.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Text.h"

namespace skin {

void DrawTextToBitmap32(gui::TBitmap* Target, std::string_view Text, gui::TColor Color, win::UINT Format,
                        const gui::TRect& R) {
  graphics::TPixelRows target;
  if (Text.empty() || !graphics::Is32Bit(Target) || !target.Bind(Target)) return;
  // Only the part of R inside the target is rendered; the text keeps its place in R.
  const int left = std::max<int>(R.left, 0), top = std::max<int>(R.top, 0);
  const int right = std::min<int>(R.right, target.Width), bottom = std::min<int>(R.bottom, target.Height);
  if (right <= left || bottom <= top) return;

  gui::TBitmap coverage;
  coverage.SetPixelFormat(gui::pf32bit);
  coverage.SetSize(right - left, bottom - top);
  gui::TCanvas* canvas = coverage.Canvas();
  canvas->Brush()->SetStyle(gui::bsSolid);
  canvas->Brush()->SetColor(gui::clWhite);
  canvas->FillRect({0, 0, coverage.Width(), coverage.Height()});
  canvas->Font()->Assign(Target->Canvas()->Font());
  canvas->Font()->SetColor(gui::clBlack);
  canvas->Brush()->SetStyle(gui::bsClear);
  // With R.left at -5 and left at 0 the text starts at -5, so its first five columns fall outside
  // the scratch bitmap and the rest keeps its place.
  gui::TRect place{R.left - left, R.top - top, R.right - left, R.bottom - top};
  win::DrawTextA(canvas->Handle(), Text.data(), int(Text.size()), &place, Format);

  graphics::TPixelRows rows;
  if (!rows.Bind(&coverage)) return;
  // A TColor has red in its low byte, the pixel rows have blue there.
  const uint32_t c = graphics::ExchangeRedBlue(uint32_t(gui::ColorToRGB(Color)));
  for (int y = 0; y < rows.Height; ++y) {
    const uint32_t* k = rows.Row(y);
    uint32_t* d = target.Row(top + y) + left;
    for (int x = 0; x < rows.Width; ++x) {
      if ((k[x] & graphics::RGBMask) == graphics::RGBMask) continue;  // white: no text here
      const int cover = int((k[x] & 0xFF) + (k[x] >> 8 & 0xFF) + (k[x] >> 16 & 0xFF)) / 3;
      uint32_t out = graphics::AlphaMask;
      for (int shift = 0; shift < 24; shift += 8) {
        const int cc = int(c >> shift) & 0xFF, dc = int(d[x] >> shift) & 0xFF;
        // Here cover is the share of the old pixel that remains: 0 gives the pure text colour. For
        // cc 200, dc 100 and cover 128 the sum is 51200 - 12800 = 38400, and shifting by 8 gives
        // 150.
        out |= uint32_t((cc * 256 + (dc - cc) * cover) >> 8) << shift;
      }
      d[x] = out;
    }
  }
}

}  // namespace skin
