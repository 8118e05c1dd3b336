/*
 * Start-up ties the "png" extension and its description to the TPNGGraphic class, and shut-down
 * withdraws that same class.
 */
#include "graphics/PNGRegistration.h"

#include "graphics/PNGGraphic.h"
#include "platform/gui/graphics/Picture.h"

namespace graphics {

void InitializePNGGraphic() { gui::TPicture::RegisterFileFormat("png", PNGDescription, TPNGGraphic::StaticClass()); }

void FinalizePNGGraphic() { gui::TPicture::UnregisterGraphicClass(TPNGGraphic::StaticClass()); }

}  // namespace graphics
