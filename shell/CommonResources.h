#pragma once
// The library's shared texts of the common units, filled by the unit's start-up.
#include <array>
#include <string>

namespace shell {

extern std::u16string STR_ERROR;                  // caption of error boxes
extern std::u16string STR_NEWFOLDER;              // base of new folder names
extern std::u16string STR_UNKNOWNCOMMAND;
extern std::u16string STR_PROPERTIES;
extern std::u16string STR_PASTE;
extern std::u16string STR_PASTESHORTCUT;
// Name, Size, Type, Modified, Attributes, Created, Accessed, Path, DOS Name, Custom.
extern std::array<std::u16string, 10> STR_COLUMN_TITLES;
// Archive, hidden, read-only, system, compressed.
extern std::array<std::u16string, 5> STR_ATTRIBUTE_LETTERS;
extern std::u16string STR_KB, STR_MB, STR_TB;
extern std::u16string STR_ZERO_KB, STR_ONE_KB;
extern std::u16string STR_SYSTEMFOLDER;
extern std::u16string STR_FILE;                   // type-text suffix, with its leading space
extern std::u16string STR_NOTARGETDEFINED;
extern std::u16string STR_NOT_SIBLINGS;

void InitCommonResourcesTexts();

}  // namespace shell
