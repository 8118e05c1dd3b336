// The A8R8G8B8 canvas: pixels as 32-bit values through one pointer per row, blending and
// stretching in integers.
#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "imaging/ImagingCanvases.h"

namespace imaging {

namespace {

// memcpy reads the four bytes without demanding alignment or breaking the aliasing rules, which a
// pointer cast could do.
TPixel32 Load(const uint8_t* p) {
  TPixel32 pixel;
  std::memcpy(&pixel, p, 4);
  return pixel;
}

void Store(uint8_t* p, TPixel32 pixel) { std::memcpy(p, &pixel, 4); }

// One axis of the bilinear walk: the first of the two source positions (relative to the
// rectangle), the second one (the same on the last position) and the 16-bit fraction.
struct TLinearStep {
  int32_t First, Second;
  uint32_t Fraction;
};

// The accumulator is a 16.16 position: 0x18000 gives index 1 and fraction 0x8000, halfway to index
// 2. A negative one lies before the first pixel's centre and takes that pixel alone. With size 1
// both positions are 0.
TLinearStep LinearStep(int64_t accumulator, int32_t size) {
  if (accumulator < 0) return {0, std::min(1, size - 1), 0};
  const auto index = int32_t(accumulator >> 16);
  return {index, index + 1 < size ? index + 1 : index, uint32_t(accumulator & 0xFFFF)};
}

// The four pixels weighted by the fractions, each channel rounded from 16.16.
TPixel32 Bilinear(TPixel32 topLeft, TPixel32 topRight, TPixel32 bottomLeft, TPixel32 bottomRight, uint32_t fx,
                  uint32_t fy) {
  const uint64_t top = 0x10000 - fy;
  // The left weights are what remains after the right ones, so the four add up to exactly 0x10000
  // despite the truncation. Four equal pixels therefore give the same value back, and a channel
  // cannot exceed 255. With both fractions at 0x8000 each weight is 0x4000.
  const uint64_t wTopRight = top * fx >> 16, wTopLeft = top - wTopRight;
  const uint64_t wBottomRight = uint64_t(fy) * fx >> 16, wBottomLeft = fy - wBottomRight;
  TPixel32 result;
  for (int c = 0; c < 4; ++c)
    result.Channel(c) = uint8_t((topLeft.Channel(c) * wTopLeft + topRight.Channel(c) * wTopRight +
                                 bottomLeft.Channel(c) * wBottomLeft + bottomRight.Channel(c) * wBottomRight + 0x8000) >>
                                16);
  return result;
}

}  // namespace

// The lambda's return type is spelled out so that it yields a pointer to the base class, as the
// generic canvas's factory does.
constinit const TImagingCanvasClass TFastARGB32Canvas::Class{
    "TFastARGB32Canvas", &TFastARGB32Canvas::ClassSupportedFormats,
    [](TImageData* image) -> std::unique_ptr<TImagingCanvas> { return std::make_unique<TFastARGB32Canvas>(image); }};

// Runs CreateForImage from this constructor and not through the base's, because virtual calls made
// while the base is being constructed would not reach this class.
TFastARGB32Canvas::TFastARGB32Canvas(TImageData* AImage) { CreateForImage(AImage); }

TCanvasFormatSet TFastARGB32Canvas::ClassSupportedFormats() {
  TCanvasFormatSet formats;
  formats.set(size_t(TDataFormat::A8R8G8B8));
  return formats;
}

// The row pointers depend on the image's memory and size, so they are rebuilt with each snapshot.
// Methods must call Ready before they index FRowPointers.
void TFastARGB32Canvas::Refresh() {
  TImagingCanvas::Refresh();
  FRowPointers.clear();
  // The base has just stored the current header, so Ready finds no difference here and does not
  // call Refresh again. For an unusable image the list stays empty.
  if (!Ready()) return;
  FRowPointers.reserve(size_t(FImage->Height));
  for (int32_t r = 0; r < FImage->Height; ++r) FRowPointers.push_back(FImage->Bits + int64_t(r) * FImage->Width * 4);
}

// Outside the image a read gives zero rather than touching memory it does not own.
TPixel32 TFastARGB32Canvas::PixelAt32(int32_t X, int32_t Y) {
  if (!Ready() || X < 0 || Y < 0 || X >= FImage->Width || Y >= FImage->Height) return {};
  return Load(FRowPointers[size_t(Y)] + int64_t(X) * 4);
}

void TFastARGB32Canvas::PutPixel32(int32_t X, int32_t Y, TPixel32 Color) {
  if (Ready() && InClip(X, Y)) Store(FRowPointers[size_t(Y)] + int64_t(X) * 4, Color);
}

// Compares the exact dynamic type, so a class derived from this one takes the generic path, where
// its own format and behaviour are not assumed.
bool TFastARGB32Canvas::FastDestination(TImagingCanvas& DestCanvas) const {
  return typeid(DestCanvas) == typeid(TFastARGB32Canvas);
}

void TFastARGB32Canvas::BlendOnto(const TRect& SrcRect, TImagingCanvas& DestCanvas, int32_t DestX, int32_t DestY) {
  // The cast on the next line is valid because other destination types have already left for the
  // floating-point version.
  if (!FastDestination(DestCanvas)) return TImagingCanvas::BlendOnto(SrcRect, DestCanvas, DestX, DestY);
  auto& dest = static_cast<TFastARGB32Canvas&>(DestCanvas);
  if (!Ready() || !dest.Ready()) return;
  CheckBeforeBlending(0, 0, dest);
  TBlendRects r;
  if (!ClipCopyOnto(SrcRect, dest, DestX, DestY, r)) return;
  for (int32_t y = 0; y < r.SrcHeight; ++y) {
    // Clipping has put the rectangle inside both images, so the two pointers can walk along the
    // row without a test per pixel.
    const uint8_t* s = FRowPointers[size_t(r.SrcY + y)] + int64_t(r.SrcX) * 4;
    uint8_t* d = dest.FRowPointers[size_t(r.DstY + y)] + int64_t(r.DstX) * 4;
    for (int32_t x = 0; x < r.SrcWidth; ++x, s += 4, d += 4) Store(d, BlendPixel32(Load(s), Load(d)));
  }
}

void TFastARGB32Canvas::StretchBlendOnto(const TRect& SrcRect, TImagingCanvas& DestCanvas, const TRect& DestRect,
                                         TResizeFilter Filter) {
  // The integer loop knows nearest and bilinear sampling; bicubic needs the floating-point filter
  // of the base class.
  if (Filter == TResizeFilter::Bicubic || !FastDestination(DestCanvas))
    return TImagingCanvas::StretchBlendOnto(SrcRect, DestCanvas, DestRect, Filter);
  auto& dest = static_cast<TFastARGB32Canvas&>(DestCanvas);
  if (!Ready() || !dest.Ready()) return;
  CheckBeforeBlending(0, 0, dest);
  TBlendRects r;
  if (!ClipStretchOnto(SrcRect, dest, DestRect, r)) return;
  // 64-bit: a 16.16 step of a rectangle wider than 32767 pixels does not fit 32 bits.
  const int64_t xStep = (int64_t(r.SrcWidth) << 16) / r.DstWidth;
  const int64_t yStep = (int64_t(r.SrcHeight) << 16) / r.DstHeight;
  const auto source = [&](int32_t x, int32_t y) { return Load(FRowPointers[size_t(r.SrcY + y)] + int64_t(r.SrcX + x) * 4); };
  const bool linear = Filter == TResizeFilter::Bilinear;
  // Lines up pixel centres. Stretching 2 rows to 4 gives yStep = 0x8000 and positions -0x4000,
  // 0x4000, 0xC000 and 0x14000: the first row, then blends of 1/4 and 3/4 towards the second, then
  // the second row. Nearest sampling starts at 0.
  int64_t yAcc = linear ? yStep / 2 - 0x8000 : 0;
  for (int32_t j = 0; j < r.DstHeight; ++j, yAcc += yStep) {
    uint8_t* d = dest.FRowPointers[size_t(r.DstY + j)] + int64_t(r.DstX) * 4;
    const TLinearStep row = LinearStep(yAcc, r.SrcHeight);
    // The horizontal position starts afresh for each row, while yAcc carries on from row to row.
    int64_t xAcc = linear ? xStep / 2 - 0x8000 : 0;
    for (int32_t i = 0; i < r.DstWidth; ++i, xAcc += xStep, d += 4) {
      TPixel32 s;
      if (linear) {
        const TLinearStep column = LinearStep(xAcc, r.SrcWidth);
        s = Bilinear(source(column.First, row.First), source(column.Second, row.First), source(column.First, row.Second),
                     source(column.Second, row.Second), column.Fraction, row.Fraction);
      } else {
        // The step is rounded down, so even the last position stays below the source size.
        // Shrinking 4 pixels to 2 has a step of 0x20000 and picks pixels 0 and 2.
        s = source(int32_t(xAcc >> 16), int32_t(yAcc >> 16));
      }
      Store(d, BlendPixel32(s, Load(d)));
    }
  }
}

void TFastARGB32Canvas::Invert() {
  if (!Ready()) return;
  for (int32_t y = FClipBounds.top; y < FClipBounds.bottom; ++y) {
    uint8_t* p = FRowPointers[size_t(y)] + int64_t(FClipBounds.left) * 4;
    for (int32_t x = FClipBounds.left; x < FClipBounds.right; ++x, p += 4) {
      // Flipping the bits of a byte equals 255 minus its value, so 64 becomes 191. The fourth byte
      // is alpha and is left alone, as in the generic version.
      p[0] = uint8_t(~p[0]);
      p[1] = uint8_t(~p[1]);
      p[2] = uint8_t(~p[2]);
    }
  }
}

}  // namespace imaging
