/*
 * Chooses and runs the routine that converts sample rows, and computes the gamma, chroma and
 * palette tables that go with it. The setters record the format and raise FChanged when a value
 * really differs; the next ConvertPixels then calls PrepareConverter before touching the row. The
 * gamma table lies outside this mechanism: SetGammaValues builds it from the depths of that
 * moment, so the depths have to be set first. The palette functions read the same depths, options
 * and gamma table but need no prepared converter. Changing the public option sets does not raise
 * FChanged.
 */
#include "graphics/ColorManager.h"

#include <algorithm>
#include <cmath>

#include "graphics/ColorSamples.h"
#include "platform/gui/rtl/Math.h"
#include "platform/win/gdi/Gdi.h"

namespace graphics {

namespace {

const char* const SInvalidDepth = "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
const char* const SInvalidSamples = "Sample count per pixel does not correspond to the given color scheme.";
const char* const SIndexedMix = "Conversion between indexed and non-indexed pixel formats is not supported.";
const char* const SNoMethod = "Color conversion failed. Could not find a proper method.";

bool HasAlpha(TColorScheme scheme) { return scheme == csGA || scheme == csRGBA || scheme == csBGRA; }
bool Is8Or16(uint8_t bits) { return bits == 8 || bits == 16; }

// Raises the flag on a real change and never clears it, so repeating a setting does not force the
// routine to be chosen again.
template <class T>
void Store(T& field, T value, bool& changed) {
  if (field != value) {
    field = value;
    changed = true;
  }
}

// With the default gammas the exponent is 1 / 2.2, so input 128 of 255 becomes 186. InMax must lie
// in 1..255: it is a divisor and also an index into the table.
std::array<uint8_t, 256> ComputeGammaTable(const TColorManager::TGammaKey& key) {
  std::array<uint8_t, 256> table{};
  const double exponent = 1.0 / (double(key.FileGamma) * double(key.DisplayGamma));
  for (int i = 0; i <= key.InMax; ++i)
    table[size_t(i)] = uint8_t(gui::Round(std::pow(double(i) / key.InMax, exponent) * key.OutMax));
  // Inputs above InMax repeat the last computed entry, which is OutMax. For InMax 255 the range is
  // empty.
  std::fill(table.begin() + key.InMax + 1, table.end(), table[size_t(key.InMax)]);
  return table;
}

// Every manager starts with the default table, and pictures are loaded one after another
// with the same few gamma values: both are kept rather than computed again.
const std::array<uint8_t, 256>& GammaTableFor(const TColorManager::TGammaKey& key) {
  static const TColorManager::TGammaKey defaultKey{1.0f, 2.2f, 255, 255};
  static const std::array<uint8_t, 256> defaultTable = ComputeGammaTable(defaultKey);
  if (key == defaultKey) return defaultTable;
  // One remembered table per thread needs no lock. The returned reference is overwritten by the
  // thread's next call with another non-default key, so the caller has to copy the table, as
  // SetGammaValues does.
  thread_local TColorManager::TGammaKey lastKey;
  thread_local std::array<uint8_t, 256> lastTable;
  // A fresh lastKey holds zeros, which no key from SetGammaValues equals because its gammas are
  // above 0, so the first request is computed.
  if (key != lastKey) {
    lastTable = ComputeGammaTable(key);
    lastKey = key;
  }
  return lastTable;
}

}  // namespace

// The member defaults are 8-bit RGB to BGR, so this call asks for exactly the shared default
// table. FGammaKey still holds zeros, which keeps the early return in SetGammaValues from leaving
// the table empty.
TColorManager::TColorManager() { SetGammaValues(1.0f, 2.2f); }

void TColorManager::RaiseConversionError(const char* message) { throw EColorConversionError(message); }

// The check comes before the store, so a refused depth leaves the manager as it was.
void TColorManager::SetSourceDepth(uint8_t bits) {
  if (bits == 0 || bits > 16) RaiseConversionError(SInvalidDepth);
  Store(FSourceBPS, bits, FChanged);
}

// The gamma table is not rebuilt here; after a change of depth it keeps its old ranges until
// SetGammaValues is called again.
void TColorManager::SetTargetDepth(uint8_t bits) {
  if (bits == 0 || bits > 16) RaiseConversionError(SInvalidDepth);
  Store(FTargetBPS, bits, FChanged);
}

void TColorManager::SetSourceSamples(uint8_t count) {
  if (count == 0 || count > 4) RaiseConversionError(SInvalidSamples);
  Store(FSourceSPP, count, FChanged);
}

void TColorManager::SetTargetSamples(uint8_t count) {
  if (count == 0 || count > 4) RaiseConversionError(SInvalidSamples);
  Store(FTargetSPP, count, FChanged);
}

void TColorManager::SetSourceScheme(TColorScheme scheme) { Store(FSourceScheme, scheme, FChanged); }
void TColorManager::SetTargetScheme(TColorScheme scheme) { Store(FTargetScheme, scheme, FChanged); }

void TColorManager::SetGammaValues(float fileGamma, float displayGamma) {
  FMainGamma = fileGamma > 0 ? fileGamma : 1.0f;
  FDisplayGamma = displayGamma > 0 ? displayGamma : 2.2f;
  // Sub-byte sources index the table by their value at the target depth; the table holds
  // at most 256 inputs whatever the depths say.
  const int inMax = FSourceBPS >= 8 ? 255 : std::min<int>(MaxSampleValue(FTargetBPS), 255);
  // A 16-bit source also counts as 255 inputs, since its samples are scaled to 8 bits before the
  // lookup. An 8-bit source with a 4-bit target maps 0..255 to 0..15.
  const int outMax = FTargetBPS >= 8 ? 255 : MaxSampleValue(FTargetBPS);
  const TGammaKey key{FMainGamma, FDisplayGamma, inMax, outMax};
  if (key == FGammaKey) return;  // the table is already this one
  FGammaKey = key;
  FGammaTable = GammaTableFor(key);
}

void TColorManager::BuildYCbCrTables(TColorScheme scheme) {
  const float kr = FYCbCrCoefficients[0], kg = FYCbCrCoefficients[1], kb = FYCbCrCoefficients[2];
  const float fr = 2 - 2 * kr, fb = 2 - 2 * kb;
  const float gr = kr * fr / kg, gb = kb * fb / kg;
  const int cr = scheme == csPhotoYCC ? 137 : 128;
  const int cb = scheme == csPhotoYCC ? 156 : 128;
  for (int i = 0; i < 256; ++i) {
    FCrToRedTable[i] = int32_t(gui::Round(double(fr) * (i - cr)));
    FCbToBlueTable[i] = int32_t(gui::Round(double(fb) * (i - cb)));
    FCrToGreenTable[i] = -int32_t(gui::Round(double(gr) * (i - cr)));
    FCbToGreenTable[i] = -int32_t(gui::Round(double(gb) * (i - cb)));
  }
}

// Depths without a format of their own move up where one fits: a single sample of 2 or 3 bits
// takes 4 bits per pixel, while 5 to 7 bits fit none. Three 16-bit samples count as 24 bits, and
// two samples per pixel have no format.
int TColorManager::PixelBits(int which) const {
  const int samples = which == 0 ? FSourceSPP : FTargetSPP;
  const int bits = which == 0 ? FSourceBPS : FTargetBPS;
  switch (samples) {
    case 1: return bits == 1 ? 1 : bits <= 4 ? 4 : bits >= 8 ? 8 : 0;
    case 3: return bits <= 5 ? 15 : 24;
    case 4: return bits >= 8 ? 32 : 0;
    default: return 0;
  }
}

gui::TPixelFormat TColorManager::TargetPixelFormat(int which) const {
  switch (PixelBits(which)) {
    case 1: return gui::pf1bit;
    case 4: return gui::pf4bit;
    case 8: return gui::pf8bit;
    case 15: return gui::pf15bit;
    case 24: return gui::pf24bit;
    case 32: return gui::pf32bit;
    default: return gui::pfCustom;
  }
}

void TColorManager::PrepareConverter() {
  // Cleared first so that a failure below cannot leave the routine of an earlier format in place.
  FRowConversion = nullptr;
  // Grey with alpha counts as indexed on the source side alone; as a target it is refused for
  // indexed and grey sources.
  const bool indexedSource = FSourceScheme == csIndexed || FSourceScheme == csG || FSourceScheme == csGA;
  const bool indexedTarget = FTargetScheme == csIndexed || FTargetScheme == csG;
  if (indexedSource != indexedTarget) RaiseConversionError(SIndexedMix);

  HasAlpha(FSourceScheme) ? SourceOptions.Include(coAlpha) : SourceOptions.Exclude(coAlpha);
  HasAlpha(FTargetScheme) ? TargetOptions.Include(coAlpha) : TargetOptions.Exclude(coAlpha);

  const uint8_t s = FSourceBPS, t = FTargetBPS;
  const bool rgbTarget = FTargetScheme == csRGB || FTargetScheme == csRGBA;
  const bool bgrTarget = FTargetScheme == csBGR || FTargetScheme == csBGRA;
  // The colour routines know 8- and 16-bit samples only.
  const bool wide = Is8Or16(s) && Is8Or16(t);
  // Leaves the routine null when a depth is not 8 or 16 or the target is neither RGB nor BGR;
  // ConvertPixels reports that later.
  auto pick = [&](TRowRoutine toRGB, TRowRoutine toBGR) {
    if (wide) FRowConversion = rgbTarget ? toRGB : bgrTarget ? toBGR : nullptr;
  };
  switch (FSourceScheme) {
    case csIndexed:
      FRowConversion = s == 16 && t == 16 ? &TColorManager::RowIndexed16
                       : s == 16          ? &TColorManager::RowIndexed16ToSmall
                       : t == 16          ? &TColorManager::RowIndexedTo16
                                          : &TColorManager::RowIndexed;
      break;
    case csG:
      // Grey up to 15 bits on both sides is handled like palette indexes. Once one side has 16
      // bits the other must have 8 or 16, so 4-bit grey to 16 bits finds no routine.
      if (s != 16 && t != 16)
        FRowConversion = &TColorManager::RowIndexed;
      else if (wide)
        FRowConversion = &TColorManager::RowGray;
      break;
    case csGA:
      if (wide) FRowConversion = &TColorManager::RowGray;
      break;
    case csRGB:
    case csRGBA:
      pick(&TColorManager::RowRGBToRGB, &TColorManager::RowRGBToBGR);
      break;
    case csBGR:
    case csBGRA:
      pick(&TColorManager::RowBGRToRGB, &TColorManager::RowBGRToBGR);
      break;
    case csCMYK:
      pick(&TColorManager::RowCMYKToRGB, &TColorManager::RowCMYKToBGR);
      break;
    case csCIELab:
      pick(&TColorManager::RowLabToRGB, &TColorManager::RowLabToBGR);
      break;
    case csYCbCr:
    case csPhotoYCC:
      // The chroma centres differ between the two schemes, so the tables are rebuilt whenever the
      // converter is prepared.
      BuildYCbCrTables(FSourceScheme);
      pick(&TColorManager::RowYCbCrToRGB, &TColorManager::RowYCbCrToBGR);
      break;
    default:
      break;
  }
  // Reached only without an exception: after a refused mix the flag stays set and the next
  // ConvertPixels tries, and raises, again.
  FChanged = false;
}

void TColorManager::ConvertPixels(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  if (FChanged) PrepareConverter();
  // Tested before count, so an unsupported format raises even when there is nothing to convert.
  if (!FRowConversion) RaiseConversionError(SNoMethod);
  if (count > 0 && !source.empty()) (this->*FRowConversion)(source, target, count, mask);
}

std::vector<TPaletteColor> TColorManager::MakePaletteColors(TSourceRows data, TPaletteDataFormat format,
                                                            int count, bool reversed) const {
  count = std::clamp(count, 0, 256);
  std::vector<TPaletteColor> colors(static_cast<size_t>(count));
  // Relies on the order of TPaletteDataFormat, in which the 16-bit layouts follow the 8-bit ones.
  const bool wideData = format >= pdInterleaved16;
  const bool planar = format == pdPlanar8 || format == pdPlanar8Alt || format == pdPlanar16 || format == pdPlanar16Alt;
  // Set to 0 after the vector was sized, so missing data yields the requested number of black
  // entries.
  if (data.empty() || (planar && data.size() < 3)) count = 0;
  const bool gamma = TargetOptions.Contains(coApplyGamma);
  const bool swap = SourceOptions.Contains(coNeedByteSwap);
  // Brings a sample down to 8 bits. Bytes 0x12 0x34 are read as 0x3412; with the swap they become
  // 0x1234 = 4660, and 4660 * 255 / 65535 gives 18.
  auto convert = [&](const uint8_t* p) -> uint8_t {
    if (!wideData) return gamma ? FGammaTable[*p] : *p;
    const uint16_t raw = uint16_t(p[0] | p[1] << 8);
    return uint8_t(swap ? (gamma ? SampleSwapScaleGamma(*this, raw) : SampleSwapScale(*this, raw))
                        : (gamma ? SampleScaleGamma(*this, raw) : SampleScale(*this, raw)));
  };
  const int bytes = wideData ? 2 : 1;
  const int step = (format == pdInterleaved8Skip || format == pdInterleaved16Skip ? 4 : 3) * bytes;
  // Interleaved 8-bit data come as red, green, blue unless reversed; 16-bit data the other way.
  const bool blueFirst = wideData ? !reversed : reversed;
  for (int i = 0; i < count; ++i) {
    TPaletteColor& c = colors[size_t(i)];
    // Planes are taken as red, green, blue whatever reversed says.
    if (planar) {
      c = {convert(data[0] + i * bytes), convert(data[1] + i * bytes), convert(data[2] + i * bytes)};
    } else {
      const uint8_t* p = data[0] + i * step;
      const uint8_t first = convert(p), second = convert(p + bytes), third = convert(p + 2 * bytes);
      c = blueFirst ? TPaletteColor{third, second, first} : TPaletteColor{first, second, third};
    }
  }

  const uint8_t s = FSourceBPS, t = FTargetBPS;
  if (t <= 8 && s != t) {
    // Entry j takes the colour of the source index that RowIndexed turns into j; indexes the
    // data did not cover stay black.
    std::vector<TPaletteColor> spread(size_t(1) << t);
    for (size_t j = 0; j < spread.size(); ++j) {
      // From 2 to 4 bits, j = 4 gives 4 * 3 / 15 = 0 and j = 5 gives 1, so each source colour
      // fills a run of target indexes.
      const size_t k = MulDiv16(uint16_t(j), MaxSampleValue(s), MaxSampleValue(t));
      if (k < colors.size()) spread[j] = colors[k];
    }
    colors = std::move(spread);
  }
  return colors;
}

std::vector<TPaletteColor> TColorManager::GrayPaletteColors(bool minimumIsWhite) const {
  const int count = 1 << std::min(FTargetBPS * FTargetSPP, 8);
  // At least one bit per pixel makes count 2 or more, so the divisor is not 0. For 4 bits the step
  // is 255 / 15 = 17; with 1, 2, 4 or 8 bits the division is exact and the ramp ends at 255.
  const int step = 255 / (count - 1);
  const bool gamma = TargetOptions.Contains(coApplyGamma);
  std::vector<TPaletteColor> colors(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint8_t grey = gamma ? FGammaTable[size_t(i * step)] : uint8_t(i * step);
    // With minimumIsWhite the ramp is stored backwards: of 16 entries, index 15 gets the black and
    // index 0 the brightest grey.
    colors[size_t(minimumIsWhite ? count - 1 - i : i)] = {grey, grey, grey};
  }
  return colors;
}

win::HPALETTE TColorManager::MakePalette(TSourceRows data, TPaletteDataFormat format, int count, bool reversed) const {
  return CreateLogPalette(MakePaletteColors(data, format, count, reversed));
}

win::HPALETTE TColorManager::BuildGrayPalette(bool minimumIsWhite) const {
  return CreateLogPalette(GrayPaletteColors(minimumIsWhite));
}

win::HPALETTE CreateLogPalette(const std::vector<TPaletteColor>& colors) {
  // LOGPALETTE declares one entry; the rest follow it in the same block.
  std::vector<uint8_t> block(sizeof(win::LOGPALETTE) + colors.size() * sizeof(win::PALETTEENTRY));
  auto* palette = new (block.data()) win::LOGPALETTE;
  palette->palVersion = 0x300;
  palette->palNumEntries = win::WORD(colors.size());
  win::PALETTEENTRY* entries = palette->palPalEntry;
  for (size_t i = 0; i < colors.size(); ++i) entries[i] = {colors[i].Red, colors[i].Green, colors[i].Blue, 0};
  // The system copies the entries, so the block may be freed on return. The caller releases the
  // handle with DeleteObject.
  return win::CreatePalette(palette);
}

}  // namespace graphics
