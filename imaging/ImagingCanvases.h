#pragma once
// Drawing on one image in place: pixels, lines with a pen width, filled rectangles and
// ellipses, alpha-blended and stretched copies of one canvas onto another, convolution
// filters and colour inversion. TImagingCanvas works on every format that is not
// block-compressed through the floating-point pixel readers and writers;
// TFastARGB32Canvas adds integer paths for A8R8G8B8 images. A small registry picks the
// best canvas class for a format.
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

class EImagingCanvasError : public EImagingError {
public:
  using EImagingError::EImagingError;
};

class EImagingCanvasBlendingError : public EImagingError {
public:
  using EImagingError::EImagingError;
};

// A set of pixel format values 0..231.
using TCanvasFormatSet = std::bitset<232>;
bool FormatSetHas(const TCanvasFormatSet& set, TDataFormat format);

enum class TPenStyle : int32_t { Solid = 0, Clear = 1 };  // Clear: lines draw nothing
enum class TFillStyle : int32_t { Solid = 0, Clear = 1 };  // Clear: fills draw nothing

// Blending factors. The alpha drawings composite the source over the destination and pass 0
// for both; source factors 7 and 8 and destination factors 9 and 10 are invalid.
using TBlendingFactor = int32_t;

class TImagingCanvas;

// Source and destination rectangles of a blend after clipping.
struct TBlendRects {
  int32_t SrcX, SrcY, SrcWidth, SrcHeight;
  int32_t DstX, DstY, DstWidth, DstHeight;
};

// A canvas class as the registry keeps it.
struct TImagingCanvasClass {
  std::string_view ClassName;
  TCanvasFormatSet (*SupportedFormats)();
  std::unique_ptr<TImagingCanvas> (*Create)(TImageData* image);
};

class TImagingCanvas {
public:
  // Raises EImagingCanvasError for nil, an invalid image, or a format the class does not
  // support. The image is never owned.
  explicit TImagingCanvas(TImageData* AImage);
  virtual ~TImagingCanvas() = default;
  TImagingCanvas(const TImagingCanvas&) = delete;
  TImagingCanvas& operator=(const TImagingCanvas&) = delete;

  // Binds the canvas to another image as the constructor does: same checks, pen and fill
  // back to their defaults.
  void CreateForImage(TImageData* AImage);

  // Reads do not clip (a pixel outside the image reads as zero); writes clip to ClipRect.
  virtual TPixel32 PixelAt32(int32_t X, int32_t Y);
  virtual TPixelFP PixelAtFP(int32_t X, int32_t Y);
  virtual void PutPixel32(int32_t X, int32_t Y, TPixel32 Color);
  virtual void PutPixelFP(int32_t X, int32_t Y, TPixelFP Color);
  // Pixels X1 .. X2 - 1 of row Y (ends in either order, clipped) receive one pixel value of
  // the image's format, of `Bytes` bytes (which must be the format's pixel size).
  virtual void FillSpan(int32_t X1, int32_t X2, int32_t Y, const void* Value, int32_t Bytes);
  // Takes the image's size and format anew; needed after either changed. Drawing also
  // notices such a change itself and refreshes first.
  virtual void Refresh();
  // Lines with the pen: horizontal and vertical lines cover X1 .. X2 - 1 (Y1 .. Y2 - 1) and
  // PenThickness rows (columns) around Y (X); other lines include both end points.
  virtual void DrawHorzLine(int32_t X1, int32_t X2, int32_t Y);
  virtual void DrawVertLine(int32_t X, int32_t Y1, int32_t Y2);
  virtual void DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  virtual void FillRectangle(const TRect& Rect);
  // Composites SrcRect of this canvas over DestCanvas at (DestX, DestY).
  virtual void BlendOnto(const TRect& SrcRect, TImagingCanvas& DestCanvas, int32_t DestX, int32_t DestY);
  // The same, stretched to DestRect with box (Nearest), triangle (Bilinear) or
  // Catmull-Rom (Bicubic) filtering.
  virtual void StretchBlendOnto(const TRect& SrcRect, TImagingCanvas& DestCanvas, const TRect& DestRect,
                                TResizeFilter Filter);
  // KernelSize x KernelSize weights, row by row; red, green and blue become
  // sum / Divisor (when Divisor > 1) + Bias, clamped to 0..1 when ClampChannels. Pixels
  // beyond ClipRect repeat its edge.
  virtual void Convolve(const int32_t* Kernel, int32_t KernelSize, int32_t Divisor, float Bias,
                        bool ClampChannels);
  // Red, green and blue become their complements; alpha stays.
  virtual void Invert();
  virtual TCanvasFormatSet SupportedFormats() const { return ClassSupportedFormats(); }

  // The pixels whose centres lie inside the ellipse inscribed in Rect, with the fill colour;
  // the outline is the part of them not inside the ellipse inscribed in Rect shrunk by
  // PenThickness on every side, with the pen colour.
  void FillEllipse(const TRect& Rect);
  void FrameEllipse(const TRect& Rect);
  // The whole image (not only ClipRect) with the fill colour, whatever FillStyle says.
  void ClearImage();

  TPixel32 PenColor() const { return FPenColorValue; }
  TPixelFP PenColorFP() const { return FPenColorFloat; }
  void SetPenColor(TPixel32 Color);
  TPixel32 FillColor() const { return FFillColorValue; }
  TPixelFP FillColorFP() const { return FFillColorFloat; }
  void SetFillColor(TPixel32 Color);
  TPenStyle PenStyle() const { return FPenStyle; }
  void SetPenStyle(TPenStyle Style) { FPenStyle = Style; }
  int32_t PenThickness() const { return FPenThickness; }
  void SetPenThickness(int32_t Thickness) { FPenThickness = Thickness; }
  TFillStyle FillStyle() const { return FFillStyle; }
  void SetFillStyle(TFillStyle Style) { FFillStyle = Style; }
  TImageData* Image() const { return FImage; }
  const TRect& ClipRect() const { return FClipBounds; }
  const TDataFormatInfo& FormatInfo() const { return *FFormatInfo; }
  // Refreshes when the image changed since the last refresh; false when the image is no
  // longer valid or no longer of a supported format (drawing then does nothing).
  bool Ready();

  // Every format that is not block-compressed (the values 10 .. 219).
  static TCanvasFormatSet ClassSupportedFormats();
  static const TImagingCanvasClass Class;

protected:
  // For derived classes, which bind (CreateForImage) once they are complete.
  TImagingCanvas() = default;

  uint8_t* PixelAddress(int32_t X, int32_t Y) const;
  bool InClip(int64_t X, int64_t Y) const;
  // SrcRect of this image against the destination's ClipRect: copy clipping (sizes stay
  // equal) or stretch clipping. False when nothing is left to draw.
  bool ClipCopyOnto(const TRect& SrcRect, const TImagingCanvas& DestCanvas, int32_t DestX, int32_t DestY,
                    TBlendRects& Rects) const;
  bool ClipStretchOnto(const TRect& SrcRect, const TImagingCanvas& DestCanvas, const TRect& DestRect,
                       TBlendRects& Rects) const;
  // The colour about to be drawn, in the image's own format.
  void SetNativeColor(TPixel32 Color);

  int64_t FDataSizeOnRefresh = 0;
  TImageData* FImage = nullptr;
  TRect FClipBounds{};
  TPixelFP FPenColorFloat{};
  TPixel32 FPenColorValue{};
  TPenStyle FPenStyle = TPenStyle::Solid;
  int32_t FPenThickness = 1;
  TPixelFP FFillColorFloat{};
  TPixel32 FFillColorValue{};
  TFillStyle FFillStyle = TFillStyle::Solid;
  std::array<uint8_t, 16> FNativeColor{};
  const TDataFormatInfo* FFormatInfo = nullptr;

private:
  // Steps 4 onwards of a line: trivial rejection, then Bresenham over the part of the
  // major axis inside ClipRect.
  void PlotLine(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2);
  // The lines beside a thick line, across its main direction.
  void DrawParallelLines(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Steep);
  // The band [X1, X2) x [Y1, Y2) cut to ClipRect, filled with the native colour.
  void FillClipped(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2);
  void FillEllipseRows(const TRect& Rect, const TRect* Inner);

  // What the last refresh saw, to notice changes.
  uint8_t* FRefreshBits = nullptr;
  int32_t FRefreshWidth = 0, FRefreshHeight = 0;
  TDataFormat FRefreshFormat = TDataFormat::Unknown;
  bool FRefreshValid = false;
};

// Integer fast paths for A8R8G8B8 images.
class TFastARGB32Canvas : public TImagingCanvas {
public:
  explicit TFastARGB32Canvas(TImageData* AImage);

  TPixel32 PixelAt32(int32_t X, int32_t Y) override;
  void PutPixel32(int32_t X, int32_t Y, TPixel32 Color) override;
  void Refresh() override;
  // With a destination of exactly this class; otherwise the generic operations run.
  void BlendOnto(const TRect& SrcRect, TImagingCanvas& DestCanvas, int32_t DestX, int32_t DestY) override;
  // Nearest and Bilinear in 16.16 fixed point; Bicubic takes the generic path.
  void StretchBlendOnto(const TRect& SrcRect, TImagingCanvas& DestCanvas, const TRect& DestRect,
                        TResizeFilter Filter) override;
  void Invert() override;
  TCanvasFormatSet SupportedFormats() const override { return ClassSupportedFormats(); }

  // A8R8G8B8 only.
  static TCanvasFormatSet ClassSupportedFormats();
  static const TImagingCanvasClass Class;

private:
  bool FastDestination(TImagingCanvas& DestCanvas) const;
  std::vector<uint8_t*> FRowPointers;  // row r at Bits + r * Width * 4
};

// Raises EImagingCanvasBlendingError for an indexed destination or an invalid factor.
void CheckBeforeBlending(TBlendingFactor SrcFactor, TBlendingFactor DestFactor, const TImagingCanvas& DestCanvas);

// The source pixel composited over the destination pixel: out alpha = sA + dA - sA * dA,
// colours weighted by sA / out alpha.
TPixelFP BlendPixelFP(TPixelFP Src, TPixelFP Dest);
// The integer form of the fast canvas (pixels in memory order B, G, R, A).
TPixel32 BlendPixel32(TPixel32 Src, TPixel32 Dest);

// Appends the class once; it must be given.
void RegisterCanvasClass(const TImagingCanvasClass* CanvasClass);
// The newest registered class that supports the format, else TImagingCanvas.
const TImagingCanvasClass& FindCanvasClass(TDataFormat Format);
const TImagingCanvasClass& FindCanvasClassFor(const TImageData& Image);

}  // namespace imaging
