/*
 * Moves and empties a loaded skin without letting masks outlive the bitmaps they point at. Move
 * assignment frees the target's pictures before taking the source's, through ClearMasks, the
 * release path that Clear and the destructor also use.
 */
#include "skin/engine/data/SkinData.h"

#include <utility>

namespace skin {

const TsSharedText& TsSharedText::Space() {
  static const TsSharedText space(std::make_shared<const std::string>(" "));
  return space;
}

TsSkinArrays::TsSkinArrays(TsSkinArrays&& other) noexcept { *this = std::move(other); }

TsSkinArrays& TsSkinArrays::operator=(TsSkinArrays&& other) noexcept {
  if (this == &other) return *this;
  ClearMasks();
  Data = std::move(other.Data);
  Sections = std::move(other.Sections);
  Masks = std::move(other.Masks);
  Bitmaps = std::move(other.Bitmaps);
  Patterns = std::move(other.Patterns);
  MasterBitmap = std::move(other.MasterBitmap);
  CommonIndexes = other.CommonIndexes;
  PicturePixels = other.PicturePixels;
  Index = std::move(other.Index);
  // The language leaves a moved-from vector valid but unspecified, so clearing makes the source
  // surely empty.
  other.Masks.clear();
  other.Bitmaps.clear();
  other.Sections.clear();
  other.Patterns.clear();
  return *this;
}

TsSkinArrays::~TsSkinArrays() { ClearMasks(); }

void TsSkinArrays::ClearMasks() {
  Index.reset();
  Masks.clear();
  Bitmaps.clear();
  MasterBitmap.reset();
  PicturePixels = 0;  // a later load counts what a skin holds by it
}

// Data and CommonIndexes keep their old values.
void TsSkinArrays::Clear() {
  ClearMasks();
  Patterns.clear();
  Sections.clear();
}

}  // namespace skin
