#pragma once
// TScrollBarColors: the four colours of an owner-drawn scroll bar. Background and
// BackgroundBlend make the checkerboard of the track, ThumbButton fills the thumb and
// PageScrollHot fills a page area while it is held down.
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace vet {

class TCustomOwnerDrawScrollbar;

class TScrollBarColors : public gui::TPersistent {
  QUORVEX_CLASS(TScrollBarColors, gui::TPersistent)

public:
  explicit TScrollBarColors(TCustomOwnerDrawScrollbar* AOwner) : FOwner(AOwner) {}

  // Setting Background, BackgroundBlend or ThumbButton to a new value rebuilds the owner's
  // pattern brush and repaints it.
  gui::TColor Background() const { return FBackground; }
  void SetBackground(gui::TColor Value) { Change(FBackground, Value); }
  gui::TColor BackgroundBlend() const { return FBackgroundBlend; }
  void SetBackgroundBlend(gui::TColor Value) { Change(FBackgroundBlend, Value); }
  gui::TColor ThumbButton() const { return FThumbButton; }
  void SetThumbButton(gui::TColor Value) { Change(FThumbButton, Value); }
  gui::TColor PageScrollHot() const { return FPageScrollHot; }
  void SetPageScrollHot(gui::TColor Value) { FPageScrollHot = Value; }

  void Assign(const gui::TPersistent* Source) override;

  QUORVEX_PUBLISHED_DECL

protected:
  const gui::TPersistent* GetOwner() const override;

private:
  void Change(gui::TColor& Field, gui::TColor Value);

  TCustomOwnerDrawScrollbar* FOwner;
  gui::TColor FThumbButton = gui::clScrollBar;
  gui::TColor FBackground = gui::clScrollBar;
  gui::TColor FPageScrollHot = gui::clBlack;
  gui::TColor FBackgroundBlend = gui::clWhite;
};

}  // namespace vet
