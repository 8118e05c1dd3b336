#include "app/BitmapCompare.h"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/Heap.h"
#include "app/LoadFailure.h"
#include "graphics/PNGGraphic.h"
#include "imaging/ImagingComponents.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Gdi.h"

namespace app {

using namespace gui;

namespace {

// Pictures whose drawing is a plain nearest-neighbour copy of their pixels: stretched
// straight to the comparison size they give the very bytes that drawing them at their own
// size and stretching that would, without the full-size bitmap in between. A PNG picture
// draws so unless it has alpha, which it blends onto what lies under it.
bool DrawsPlainPixels(const TGraphic& Picture) {
  if (Picture.Transparent()) return false;
  const TClass type = Picture.ClassType();
  if (type == graphics::TPNGGraphic::StaticClass())
    return static_cast<const graphics::TPNGGraphic&>(Picture).PixelFormat() != pf32bit;
  return type == TJPEGImage::StaticClass() || type == TBitmap::StaticClass() ||
         type->InheritsFrom(imaging::TImagingGraphic::StaticClass());
}

// White is every byte 0xFF at 24 bits.
void FillWhite(TBitmap& Bitmap) {
  for (int y = 0; y < Bitmap.Height(); ++y) std::memset(Bitmap.ScanLine(y), 0xFF, size_t(Bitmap.Width()) * 3);
}

// Bitmap becomes 24-bit of the size: white, or left for a caller that covers every pixel.
void MakeBitmap24(TBitmap& Bitmap, int Width, int Height, bool White) {
  Bitmap.AdoptImage(TDibImage(Width, Height, pf24bit));
  if (White) FillWhite(Bitmap);
}

// An icon draws each pixel from its mask and colour (or its alpha-blended colour) at one
// source pixel, picked by the same centre sampling as the stretch, and the ground under it
// alone: drawn straight at the comparison size on white it gives the very bytes that
// drawing it on white at its own size and stretching that would.
bool DrawsSampledOnWhite(const TGraphic& Picture) { return Picture.ClassType() == TIcon::StaticClass(); }

// A metafile is played at the comparison size: played at its own size, each record could
// cover the whole picture, so that a few kilobytes of full-frame records took minutes.
bool PlaysAtCompareSize(const TGraphic& Picture) { return Picture.ClassType()->InheritsFrom(TMetafile::StaticClass()); }

bool HasNoPixels(const TGraphic& Picture) { return Picture.Width() <= 0 || Picture.Height() <= 0; }

// Target becomes Source stretched to Width x Height at 24 bits. An opaque source covers
// every pixel, so only a transparent one (or one that asks for it) gets a white ground. A
// search's candidate already has that size and format and is drawn into as it is, so no
// bitmap is made per file; any other target is drawn through a new bitmap and so stays
// unchanged when drawing fails.
void StretchInto(TGraphic& Source, TBitmap& Target, int Width, int Height, bool White = false) {
  const bool blank = HasNoPixels(Source);
  const bool ground = White || blank || Source.Transparent();
  const bool inPlace = &Target != &Source && Target.PixelFormat() == pf24bit && Target.Width() == Width &&
                       Target.Height() == Height;
  TBitmap scaled;
  TBitmap& drawn = inPlace ? Target : scaled;
  if (inPlace) {
    if (ground) FillWhite(Target);
  } else {
    MakeBitmap24(scaled, Width, Height, ground);
  }
  if (!blank) drawn.Canvas()->StretchDraw(TRect{0, 0, Width, Height}, &Source);
  if (inPlace) return Target.SetModified(true);
  Target.SetHandle(scaled.ReleaseHandle());
}

// A picture sampled to the comparison size as plain pixels already holds the bytes as
// compared: 24-bit ones become Candidate's as they are, 8-bit ones go through their colour
// table in one pass, as drawing them would. False, Candidate unchanged, for anything else.
bool TakeSampledPixels(TBitmap& Picture, TBitmap& Candidate) {
  if (!DrawsPlainPixels(Picture) || Picture.Width() != CompareSize || Picture.Height() != CompareSize) return false;
  if (Picture.PixelFormat() == pf24bit) {
    Candidate.SetHandle(Picture.ReleaseHandle());
    return true;
  }
  if (Picture.PixelFormat() != pf8bit) return false;
  win::RGBQUAD table[256]{};
  win::GetDIBColorTable(Picture.Canvas()->Handle(), 0, 256, table);
  if (Candidate.PixelFormat() != pf24bit || Candidate.Width() != CompareSize || Candidate.Height() != CompareSize)
    MakeBitmap24(Candidate, CompareSize, CompareSize, false);
  // Each colour as one word, stored four bytes at a time; the next pixel overwrites the
  // fourth, and the last pixel of a row stores its three alone.
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = table[i].rgbBlue | uint32_t(table[i].rgbGreen) << 8 | uint32_t(table[i].rgbRed) << 16;
  for (int y = 0; y < CompareSize; ++y) {
    const auto* in = static_cast<const uint8_t*>(Picture.ScanLine(y));
    auto* out = static_cast<uint8_t*>(Candidate.ScanLine(y));
    for (int x = 0; x < CompareSize - 1; ++x, out += 3) std::memcpy(out, &colours[in[x]], 4);
    std::memcpy(out, &colours[in[CompareSize - 1]], 3);
  }
  Candidate.SetModified(true);
  return true;
}

// The bytes in which A and B differ over Count bytes. Sixteen at a time where the processor
// compares so: each lane counts the equal bytes it met, up to 255 blocks at a time.
int64_t CountDifferent(const uint8_t* A, const uint8_t* B, size_t Count) {
  int64_t different = 0;
  size_t i = 0;
#if defined(__SSE2__)
  while (Count - i >= 16) {
    const size_t blocks = std::min<size_t>((Count - i) / 16, 255);
    __m128i equal = _mm_setzero_si128();
    for (size_t k = 0; k < blocks; ++k, i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + i));
      equal = _mm_sub_epi8(equal, _mm_cmpeq_epi8(a, b));  // a match is -1
    }
    const __m128i sums = _mm_sad_epu8(equal, _mm_setzero_si128());
    different += int64_t(blocks * 16) - _mm_cvtsi128_si32(sums) - _mm_extract_epi16(sums, 4);
  }
#endif
  for (; i < Count; ++i) different += A[i] != B[i];
  return different;
}

}  // namespace

TCompareSampling::TCompareSampling()
    : TStretchSampling(CompareSize, CompareSize, MaxComparePixels), FGround(std::make_unique<TBitmap>()) {}

TCompareSampling::~TCompareSampling() = default;

void RenderForCompare(TGraphic& Picture, TBitmap& Bitmap, TBitmap* Ground) {
  const int width = Picture.Width(), height = Picture.Height();
  if (int64_t(width) * height > MaxComparePixels)
    throw EInvalidGraphic("Picture is too large to compare (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
  if (HasNoPixels(Picture) || DrawsPlainPixels(Picture))
    return StretchInto(Picture, Bitmap, CompareSize, CompareSize);
  if (DrawsSampledOnWhite(Picture) || PlaysAtCompareSize(Picture))
    return StretchInto(Picture, Bitmap, CompareSize, CompareSize, true);
  if (int64_t(width) * height > MaxDrawnWholePixels)
    throw EInvalidGraphic("Picture is too large to draw whole for comparing (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
  // Drawn through a bitmap object of its own, so that no state a picture leaves in the
  // canvas (a metafile's objects, colours, mapping) reaches the next one.
  TBitmap full;
  if (Ground && Ground->PixelFormat() == pf24bit && Ground->Width() == width && Ground->Height() == height) {
    full.SetHandle(Ground->ReleaseHandle());
    FillWhite(full);
  } else {
    MakeBitmap24(full, width, height, true);
  }
  full.Canvas()->Draw(0, 0, &Picture);
  StretchInto(full, Bitmap, CompareSize, CompareSize);
  if (Ground && size_t(width) * size_t(height) * 3 <= KeptHeapBlockBytes) Ground->SetHandle(full.ReleaseHandle());
}

bool RenderFileForCompare(const std::string& Path, TCompareSampling& Sampling, TBitmap& Bitmap) {
  try {
    TPicture picture;
    // Every candidate is drawn onto white: a class that can do that as it loads does.
    const TLoadedAs loaded = picture.LoadSampledOnWhiteFromFile(Path, Sampling, Bitmap);
    if (loaded == TLoadedAs::DrawnOnWhite) return true;
    const bool sampled = loaded == TLoadedAs::Sampled;
    TGraphic* graphic = picture.Graphic();
    if (!graphic || graphic->Empty()) return false;
    auto* pixels = dynamic_cast<TBitmap*>(graphic);
    if (!sampled || !pixels || !TakeSampledPixels(*pixels, Bitmap))
      RenderForCompare(*graphic, Bitmap, &Sampling.Ground());
    return true;
  } catch (Exception& e) {
    NameFileIn(e, Path);
    throw;
  }
}

bool ScaleBitmap(TBitmap& Bitmap, int Width, int Height) {
  try {
    StretchInto(Bitmap, Bitmap, Width, Height);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<int64_t> CountDifferentBytes(TBitmap& Reference, TBitmap& Candidate, int64_t Enough) {
  const int width = Reference.Width(), height = Reference.Height();
  if (width == 0 || height == 0 || Reference.PixelFormat() != pf24bit || Candidate.PixelFormat() != pf24bit ||
      Candidate.Width() != width || Candidate.Height() != height)
    return std::nullopt;
  const size_t rowBytes = size_t(width) * 3;
  int64_t count = 0;
  for (int y = 0; y < height && count < Enough; ++y)
    count += CountDifferent(static_cast<const uint8_t*>(Reference.ScanLine(y)),
                            static_cast<const uint8_t*>(Candidate.ScanLine(y)), rowBytes);
  return count;
}

int64_t LevelThreshold(int Level) {
  return Level >= 0 && Level < int(LevelThresholds.size()) ? LevelThresholds[size_t(Level)] : 0;
}

bool WithinLevel(int64_t Count, int Level) { return Count < LevelThreshold(Level); }

}  // namespace app
