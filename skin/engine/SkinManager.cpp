#include "skin/engine/SkinManager.h"

namespace skin {

TsSkinManager* DefaultManager = nullptr;

TsSkinManager::TsSkinManager(gui::TComponent* AOwner)
    : gui::TComponent(AOwner),
      FEffects(std::make_unique<TacSkinEffects>(this)),
      FAnimEffects(std::make_unique<TacAnimEffects>(this)) {
  if (!DefaultManager) DefaultManager = this;
}

TsSkinManager::~TsSkinManager() {
  if (DefaultManager == this) DefaultManager = nullptr;
}

}  // namespace skin
