// libFuzzer target of the tree-state, view and view-manager records: the input is read as a
// view manager with the versions stored (as the process-wide manager reads) and as a tree
// state with and without them; whatever is accepted is copied through a write and read back.
// A refused record must leave the object it was read into as it was.
#include <array>
#include <string>

#include "explorer/ViewManager.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"
#include "shell/ShellModules.h"

namespace {

// Started on the first input, after every static object of the libraries exists.
bool Start() {
  static const std::array modules = {shell::CommonResourcesModule, shell::ShellTypesModule,
                                     shell::CommonUtilitiesModule, shell::ShellUtilitiesModule,
                                     shell::CommonObjectsModule};
  gui::InitializeModules(modules);
  return true;
}

std::string Written(shell::TStreamableClass& Object, bool Stored) {
  gui::TMemoryStream out;
  Object.WriteToStream(&out, 6, Stored);
  return std::string(static_cast<const char*>(out.Memory()), size_t(out.Size()));
}

// A failed read must leave the object's bytes as they were.
void ReadKeeping(shell::TStreamableClass& Object, gui::TStream& Stream, bool Stored) {
  const std::string before = Written(Object, Stored);
  try {
    Object.ReadFromStream(&Stream, 6, Stored);
  } catch (const gui::Exception&) {
    if (Written(Object, Stored) != before) __builtin_trap();
    throw;
  }
  gui::TMemoryStream again;
  const std::string bytes = Written(Object, Stored);
  again.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  again.SetPosition(0);
  Object.ReadFromStream(&again, 6, Stored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  (void)started;
  gui::fuzzing::FuzzStream(data, size, [&](gui::TStream& stream) {
    vet::TGlobalViewManager views;
    views.Views()->Add(new vet::TView(u"present"));
    ReadKeeping(views, stream, true);
  });
  for (bool stored : {true, false}) {
    gui::fuzzing::FuzzStream(data, size, [&](gui::TStream& stream) {
      vet::TVETPersistent state;
      ReadKeeping(state, stream, stored);
    });
  }
  return 0;
}
