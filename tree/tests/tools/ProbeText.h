#pragma once
// How the probe prints texts: UTF-8 with backslash, tab, CR and LF escaped (\\ \t \r \n), so
// a text stays on its line and in its field; a lone surrogate prints as U+FFFD.
#include <string>
#include <string_view>

namespace vt::probe {

std::string EscapeText(std::u16string_view Text);

}  // namespace vt::probe
