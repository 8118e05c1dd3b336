/*
 * Turns listing text into a flat vector of nodes in file order, where nesting survives only as
 * each node's level. ParseTreeListing walks the text once, checks each line's indentation against
 * the last node kept, and hands the rest of the line to DecodeUtf8. The first bad line throws
 * through Refuse, so a caller gets the whole listing or nothing.
 */
#include "tree/tests/tools/TreeListing.h"

#include <cstdint>

namespace vt::probe {

namespace {

[[noreturn]] void Refuse(size_t Line, const std::string& Why) {
  throw ETreeListingError("line " + std::to_string(Line) + ": " + Why);
}

// Strict UTF-8 to UTF-16: no overlong forms, no surrogates, nothing above U+10FFFF.
bool DecodeUtf8(std::string_view Text, std::u16string& Out) {
  Out.clear();
  for (size_t i = 0; i < Text.size();) {
    const auto byte = [&](size_t k) { return uint8_t(Text[k]); };
    const uint8_t lead = byte(i);
    int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + size_t(length) > Text.size()) return false;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2 to 4. E2 82 AC
    // starts as 2, then becomes 0x82, then 0x20AC.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      if ((byte(i + size_t(k)) & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte(i + size_t(k)) & 0x3F);
    }
    constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length, so C0 80, which decodes to 0 from two bytes, falls below
    // 0x80 and is rejected.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (code >= 0x10000) {
      Out += char16_t(0xD800 + ((code - 0x10000) >> 10));
      Out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      Out += char16_t(code);
    }
    i += size_t(length);
  }
  return true;
}

}  // namespace

std::vector<TListedNode> ParseTreeListing(std::string_view Text) {
  std::vector<TListedNode> nodes;
  size_t lineNumber = 0;
  for (size_t start = 0; start < Text.size();) {
    size_t end = Text.find('\n', start);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // A line of spaces alone finds no other character, so min turns npos into the line's length
    // and the node gets an empty caption.
    const size_t spaces = std::min(line.find_first_not_of(' '), line.size());
    if (spaces % 2 != 0) Refuse(lineNumber, "odd indentation");
    const int level = int(spaces / 2);
    if (nodes.empty() && level != 0) Refuse(lineNumber, "the first node must be at level 0");
    if (!nodes.empty() && level > nodes.back().Level + 1) Refuse(lineNumber, "more than one level deeper");
    TListedNode node{level, {}};
    if (!DecodeUtf8(line.substr(spaces), node.Caption)) Refuse(lineNumber, "not UTF-8");
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace vt::probe
