// Alpha blending between canvases: the check, the two pixel formulas, and the generic
// floating-point blend and stretched blend.
#include <algorithm>
#include <cstdint>

#include "imaging/ImagingCanvases.h"
#include "imaging/canvas/ImagingFilterRows.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingResampling.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

namespace {

constexpr std::string_view SIndexedDestination = "Blending destination canvas cannot be in indexed mode.";
constexpr std::string_view SInvalidSourceFactor =
    "Invalid source blending factor. Check the documentation for TBlendingFactor.";
constexpr std::string_view SInvalidDestFactor =
    "Invalid destination blending factor. Check the documentation for TBlendingFactor.";

// Gives the index shared by ResampleKernels and ResampleRadii. A filter other than bilinear and
// bicubic takes entry 0.
int32_t KernelOfFilter(TResizeFilter filter) {
  switch (filter) {
    case TResizeFilter::Bilinear: return TriangleKernelIndex;
    case TResizeFilter::Bicubic: return CatmullRomKernelIndex;
    default: return 0;
  }
}

}  // namespace

// Reads the destination's format info, so the destination must have passed Ready first. The blend
// methods call it before clipping, so an indexed destination throws even when the rectangles do
// not overlap.
void CheckBeforeBlending(TBlendingFactor SrcFactor, TBlendingFactor DestFactor, const TImagingCanvas& DestCanvas) {
  if (DestCanvas.FormatInfo().IsIndexed) throw EImagingCanvasBlendingError(std::string(SIndexedDestination));
  if (SrcFactor == 7 || SrcFactor == 8) throw EImagingCanvasBlendingError(std::string(SInvalidSourceFactor));
  if (DestFactor == 9 || DestFactor == 10) throw EImagingCanvasBlendingError(std::string(SInvalidDestFactor));
}

TPixelFP BlendPixelFP(TPixelFP Src, TPixelFP Dest) {
  // Colours are not premultiplied, so w is the source's share of the combined alpha. Two pixels of
  // alpha 0.5 give 0.75, with w = 2/3 for the source and 1/3 for the destination.
  const float outAlpha = Src.A + Dest.A - Src.A * Dest.A;
  // When both pixels are fully transparent, the division would be 0 / 0; a weight of 0 keeps the
  // destination's colour.
  const float w = outAlpha == 0.0f ? 0.0f : Src.A / outAlpha;
  const float rest = 1.0f - w;
  return {w * Src.B + rest * Dest.B, w * Src.G + rest * Dest.G, w * Src.R + rest * Dest.R, outAlpha};
}

// The integer formula on its own would turn an opaque source into 254 over a dark
// destination and raise the destination's alpha under a fully transparent source: those
// two ends take the exact results instead.
TPixel32 BlendPixel32(TPixel32 Src, TPixel32 Dest) {
  if (Src.A == 0) return Dest;
  if (Src.A == 255) return Src;
  // t is the combined alpha on a scale up to 256. Source alpha 128 over 255 gives 127 + 128 + 1 =
  // 256 and c = 128, so channels 200 and 100 mix to 150. As t exceeds Src.A, the division is valid
  // and c stays below 256.
  const uint32_t t = ((256 - uint32_t(Src.A)) * Dest.A >> 8) + Src.A + 1;
  const uint32_t c = uint32_t(Src.A) * 256 / t;
  const auto mix = [c](uint8_t s, uint8_t d) { return uint8_t((c * s + (256 - c) * d) >> 8); };
  // t can reach 256, one more than a byte holds; without the limit an opaque result would wrap to
  // alpha 0.
  return {mix(Src.B, Dest.B), mix(Src.G, Dest.G), mix(Src.R, Dest.R), uint8_t(std::min<uint32_t>(t, 255))};
}

bool TImagingCanvas::ClipCopyOnto(const TRect& SrcRect, const TImagingCanvas& DestCanvas, int32_t DestX,
                                  int32_t DestY, TBlendRects& Rects) const {
  // Right minus left can overflow int32 for extreme rectangles, so it is computed in 64 bits
  // before it is narrowed. Both canvases must be Ready, as the image size and the destination's
  // clip are read here.
  Rects = {SrcRect.left, SrcRect.top, Saturate(int64_t(SrcRect.right) - SrcRect.left),
           Saturate(int64_t(SrcRect.bottom) - SrcRect.top), DestX, DestY, 0, 0};
  ClipCopyRect(Rects.SrcX, Rects.SrcY, Rects.SrcWidth, Rects.SrcHeight, Rects.DstX, Rects.DstY, FImage->Width,
               FImage->Height, DestCanvas.ClipRect());
  // A plain copy does not scale, so the destination takes the source size left after clipping.
  Rects.DstWidth = Rects.SrcWidth;
  Rects.DstHeight = Rects.SrcHeight;
  return Rects.SrcWidth > 0 && Rects.SrcHeight > 0;
}

// Rounding inside the stretch clipping must never reach outside either image.
bool TImagingCanvas::ClipStretchOnto(const TRect& SrcRect, const TImagingCanvas& DestCanvas, const TRect& DestRect,
                                     TBlendRects& Rects) const {
  Rects = {SrcRect.left, SrcRect.top, Saturate(int64_t(SrcRect.right) - SrcRect.left),
           Saturate(int64_t(SrcRect.bottom) - SrcRect.top), DestRect.left, DestRect.top,
           Saturate(int64_t(DestRect.right) - DestRect.left), Saturate(int64_t(DestRect.bottom) - DestRect.top)};
  const TRect& clip = DestCanvas.ClipRect();
  ClipStretchRects(Rects.SrcX, Rects.SrcY, Rects.SrcWidth, Rects.SrcHeight, Rects.DstX, Rects.DstY, Rects.DstWidth,
                   Rects.DstHeight, FImage->Width, FImage->Height, clip);
  // The scaled pixel loops address memory without further checks, so a result that leaves the
  // source image or the destination's clip, even by one pixel, cancels the whole blend.
  return Rects.SrcWidth > 0 && Rects.SrcHeight > 0 && Rects.DstWidth > 0 && Rects.DstHeight > 0 &&
         Rects.SrcX >= 0 && Rects.SrcY >= 0 && int64_t(Rects.SrcX) + Rects.SrcWidth <= FImage->Width &&
         int64_t(Rects.SrcY) + Rects.SrcHeight <= FImage->Height && Rects.DstX >= clip.left &&
         Rects.DstY >= clip.top && int64_t(Rects.DstX) + Rects.DstWidth <= clip.right &&
         int64_t(Rects.DstY) + Rects.DstHeight <= clip.bottom;
}

void TImagingCanvas::BlendOnto(const TRect& SrcRect, TImagingCanvas& DestCanvas, int32_t DestX, int32_t DestY) {
  // Both canvases are refreshed before anything else, because the clipping and the pixel addresses
  // depend on their current size and format.
  if (!Ready() || !DestCanvas.Ready()) return;
  CheckBeforeBlending(0, 0, DestCanvas);
  TBlendRects r;
  if (!ClipCopyOnto(SrcRect, DestCanvas, DestX, DestY, r)) return;
  const TDataFormatInfo &src = *FFormatInfo, &dst = *DestCanvas.FFormatInfo;
  const TPixel32* dstPalette = DestCanvas.FImage->Palette;
  for (int32_t y = 0; y < r.SrcHeight; ++y)
    for (int32_t x = 0; x < r.SrcWidth; ++x) {
      const TPixelFP s = src.GetPixelFPProc(PixelAddress(r.SrcX + x, r.SrcY + y), &src, FImage->Palette);
      uint8_t* d = DestCanvas.PixelAddress(r.DstX + x, r.DstY + y);
      // Each side uses its own format's conversion, so the two images may differ in format; the
      // blend itself takes place in floats.
      dst.SetPixelFPProc(d, &dst, dstPalette, BlendPixelFP(s, dst.GetPixelFPProc(d, &dst, dstPalette)));
    }
}

// Filtered values can overshoot (Catmull-Rom): they are clamped to 0..1 before compositing,
// as an alpha outside that range means nothing.
void TImagingCanvas::StretchBlendOnto(const TRect& SrcRect, TImagingCanvas& DestCanvas, const TRect& DestRect,
                                      TResizeFilter Filter) {
  if (!Ready() || !DestCanvas.Ready()) return;
  CheckBeforeBlending(0, 0, DestCanvas);
  TBlendRects r;
  if (!ClipStretchOnto(SrcRect, DestCanvas, DestRect, r)) return;
  const int32_t kernel = KernelOfFilter(Filter);
  TMappingTable columns, rows;
  // Columns and rows get separate contributor tables, as the filter is separable. Both are built
  // from the clipped rectangles, with the end of the source rectangle passed as the limit.
  BuildContributors(r.DstX, r.DstX + r.DstWidth, r.SrcX, columns, ResampleRadii[size_t(kernel)],
                    ResampleKernels[size_t(kernel)], r.SrcX + r.SrcWidth);
  BuildContributors(r.DstY, r.DstY + r.DstHeight, r.SrcY, rows, ResampleRadii[size_t(kernel)],
                    ResampleKernels[size_t(kernel)], r.SrcY + r.SrcHeight);
  // Narrows the columns FilterRowsFP has to read: its line buffer holds minColumn .. maxColumn, so
  // the range must cover each position in the column table.
  int32_t minColumn = r.SrcX, maxColumn = r.SrcX;
  ContributorRange(columns, minColumn, maxColumn);
  const TDataFormatInfo &src = *FFormatInfo, &dst = *DestCanvas.FFormatInfo;
  const TPixel32* dstPalette = DestCanvas.FImage->Palette;
  FilterRowsFP(
      columns, rows, minColumn, maxColumn,
      [&](int32_t x, int32_t y) { return src.GetPixelFPProc(PixelAddress(x, y), &src, FImage->Palette); },
      [&](int32_t i, int32_t j, const TPixelFP& pixel) {
        uint8_t* d = DestCanvas.PixelAddress(r.DstX + i, r.DstY + j);
        // The destination pixel is read at the moment of writing and combined with the filtered
        // value, so filtering applies to the source alone.
        dst.SetPixelFPProc(d, &dst, dstPalette, BlendPixelFP(ClampPixelFP(pixel), dst.GetPixelFPProc(d, &dst, dstPalette)));
      });
}

}  // namespace imaging
