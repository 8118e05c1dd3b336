#pragma once
// Failures of COM and OLE calls as the class library raises them: OleCheck turns a failing
// HRESULT into EOleSysError, whose message names the code ("OLE error 80004005").
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/kernel/HResult.h"

namespace gui {

QUORVEX_EXCEPTION(EOleError, Exception);

class EOleSysError : public EOleError {
public:
  explicit EOleSysError(win::HRESULT ErrorCode);
  win::HRESULT ErrorCode() const { return FErrorCode; }

private:
  win::HRESULT FErrorCode;
};

// Raises EOleSysError when Result is a failure code; success codes (S_FALSE included) pass.
void OleCheck(win::HRESULT Result);

}  // namespace gui
