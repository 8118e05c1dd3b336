#pragma once
// Start-up and shut-down of the imaging library: the codecs are registered in their fixed
// order and the core binds its options; shut-down unbinds every option and frees the codecs.
// The program's module list runs this before the picture-object bridge.
#include "platform/gui/rtl/ModuleInit.h"

namespace imaging {

extern const gui::TModule ImagingModule;

}  // namespace imaging
