/*
 * Draws lines, rectangles and ellipses, and runs convolution and inversion, directly in the pixels
 * of an image that the canvas points to and does not copy. A drawing call first asks Ready, which
 * compares the image header with the last snapshot and calls Refresh when it differs, so
 * FFormatInfo and FClipBounds are current before use. SetNativeColor then turns the pen or fill
 * colour into FNativeColor, and the shapes end in FillClipped, FillSpan or PlotLine, which write
 * those bytes inside the clip. A registry at the end picks the canvas class for a format.
 */
#include "imaging/ImagingCanvases.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingScopedImage.h"
#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

namespace {

constexpr std::string_view SConstructorInvalidPointer =
    "Invalid pointer (%p) to TImageData passed to TImagingCanvas constructor.";
constexpr std::string_view SConstructorInvalidImage =
    "Invalid image data passed to TImagingCanvas constructor (%s).";
constexpr std::string_view SConstructorUnsupportedFormat =
    "Image passed to TImagingCanvas constructor is in unsupported format (%s)";

// A new canvas starts with an opaque white pen and an opaque black fill.
constexpr TPixel32 DefaultPenColor = TPixel32::FromColor(0xFFFFFFFF);
constexpr TPixel32 DefaultFillColor = TPixel32::FromColor(0xFF000000);

// The colour is handed over as the bytes of a single A8R8G8B8 pixel, so the ordinary pixel
// conversion does the scaling to floats. Neither format is indexed, which is why both palettes are
// null.
TPixelFP ToFloatColor(TPixel32 color) {
  TPixelFP result;
  ConvertPixel(reinterpret_cast<const uint8_t*>(&color), TDataFormat::A8R8G8B8, nullptr,
               reinterpret_cast<uint8_t*>(&result), TDataFormat::A32R32G32B32F, nullptr);
  return result;
}

// The list is built on the first call, so a registration that runs during static initialisation of
// another source file finds it ready.
std::vector<const TImagingCanvasClass*>& CanvasClasses() {
  static std::vector<const TImagingCanvasClass*> classes{&TFastARGB32Canvas::Class};
  return classes;
}

// Floor and ceiling of a / 2 for any sign.
int64_t FloorHalf(int64_t a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }
int64_t CeilHalf(int64_t a) { return -FloorHalf(-a); }

// The columns Lo .. Hi of row Y whose pixel centres lie inside the ellipse inscribed in
// Rect: with doubled coordinates, |2x + 1 - L - R| <= m for the largest m where
// m^2 h^2 <= w^2 (h^2 - dy^2). Exact in 128-bit integers for any int32 rectangle.
bool EllipseSpan(const TRect& rect, int64_t y, int64_t& lo, int64_t& hi) {
  using u128 = unsigned __int128;
  // The sides are taken in 64 bits because the distance between two int32 edges can exceed int32.
  // An empty or inverted rectangle has no columns in any row.
  const int64_t w = int64_t(rect.right) - rect.left, h = int64_t(rect.bottom) - rect.top;
  if (w <= 0 || h <= 0) return false;
  // dy is twice the distance from the row's centre to the ellipse's centre. For a 4 x 4 rectangle
  // at the origin, row 0 gives dy = 3 and limit = 16 * (16 - 9) = 112, so m = 2 and the columns
  // are 1 .. 2; row 1 gives dy = 1, m = 3 and columns 0 .. 3.
  const int64_t dy = std::abs(2 * y + 1 - rect.top - rect.bottom);
  if (dy > h) return false;
  // Each side is below 2^32, so its square fits uint64_t; the product of two squares may not,
  // hence the wider type.
  const u128 h2 = u128(uint64_t(h) * uint64_t(h));
  const u128 limit = u128(uint64_t(w) * uint64_t(w)) * (uint64_t(h) * uint64_t(h) - uint64_t(dy) * uint64_t(dy));
  const auto fits = [&](int64_t m) { return u128(uint64_t(m) * uint64_t(m)) * h2 <= limit; };
  const double ratio = double(dy) / double(h);
  // The square root in doubles is just a first guess. The two loops after it move m by ones until
  // it is the largest value that fits, so rounding in the double cannot shift an edge.
  int64_t m = std::clamp<int64_t>(int64_t(double(w) * std::sqrt(std::max(0.0, 1.0 - ratio * ratio))), 0, w);
  while (m < w && fits(m + 1)) ++m;
  while (m > 0 && !fits(m)) --m;
  const int64_t middle = int64_t(rect.left) + rect.right - 1;
  lo = CeilHalf(middle - m);
  hi = FloorHalf(middle + m);
  // A row can miss every pixel centre: in a rectangle 2 wide and 8 high the top row has dy = 7 and
  // m = 0, which gives lo = 1 and hi = 0, and the row counts as empty.
  return lo <= hi;
}

}  // namespace

// A format value that is negative or beyond the set's size counts as absent and is not looked up.
bool FormatSetHas(const TCanvasFormatSet& set, TDataFormat format) {
  const auto value = int32_t(format);
  return value >= 0 && size_t(value) < set.size() && set.test(size_t(value));
}

// constinit makes this descriptor complete before any dynamic initialisation runs, so code that
// registers or searches classes at start-up can already use it.
constinit const TImagingCanvasClass TImagingCanvas::Class{
    "TImagingCanvas", &TImagingCanvas::ClassSupportedFormats,
    [](TImageData* image) { return std::make_unique<TImagingCanvas>(image); }};

TCanvasFormatSet TImagingCanvas::ClassSupportedFormats() {
  TCanvasFormatSet formats;
  for (size_t value = 10; value <= 219; ++value) formats.set(value);
  return formats;
}

TImagingCanvas::TImagingCanvas(TImageData* AImage) { CreateForImage(AImage); }

void TImagingCanvas::CreateForImage(TImageData* AImage) {
  // The order of the checks matters: the null test comes before the dereference, and the format is
  // looked up after the header has proved valid.
  if (!AImage) throw EImagingCanvasError(SConstructorInvalidPointer, {static_cast<const void*>(AImage)});
  if (!IsImageDataValid(*AImage)) throw EImagingCanvasError(SConstructorInvalidImage, {DescribeImageData(*AImage)});
  if (!FormatSetHas(SupportedFormats(), AImage->Format))
    throw EImagingCanvasError(SConstructorUnsupportedFormat, {DescribeImageData(*AImage)});
  // The canvas keeps this pointer and writes through it, so the image must stay alive while the
  // canvas is used.
  FImage = AImage;
  FPenThickness = 1;
  SetPenColor(DefaultPenColor);
  SetFillColor(DefaultFillColor);
  FFillStyle = TFillStyle::Solid;
  FPenStyle = TPenStyle::Solid;
  Refresh();
}

// Takes a snapshot of the header fields that Ready compares later. The clip goes back to the whole
// image, so a narrower clip set earlier is lost whenever the image changes size, format or memory.
void TImagingCanvas::Refresh() {
  FDataSizeOnRefresh = FImage->Size;
  FRefreshBits = FImage->Bits;
  FRefreshWidth = FImage->Width;
  FRefreshHeight = FImage->Height;
  FRefreshFormat = FImage->Format;
  FRefreshValid = IsImageDataValid(*FImage) && FormatSetHas(SupportedFormats(), FImage->Format);
  // An unusable image gets an empty clip, so loops over the clip do nothing. FFormatInfo then
  // keeps its previous value, and callers must test Ready before they use it.
  FClipBounds = FRefreshValid ? RectFromSize(0, 0, FImage->Width, FImage->Height) : TRect{};
  if (FRefreshValid) FFormatInfo = FindFormatInfo(FImage->Format);
}

// Has to run before FFormatInfo, FClipBounds or the pixels are used, since the owner may have
// resized or converted the image between two calls. The palette is not compared; conversions read
// the image's current one each time.
bool TImagingCanvas::Ready() {
  if (FImage->Bits != FRefreshBits || FImage->Width != FRefreshWidth || FImage->Height != FRefreshHeight ||
      FImage->Format != FRefreshFormat || FImage->Size != FDataSizeOnRefresh)
    Refresh();
  return FRefreshValid;
}

// Rows follow each other without padding, so the pixel index is Y * Width + X. The sum is done in
// 64 bits to hold for large images. Coordinates are not checked here; callers clip first.
uint8_t* TImagingCanvas::PixelAddress(int32_t X, int32_t Y) const {
  return FImage->Bits + (int64_t(Y) * FImage->Width + X) * FFormatInfo->BytesPerPixel;
}

// The right and bottom edges are exclusive. The parameters are 64-bit because a thick line can be
// shifted beyond the int32 range before it is clipped.
bool TImagingCanvas::InClip(int64_t X, int64_t Y) const {
  return X >= FClipBounds.left && X < FClipBounds.right && Y >= FClipBounds.top && Y < FClipBounds.bottom;
}

// Needs a preceding Ready, as the result depends on the image's present format and palette. The
// drawing methods call it again each time, so a colour set before a format change is still
// converted correctly.
void TImagingCanvas::SetNativeColor(TPixel32 Color) {
  FNativeColor.fill(0);
  ConvertPixel(reinterpret_cast<const uint8_t*>(&Color), TDataFormat::A8R8G8B8, nullptr, FNativeColor.data(),
               FImage->Format, FImage->Palette);
}

void TImagingCanvas::SetPenColor(TPixel32 Color) {
  FPenColorValue = Color;
  FPenColorFloat = ToFloatColor(Color);
}

void TImagingCanvas::SetFillColor(TPixel32 Color) {
  FFillColorValue = Color;
  FFillColorFloat = ToFloatColor(Color);
}

// Reads are not limited by the clip, unlike the writes below. An unusable image yields a default
// pixel.
TPixel32 TImagingCanvas::PixelAt32(int32_t X, int32_t Y) {
  return Ready() ? ReadPixel32(*FImage, X, Y) : TPixel32{};
}

TPixelFP TImagingCanvas::PixelAtFP(int32_t X, int32_t Y) {
  return Ready() ? ReadPixelFP(*FImage, X, Y) : TPixelFP{};
}

void TImagingCanvas::PutPixel32(int32_t X, int32_t Y, TPixel32 Color) {
  if (Ready() && InClip(X, Y)) WritePixel32(*FImage, X, Y, Color);
}

void TImagingCanvas::PutPixelFP(int32_t X, int32_t Y, TPixelFP Color) {
  if (Ready() && InClip(X, Y)) WritePixelFP(*FImage, X, Y, Color);
}

// Value must already be in the image's own format, and Bytes must equal its pixel size. The span
// is half open and reversed ends are swapped: 5 and 2 fill columns 2, 3 and 4.
void TImagingCanvas::FillSpan(int32_t X1, int32_t X2, int32_t Y, const void* Value, int32_t Bytes) {
  if (!Ready() || Y < FClipBounds.top || Y >= FClipBounds.bottom) return;
  gui::Assert(Value != nullptr && Bytes == FFormatInfo->BytesPerPixel);
  if (X1 > X2) std::swap(X1, X2);
  X1 = std::max(X1, FClipBounds.left);
  X2 = std::min(X2, FClipBounds.right);
  if (X1 < X2) FillImageRect(*FImage, X1, Y, X2 - X1, 1, Value);
}

// Takes a half-open rectangle in 64 bits, so edges moved outwards by a huge pen thickness do not
// overflow. Once clipped, the values fit int32 again. FNativeColor must have been set beforehand.
void TImagingCanvas::FillClipped(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2) {
  X1 = std::max<int64_t>(X1, FClipBounds.left);
  Y1 = std::max<int64_t>(Y1, FClipBounds.top);
  X2 = std::min<int64_t>(X2, FClipBounds.right);
  Y2 = std::min<int64_t>(Y2, FClipBounds.bottom);
  if (X1 < X2 && Y1 < Y2)
    FillImageRect(*FImage, int32_t(X1), int32_t(Y1), int32_t(X2 - X1), int32_t(Y2 - Y1), FNativeColor.data());
}

void TImagingCanvas::DrawHorzLine(int32_t X1, int32_t X2, int32_t Y) {
  if (FPenStyle == TPenStyle::Clear || !Ready()) return;
  if (X1 > X2) std::swap(X1, X2);
  SetNativeColor(FPenColorValue);
  // Thickness 3 at Y = 10 covers rows 9 to 11, and thickness 4 covers rows 8 to 11: an even pen
  // has its extra row above. X2 is exclusive.
  FillClipped(X1, int64_t(Y) - FPenThickness / 2, X2, int64_t(Y) + FPenThickness / 2 + FPenThickness % 2);
}

void TImagingCanvas::DrawVertLine(int32_t X, int32_t Y1, int32_t Y2) {
  if (FPenStyle == TPenStyle::Clear || !Ready()) return;
  if (Y1 > Y2) std::swap(Y1, Y2);
  SetNativeColor(FPenColorValue);
  // The same band as for a horizontal line, turned: an even thickness has its extra column on the
  // left, and Y2 is exclusive.
  FillClipped(int64_t(X) - FPenThickness / 2, Y1, int64_t(X) + FPenThickness / 2 + FPenThickness % 2, Y2);
}

void TImagingCanvas::DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (FPenStyle == TPenStyle::Clear || !Ready()) return;
  // Straight lines become one rectangle fill. These two returns also guarantee that the line
  // reaching PlotLine has some length, which its division by dx relies on.
  if (X1 == X2) return DrawVertLine(X1, Y1, Y2);
  if (Y1 == Y2) return DrawHorzLine(X1, X2, Y1);
  // A steep line advances by rows, so it is thickened sideways; a flatter one is thickened up and
  // down.
  const bool steep = std::abs(int64_t(Y2) - Y1) > std::abs(int64_t(X2) - X1);
  if (FPenThickness > 1) DrawParallelLines(X1, Y1, X2, Y2, steep);
  PlotLine(X1, Y1, X2, Y2);
}

// Offsets 1 .. PenThickness div 2 to the lower side and 1 .. k to the upper, k one less
// for an even thickness: the same band a horizontal line of that thickness covers. Offsets
// whose line cannot meet ClipRect are not walked, so a huge thickness costs nothing.
void TImagingCanvas::DrawParallelLines(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Steep) {
  // Thickness 4 gives h = 2 and k = 1, so the offsets are -2, -1 and 1; thickness 5 gives -2 .. 2.
  // Offset 0 is skipped in the loop because DrawLine plots that line itself.
  const int64_t h = FPenThickness / 2, k = FPenThickness % 2 == 0 ? h - 1 : h;
  const int64_t lo = Steep ? std::min(X1, X2) : std::min(Y1, Y2), hi = Steep ? std::max(X1, X2) : std::max(Y1, Y2);
  const int64_t clipLo = Steep ? FClipBounds.left : FClipBounds.top;
  const int64_t clipHi = (Steep ? FClipBounds.right : FClipBounds.bottom) - 1;
  // A line spanning rows 10 .. 20 with the clip starting at row 100 needs a shift of at least 80
  // to touch it, so with thickness 200 the loop starts at 80 and not at -100.
  const int64_t first = std::max(-h, clipLo - hi), last = std::min(k, clipHi - lo);
  for (int64_t d = first; d <= last; ++d) {
    if (d == 0) continue;
    if (Steep)
      PlotLine(X1 + d, Y1, X2 + d, Y2);
    else
      PlotLine(X1, Y1 + d, X2, Y2 + d);
  }
}

void TImagingCanvas::PlotLine(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2) {
  // One bit for each clip edge that the point lies beyond. If both ends share a bit, the whole
  // line is on the far side of that edge and is dropped.
  const auto outcode = [this](int64_t x, int64_t y) {
    return (x < FClipBounds.left) | (x >= FClipBounds.right) << 1 | (y < FClipBounds.top) << 2 |
           (y >= FClipBounds.bottom) << 3;
  };
  if (outcode(X1, Y1) & outcode(X2, Y2)) return;
  SetNativeColor(FPenColorValue);
  const bool steep = std::abs(Y2 - Y1) > std::abs(X2 - X1);
  // After these swaps X is the longer axis and runs upwards, so a single loop serves all
  // directions; px and py undo the axis swap for each pixel.
  if (steep) {
    std::swap(X1, Y1);
    std::swap(X2, Y2);
  }
  if (X1 > X2) {
    std::swap(X1, X2);
    std::swap(Y1, Y2);
  }
  const int64_t dx = X2 - X1, dy = std::abs(Y2 - Y1), step = Y2 > Y1 ? 1 : -1;
  // Start where the major axis enters ClipRect, in the state the walk from X1 would have
  // reached there: after j steps y has moved m = (2 j dy + dx) div (2 dx) times.
  const int64_t majorLo = steep ? FClipBounds.top : FClipBounds.left;
  const int64_t majorHi = (steep ? FClipBounds.bottom : FClipBounds.right) - 1;
  const int64_t start = std::max(X1, majorLo), end = std::min(X2, majorHi);
  if (start > end) return;
  const __int128 j = start - X1;
  // For a line from (0,0) to (10,3) entered at x = 5, m = (2 * 5 * 3 + 10) / 20 = 2 and error = 15
  // - 20 = -5, just what five steps of the loop would leave. The products can pass 64 bits, hence
  // __int128.
  const int64_t m = int64_t((2 * j * dy + dx) / (2 * __int128(dx)));
  int64_t error = int64_t(j * dy - __int128(m) * dx), y = Y1 + step * m;
  const int32_t bytes = FFormatInfo->BytesPerPixel;
  for (int64_t x = start; x <= end; ++x) {
    const int64_t px = steep ? y : x, py = steep ? x : y;
    // The loop limits cover the longer axis alone, so the other coordinate may still be outside
    // the clip and is tested for each pixel.
    if (InClip(px, py)) CopyPixel(FNativeColor.data(), PixelAddress(int32_t(px), int32_t(py)), bytes);
    error += dy;
    if (2 * error >= dx) {
      y += step;
      error -= dx;
    }
  }
}

void TImagingCanvas::FillRectangle(const TRect& Rect) {
  if (FFillStyle == TFillStyle::Clear || !Ready()) return;
  SetNativeColor(FFillColorValue);
  FillClipped(Rect.left, Rect.top, Rect.right, Rect.bottom);
}

// Covers the whole image: neither the clip nor a clear fill style holds it back.
void TImagingCanvas::ClearImage() {
  if (!Ready()) return;
  SetNativeColor(FFillColorValue);
  FillImageRect(*FImage, 0, 0, FImage->Width, FImage->Height, FNativeColor.data());
}

void TImagingCanvas::FillEllipse(const TRect& Rect) {
  if (FFillStyle == TFillStyle::Clear || !Ready()) return;
  SetNativeColor(FFillColorValue);
  FillEllipseRows(Rect, nullptr);
}

void TImagingCanvas::FrameEllipse(const TRect& Rect) {
  if (FPenStyle == TPenStyle::Clear || FPenThickness <= 0 || !Ready()) return;
  SetNativeColor(FPenColorValue);
  const int64_t t = FPenThickness;
  // The hole is the ellipse of the rectangle shrunk by the thickness on each side. In a 10 x 10
  // rectangle, thickness 2 leaves a hole from 2 to 8, while thickness 6 gives left 6 and right 4,
  // an inverted rectangle without spans, so the ellipse comes out solid.
  const TRect inner{int32_t(std::min<int64_t>(Rect.left + t, Rect.right)), int32_t(std::min<int64_t>(Rect.top + t, Rect.bottom)),
                    int32_t(std::max<int64_t>(Rect.right - t, Rect.left)), int32_t(std::max<int64_t>(Rect.bottom - t, Rect.top))};
  FillEllipseRows(Rect, &inner);
}

// Each row of the ellipse within ClipRect, less the row of the inner ellipse if given.
void TImagingCanvas::FillEllipseRows(const TRect& Rect, const TRect* Inner) {
  const int32_t top = std::max(Rect.top, FClipBounds.top), bottom = std::min(Rect.bottom, FClipBounds.bottom);
  const int32_t bytes = FFormatInfo->BytesPerPixel;
  const auto span = [&](int64_t lo, int64_t hi, int32_t y) {  // inclusive ends
    lo = std::max<int64_t>(lo, FClipBounds.left);
    hi = std::min<int64_t>(hi, int64_t(FClipBounds.right) - 1);
    // An empty part must be dropped here, because FillSpan would swap reversed ends and paint
    // between them. The + 1 turns the inclusive end into FillSpan's exclusive one.
    if (lo <= hi) FillSpan(int32_t(lo), int32_t(hi + 1), y, FNativeColor.data(), bytes);
  };
  for (int32_t y = top; y < bottom; ++y) {
    int64_t lo, hi, innerLo, innerHi;
    if (!EllipseSpan(Rect, y, lo, hi)) continue;
    // Rows above and below the hole have no inner span and are filled right across; the others get
    // a left and a right piece.
    if (Inner && EllipseSpan(*Inner, y, innerLo, innerHi)) {
      span(lo, innerLo - 1, y);
      span(innerHi + 1, hi, y);
    } else {
      span(lo, hi, y);
    }
  }
}

void TImagingCanvas::Convolve(const int32_t* Kernel, int32_t KernelSize, int32_t Divisor, float Bias,
                              bool ClampChannels) {
  gui::Assert(Kernel != nullptr);
  if (KernelSize <= 0 || !Ready()) return;
  // A divisor of 1 or less leaves the sums unscaled. With nine ones as the kernel and divisor 9, a
  // flat area of 0.5 sums to 4.5 and returns to 0.5.
  const float factor = Divisor > 1 ? 1.0f / float(Divisor) : 1.0f;
  const int32_t half = KernelSize / 2;
  const TDataFormatInfo& info = *FFormatInfo;
  TScopedImage copy;
  // Samples come from a copy, since pixels already written would otherwise feed into the sums of
  // their neighbours.
  CloneImageData(*FImage, copy.image);
  const auto source = [&](int64_t x, int64_t y) {
    // Samples beyond the clip repeat its nearest edge pixel, so pixels outside the clip have no
    // influence on the result.
    x = std::clamp<int64_t>(x, FClipBounds.left, FClipBounds.right - 1);
    y = std::clamp<int64_t>(y, FClipBounds.top, FClipBounds.bottom - 1);
    return info.GetPixelFPProc(copy.image.Bits + (y * copy.image.Width + x) * info.BytesPerPixel, &info,
                               copy.image.Palette);
  };
  for (int32_t y = FClipBounds.top; y < FClipBounds.bottom; ++y)
    for (int32_t x = FClipBounds.left; x < FClipBounds.right; ++x) {
      float r = 0, g = 0, b = 0;
      for (int64_t i = 0; i < KernelSize; ++i)
        for (int64_t j = 0; j < KernelSize; ++j) {
          // The kernel is stored row by row and centred on its element KernelSize / 2: size 3
          // reaches from -1 to 1, size 2 from -1 to 0.
          const TPixelFP p = source(x + j - half, y + i - half);
          const float w = float(Kernel[i * KernelSize + j]);
          r += p.R * w;
          g += p.G * w;
          b += p.B * w;
        }
      uint8_t* address = PixelAddress(x, y);
      // The pixel is read again to keep its alpha, which the kernel does not change. ClampPixelFP
      // may alter alpha too, so it is put back afterwards.
      TPixelFP pixel = info.GetPixelFPProc(address, &info, FImage->Palette);
      pixel.R = r * factor + Bias;
      pixel.G = g * factor + Bias;
      pixel.B = b * factor + Bias;
      if (ClampChannels) {
        const float alpha = pixel.A;
        pixel = ClampPixelFP(pixel);
        pixel.A = alpha;
      }
      info.SetPixelFPProc(address, &info, FImage->Palette, pixel);
    }
}

// Works on the floating-point value, so one loop serves the supported formats: 0.25 becomes 0.75.
// Alpha stays as it was.
void TImagingCanvas::Invert() {
  if (!Ready()) return;
  const TDataFormatInfo& info = *FFormatInfo;
  for (int32_t y = FClipBounds.top; y < FClipBounds.bottom; ++y)
    for (int32_t x = FClipBounds.left; x < FClipBounds.right; ++x) {
      uint8_t* address = PixelAddress(x, y);
      TPixelFP pixel = info.GetPixelFPProc(address, &info, FImage->Palette);
      pixel.R = 1.0f - pixel.R;
      pixel.G = 1.0f - pixel.G;
      pixel.B = 1.0f - pixel.B;
      info.SetPixelFPProc(address, &info, FImage->Palette, pixel);
    }
}

// Stores the pointer itself, so the descriptor must live as long as the registry is searched.
// Registering the same one twice has no effect and does not move it forward.
void RegisterCanvasClass(const TImagingCanvasClass* CanvasClass) {
  gui::Assert(CanvasClass != nullptr);
  std::vector<const TImagingCanvasClass*>& classes = CanvasClasses();
  if (std::find(classes.begin(), classes.end(), CanvasClass) == classes.end()) classes.push_back(CanvasClass);
}

const TImagingCanvasClass& FindCanvasClass(TDataFormat Format) {
  const std::vector<const TImagingCanvasClass*>& classes = CanvasClasses();
  // The search runs backwards, so a class registered later takes precedence over earlier ones for
  // a format they share, including the built-in A8R8G8B8 canvas.
  for (auto it = classes.rbegin(); it != classes.rend(); ++it)
    if (FormatSetHas((*it)->SupportedFormats(), Format)) return **it;
  // A format that no registered class lists falls to the generic canvas, which checks the format
  // itself when it is constructed.
  return TImagingCanvas::Class;
}

const TImagingCanvasClass& FindCanvasClassFor(const TImageData& Image) { return FindCanvasClass(Image.Format); }

}  // namespace imaging
