// libFuzzer target of the streamable bases' version header: the input is read with and
// without a stored version by a streamable object and a streamable list; a short header must
// be the stream's read error, and what was read is written back.
#include "platform/gui/tests/fuzz/FuzzInput.h"
#include "shell/Streamables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool stored : {true, false}) {
    gui::fuzzing::FuzzStream(data, size, [stored](gui::TStream& stream) {
      shell::TStreamableClass object;
      object.ReadFromStream(&stream, 1, stored);
      gui::TMemoryStream out;
      object.WriteToStream(&out, object.StreamVersion(), stored);
    });
    gui::fuzzing::FuzzStream(data, size, [stored](gui::TStream& stream) {
      shell::TStreamableList list;
      list.ReadFromStream(&stream, 1, stored);
    });
  }
  return 0;
}
