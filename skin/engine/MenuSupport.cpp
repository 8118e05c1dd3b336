/*
 * Creates the font of the menus' extra line together with its settings object and detects whether
 * that font differs from a default one.
 */
#include "skin/engine/MenuSupport.h"

namespace skin {

TacMenuSupport::TacMenuSupport() : FExtraLineFont(std::make_unique<gui::TFont>()) {}

TacMenuSupport::~TacMenuSupport() = default;

// Size changes show up through Height.
bool TacMenuSupport::IsExtraLineFontStored() const {
  const gui::TFont plain;
  const gui::TFont& font = *FExtraLineFont;
  return font.Name() != plain.Name() || font.Height() != plain.Height() || !(font.Style() == plain.Style()) ||
         font.Color() != plain.Color() || font.Charset() != plain.Charset();
}

}  // namespace skin
