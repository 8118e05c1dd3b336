/*
 * Sets up what the control shares across the process and takes it down again. Start-up fills the
 * globals below, which hold placeholder values until then, and registers the model classes for
 * lookup by name. Shut-down frees the blender and closes OLE. The two module descriptors at the
 * end carry these functions to the program's start-up sequence.
 */
#include "listview/Startup.h"

#include <vector>

#include "listview/AlphaBlender.h"
#include "listview/StoredObjects.h"
#include "listview/ViewClasses.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Object.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/kernel/FileVersion.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/Cursor.h"

namespace lv {

uint32_t ComCtlVersion = 0xFFFFFFFF;
uint16_t HeaderClipboardFormat = 0;
TBriskAlphaBlender* AlphaBlender = nullptr;

namespace {

// The result packs major and minor into one number: version 6.10 gives 0x0006000A. Each failed
// query gives 0xFFFFFFFF, which is greater than a real version, so test for it before comparing.
uint32_t FileVersion(const char* Name) {
  win::DWORD handle = 0;
  const win::DWORD size = win::GetFileVersionInfoSizeA(Name, &handle);
  if (size == 0) return 0xFFFFFFFF;
  std::vector<uint8_t> block(size);
  void* info = nullptr;
  win::UINT length = 0;
  if (!win::GetFileVersionInfoA(Name, handle, size, block.data()) ||
      !win::VerQueryValueA(block.data(), "\\", &info, &length) || length < sizeof(win::VS_FIXEDFILEINFO))
    return 0xFFFFFFFF;
  // The info pointer points into block, so the number is copied out before the vector is freed.
  return static_cast<const win::VS_FIXEDFILEINFO*>(info)->dwFileVersionMS;
}

}  // namespace

void InitializeBriskListview() {
  ComCtlVersion = FileVersion("comctl32.dll");
  win::OleInitialize(nullptr);
  if (gui::Screen) gui::Screen->SetCursors(crVHeaderSplit, win::LoadCursorA(gui::HInstance, "VBRISKHEADERSPLIT"));
  // Registered format numbers lie between 0xC000 and 0xFFFF, so the cast to 16 bits loses nothing.
  HeaderClipboardFormat = uint16_t(win::RegisterClipboardFormatA("BriskListview.Header"));
  AlphaBlender = new TBriskAlphaBlender();
  gui::RegisterClasses({TBriskGroup::StaticClass(), TBriskGroupVirtual::StaticClass(),
                        TBriskGroupInterfaced::StaticClass(), TBriskGroupStored::StaticClass(),
                        TBriskGroupTaskPanel::StaticClass(), TBriskItem::StaticClass(),
                        TBriskItemVirtual::StaticClass(), TBriskItemInterfaced::StaticClass(),
                        TBriskItemStored::StaticClass(), TBriskColumn::StaticClass(),
                        TBriskColumnVirtual::StaticClass(), TBriskColumnInterfaced::StaticClass(),
                        TBriskColumnStored::StaticClass()});
}

void FinalizeBriskListview() {
  // Start-up is undone in reverse: the blender goes while OLE is still initialised.
  delete AlphaBlender;
  AlphaBlender = nullptr;
  win::OleUninitialize();
}

const gui::TModule BriskListviewModule{"BriskListview", InitializeBriskListview, FinalizeBriskListview};
const gui::TModule BriskListviewAccessibleModule{"BriskListviewAccessible", nullptr, nullptr};

}  // namespace lv
