#pragma once
// TsSkinManager: the component that owns a skin. The first one made in the process becomes
// the default manager, which forms and controls that name none use.
#include <memory>

#include "platform/gui/Component.h"
#include "skin/engine/AnimEffects.h"

namespace skin {

class TsSkinManager : public gui::TComponent {
  QUORVEX_CLASS(TsSkinManager, gui::TComponent)

public:
  explicit TsSkinManager(gui::TComponent* AOwner = nullptr);
  ~TsSkinManager() override;

  TacSkinEffects* Effects() const { return FEffects.get(); }
  TacAnimEffects* AnimEffects() const { return FAnimEffects.get(); }

private:
  std::unique_ptr<TacSkinEffects> FEffects;
  std::unique_ptr<TacAnimEffects> FAnimEffects;
};

// nil while no manager exists.
extern TsSkinManager* DefaultManager;

}  // namespace skin
