#pragma once
// The library's start-up and shut-down, run once by the program as the module
// "BriskListview", and the process-wide values they set.
#include <cstdint>

#include "platform/gui/rtl/ModuleInit.h"

namespace lv {

class TBriskAlphaBlender;

// Cursor index of the header's column-resize cursor in the screen's cursor list.
inline constexpr int crVHeaderSplit = 768;

// Common-controls version, major in the high word and minor in the low word; 0xFFFFFFFF
// when the library has no version information.
extern uint32_t ComCtlVersion;
// The clipboard format "BriskListview.Header"; 0 before start-up.
extern uint16_t HeaderClipboardFormat;
// The shared blender; nil outside start-up and shut-down.
extern TBriskAlphaBlender* AlphaBlender;

// Reads the common-controls version, initialises OLE, installs the split cursor, registers
// the header's clipboard format, creates the blender, and registers the model's item, group
// and column classes so that streamed "Items" data finds them by name.
void InitializeBriskListview();
// Frees the blender and uninitialises OLE.
void FinalizeBriskListview();

extern const gui::TModule BriskListviewModule;
// The accessibility objects' unit: nothing to set up, in its place just before the library.
extern const gui::TModule BriskListviewAccessibleModule;

}  // namespace lv
