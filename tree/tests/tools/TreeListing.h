#pragma once
// The probe's tree listing: UTF-8 text, one node a line, its level the number of leading
// spaces divided by two, the rest its caption. A CR before LF is dropped and empty lines are
// skipped. Malformed listings are refused with a message naming the line.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vt::probe {

struct TListedNode {
  int Level;
  std::u16string Caption;
};

class ETreeListingError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Raises ETreeListingError for text that is not UTF-8, an odd indentation, a first line above
// level 0 or a line more than one level deeper than the one before.
std::vector<TListedNode> ParseTreeListing(std::string_view Text);

}  // namespace vt::probe
