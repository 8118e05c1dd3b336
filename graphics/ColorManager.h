#pragma once
// TColorManager turns rows of decoded samples into rows of bitmap pixels. The owner tells it
// the source's and the target's colour scheme, bits per sample and samples per pixel; the
// manager then picks one row routine (specialised for depths, byte order and gamma, so the
// per-pixel work has no indirect calls) and applies it to every row it is given. It also
// builds palettes from palette data and grey ramps.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Object.h"
#include "platform/gui/rtl/Set.h"
#include "platform/win/Types.h"

namespace graphics {

using gui::Exception;
QUORVEX_EXCEPTION(EColorConversionError, Exception);

enum TColorScheme : uint8_t {
  csUnknown,
  csIndexed,   // palette indexes
  csG,         // grey
  csGA,        // grey with alpha
  csRGB,
  csRGBA,
  csBGR,
  csBGRA,
  csCMY,
  csCMYK,
  csCIELab,
  csYCbCr,
  csPhotoYCC,  // luma-chroma with the chroma centred at 156 (Cb) and 137 (Cr)
};

enum TConvertOption : uint8_t {
  coAlpha,            // the scheme has alpha; kept up to date by PrepareConverter
  coApplyGamma,       // target: colour samples go through the gamma table
  coNeedByteSwap,     // source: 16-bit samples are stored big-endian
  coLabByteRange,     // source: L* runs 0-255 and is divided by 2.55
  coLabChromaOffset,  // source: a* and b* are unsigned with 128 as zero
};
using TConvertOptions = gui::TSet<TConvertOption, 8>;

// One palette entry as the manager computes it, before it becomes a platform palette.
struct TPaletteColor {
  uint8_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const TPaletteColor&, const TPaletteColor&) = default;
};

// Layouts of palette data handed to MakePaletteColors.
enum TPaletteDataFormat : uint8_t {
  pdInterleaved8,      // triplets of bytes
  pdInterleaved8Skip,  // four bytes per entry, the fourth skipped
  pdPlanar8,           // three byte planes: red, green, blue
  pdPlanar8Alt,        // the same
  pdInterleaved16,
  pdInterleaved16Skip,
  pdPlanar16,
  pdPlanar16Alt,
};

// a * b (16-bit values, 32-bit product) divided by c, truncated to 16 bits. c is never 0.
inline uint16_t MulDiv16(uint16_t a, uint16_t b, uint16_t c) { return uint16_t(uint32_t(a) * b / c); }
inline uint8_t ClampSample(int value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); }

// A logical palette of these colours, owned by the caller.
win::HPALETTE CreateLogPalette(const std::vector<TPaletteColor>& colors);

class TColorManager : public gui::TObject {
  QUORVEX_CLASS(TColorManager, gui::TObject)

public:
  // Source rows: one address for interleaved samples, or one address per sample plane.
  using TSourceRows = std::span<const uint8_t* const>;
  using TRowRoutine = void (TColorManager::*)(TSourceRows source, uint8_t* target, int count, uint8_t mask);

  TColorManager();

  uint8_t SourceBitsPerSample() const { return FSourceBPS; }
  uint8_t TargetBitsPerSample() const { return FTargetBPS; }
  uint8_t SourceSamplesPerPixel() const { return FSourceSPP; }
  uint8_t TargetSamplesPerPixel() const { return FTargetSPP; }
  TColorScheme SourceColorScheme() const { return FSourceScheme; }
  TColorScheme TargetColorScheme() const { return FTargetScheme; }
  float FileGamma() const { return FMainGamma; }
  float DisplayGamma() const { return FDisplayGamma; }
  const std::array<uint8_t, 256>& GammaTable() const { return FGammaTable; }

  void SetSourceDepth(uint8_t bits);
  void SetTargetDepth(uint8_t bits);
  void SetSourceSamples(uint8_t count);
  void SetTargetSamples(uint8_t count);
  void SetSourceScheme(TColorScheme scheme);
  void SetTargetScheme(TColorScheme scheme);
  // Set directly by the owner; PrepareConverter maintains coAlpha in both.
  TConvertOptions SourceOptions;
  TConvertOptions TargetOptions;

  // Values not above 0 fall back to 1.0 and 2.2. The table is built for the depths in force now.
  void SetGammaValues(float fileGamma, float displayGamma);

  // Bits per pixel of the bitmap format that fits the source (0) or the target (1): 1, 4, 8,
  // 15, 24 or 32, and 0 when none does.
  int PixelBits(int which) const;
  // That format; pfCustom when none fits.
  gui::TPixelFormat TargetPixelFormat(int which) const;

  void PrepareConverter();
  // Converts count target pixels; only those whose bit of the rotating column mask is set
  // are written and consume source samples.
  void ConvertPixels(TSourceRows source, uint8_t* target, int count, uint8_t mask = 0xFF);

  // The palette entries MakePalette would create; count is capped at 256, and for targets of
  // up to 8 bits the entries are re-spread to the target depth where the indexes land.
  std::vector<TPaletteColor> MakePaletteColors(TSourceRows data, TPaletteDataFormat format, int count,
                                               bool reversed) const;
  std::vector<TPaletteColor> GrayPaletteColors(bool minimumIsWhite) const;
  // The same as platform palettes (version 0x300), owned by the caller.
  win::HPALETTE MakePalette(TSourceRows data, TPaletteDataFormat format, int count, bool reversed) const;
  win::HPALETTE BuildGrayPalette(bool minimumIsWhite) const;

  [[noreturn]] static void RaiseConversionError(const char* message);

private:
  struct TChannels;

  void BuildYCbCrTables(TColorScheme scheme);
  TChannels Channels(TSourceRows source, int colourSamples, bool sourceAlpha) const;
  int TargetPixelBytes() const;

  void RowIndexed(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowIndexed16(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowIndexed16ToSmall(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowIndexedTo16(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowGray(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowRGBToRGB(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowRGBToBGR(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowBGRToRGB(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowBGRToBGR(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowCMYKToRGB(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowCMYKToBGR(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowLabToRGB(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowLabToBGR(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowYCbCrToRGB(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  void RowYCbCrToBGR(TSourceRows source, uint8_t* target, int count, uint8_t mask);

  template <bool Reverse>
  void RowRGBFamily(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  template <bool Reverse>
  void RowCMYK(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  template <bool Reverse>
  void RowLab(TSourceRows source, uint8_t* target, int count, uint8_t mask);
  template <bool Reverse>
  void RowYCbCr(TSourceRows source, uint8_t* target, int count, uint8_t mask);

public:
  // Sample routines: one raw sample in (16-bit samples as read in memory order), one out.
  static uint16_t SampleKeep8(const TColorManager&, uint16_t v) { return uint8_t(v); }
  static uint16_t SampleKeep16(const TColorManager&, uint16_t v) { return v; }
  static uint16_t SampleGamma(const TColorManager& m, uint16_t v) { return m.FGammaTable[uint8_t(v)]; }
  static uint16_t SampleScale(const TColorManager&, uint16_t v) { return MulDiv16(v, 255, 65535); }
  static uint16_t SampleScaleGamma(const TColorManager& m, uint16_t v) { return m.FGammaTable[MulDiv16(v, 255, 65535)]; }
  static uint16_t SampleSwap(const TColorManager&, uint16_t v) { return uint16_t(v << 8 | v >> 8); }
  static uint16_t SampleSwapScale(const TColorManager& m, uint16_t v) { return SampleScale(m, SampleSwap(m, v)); }
  static uint16_t SampleSwapScaleGamma(const TColorManager& m, uint16_t v) {
    return SampleScaleGamma(m, SampleSwap(m, v));
  }

private:
  bool FChanged = true;
  uint8_t FSourceBPS = 8;
  uint8_t FTargetBPS = 8;
  uint8_t FSourceSPP = 3;
  uint8_t FTargetSPP = 3;
  float FMainGamma = 1.0f;
  float FDisplayGamma = 2.2f;
  std::array<uint8_t, 256> FGammaTable{};

public:
  // What a gamma table is built from.
  struct TGammaKey {
    float FileGamma = 0, DisplayGamma = 0;
    int InMax = 0, OutMax = 0;
    friend bool operator==(const TGammaKey&, const TGammaKey&) = default;
  };

private:
  TGammaKey FGammaKey;  // what FGammaTable was built for
  float FYCbCrCoefficients[3] = {0.299f, 0.587f, 0.114f};
  std::array<int32_t, 256> FCrToRedTable{}, FCbToBlueTable{}, FCrToGreenTable{}, FCbToGreenTable{};
  TColorScheme FSourceScheme = csRGB;
  TColorScheme FTargetScheme = csBGR;
  TRowRoutine FRowConversion = nullptr;
};

}  // namespace graphics
