// A skinned form: a skin manager loads the skin named on the command line, and the form's
// skin provider paints its frame, title bar and controls with it.
//
//   skin_example SKIN [--once]
//
// SKIN is a skin folder (one that holds Options.dat) or a packed ".asz" skin file. Opens on
// the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory display). --once paints
// the window once, prints what it shows and ends.
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "graphics/GlyphList.h"
#include "graphics/Gradients.h"
#include "graphics/LayeredBinding.h"
#include "graphics/SystemRoutines.h"
#include "platform/display/Display.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/SkinShellFolder.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/paint/ToolButtonGlyphs.h"
#include "skin/forms/FormSkinningModule.h"
#include "skin/forms/SkinProvider.h"

namespace gui {

// The modules this program starts, in order; each is finalised in reverse at the end. The
// skinning library's units come in the order they depend on one another.
std::span<const TModule> ProgramModules() {
  static const std::array modules = {
      FormsModule,                     // the application object, the screen and the forms
      graphics::SystemRoutinesModule,  // system queries the skin engine makes
      graphics::LayeredBindingModule,  // the layered-window functions, bound by name
      TModule{"Gradients", graphics::InitializeGradients, graphics::FinalizeGradients},  // gradient fills
      TModule{"GlyphList", graphics::InitializeGlyphList, graphics::FinalizeGlyphList},  // shared glyphs
      skin::SkinTextsModule,           // the skin engine's texts and constants
      skin::GlowEffectsModule,         // frees the glow effects at the end
      skin::SkinUserTextsModule,       // texts the engine takes from the system libraries
      skin::ShellFolderModule,         // the desktop folder and small icons the skinned dialogs show
      skin::SkinComCtlTextModule,      // the common-controls library's name
      skin::ThemeBindingModule,        // switches visual styles off on the windows it skins
      skin::ToolButtonGlyphsModule,    // tool-button glyphs and the classes the hook leaves alone
      skin::SkinnedFormsModule,        // the list of skinned forms and the application's icons
      skin::SkinManagerModule,         // the built-in form shadows
      skin::FormSkinningModule,        // answers the engine's questions about skin providers
      skin::AdapterModule,             // the adapters that skin the form's child controls
      skin::SkinCommandModule,         // the message through which skin changes are announced
  };
  return modules;
}

}  // namespace gui

int main(int argc, char** argv) {
  gui::SetCommandLine(argc, argv);
  const bool once = argc == 3 && std::string_view(argv[2]) == "--once";
  // The skin comes first: an option in its place (--once alone) names none.
  if (argc < 2 || argc > 3 || (argc == 3 && !once) || std::string_view(argv[1]).starts_with("--")) {
    std::fprintf(stderr,
                 "usage: skin_example SKIN [--once]\n"
                 "SKIN: a skin folder (one that holds Options.dat) or a packed .asz skin file\n");
    return 1;
  }
  // The manager looks a skin up by folder and name: "<folder>/<name>.asz" or "<folder>/<name>/".
  std::filesystem::path skinPath = std::filesystem::absolute(argv[1]).lexically_normal();
  if (!skinPath.has_filename()) skinPath = skinPath.parent_path();
  if (!std::filesystem::exists(skinPath)) {
    std::fprintf(stderr, "skin_example: %s: no such skin folder or file\n", argv[1]);
    return 1;
  }
  if (!display::Initialize()) return 1;
  // The manager shows a skin that fails to load in an error box; with --once no one is there
  // to close it, so its text goes to stderr and the box is answered.
  if (once)
    win::SetDialogResponder([](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      std::fprintf(stderr, "skin_example: %s\n", Info.Text.c_str());
      return win::IDOK;
    });
  int status = 0;
  try {
    gui::InitializeModules();
    // Made before any form, so that it is the default manager every provider uses.
    auto* manager = new skin::TsSkinManager(gui::Application);
    manager->SetSkinDirectory(skinPath.parent_path().string());
    manager->SetSkinName(std::filesystem::is_directory(skinPath) ? skinPath.filename().string()
                                                                 : skinPath.stem().string());
    if (!manager->SkinData().Active) throw gui::Exception("no skin in " + skinPath.string());

    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetCaption("Skinned form");
    form->SetBounds(100, 100, 360, 220);
    auto* provider = new skin::TsSkinProvider(form);
    auto* edit = new gui::TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(16, 16, 200, 24);
    edit->SetText("Text in a skinned edit box");
    auto* button = new gui::TButton(form);
    button->SetParent(form);
    button->SetBounds(16, 56, 100, 28);
    button->SetCaption("Button");

    if (once) {
      form->Show();
      gui::Application->ProcessMessages();
      std::printf("skin: %s, form %s\n", manager->SkinName().c_str(), provider->Skinned() ? "skinned" : "not skinned");
    } else {
      gui::Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skin_example: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
