#include "graphics/GlowText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/Fast32.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/Text.h"

namespace graphics {
namespace {

constexpr int kMaxRadius = 100;

// Weights for offsets -Radius..Radius, summing to 1.
struct TBlurKernel {
  int Radius = 1;
  std::vector<double> Weights;  // index offset + Radius
};

// A Gaussian of deviation Sigma over -100..100, cut where the weight left outside stays
// below half of one 8-bit level.
TBlurKernel MakeKernel(double Sigma) {
  double w[2 * kMaxRadius + 1];
  double sum = 0;
  for (int i = 0; i <= 2 * kMaxRadius; ++i) {
    const double x = (i - kMaxRadius) / Sigma;
    sum += w[i] = std::exp(-x * x / 2);
  }
  TBlurKernel kernel;
  double tail = 0;
  for (int offset = kMaxRadius; offset >= 1; --offset) {
    tail += 2 * w[kMaxRadius + offset] / sum;
    kernel.Radius = offset;
    if (tail >= 1.0 / 510) break;
  }
  double kept = 0;
  for (int k = -kernel.Radius; k <= kernel.Radius; ++k) kept += w[kMaxRadius + k];
  for (int k = -kernel.Radius; k <= kernel.Radius; ++k) kernel.Weights.push_back(w[kMaxRadius + k] / kept);
  return kernel;
}

// Convolves Count samples lying Step bytes apart, in place; Line is scratch space. The samples
// are copied with the edge ones repeated Radius times on each side, so the sums run without a
// bound check per tap.
void BlurLine(uint8_t* First, ptrdiff_t Step, int Count, const TBlurKernel& Kernel, std::vector<double>& Line) {
  const int r = Kernel.Radius;
  Line.resize(size_t(Count + 2 * r));
  for (int i = -r; i < Count + r; ++i) Line[size_t(i + r)] = First[std::clamp(i, 0, Count - 1) * Step];
  const double* weights = Kernel.Weights.data();
  for (int i = 0; i < Count; ++i) {
    // Line[i + r - k] for k = -r..r, as the kernel's offsets run.
    const double* at = Line.data() + i + 2 * r;
    double sum = 0;
    for (int k = 0; k <= 2 * r; ++k) sum += weights[k] * at[-k];
    First[i * Step] = sum >= 255 ? 255 : uint8_t(std::clamp(std::nearbyint(sum), 0.0, 255.0));
  }
}

bool Is8BitDib(gui::TBitmap* Bitmap) {
  return Bitmap && Bitmap->PixelFormat() == gui::pf8bit && Bitmap->HandleType() == gui::bmDIB &&
         Bitmap->Width() > 0 && Bitmap->Height() > 0;
}

// Draws the text into a fresh white mask of the given size, in black with the target's font,
// at its own place and at the asked one-pixel offsets.
void DrawMask(gui::TBitmap& Mask, gui::TBitmap& Target, std::string_view Text, const gui::TRect& Place,
              win::UINT Format, int OffsetFlags, int Width, int Height) {
  Mask.SetPixelFormat(gui::pf8bit);
  Mask.SetSize(std::max(Width, 0), std::max(Height, 0));
  gui::TCanvas* canvas = Mask.Canvas();
  canvas->Brush()->SetStyle(gui::bsSolid);
  canvas->Brush()->SetColor(gui::clWhite);
  canvas->FillRect({0, 0, Mask.Width(), Mask.Height()});
  canvas->Font()->Assign(Target.Canvas()->Font());
  canvas->Font()->SetColor(gui::clBlack);
  canvas->Brush()->SetStyle(gui::bsClear);
  const struct {
    int flag, dx, dy;
  } offsets[] = {{GlowOffsetLeft, -1, 0}, {GlowOffsetUp, 0, -1}, {GlowOffsetRight, 1, 0}, {GlowOffsetDown, 0, 1}};
  const auto draw = [&](int dx, int dy) {
    gui::TRect r = win::RectOffset(Place, dx, dy);
    win::DrawTextA(canvas->Handle(), Text.data(), int(Text.size()), &r, Format);
  };
  for (const auto& o : offsets)
    if (OffsetFlags & o.flag) draw(o.dx, o.dy);
  draw(0, 0);
}

}  // namespace

void BlurGrayBitmap(gui::TBitmap* Bitmap, double Radius) {
  if (!(Radius > 0) || !Is8BitDib(Bitmap)) return;
  const TBlurKernel kernel = MakeKernel(Radius);
  const int width = Bitmap->Width(), height = Bitmap->Height();
  auto* top = static_cast<uint8_t*>(Bitmap->ScanLine(0));
  const ptrdiff_t down = height > 1 ? static_cast<uint8_t*>(Bitmap->ScanLine(1)) - top : 0;
  std::vector<double> line;
  for (int y = 0; y < height; ++y) BlurLine(top + y * down, 1, width, kernel, line);
  for (int x = 0; x < width; ++x) BlurLine(top + x, down, height, kernel, line);
}

void DrawGlowText(gui::TBitmap* Target, std::string_view Text, const gui::TRect& R, win::UINT Format, int OffsetFlags,
                  int GlowSize, gui::TColor GlowColor, std::unique_ptr<gui::TBitmap>& Mask) {
  TPixelRows target;
  if (!target.Bind(Target)) return;
  // The blur reaches no further than its kernel: a larger margin would stay white and cost
  // its pixels times the kernel in each pass.
  const int margin = std::clamp(GlowSize, 0, kMaxRadius) + 4;
  const int64_t maskWidth = int64_t(R.right) - R.left + 2 * int64_t(margin);
  const int64_t maskHeight = int64_t(R.bottom) - R.top + 2 * int64_t(margin);
  if (maskWidth > INT32_MAX || maskHeight > INT32_MAX) return;
  if (!Mask || Mask->Width() != maskWidth || Mask->Height() != maskHeight) {
    if (!Mask) Mask = std::make_unique<gui::TBitmap>();
    const gui::TRect place{margin, margin, margin + (R.right - R.left), margin + (R.bottom - R.top)};
    DrawMask(*Mask, *Target, Text, place, Format, OffsetFlags, int(maskWidth), int(maskHeight));
    BlurGrayBitmap(Mask.get(), GlowSize);
  }
  if (!Is8BitDib(Mask.get())) return;

  const int c[3] = {int(win::GetBValue(GlowColor)), int(win::GetGValue(GlowColor)), int(win::GetRValue(GlowColor))};
  for (int y = 0; y < Mask->Height(); ++y) {
    const int64_t ty = int64_t(R.top) + y - margin;
    if (ty < 0 || ty >= target.Height) continue;
    const auto* mask = static_cast<const uint8_t*>(Mask->ScanLine(y));
    uint32_t* row = target.Row(int(ty));
    for (int x = 0; x < Mask->Width(); ++x) {
      const int m = mask[x];
      const int64_t tx = int64_t(R.left) + x - margin;
      if (m == 255 || tx < 0 || tx >= target.Width) continue;
      uint32_t& p = row[tx];
      uint32_t out = 0;
      for (int i = 0; i < 3; ++i) {
        const int channel = int((p >> (8 * i)) & 0xFF);
        out |= uint32_t(c[i] + (channel - c[i]) * m / 255) << (8 * i);
      }
      const int alpha = int(p >> 24);
      p = out | uint32_t(alpha + (255 - m) * (255 - alpha) / 255) << 24;
    }
  }
}

}  // namespace graphics
