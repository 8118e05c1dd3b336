/*
 * Brings up the skinning library for a test tool by passing gui::InitializeModules one ordered
 * table, the four drawing modules ahead of the library's own. The forms module is not in the
 * table, so the caller has to initialise it before calling StartSkinning.
 */
#include "skin/forms/tests/tools/SkinningModules.h"

#include <array>

#include "graphics/GlyphList.h"
#include "graphics/Gradients.h"
#include "graphics/LayeredBinding.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/forms/FormSkinningModule.h"

namespace skin::probe {

void StartSkinning() {
  // Static, so the table outlives the call. Gradients and GlyphList are assembled here from their
  // function pairs; the other entries are ready-made modules.
  static const std::array modules = {
      graphics::SystemRoutinesModule,
      graphics::LayeredBindingModule,
      gui::TModule{"Gradients", graphics::InitializeGradients, graphics::FinalizeGradients},
      gui::TModule{"GlyphList", graphics::InitializeGlyphList, graphics::FinalizeGlyphList},
      skin::SkinTextsModule,
      skin::GlowEffectsModule,
      skin::SkinUserTextsModule,
      skin::SkinComCtlTextModule,
      skin::ThemeBindingModule,
      skin::SkinnedFormsModule,
      skin::SkinManagerModule,
      skin::FormSkinningModule,
      skin::AdapterModule,
      skin::SkinCommandModule,
  };
  gui::InitializeModules(modules);
}

}  // namespace skin::probe
