#pragma once
// A header's whole state as `key\tvalue` lines, as `vt_probe header-load` prints it and as the
// tests compare it: the settings, the font, the fixed-area percentages, the default column width,
// then one `column` line per column in index order.
#include <string>

namespace vt {
class TVTHeader;
}

namespace vt::probe {

std::string ListHeader(TVTHeader* Header);

}  // namespace vt::probe
