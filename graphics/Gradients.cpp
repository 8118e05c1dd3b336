#include "graphics/Gradients.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/Fast32.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/kernel/Modules.h"

namespace graphics {

namespace {
win::HMODULE Msimg32 = nullptr;
}

void InitializeGradients() {
  if (!Msimg32) Msimg32 = win::LoadLibraryA("msimg32.dll");
  GradientFillProc = Msimg32 ? reinterpret_cast<TGradientFillProc>(win::GetProcAddress(Msimg32, "GradientFill")) : nullptr;
}

void FinalizeGradients() {
  GradientFillProc = nullptr;
  if (Msimg32) win::FreeLibrary(Msimg32);
  Msimg32 = nullptr;
}

void ParseGradientData(std::string_view Text, TsGradArray& Steps) {
  Steps.clear();
  // One pass over the fields: five a step, the fifth unused; empty fields do not count, and a
  // step whose fields are not all given is not read.
  std::string_view fields[5];
  size_t count = 0;
  for (size_t at = 0; at < Text.size();) {
    size_t end = Text.find(';', at);
    if (end == std::string_view::npos) end = Text.size();
    if (end > at) fields[count++] = Text.substr(at, end - at);
    at = end + 1;
    if (count < 5) continue;
    count = 0;
    TsGradStep step;
    step.Color1 = std::max(0, gui::StrToInt(fields[0]));
    step.Color2 = std::max(0, gui::StrToInt(fields[1]));
    step.Percent = uint8_t(std::clamp(gui::StrToInt(fields[2]), 0, 100));
    step.Mode = gui::StrToInt(fields[3]);
    Steps.push_back(step);
  }
}

namespace {

// Line j of n lines from colour C1 to colour C2, as a pixel with alpha 255.
uint32_t StepPixel(int32_t C1, int32_t C2, int64_t j, int64_t n) {
  if (n <= 0 || C1 == C2) return ExchangeRedBlue(uint32_t(C1) & 0xFFFFFF) | 0xFF000000u;
  uint32_t pixel = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const double a = C1 >> shift & 0xFF, b = C2 >> shift & 0xFF;
    pixel |= uint32_t(std::nearbyint(a + double(j) * (b - a) / double(n))) << (16 - shift);
  }
  return pixel;
}

// R cut to the bitmap; empty when nothing is left.
gui::TRect Clip(const gui::TRect& R, int width, int height) {
  gui::TRect r{std::max(R.left, 0), std::max(R.top, 0), std::min(R.right, width), std::min(R.bottom, height)};
  if (win::IsRectEmpty(&r)) r = {};
  return r;
}

// Calls Line(row, pixel) for the rows of each step: the first starts on Start, a step covers
// Extent * percent div 100 rows and shares its first row with the previous one, the last runs
// to Last. A step of no rows is skipped; painting stops once a step reaches no further.
template <class LineFn>
void WalkRows(const TsGradArray& Steps, int Start, int Extent, int Last, LineFn Line) {
  int64_t s = Start;
  for (size_t k = 0; k < Steps.size(); ++k) {
    const TsGradStep& step = Steps[k];
    int64_t e = k + 1 == Steps.size() ? Last : s + int64_t(Extent) * step.Percent / 100;
    if (k + 1 < Steps.size() && e <= s) {
      s = e;
      continue;
    }
    e = std::min<int64_t>(e, Last);
    if (e <= s) return;
    for (int64_t y = s; y <= e; ++y) Line(y, StepPixel(step.Color1, step.Color2, y - s, e - s));
    s = e;
  }
}

// The pixels of columns Left .. Right - 1: a step from column s ends on round(percent * width
// / 100 + s), the last on Right - 1.
std::vector<uint32_t> ColumnPixels(const TsGradArray& Steps, int Left, int Right) {
  std::vector<uint32_t> line(size_t(Right - Left));
  const int width = Right - Left;
  int64_t s = Left;
  for (size_t k = 0; k < Steps.size(); ++k) {
    const TsGradStep& step = Steps[k];
    const int64_t e = k + 1 == Steps.size()
                          ? Right - 1
                          : std::min<int64_t>(int64_t(std::nearbyint(step.Percent * double(width) / 100 + double(s))),
                                              Right - 1);
    for (int64_t x = std::max<int64_t>(s, Left); x <= e; ++x)
      line[size_t(x - Left)] = StepPixel(step.Color1, step.Color2, x - s, e - s);
    s = e;
  }
  return line;
}

void PaintTriangles(gui::TBitmap* Bitmap, const gui::TRect& r, const TsGradArray& Steps) {
  if (!GradientFillProc) return;
  const win::POINT corners[5] = {{r.left, r.top},
                                 {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2},
                                 {r.right, r.top},
                                 {r.right, r.bottom},
                                 {r.left, r.bottom}};
  win::TRIVERTEX v[5];
  int32_t color = 0;
  for (size_t k = 0; k < 5; ++k) {
    if (k < Steps.size()) color = Steps[k].Color1;
    v[k].x = corners[k].x;
    v[k].y = corners[k].y;
    v[k].Red = win::COLOR16((color & 0xFF) << 8);
    v[k].Green = win::COLOR16((color >> 8 & 0xFF) << 8);
    v[k].Blue = win::COLOR16((color >> 16 & 0xFF) << 8);
    v[k].Alpha = 0xFF00;
  }
  const win::GRADIENT_TRIANGLE triangles[4] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
  GradientFillProc(Bitmap->Canvas()->Handle(), v, 5, triangles, 4, win::GRADIENT_FILL_TRIANGLE);
}

}  // namespace

void PaintGradientRect(gui::TBitmap* Bitmap, const gui::TRect& R, const TsGradArray& Steps, int RowOffset) {
  if (Steps.empty() || !Bitmap) return;
  const int mode = Steps[0].Mode;
  if (mode == 2) {
    const gui::TRect r = Clip(R, Bitmap->Width(), Bitmap->Height());
    if (r.right > r.left) PaintTriangles(Bitmap, r, Steps);
    return;
  }
  TPixelRows rows;
  if (!rows.Bind(Bitmap)) return;
  const gui::TRect r = Clip(R, rows.Width, rows.Height);
  if (r.right == r.left) return;
  const int width = r.right - r.left;
  if (mode == 0) {
    WalkRows(Steps, r.top + RowOffset, RowOffset + (r.bottom - r.top), r.bottom - 1, [&](int64_t y, uint32_t pixel) {
      if (y >= r.top) FillLongs(rows.Row(int(y)) + r.left, width, pixel);
    });
  } else if (mode == 1) {
    const std::vector<uint32_t> line = ColumnPixels(Steps, r.left, r.right);
    for (int y = r.top; y < r.bottom; ++y) std::memcpy(rows.Row(y) + r.left, line.data(), line.size() * 4);
  }
}

void PaintGradientOverTexture(gui::TBitmap* Bitmap, const gui::TRect& R, const TsGradArray& Steps,
                              gui::TBitmap* Texture, const gui::TRect& TextureRect, uint8_t Alpha) {
  TPixelRows rows, texture;
  if (Steps.empty() || !rows.Bind(Bitmap) || !texture.Bind(Texture)) return;
  const gui::TRect r = Clip(R, rows.Width, rows.Height);
  gui::TRect t = TextureRect;
  if (win::IsRectEmpty(&t)) t = gui::Rect(0, 0, texture.Width, texture.Height);
  t.left = std::max(t.left, 0);
  t.top = std::max(t.top, 0);
  const int tw = std::min(t.right, texture.Width) - t.left, th = std::min(t.bottom, texture.Height) - t.top;
  if (r.right == r.left || tw <= 0 || th <= 0) return;

  auto mixRow = [&](int y, auto pixelAt) {
    uint32_t* out = rows.Row(y);
    const uint32_t* tex = texture.Row(t.top + y % th) + t.left;
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t c = pixelAt(x), s = tex[x % tw];
      uint32_t mixed = 0xFF000000u;
      for (int shift : {0, 8, 16}) {
        const int cc = int(c >> shift & 0xFF), tc = int(s >> shift & 0xFF);
        mixed |= uint32_t((Alpha * (tc - cc) + cc * 256) >> 8) << shift;
      }
      out[x] = mixed;
    }
  };
  if (Steps[0].Mode == 0) {
    WalkRows(Steps, r.top, r.bottom - r.top, r.bottom - 1, [&](int64_t y, uint32_t pixel) {
      if (y >= r.top) mixRow(int(y), [pixel](int) { return pixel; });
    });
  } else if (Steps[0].Mode == 1) {
    const std::vector<uint32_t> line = ColumnPixels(Steps, r.left, r.right);
    // The texture repeats every th rows, so the first th rows, once mixed, serve for the rest.
    const int period = std::min(th, r.bottom - r.top);
    for (int y = r.top; y < r.top + period; ++y) mixRow(y, [&](int x) { return line[size_t(x - r.left)]; });
    for (int y = r.top + period; y < r.bottom; ++y)
      std::memcpy(rows.Row(y) + r.left, rows.Row(r.top + (y - r.top) % period) + r.left, line.size() * 4);
  }
}

}  // namespace graphics
