// A picture file decoded by the imaging library and shown: the format is found from the
// file's content, whatever its name, and the decoded image becomes a bitmap in a window.
//
//   imaging_example FILE [--once]
//
// Opens on the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory display).
// --once paints the window once, prints what it shows and ends.
#include <array>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "imaging/ImagingComponents.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingModule.h"
#include "platform/display/Display.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace gui {

// The modules this program starts, in order; each is finalised in reverse at the end.
std::span<const TModule> ProgramModules() {
  static const std::array modules = {
      imaging::ImagingModule,  // registers the codecs that detect and decode each format
      FormsModule,             // the application object, the screen and the forms
  };
  return modules;
}

}  // namespace gui

int main(int argc, char** argv) {
  gui::SetCommandLine(argc, argv);
  const bool once = argc == 3 && std::string_view(argv[2]) == "--once";
  // The file comes first: an option in its place (--once alone) names none.
  if (argc < 2 || argc > 3 || (argc == 3 && !once) || std::string_view(argv[1]).starts_with("--")) {
    std::fprintf(stderr,
                 "usage: imaging_example FILE [--once]\n"
                 "FILE: a picture file in any format the imaging library reads\n");
    return 1;
  }
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    gui::InitializeModules();
    const std::string format = imaging::DetectFileFormat(argv[1]);
    imaging::TImagingGraphic picture;
    picture.LoadFromFile(argv[1]);

    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetCaption(argv[1]);
    form->SetBounds(100, 100, 480, 400);
    auto* image = new gui::TImage(form);
    image->SetParent(form);
    image->SetAlign(gui::alClient);
    image->SetCenter(true);
    image->SetProportional(true);
    image->Picture()->Assign(&picture);

    if (once) {
      form->Show();
      gui::Application->ProcessMessages();
      std::printf("imaging: %s, %s, %dx%d\n", argv[1], format.c_str(), picture.Width(), picture.Height());
    } else {
      gui::Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "imaging_example: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
