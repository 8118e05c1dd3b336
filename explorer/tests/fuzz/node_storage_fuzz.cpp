// libFuzzer target of the node-storage records: the input is read as a root storage with and
// without a stored version (the children's items asked of the shell, user data looked up by
// class name); whatever is accepted is looked up, copied and written back. A refused record
// must leave the storage it was read into as it was.
#include <array>

#include "explorer/NodeStorage.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"
#include "shell/ShellModules.h"

namespace {

// Streams one number: a registered user-data class the records may name.
class TFuzzUserData : public shell::TStreamableClass {
  QUORVEX_CLASS(TFuzzUserData, shell::TStreamableClass)

public:
  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override {
    inherited::ReadFromStream(S, Version, ReadVerFromStream);
    S->ReadBuffer(&Value, 4);
  }
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override {
    inherited::WriteToStream(S, Version, WriteVerToStream);
    S->WriteBuffer(&Value, 4);
  }
  int32_t Value = 0;
};

// Started on the first input, after every static object of the libraries exists.
bool Start() {
  static const std::array modules = {shell::CommonResourcesModule, shell::ShellTypesModule,
                                     shell::CommonUtilitiesModule, shell::ShellUtilitiesModule,
                                     shell::CommonObjectsModule};
  gui::InitializeModules(modules);
  gui::RegisterClass(TFuzzUserData::StaticClass());
  return true;
}

void Walk(vet::TRootNodeStorage& Root, vet::TNodeStorage* Storage) {
  Root.Find(Storage->AbsolutePIDL(), 0xFF);
  if (vet::TNodeStorageList* list = Storage->ChildNodeList())
    for (int i = 0; i < list->Count(); ++i) Walk(Root, list->Storage(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  (void)started;
  for (bool stored : {true, false}) {
    vet::TRootNodeStorage root;
    gui::fuzzing::FuzzStream(data, size, [&](gui::TStream& stream) {
      root.ReadFromStream(&stream, 6, stored);
      Walk(root, &root);
      vet::TRootNodeStorage copy;
      copy.AssignStorage(&root);
      gui::TMemoryStream out;
      copy.WriteToStream(&out, 6, stored);
    });
  }
  return 0;
}
