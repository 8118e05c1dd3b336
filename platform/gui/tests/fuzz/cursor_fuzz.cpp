// libFuzzer target of the cursor-file reader behind module cursors: the input is a cursor
// file; a cursor made from it is drawn and freed.
#include <cstdint>
#include <span>

#include "platform/gui/graphics/Icon.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (win::HCURSOR cursor = gui::CreateCursorFromFile({data, size})) {
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::DrawIconEx(dc, 0, 0, cursor, 0, 0, 0, nullptr, win::DI_NORMAL);
    win::DeleteDC(dc);
    win::DestroyIcon(cursor);
  }
  return 0;
}
