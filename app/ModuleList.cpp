// The program's modules in the order they start (and, reversed, stop). The picture
// registrations must come in this order: the imaging library's formats, then its format
// classes, the class library's JPEG class, and the PNG picture class last, since the
// picture object lets the newest registration of an extension win.
#include <array>

#include "graphics/GlyphList.h"
#include "graphics/Gradients.h"
#include "graphics/LayeredBinding.h"
#include "graphics/PNGRegistration.h"
#include "explorer/ExplorerTree.h"
#include "explorer/OwnerDrawScrollbar.h"
#include "explorer/ShellAutoComplete.h"
#include "graphics/SystemRoutines.h"
#include "imaging/ImagingComponents.h"
#include "imaging/ImagingModule.h"
#include "listview/Startup.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "shell/ShellModules.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/SkinShellFolder.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/paint/ToolButtonGlyphs.h"
#include "skin/forms/FormSkinningModule.h"
#include "tree/TreeGlobals.h"

namespace gui {

std::span<const TModule> ProgramModules() {
  static const std::array modules = {
      imaging::ImagingModule,
      imaging::ImagingComponentsModule,
      JPEGImageModule,
      TModule{"PNGGraphic", graphics::InitializePNGGraphic, graphics::FinalizePNGGraphic},
      graphics::SystemRoutinesModule,
      graphics::LayeredBindingModule,
      TModule{"Gradients", graphics::InitializeGradients, graphics::FinalizeGradients},
      TModule{"GlyphList", graphics::InitializeGlyphList, graphics::FinalizeGlyphList},
      shell::CommonResourcesModule,
      shell::ShellTypesModule,
      shell::CommonUtilitiesModule,
      shell::CommonDataObjectModule,
      shell::ThreadManagerModule,
      shell::ShellUtilitiesModule,
      shell::CommonObjectsModule,
      lv::BriskListviewAccessibleModule,
      lv::BriskListviewModule,
      shell::VirtualResourcesModule,
      vet::VirtualShellAutoCompleteModule,
      shell::VirtualShellNotifierModule,
      vet::VirtualScrollbarsModule,
      vet::ExplorerTreeModule,
      FormsModule,
      vt::TreeControlModule,
      // The skinning library, in the order its units depend on one another.
      skin::SkinTextsModule,
      skin::GlowEffectsModule,
      skin::SkinUserTextsModule,
      skin::ShellFolderModule,
      skin::SkinComCtlTextModule,
      skin::ThemeBindingModule,
      skin::ToolButtonGlyphsModule,
      skin::SkinnedFormsModule,
      skin::SkinManagerModule,
      skin::FormSkinningModule,
      skin::AdapterModule,
      skin::SkinCommandModule,
      TModule{"Unit1", nullptr, nullptr},
      TModule{"About", nullptr, nullptr},
  };
  return modules;
}

}  // namespace gui
