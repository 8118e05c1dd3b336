#pragma once
// TBitmap: a picture held in a DIB section. ScanLine(y) is row y from the top of the
// bottom-up DIB (rows 4-byte aligned, 24-bit B G R, 32-bit B G R A, sub-byte pixels MSB
// first); writes through ScanLine and GDI drawing on Canvas see each other at once.
// A new or released bitmap reports pfDevice, which is 32 bits per pixel underneath.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Graphic.h"
#include "platform/win/gdi/GdiTypes.h"

namespace gui {

class TBitmapCanvas;

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType : uint8_t { bmDIB, bmDDB };
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

int BitsPerPixel(TPixelFormat Format);
// Images whose pixels would take more bytes than this are refused (as GDI refuses them). A
// fuzzing build allows less: small files may rightly describe huge images, and decoding
// those would only cost the fuzzer time.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int64_t MaxImageBytes = int64_t(64) << 20;
#else
inline constexpr int64_t MaxImageBytes = int64_t(1) << 30;
#endif

// A DIB section that no bitmap owns yet: decoders fill it and hand it to TBitmap::AdoptImage.
// The pixels start zeroed. Freed with the record unless adopted.
class TDibImage {
public:
  TDibImage() = default;
  // Raises EOutOfResources "Out of system resources" when GDI cannot make it. Palette formats
  // take Colors (padded with black to the format's size) or the format's default table.
  TDibImage(int Width, int Height, TPixelFormat Format, std::span<const win::RGBQUAD> Colors = {});
  TDibImage(TDibImage&& other) noexcept;
  TDibImage& operator=(TDibImage&& other) noexcept;
  ~TDibImage();

  win::HBITMAP Handle() const { return FHandle; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  const std::vector<win::RGBQUAD>& Colors() const { return FColors; }
  // Bytes from one row to the next in memory (rows lie bottom-up, so ScanLine(y + 1) is
  // ScanLine(y) - Stride()).
  ptrdiff_t Stride() const;
  uint8_t* ScanLine(int Row) const { return FBits + ptrdiff_t(FHeight - 1 - Row) * Stride(); }
  uint8_t* Bits() const { return FBits; }

private:
  friend class TBitmap;
  void Reset() noexcept;

  win::HBITMAP FHandle = nullptr;
  uint8_t* FBits = nullptr;
  int FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  std::vector<win::RGBQUAD> FColors;
};

class TBitmap : public TGraphic {
  QUORVEX_CLASS(TBitmap, TGraphic)
  friend class TBitmapCanvas;

public:
  TBitmap();
  ~TBitmap() override;

  // nullptr empties the bitmap; a TBitmap is copied exactly (size, format, pixels, colour
  // table, palette, transparency); other graphics copy themselves in through AssignTo.
  void Assign(const TPersistent* Source) override;
  // Frees the GDI bitmap and keeps the image as BMP bytes until it is needed again.
  void Dormant();
  // The pixels live only in the DIB section, so there is no second copy to free.
  void FreeImage() {}
  // BMP files: every header version (core, 40, 52, 56, 64, 108, 124 bytes), 1/4/8/16/24/32
  // bits, bit fields, RLE4/RLE8, top-down rows. Raises EInvalidGraphic "Bitmap image is not
  // valid" for anything malformed, truncated or too large; the bitmap keeps its image then.
  void LoadFromStream(TStream& Stream) override;
  // A BMP file with a 40-byte header in the bitmap's own format.
  void SaveToStream(TStream& Stream) override;
  // A 32-bit byte count, then the BMP file.
  void ReadData(TStream& Stream) override;
  void WriteData(TStream& Stream) override;
  // Reads a DIB without file header (header, colour table, pixels), as compiled bitmap
  // resources hold them.
  void LoadFromDIB(std::span<const uint8_t> Data);
  // The RT_BITMAP resource of that name: a BMP file or a bare DIB. EResNotFound "Resource %s
  // not found" when the module has none.
  void LoadFromResourceName(win::HINSTANCE Instance, std::string_view ResName);
  // The same with the 3-D colours following the desktop's: white becomes clWindow, silver
  // clBtnFace and grey clBtnShadow. The bitmap is 24-bit afterwards.
  void LoadMappedResource(win::HINSTANCE Instance, std::string_view ResName);
  // Gives the GDI bitmap to the caller, who frees it; the bitmap is empty afterwards.
  win::HBITMAP ReleaseHandle();
  // Replaces the image by `Image` (no change notification): for decoders that fill every row.
  void AdoptImage(TDibImage&& Image);

  TCanvas* Canvas();
  win::HBITMAP Handle();
  // Takes over a bitmap: a bottom-up DIB section is kept as it is, anything else is copied
  // into one and freed.
  void SetHandle(win::HBITMAP Value);
  bool HandleAllocated() const { return FImage.FHandle != nullptr; }
  TBitmapHandleType HandleType() const { return FPixelFormat == pfDevice ? bmDDB : bmDIB; }
  void SetHandleType(TBitmapHandleType Value);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // Converts the pixels: to a palette format through the bitmap's palette or the format's
  // default colours (8 bits: a grey ramp), 24 -> 32 with alpha 0, 32 -> 24 dropping alpha.
  void SetPixelFormat(TPixelFormat Value);
  // Raises EInvalidGraphicOperation "Scan line index out of range" outside 0..Height-1.
  void* ScanLine(int Row);
  // tmAuto: the bottom-left pixel; clDefault for an empty bitmap.
  TColor TransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);
  // The mask of the image as a monochrome bitmap: 1 where a pixel has the transparent colour,
  // 0 elsewhere. The bitmap owns it; it is made anew by every call (nullptr when empty).
  win::HBITMAP MaskHandle();

  bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int Value) override { SetSize(Value, FHeight); }
  void SetHeight(int Value) override { SetSize(FWidth, Value); }
  // Keeps the top-left overlap and fills the new area with the canvas brush colour (white).
  // Raises EOutOfResources "Out of system resources" when GDI cannot hold the size.
  void SetSize(int AWidth, int AHeight) override;
  // Palette formats: a palette made from the colour table unless one was given.
  win::HPALETTE GetPalette() override;
  // Takes over the palette; a palette format's colour table becomes its entries.
  void SetPalette(win::HPALETTE Value) override;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
  void ImageNeeded();
  void DropImage();  // frees the GDI bitmap, the canvas's context on it and a dormant copy
  void DropPalette();
  // Takes the image, keeping a palette that was given (conversions, resizing, reloading).
  void ReplaceImage(TDibImage&& image);
  std::vector<win::RGBQUAD> TableFor(TPixelFormat format) const;
  win::HDC ImageDc();

  TDibImage FImage;
  int FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  win::HPALETTE FPalette = nullptr;
  bool FPaletteGiven = false;  // set through SetPalette, kept across conversions
  std::unique_ptr<TMemoryStream> FDormant;
  std::unique_ptr<TBitmapCanvas> FCanvas;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  win::HBITMAP FMaskHandle = nullptr;
};

}  // namespace gui
