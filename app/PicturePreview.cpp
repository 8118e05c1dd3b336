#include "app/PicturePreview.h"

#include <algorithm>
#include <utility>

#include "app/BitmapCompare.h"
#include "app/LoadFailure.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Gdi.h"

namespace app {

using namespace gui;

namespace {

int ClientWidth(TImage& Image) { return std::max(Image.ClientWidth(), 1); }
int ClientHeight(TImage& Image) { return std::max(Image.ClientHeight(), 1); }

// CompareSize times the largest odd number that keeps it within PreviewOversampling times
// Shown, at least CompareSize.
int GridSide(int Shown) {
  int factor = std::max(1, Shown * PreviewOversampling / CompareSize);
  if (factor % 2 == 0) --factor;
  return CompareSize * factor;
}

}  // namespace

void LoadPreview(const std::string& Path, TImage& Image, TPicture& Preview) {
  TStretchSampling sampling = TStretchSampling::Within(ClientWidth(Image) * PreviewOversampling,
                                                       ClientHeight(Image) * PreviewOversampling, MaxPicturePixels);
  TPicture loaded;
  try {
    loaded.LoadSampledFromFile(Path, sampling);
  } catch (Exception& e) {
    NameFileIn(e, Path);
    throw;
  }
  // Sampled or whole, the loaded picture has the proportions of the file's.
  DrawPreview(loaded, loaded.Width(), loaded.Height(), Image, Preview);
}

TStretchSampling PreviewAndCompareSampling(TImage& Image) {
  return TStretchSampling(GridSide(ClientWidth(Image)), GridSide(ClientHeight(Image)), MaxComparePixels);
}

void DrawPreview(TPicture& Loaded, int SourceWidth, int SourceHeight, TImage& Image, TPicture& Preview) {
  TGraphic* graphic = Loaded.Graphic();
  if (!graphic || graphic->Empty()) return Preview.Assign(&Loaded);
  const int width = ClientWidth(Image), height = ClientHeight(Image);
  const bool fits = SourceWidth <= width && SourceHeight <= height;
  // Drawn onto the colour under the control first, so that what the picture leaves clear or
  // only tints shows that colour, never the picture shown before. A picture that fits is drawn
  // at its own size (a grid stretched back to it the plain way gives its very pixels); a class
  // that loaded whole (a metafile, one that cannot hand out rows) at the sampled size.
  const auto [drawnWidth, drawnHeight] =
      fits ? std::pair{SourceWidth, SourceHeight}
           : TStretchSampling::SizeWithin(graphic->Width(), graphic->Height(), width * PreviewOversampling,
                                          height * PreviewOversampling);
  TBitmap drawn;
  drawn.AdoptImage(TDibImage(drawnWidth, drawnHeight, pf24bit));
  drawn.Canvas()->Brush()->SetColor(Image.Color());
  drawn.Canvas()->FillRect(Rect(0, 0, drawnWidth, drawnHeight));
  // The control passes its transparency on to every picture but icons and metafiles.
  if (!graphic->InheritsFrom(TIcon::StaticClass()) && !graphic->InheritsFrom(TMetafile::StaticClass()))
    graphic->SetTransparent(Image.Transparent());
  drawn.Canvas()->StretchDraw(Rect(0, 0, drawnWidth, drawnHeight), graphic);
  drawn.SetModified(true);
  if (fits) return Preview.Assign(&drawn);
  const auto [shownWidth, shownHeight] = TStretchSampling::SizeWithin(SourceWidth, SourceHeight, width, height);
  TBitmap shown;
  shown.AdoptImage(TDibImage(shownWidth, shownHeight, pf24bit));
  win::HDC target = shown.Canvas()->Handle();
  win::SetStretchBltMode(target, win::HALFTONE);
  win::StretchBlt(target, 0, 0, shownWidth, shownHeight, drawn.Canvas()->Handle(), 0, 0, drawnWidth, drawnHeight,
                  win::SRCCOPY);
  shown.SetModified(true);
  Preview.Assign(&shown);
}

}  // namespace app
