#pragma once
// INI-style text split into sections, as skins keep their options: a list of section names,
// each carrying its lines as a string list object.
#include <string>
#include <string_view>

#include "platform/gui/rtl/StringList.h"

namespace graphics {

// Clears Sections, then files every line of Lines under the "[name]" header above it. Empty
// lines, lines starting with ';' and lines before the first header are dropped. Sections
// gets one TStringList object per header, which the caller frees with the list.
void SplitIniSections(const gui::TStrings& Lines, gui::TStringList& Sections);

// The text after "Key=" in the section (both names found without regard to case, the key not
// trimmed); Default when the section or the key is missing. Lines is not read.
std::string ReadSectionValue(const gui::TStrings* Lines, const gui::TStringList& Sections, std::string_view Section,
                             std::string_view Default, std::string_view Key);
// The value as a decimal, "$hex" or "0xhex" integer; Default when missing or malformed.
int32_t ReadSectionInteger(const gui::TStrings* Lines, const gui::TStringList& Sections, std::string_view Section,
                           int32_t Default, std::string_view Key);

}  // namespace graphics
