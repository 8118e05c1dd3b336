#pragma once
// Item lists spelled out byte by byte, for the tests that build them to read back or to
// compare with what the namespace hands out.
#include <string>
#include <string_view>

#include "platform/win/shell/ItemLayout.h"

namespace win::testing {

// One item of the layout as its bytes.
inline std::string Item(ItemKind kind, std::string_view name = {}, bool link = false) {
  std::string bytes;
  AppendItem(bytes, kind, link, name);
  return bytes;
}

// The two zero bytes that end a list.
inline const std::string kListEnd(2, '\0');

}  // namespace win::testing
