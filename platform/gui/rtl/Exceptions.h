#pragma once
// The class library's exception family. Every failure of the system is one of these,
// carrying the message text the user sees.
#include <exception>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/gui/rtl/Format.h"

namespace gui {

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  Exception(std::string_view format, std::initializer_list<TVarRec> args)
      : FMessage(Format(format, args)) {}

  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

#define QUORVEX_EXCEPTION(Name, Base) \
  class Name : public Base {          \
  public:                             \
    using Base::Base;                 \
  }

QUORVEX_EXCEPTION(EAbort, Exception);
QUORVEX_EXCEPTION(EConvertError, Exception);
QUORVEX_EXCEPTION(EAssertionFailed, Exception);
QUORVEX_EXCEPTION(EOutOfMemory, Exception);
QUORVEX_EXCEPTION(EOutOfResources, EOutOfMemory);
QUORVEX_EXCEPTION(EInvalidOperation, Exception);
QUORVEX_EXCEPTION(EInvalidPointer, Exception);
QUORVEX_EXCEPTION(EInvalidCast, Exception);
QUORVEX_EXCEPTION(EListError, Exception);
QUORVEX_EXCEPTION(EStringListError, Exception);
QUORVEX_EXCEPTION(EIntError, Exception);
QUORVEX_EXCEPTION(EDivByZero, EIntError);
QUORVEX_EXCEPTION(ERangeError, EIntError);
QUORVEX_EXCEPTION(EStreamError, Exception);
QUORVEX_EXCEPTION(EFCreateError, EStreamError);
QUORVEX_EXCEPTION(EFOpenError, EStreamError);
QUORVEX_EXCEPTION(EFilerError, EStreamError);
QUORVEX_EXCEPTION(EReadError, EFilerError);
QUORVEX_EXCEPTION(EWriteError, EFilerError);
QUORVEX_EXCEPTION(EClassNotFound, EFilerError);
QUORVEX_EXCEPTION(EResNotFound, Exception);
QUORVEX_EXCEPTION(EThread, Exception);
QUORVEX_EXCEPTION(EOSError, Exception);
QUORVEX_EXCEPTION(EInvalidGraphic, Exception);
QUORVEX_EXCEPTION(EInvalidGraphicOperation, Exception);

// Always compiled in: malformed input reaching an assertion must raise, never abort.
// The message names the unit (the source file's stem) and line, as
// "Assertion failure (Unit1, line 197)".
[[noreturn]] void AssertFailed(std::string_view message, std::source_location where);
inline void Assert(bool condition, std::string_view message = "Assertion failure",
                   std::source_location where = std::source_location::current()) {
  if (!condition) AssertFailed(message, where);
}

}  // namespace gui
