/*
 * Escapes byte by byte after conversion to UTF-8, where bytes of multi-byte characters are 0x80 or
 * above and match none of the four cases.
 */
#include "tree/tests/tools/ProbeText.h"

#include "platform/gui/rtl/UnicodeStrings.h"

namespace vt::probe {

std::string EscapeText(std::u16string_view Text) {
  std::string out;
  for (char c : gui::WideToUtf8(Text)) switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  return out;
}

}  // namespace vt::probe
