#include "app/BitmapCompare.h"

#include <string>

#include "imaging/ImagingComponents.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Exceptions.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/JPEGImage.h"

namespace app {

using namespace gui;

namespace {

// Pictures whose drawing is a plain nearest-neighbour copy of their pixels: stretched
// straight to the comparison size they give the very bytes that drawing them at their own
// size and stretching that would, without the full-size bitmap in between.
bool DrawsPlainPixels(const TGraphic& Picture) {
  if (Picture.Transparent()) return false;
  const TClass type = Picture.ClassType();
  return type == TJPEGImage::StaticClass() || type == TBitmap::StaticClass() ||
         type->InheritsFrom(imaging::TImagingGraphic::StaticClass());
}

}  // namespace

void RenderForCompare(TGraphic& Picture, TBitmap& Bitmap) {
  const int width = Picture.Width(), height = Picture.Height();
  if (int64_t(width) * height > MaxComparePixels)
    throw EInvalidGraphic("Picture is too large to compare (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
  if (DrawsPlainPixels(Picture)) {
    TBitmap scaled;
    scaled.SetPixelFormat(pf24bit);
    scaled.SetSize(CompareSize, CompareSize);
    scaled.Canvas()->StretchDraw(TRect{0, 0, CompareSize, CompareSize}, &Picture);
    Bitmap.Assign(&scaled);
    return;
  }
  Bitmap.SetSize(width, height);
  TCanvas* canvas = Bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect{0, 0, width, height});
  canvas->Draw(0, 0, &Picture);
  ScaleBitmap(Bitmap, CompareSize, CompareSize);
}

bool ScaleBitmap(TBitmap& Bitmap, int Width, int Height) {
  try {
    TBitmap scaled;
    scaled.SetPixelFormat(pf24bit);
    scaled.SetSize(Width, Height);
    scaled.Canvas()->StretchDraw(TRect{0, 0, Width, Height}, &Bitmap);
    Bitmap.Assign(&scaled);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<int64_t> CountDifferentBytes(TBitmap& Reference, TBitmap& Candidate) {
  const int width = Reference.Width(), height = Reference.Height();
  if (width == 0 || height == 0) return 0;
  if (Reference.PixelFormat() != pf24bit || Candidate.PixelFormat() != pf24bit || Candidate.Width() != width ||
      Candidate.Height() != height)
    return std::nullopt;
  const size_t rowBytes = size_t(width) * 3;
  int64_t count = 0;
  for (int y = 0; y < height; ++y) {
    const auto* a = static_cast<const uint8_t*>(Reference.ScanLine(y));
    const auto* b = static_cast<const uint8_t*>(Candidate.ScanLine(y));
    for (size_t i = 0; i < rowBytes; ++i) count += a[i] != b[i];
  }
  return count;
}

bool WithinLevel(int64_t Count, int Level) {
  return Level >= 0 && Level < int(LevelThresholds.size()) && Count < LevelThresholds[size_t(Level)];
}

}  // namespace app
