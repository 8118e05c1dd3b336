// Quorvex: finds the images in a folder that look like a reference image.
#include <cstdio>
#include <exception>

#include "app/About.h"
#include "app/Heap.h"
#include "app/Unit1.h"
#include "platform/display/Display.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"

int main(int argc, char** argv) {
  app::KeepHeapBlocks();
  gui::SetCommandLine(argc, argv);
  // X11 when $DISPLAY names a server that answers, the in-memory display when
  // QUORVEX_DISPLAY=headless asks for it; otherwise one line on stderr says why, and the
  // program ends instead of running where nothing can be seen or closed.
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    gui::InitializeModules();
    gui::Application->Initialize();
    gui::Application->SetTitle("Quorvex");
    gui::Application->CreateForm(app::SimilarForm);
    gui::Application->CreateForm(app::AboutBox);
    gui::Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvex: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
