#include "skin/engine/data/SkinData.h"

#include <utility>

namespace skin {

TsSkinArrays::TsSkinArrays(TsSkinArrays&& other) noexcept { *this = std::move(other); }

TsSkinArrays& TsSkinArrays::operator=(TsSkinArrays&& other) noexcept {
  if (this == &other) return *this;
  ClearMasks();
  Data = std::move(other.Data);
  Sections = std::move(other.Sections);
  Masks = std::move(other.Masks);
  Patterns = std::move(other.Patterns);
  MasterBitmap = std::move(other.MasterBitmap);
  CommonIndexes = other.CommonIndexes;
  other.Masks.clear();
  other.Sections.clear();
  other.Patterns.clear();
  return *this;
}

TsSkinArrays::~TsSkinArrays() { ClearMasks(); }

void TsSkinArrays::ClearMasks() {
  for (auto& m : Masks) delete m.Bitmap;
  Masks.clear();
  MasterBitmap.reset();
}

void TsSkinArrays::Clear() {
  ClearMasks();
  Patterns.clear();
  Sections.clear();
}

}  // namespace skin
