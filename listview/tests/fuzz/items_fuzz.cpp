// libFuzzer target of the list view's "Items" data: the input is loaded as a stream file
// (groups, then columns) into a stored control; what loads is written back and loaded
// again, which must succeed.
#include "listview/Startup.h"
#include "listview/tests/tools/StoredListview.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"
#include "shell/ShellModules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const gui::TModule modules[] = {gui::FormsModule, shell::CommonUtilitiesModule, shell::CommonObjectsModule,
                                  lv::BriskListviewModule};
  gui::InitializeModules(modules);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto control = lv::probe::MakeStoredListview();
  gui::fuzzing::FuzzStream(data, size, [&](gui::TStream& stream) {
    lv::probe::LoadStreamFile(*control, stream);
    gui::TMemoryStream saved;
    lv::probe::SaveStreamFile(*control, saved);
    saved.SetPosition(0);
    auto again = lv::probe::MakeStoredListview();
    lv::probe::LoadStreamFile(*again, saved);
    lv::probe::ClearStoredListview(*again);
  });
  lv::probe::ClearStoredListview(*control);
  return 0;
}
