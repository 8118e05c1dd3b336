// Quorvex: finds the images in a folder that look like a reference image.
#include <cstdio>
#include <exception>

#include "app/About.h"
#include "app/Heap.h"
#include "app/Unit1.h"
#include "platform/display/Display.h"
#include "platform/gui/CommandLine.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ModuleInit.h"

int main(int argc, char** argv) {
  app::KeepHeapBlocks();
  gui::SetCommandLine(argc, argv);
  // X11 when $DISPLAY names a server that answers; otherwise one line on stderr says why,
  // and the windows live on the in-memory display.
  display::Initialize();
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
