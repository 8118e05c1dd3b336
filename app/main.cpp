// Quorvex: finds the images in a folder that look like a reference image.
#include <cstdio>

#include "platform/display/Display.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ModuleInit.h"

int main() {
  display::Initialize();
  int status = 0;
  try {
    gui::InitializeModules();
    gui::Application->Initialize();
    gui::Application->SetTitle("Quorvex");
    gui::Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvex: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
