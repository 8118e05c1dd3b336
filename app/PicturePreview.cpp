#include "app/PicturePreview.h"

#include <algorithm>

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

void LoadPreview(const std::string& Path, TImage& Image, TPicture& Preview) {
  const int width = std::max(Image.ClientWidth(), 1), height = std::max(Image.ClientHeight(), 1);
  TStretchSampling sampling = TStretchSampling::Within(width * PreviewOversampling, height * PreviewOversampling,
                                                       MaxPicturePixels);
  TPicture loaded;
  try {
    loaded.LoadSampledFromFile(Path, sampling);
  } catch (Exception& e) {
    NameFileIn(e, Path);
    throw;
  }
  TGraphic* graphic = loaded.Graphic();
  if (!graphic || graphic->Empty()) return Preview.Assign(&loaded);
  // Drawn onto the colour under the control first, so that what the picture leaves clear or
  // only tints shows that colour, never the picture shown before. A class that loaded whole
  // (a metafile, one that cannot hand out rows) is drawn at the sampled size too.
  const auto [sampledWidth, sampledHeight] = TStretchSampling::SizeWithin(
      graphic->Width(), graphic->Height(), width * PreviewOversampling, height * PreviewOversampling);
  TBitmap drawn;
  drawn.AdoptImage(TDibImage(sampledWidth, sampledHeight, pf24bit));
  drawn.Canvas()->Brush()->SetColor(Image.Color());
  drawn.Canvas()->FillRect(Rect(0, 0, sampledWidth, sampledHeight));
  // The control passes its transparency on to every picture but icons and metafiles.
  if (!graphic->InheritsFrom(TIcon::StaticClass()) && !graphic->InheritsFrom(TMetafile::StaticClass()))
    graphic->SetTransparent(Image.Transparent());
  drawn.Canvas()->StretchDraw(Rect(0, 0, sampledWidth, sampledHeight), graphic);
  drawn.SetModified(true);
  if (graphic->Width() <= width && graphic->Height() <= height) return Preview.Assign(&drawn);
  const auto [shownWidth, shownHeight] = TStretchSampling::SizeWithin(sampledWidth, sampledHeight, width, height);
  TBitmap shown;
  shown.AdoptImage(TDibImage(shownWidth, shownHeight, pf24bit));
  win::HDC target = shown.Canvas()->Handle();
  win::SetStretchBltMode(target, win::HALFTONE);
  win::StretchBlt(target, 0, 0, shownWidth, shownHeight, drawn.Canvas()->Handle(), 0, 0, sampledWidth, sampledHeight,
                  win::SRCCOPY);
  shown.SetModified(true);
  Preview.Assign(&shown);
}

}  // namespace app
