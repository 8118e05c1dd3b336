/*
 * Brings the application up in a fixed order and leaves running the message loop to the caller.
 */
#include "app/Program.h"

#include "app/About.h"
#include "app/Heap.h"
#include "app/Unit1.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace app {

void StartProgram() {
  KeepHeapBlocks();
  gui::InitializeModules();
  gui::Application->Initialize();
  gui::Application->SetTitle("Quorvex");
  // Can exist before the about box: About1Click does nothing while AboutBox is null.
  gui::Application->CreateForm(SimilarForm);
  gui::Application->CreateForm(AboutBox);
}

}  // namespace app
