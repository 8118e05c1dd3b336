/*
 * Stores a scroll bar's colours and has the owning bar rebuild its pattern brush when a colour set
 * through Change really differs.
 */
#include "explorer/ScrollBarColors.h"

#include "explorer/OwnerDrawScrollbar.h"

namespace vet {

void TScrollBarColors::Change(gui::TColor& Field, gui::TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (FOwner) FOwner->UpdatePatternBrush();
}

// Writes the fields directly instead of through Change, so the owner rebuilds its brush once
// rather than once per colour. A source of another class goes to the inherited method.
void TScrollBarColors::Assign(const gui::TPersistent* Source) {
  const auto* source = dynamic_cast<const TScrollBarColors*>(Source);
  if (!source) return inherited::Assign(Source);
  FPageScrollHot = source->FPageScrollHot;
  FThumbButton = source->FThumbButton;
  FBackgroundBlend = source->FBackgroundBlend;
  FBackground = source->FBackground;
  if (FOwner) FOwner->UpdatePatternBrush();
}

const gui::TPersistent* TScrollBarColors::GetOwner() const { return FOwner; }

// These defaults repeat the field initialisers in the class, so change both together.
QUORVEX_PUBLISHED_DEF(TScrollBarColors,
    QUORVEX_PROPERTY(ThumbButton).Type(gui::ColorTypeInfo()).Default(gui::clScrollBar),
    QUORVEX_PROPERTY(Background).Type(gui::ColorTypeInfo()).Default(gui::clScrollBar),
    QUORVEX_PROPERTY(PageScrollHot).Type(gui::ColorTypeInfo()).Default(gui::clBlack),
    QUORVEX_PROPERTY(BackgroundBlend).Type(gui::ColorTypeInfo()).Default(gui::clWhite))

}  // namespace vet
