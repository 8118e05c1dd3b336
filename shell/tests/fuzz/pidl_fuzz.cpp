// libFuzzer target of the stored item identifier lists: the input is read as one PIDL
// record, and from its start again as a PIDL list; every list read is walked and stored
// back, so a list the readers let through must be a whole one.
#include "platform/gui/tests/fuzz/FuzzInput.h"
#include "shell/PIDLList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gui::fuzzing::FuzzStream(data, size, [](gui::TStream& stream) {
    shell::TCommonPIDLManager manager;
    shell::PItemIDList pidl = manager.LoadPIDLFromStream(&stream);
    gui::TMemoryStream out;
    manager.SavePIDLToStream(&out, pidl);
    manager.ItemIDCount(pidl);
    manager.LastItemID(pidl);
    manager.FreePIDL(pidl);
  });
  return gui::fuzzing::FuzzStream(data, size, [](gui::TStream& stream) {
    shell::TCommonPIDLList list;
    list.LoadFromStream(&stream);
    gui::TMemoryStream out;
    list.SaveToStream(&out);
  });
}
