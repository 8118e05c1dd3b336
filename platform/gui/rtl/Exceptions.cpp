/*
 * Builds the failed-assertion message from the caller's source file stem and line, and throws it
 * as EAssertionFailed.
 */
#include "platform/gui/rtl/Exceptions.h"

#include <filesystem>

namespace gui {

void AssertFailed(std::string_view message, std::source_location where) {
  const std::string unit = std::filesystem::path(where.file_name()).stem().string();
  throw EAssertionFailed("%s (%s, line %d)", {message, unit, int(where.line())});
}

}  // namespace gui
