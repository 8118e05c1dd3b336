/*
 * Keeps the menu settings as plain values plus one font the object owns, and publishes them with
 * the rules for which ones a form has to store.
 */
#include "skin/engine/menus/MenuSupport.h"

namespace skin {

TacMenuSupport::TacMenuSupport() : FExtraLineFont(std::make_unique<gui::TFont>()) {}

TacMenuSupport::~TacMenuSupport() = default;

bool TacMenuSupport::IsExtraLineFontStored() const {
  // A newly built font is the reference, so the comparison follows whatever defaults TFont has.
  const gui::TFont plain;
  const gui::TFont& font = *FExtraLineFont;
  return font.Name() != plain.Name() || font.Height() != plain.Height() || !(font.Style() == plain.Style()) ||
         font.Color() != plain.Color() || font.Charset() != plain.Charset();
}

QUORVEX_PUBLISHED_DEF(TacMenuSupport,
    QUORVEX_PROPERTY(IcoLineSkin).Stored(QUORVEX_STORED(IsIcoLineSkinStored)),
    QUORVEX_PROPERTY(UseExtraLine).Default(false), QUORVEX_PROPERTY(ExtraLineWidth).Default(32),
    QUORVEX_PROPERTY(ExtraLineFont).Stored(QUORVEX_STORED(IsExtraLineFontStored)))

}  // namespace skin
