/*
 * Remembers the measured box glyph for each font size asked for, so a repeated size costs a linear
 * search instead of another measurement.
 */
#include "shell/drawing/CheckBounds.h"

#include "shell/drawing/MarlettGlyphs.h"

namespace shell {

TCommonCheckBoundManager* CheckBoundManager = nullptr;

win::RECT TCommonCheckBoundManager::GetCheckBounds(int Size) {
  if (TCommonCheckBound* bound = FindBound(Size)) return bound->Bounds;
  auto bound = std::make_unique<TCommonCheckBound>();
  bound->Size = Size;
  bound->Bounds = CheckGlyphBounds(Size, char16_t(103));  // "g", the box face
  FBounds.push_back(std::move(bound));
  // The local pointer was moved from, so the entry is read back from the list.
  return FBounds.back()->Bounds;
}

TCommonCheckBound* TCommonCheckBoundManager::FindBound(int Size) const {
  for (const auto& bound : FBounds)
    if (bound->Size == Size) return bound.get();
  return nullptr;
}

}  // namespace shell
