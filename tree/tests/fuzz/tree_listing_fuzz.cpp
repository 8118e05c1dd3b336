// libFuzzer target of the probe's tree-listing reader: any bytes either parse into a listing
// whose levels rise by at most one, or are refused with ETreeListingError.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tree/tests/tools/TreeListing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto nodes = vt::probe::ParseTreeListing({reinterpret_cast<const char*>(data), size});
    int previous = -1;
    for (const auto& node : nodes) {
      if (node.Level < 0 || node.Level > previous + 1) std::abort();
      previous = node.Level;
    }
  } catch (const vt::probe::ETreeListingError&) {
  }
  return 0;
}
