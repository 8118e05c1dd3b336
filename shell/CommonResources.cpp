/*
 * Gives the library's shared texts their values. The globals start out as empty strings and
 * InitCommonResourcesTexts assigns them in one go, so code that reads one before that call gets an
 * empty text, not an error.
 */
#include "shell/CommonResources.h"

namespace shell {

std::u16string STR_ERROR, STR_NEWFOLDER, STR_UNKNOWNCOMMAND, STR_PROPERTIES, STR_PASTE, STR_PASTESHORTCUT;
std::array<std::u16string, 10> STR_COLUMN_TITLES;
std::array<std::u16string, 5> STR_ATTRIBUTE_LETTERS;
std::u16string STR_KB, STR_MB, STR_TB, STR_ZERO_KB, STR_ONE_KB, STR_SYSTEMFOLDER, STR_FILE, STR_NOTARGETDEFINED,
    STR_NOT_SIBLINGS;

void InitCommonResourcesTexts() {
  STR_ERROR = u"Error";
  STR_NEWFOLDER = u"New Folder";
  STR_UNKNOWNCOMMAND = u"Unknown Command";
  STR_PROPERTIES = u"Properties";
  STR_PASTE = u"Paste";
  STR_PASTESHORTCUT = u"Paste Shortcut";
  // The braces must supply ten titles in column order: a missing one still compiles and leaves the
  // last column's title empty.
  STR_COLUMN_TITLES = {u"Name",     u"Size", u"Type",     u"Modified", u"Attributes",
                       u"Created",  u"Accessed", u"Path", u"DOS Name", u"Custom"};
  STR_ATTRIBUTE_LETTERS = {u"A", u"H", u"R", u"S", u"C"};
  STR_KB = u"KB";
  STR_MB = u"MB";
  STR_TB = u"TB";
  STR_ZERO_KB = u"0 KB";
  STR_ONE_KB = u"1 KB";
  STR_SYSTEMFOLDER = u"System Folder";
  STR_FILE = u" File";
  STR_NOTARGETDEFINED = u"No target application defined";
  STR_NOT_SIBLINGS = u"PIDLs to operate on are not siblings of the Namespace doing the operation.";
}

}  // namespace shell
