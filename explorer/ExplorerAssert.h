#pragma once
// The explorer tree's assertions: EAssertionFailed naming the unit and the line, as
// "LoadFromStream is not supported in VET. Use the ViewManager Property (VirtualExplorerTree, line 12)".
#include <source_location>
#include <string_view>

namespace vet {

[[noreturn]] void ExplorerAssertFailed(std::string_view Message, std::source_location Where);
inline void ExplorerAssert(bool Condition, std::string_view Message,
                           std::source_location Where = std::source_location::current()) {
  if (!Condition) ExplorerAssertFailed(Message, Where);
}

}  // namespace vet
