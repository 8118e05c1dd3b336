// libFuzzer target of the item and file lists other programs hand over: the input is read as
// a CIDA block and as a DROPFILES block; whatever a reader accepts is walked to its end (every
// item list, every name), so a block let through must be a whole one.
#include <cstddef>
#include <cstdint>

#include "shell/ShellClipboardFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  shell::TCommonShellIDList ids;
  if (ids.LoadFromCIDA(data, size)) {
    shell::TCommonPIDLManager manager;
    manager.PIDLSize(ids.ParentPIDL());
    for (int i = 0; i < ids.ChildCount(); ++i) manager.FreePIDL(ids.AbsolutePIDL(i));
  }
  shell::TCommonHDrop drop;
  if (drop.LoadFromStructure(data, size)) drop.FileNames();
  return 0;
}
