// libFuzzer target of the header stream reader: any bytes are read into the header of a tree
// with a window and columns. A refused stream must leave the header exactly as it was; an
// accepted one must write a stream that reads back. The sanitizers watch the reading itself.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"
#include "tree/tests/tools/HeaderListing.h"

namespace {
using namespace gui;
using namespace vt;

display::HeadlessSession* Session = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const TModule modules[] = {FormsModule, TreeControlModule};
  InitializeModules(modules);
  Session = new display::HeadlessSession();
  delete Application;
  Application = new TApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  auto* tree = new TVirtualStringTree(form.get());
  tree->SetParent(form.get());
  tree->SetBounds(0, 0, 250, 150);
  for (int width : {80, 40}) tree->Header()->Columns()->AddColumn()->SetWidth(width);
  tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible, hoAutoResize});
  Session->PumpUntilIdle();
  const std::string before = probe::ListHeader(tree->Header());
  TStringStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    tree->Header()->LoadHeaderFromStream(stream);
  } catch (const Exception&) {
    if (probe::ListHeader(tree->Header()) != before || tree->Header()->States().Contains(hstLoading)) std::abort();
    delete tree;
    return 0;
  }
  TStringStream saved;
  tree->Header()->SaveHeaderToStream(saved);
  saved.SetPosition(0);
  tree->Header()->LoadHeaderFromStream(saved);
  Session->PumpUntilIdle();
  delete tree;
  return 0;
}
