/*
 * Decides whether glow may be drawn, builds the set of animation settings and lists their
 * published properties with defaults. TacAnimEffects creates one settings object for each kind of
 * effect and passes the manager on only to the button effects. The property lists repeat values
 * that the header sets in initialisers and constructors.
 */
#include "skin/engine/animations/AnimEffects.h"

#include "graphics/LayeredBinding.h"
#include "graphics/SkinShared.h"
#include "skin/engine/SkinManager.h"

namespace skin {

bool TacSkinEffects::GetAllowGlowing() const {
  // The manager may be nil, which counts as not designing.
  const bool designing = FManager && FManager->ComponentState().Contains(gui::csDesigning);
  // At design time the layered-window test is waived, but the stored setting and the process-wide
  // switch still apply.
  return FAllowGlowing && (graphics::LayeredApiAvailable() || designing) && !graphics::GlowDisabled;
}

TacAnimEffects::TacAnimEffects(TsSkinManager* Manager)
    : FManager(Manager),
      FBlendOnMoving(std::make_unique<TacBlendOnMoving>()),
      FButtons(std::make_unique<TacBtnEffects>(Manager)),
      FDialogShow(std::make_unique<TacDialogShow>()),
      FFormShow(std::make_unique<TacFormShow>()),
      FFormHide(std::make_unique<TacFormHide>()),
      FDialogHide(std::make_unique<TacFormHide>()),
      FMinimizing(std::make_unique<TacMinimizing>()),
      FPageChange(std::make_unique<TacPageChange>()),
      FSkinChanging(std::make_unique<TacSkinChanging>()) {}

// The defaults here and below match the starting values in the header, such as 170 for BlendValue;
// change both places together.
QUORVEX_PUBLISHED_DEF(TacSkinEffects, QUORVEX_PROPERTY(AllowGlowing).Default(true))

QUORVEX_PUBLISHED_DEF(TacBtnEffects,
    QUORVEX_PROPERTY(Events).Default(TacBtnEvents{beMouseEnter, beMouseLeave, beMouseDown,
                                                 beMouseUp}))

QUORVEX_PUBLISHED_DEF(TacFormAnimation, QUORVEX_PROPERTY(Active).Default(true), QUORVEX_PROPERTY(Time).Default(0))

QUORVEX_PUBLISHED_DEF(TacBlendOnMoving,
    QUORVEX_PROPERTY(Active).Default(false), QUORVEX_PROPERTY(BlendValue).Default(170),
    QUORVEX_PROPERTY(Time).Default(1000))

QUORVEX_PUBLISHED_DEF(TacMinimizing, QUORVEX_PROPERTY(Time).Default(200))

QUORVEX_PUBLISHED_DEF(TacFormShow, QUORVEX_PROPERTY(Mode).Default(atAero))

QUORVEX_PUBLISHED_DEF(TacFormHide, QUORVEX_PROPERTY(Mode).Default(atAero))

QUORVEX_PUBLISHED_DEF(TacDialogShow, QUORVEX_PROPERTY(Time).Default(0), QUORVEX_PROPERTY(Mode).Default(atAero))

QUORVEX_PUBLISHED_DEF(TacSkinChanging, QUORVEX_PROPERTY(Time).Default(100), QUORVEX_PROPERTY(Mode).Default(atFading))

QUORVEX_PUBLISHED_DEF(TacAnimEffects,
    QUORVEX_READONLY(BlendOnMoving), QUORVEX_READONLY(Buttons), QUORVEX_READONLY(DialogShow),
    QUORVEX_READONLY(FormShow), QUORVEX_READONLY(FormHide), QUORVEX_READONLY(DialogHide),
    QUORVEX_READONLY(Minimizing), QUORVEX_READONLY(PageChange), QUORVEX_READONLY(SkinChanging))

}  // namespace skin
