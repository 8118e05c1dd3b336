/*
 * Builds and throws the graphic exceptions, so no call here returns.
 */
#include "graphics/GraphicErrors.h"

#include <string>

namespace graphics {

// The view is copied because the exception can outlive the caller's text.
void RaiseGraphicError(std::string_view message) { throw gui::EInvalidGraphic(std::string(message)); }

void RaiseGraphicErrorFmt(std::string_view format, std::initializer_list<gui::TVarRec> args) {
  throw gui::EInvalidGraphic(format, args);
}

void RaiseCompressionError(std::string_view message) { throw EGraphicCompression(std::string(message)); }

}  // namespace graphics
