// A PNG file shown through the PNG picture class: once the class is registered with the
// picture object, any picture that loads a ".png" file decodes it with it, alpha included.
//
//   graphics_example FILE.png [--once]
//
// Opens on the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory display).
// --once paints the window once, prints what it shows and ends.
#include <array>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "graphics/PNGRegistration.h"
#include "platform/display/Display.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace gui {

// The modules this program starts, in order; each is finalised in reverse at the end.
std::span<const TModule> ProgramModules() {
  static const std::array modules = {
      // Registers the PNG picture class for ".png"; last of the picture registrations, since
      // the newest registration of an extension wins.
      TModule{"PNGGraphic", graphics::InitializePNGGraphic, graphics::FinalizePNGGraphic},
      FormsModule,  // the application object, the screen and the forms
  };
  return modules;
}

}  // namespace gui

int main(int argc, char** argv) {
  gui::SetCommandLine(argc, argv);
  const bool once = argc == 3 && std::string_view(argv[2]) == "--once";
  // The file comes first: an option in its place (--once alone) names none.
  if (argc < 2 || argc > 3 || (argc == 3 && !once) || std::string_view(argv[1]).starts_with("--")) {
    std::fprintf(stderr, "usage: graphics_example FILE.png [--once]\nFILE.png: a PNG file\n");
    return 1;
  }
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    gui::InitializeModules();
    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetCaption(argv[1]);
    form->SetBounds(100, 100, 480, 400);
    auto* image = new gui::TImage(form);
    image->SetParent(form);
    image->SetAlign(gui::alClient);
    image->SetCenter(true);
    image->Picture()->LoadFromFile(argv[1]);

    if (once) {
      form->Show();
      gui::Application->ProcessMessages();
      const gui::TGraphic* picture = image->Picture()->Graphic();
      std::printf("graphics: %s, %s %dx%d\n", argv[1], std::string(picture->ClassName()).c_str(), picture->Width(),
                  picture->Height());
    } else {
      gui::Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "graphics_example: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
