/*
 * Formats the failing code as eight hex digits and keeps it for ErrorCode().
 */
#include "platform/gui/rtl/OleErrors.h"

namespace gui {

EOleSysError::EOleSysError(win::HRESULT ErrorCode)
    : EOleError("OLE error %.8X", {ErrorCode}), FErrorCode(ErrorCode) {}

void OleCheck(win::HRESULT Result) {
  if (!win::SUCCEEDED(Result)) throw EOleSysError(Result);
}

}  // namespace gui
