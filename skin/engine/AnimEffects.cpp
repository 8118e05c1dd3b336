/*
 * Holds the decision whether glowing is allowed and builds a skin manager's whole set of animation
 * effects up front. The button effects alone are handed the manager, and hiding a dialog uses the
 * same class as hiding a form, in an object of its own.
 */
#include "skin/engine/AnimEffects.h"

#include "graphics/LayeredBinding.h"
#include "graphics/SkinShared.h"
#include "skin/engine/SkinManager.h"

namespace skin {

bool TacSkinEffects::GetAllowGlowing() const {
  // A null manager counts as not designing, so the layered API is then required.
  const bool designing = FManager && FManager->ComponentState().Contains(gui::csDesigning);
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

}  // namespace skin
