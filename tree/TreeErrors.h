#pragma once
// The errors the tree raises itself: EVirtualTreeError with a message from the tree's string
// table and a help context from 2000 to 2008.
#include <source_location>
#include <string>
#include <string_view>

#include "platform/gui/rtl/Exceptions.h"

namespace vt {

class EVirtualTreeError : public gui::Exception {
public:
  EVirtualTreeError(std::string Message, int HelpContext) : Exception(std::move(Message)), FHelpContext(HelpContext) {}
  int HelpContext() const noexcept { return FHelpContext; }

private:
  int FHelpContext;
};

inline constexpr int hcTFEditLinkIsNil = 2000, hcTFWrongMoveError = 2001, hcTFWrongStreamFormat = 2002,
                     hcTFWrongStreamVersion = 2003, hcTFStreamTooSmall = 2004, hcTFCorruptStream1 = 2005,
                     hcTFCorruptStream2 = 2006, hcTFClipboardFailed = 2007, hcTFCannotSetUserData = 2008;

// The message that goes with a help context; empty for one the tree does not raise.
std::string_view TreeErrorMessage(int HelpContext);
[[noreturn]] void RaiseTreeError(std::string_view Message, int HelpContext);
// The message of the table for that help context.
[[noreturn]] void RaiseTreeError(int HelpContext);

// The tree's assertions name its module and the line: "<message> (TreeControl, line n)".
[[noreturn]] void TreeAssertFailed(std::string_view Message, std::source_location Where);
inline void TreeAssert(bool Condition, std::string_view Message,
                       std::source_location Where = std::source_location::current()) {
  if (!Condition) TreeAssertFailed(Message, Where);
}

}  // namespace vt
