// libFuzzer target of the shell events the notifier's shell thread receives: the input is a
// 32-bit event value followed by one stored item list (the first item as delivered); a
// value kind reads its pseudo item, any other kind becomes an event over the list, and the
// event goes into a list that is then released.
#include <cstring>

#include "platform/gui/tests/fuzz/FuzzInput.h"
#include "shell/ChangeNotifierThreads.h"
#include "shell/ShellChangeEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  win::LONG value;
  std::memcpy(&value, data, sizeof value);
  return gui::fuzzing::FuzzStream(data + 4, size - 4, [value](gui::TStream& stream) {
    shell::TCommonPIDLManager& manager = shell::NotifierPIDLManager();
    shell::PItemIDList item = manager.LoadPIDLFromStream(&stream);
    if (const auto event = shell::MapShellEventKind(value, item, item)) {
      auto* list = new shell::TVirtualShellEventList;
      list->RefCount = 1;
      list->Add(new shell::TVirtualShellEvent(event->Kind, event->PIDL1, event->PIDL2, event->Param1, event->Param2, false));
      shell::ReleaseEventList(list);
    }
    manager.FreePIDL(item);
  });
}
