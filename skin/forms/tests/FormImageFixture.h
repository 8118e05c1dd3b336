#pragma once
// Reading and keeping a provider's form image: pixels as RGB colour values, the image saved
// as PNG in the working directory (the build directory under ctest) for a look.
#include <string>

#include "platform/display/Headless.h"
#include "platform/gui/graphics/Bitmap.h"
#include "skin/engine/tests/kit/Kit.h"
#include "skin/forms/SkinProvider.h"

namespace skin::testing {

// The image pixel as a colour value (red in the low byte), alpha dropped.
inline uint32_t ImageColor(gui::TBitmap* Image, int X, int Y) {
  const uint32_t bgra = static_cast<uint32_t*>(Image->ScanLine(Y))[X];
  return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
}

inline uint32_t KitColor(kit::TRgba C) { return uint32_t(kit::ColorValue(C)); }

// The provider's image built again from the skin.
inline gui::TBitmap* RebuiltImage(TsSkinProvider& Provider) {
  Provider.SkinData()->FBgDirty = true;
  PaintFormCache(Provider);
  return Provider.SkinData()->Cache();
}

inline bool SaveImage(gui::TBitmap* Image, const std::string& Name) {
  win::Surface surface;
  surface.width = Image->Width();
  surface.height = Image->Height();
  surface.pixels.resize(size_t(surface.width) * size_t(surface.height));
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x)
      surface.Row(y)[x] = static_cast<uint32_t*>(Image->ScanLine(y))[x] | 0xFF000000u;
  return display::SavePng(surface, Name);
}

}  // namespace skin::testing
